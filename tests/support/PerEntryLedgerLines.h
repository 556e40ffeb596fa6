#pragma once

#include "export/entries/EntryLineSource.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace tcepi::db {
class Connection;
}
namespace tcepi::pcasp {
class ChartRules;
}
namespace tcepi::exportrun {
class ExportContext;
}

namespace tcepi::test {

// The entries and lines of a month read the plain way, as a reference for the export's single
// query: the entries with their distinct forms, the sections of each entry, then for every entry
// and section a query of its own over that section's select list from the rules, ordered by the
// line's key. One round trip per entry and section: fine for a test, far too slow for a city.
class PerEntryLedgerLines final : public exportrun::EntryLineSource {
public:
    // `queries`, when given, counts the section queries run.
    PerEntryLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                        const exportrun::ExportContext& context, int* queries = nullptr);

    bool nextEntry(exportrun::AccountingEntry& entry) override;
    void visitLines(const Visitor& visit) override;

private:
    db::Connection& m_connection;
    const pcasp::ChartRules& m_rules;
    int* m_queries;
    QVector<exportrun::AccountingEntry> m_entries;
    qsizetype m_next = 0;
    QHash<qint64, QStringList> m_codes;
};

} // namespace tcepi::test
