#pragma once

#include "export/entries/EntryLineSource.h"

#include <QHash>
#include <QStringList>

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

// The lines of each entry read the plain way, as a reference for the export's single query:
// the sections of the month's entries once, then for every entry and section its own query, over
// that section's select list from the rules, ordered by the line's key. One round trip per entry
// and section: fine for a test, far too slow for a city's month.
class PerEntryLedgerLines final : public exportrun::EntryLineSource {
public:
    PerEntryLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                        const exportrun::ExportContext& context);

    void visitLines(qint64 entry, const Visitor& visit) override;

    // The section queries run so far.
    int queriesRun() const { return m_queries; }

private:
    db::Connection& m_connection;
    const pcasp::ChartRules& m_rules;
    QHash<qint64, QStringList> m_codes;
    int m_queries = 0;
};

} // namespace tcepi::test
