#pragma once

#include "EntryLineSource.h"
#include "SectionSelectLists.h"

#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace tcepi::db {
struct ConnectionParams;
}
namespace tcepi::pcasp {
class ChartRules;
}

namespace tcepi::exportrun {

class ExportContext;

// Every line of the month's entries read by one query, ordered by entry, section code and key,
// and handed out entry by entry: a constant number of round trips whatever the size of the month.
// The query runs on a connection of its own in a thread of its own, which fetches and decodes the
// rows while the file is being written from the rows before them.
class MonthLedgerLines final : public EntryLineSource {
public:
    // `entries` are the numbers of the month's entries, in ascending order.
    MonthLedgerLines(const db::ConnectionParams& params, const pcasp::ChartRules& rules,
                     const ExportContext& context, const std::vector<qint64>& entries);
    ~MonthLedgerLines() override;

    bool nextEntry(AccountingEntry& entry) override;
    void visitLines(const Visitor& visit) override;
    std::optional<filecheck::TotalsByClass> ledgerTotals() const override;

    class RowReader;

private:
    MergedSectionColumns m_columns;
    std::unique_ptr<RowReader> m_reader;
    QVector<QVariant> m_next; // the first row of the next entry
    bool m_hasNext = false;
    bool m_started = false;
    std::vector<QVector<QVariant>> m_lines; // the current entry's, the first m_lineCount of them
    std::size_t m_lineCount = 0;
    std::vector<QVector<QVariant>> m_done; // lines written, on their way back to the reader
    // Every line's amount by account class and nature.
    filecheck::ClassTotalsCounter m_totals;
};

} // namespace tcepi::exportrun
