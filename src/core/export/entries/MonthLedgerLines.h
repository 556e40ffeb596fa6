#pragma once

#include "EntryLineSource.h"
#include "SectionSelectLists.h"
#include "db/ResultSet.h"

namespace tcepi::db {
class Connection;
}
namespace tcepi::pcasp {
class ChartRules;
}

namespace tcepi::exportrun {

class ExportContext;

// Every line of the month's entries read by one query, ordered by entry, section code and key,
// and handed out entry by entry as the file walks its entries: a constant number of round trips
// whatever the size of the month.
class MonthLedgerLines final : public EntryLineSource {
public:
    MonthLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                     const ExportContext& context);

    void visitLines(qint64 entry, const Visitor& visit) override;

private:
    void advance();

    MergedSectionColumns m_columns;
    db::ResultSet m_rows;
    bool m_hasRow = false;
    qint64 m_entry = 0;
    QString m_code;
    int m_kind = 0;
};

} // namespace tcepi::exportrun
