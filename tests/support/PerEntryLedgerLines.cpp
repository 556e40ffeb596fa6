/*
 * Reference EntryLineSource that rebuilds a month's entries and ledger lines with many simple
 * queries. The constructor reads every entry and each entry's section codes up front; nextEntry
 * then steps through the entries, and visitLines queries the lines of the entry that nextEntry
 * last returned, one statement per section code. So each visitLines call must follow a successful
 * nextEntry.
 */
#include "PerEntryLedgerLines.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "export/ExportContext.h"
#include "export/entries/LedgerQueries.h"
#include "pcasp/ChartRules.h"

namespace tcepi::test {

using namespace exportrun;

PerEntryLedgerLines::PerEntryLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                                         const ExportContext& context, int* queries)
    : m_connection(connection), m_rules(rules), m_queries(queries) {
    // Both constructor queries are bound to the context period's first and last day.
    const QVariantList period{context.period().firstDay(), context.period().lastDay()};
    const QString source =
        monthLinesSource(context, QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("E"));
    // Every distinct form of every entry, in order: the first form of a number is its entry.
    db::ResultSet entries = connection.query(
        QStringLiteral("SELECT DISTINCT A.SEQ_SAGRES, ") + entryReversalExpression(QStringLiteral("A")) +
            QStringLiteral(" AS TIPOLANC, A.DATAE, ") + entryMovementExpression(QStringLiteral("A")) +
            QStringLiteral(" AS TIPO, ") + entryUnitExpression(QStringLiteral("A"), QStringLiteral("E")) +
            QStringLiteral(" AS CODLO_TCE ") + source + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5"),
        period);
    while (entries.next()) {
        const qint64 number = entries.value(0).toLongLong();
        // Rows come ordered by number first, so the forms of one number are adjacent and only the
        // first in sort order is kept; for example, rows (7, 'A') and (7, 'B') keep entry 7 with
        // 'A'.
        if (!m_entries.isEmpty() && m_entries.constLast().number == number)
            continue;
        m_entries.append(
            {number, entries.text(1), entries.value(2).toDate(), entries.text(3), entries.text(4)});
    }
    db::ResultSet sections =
        connection.query(QStringLiteral("SELECT DISTINCT A.SEQ_SAGRES, ") +
                             sectionCodeExpression(QStringLiteral("P.ESPECIFIC")) +
                             QStringLiteral(" AS ESPECIFIC ") + source + QStringLiteral(" ORDER BY 1, 2"),
                         period);
    while (sections.next())
        m_codes[sections.value(0).toLongLong()].append(sections.text(1));
}

bool PerEntryLedgerLines::nextEntry(AccountingEntry& entry) {
    // Once the last entry has been handed out, m_next equals the size and the walk ends.
    if (m_next == m_entries.size())
        return false;
    entry = m_entries[m_next++];
    return true;
}

void PerEntryLedgerLines::visitLines(const Visitor& visit) {
    // Reads the entry that the preceding nextEntry handed out, which is the one before m_next.
    const qint64 entry = m_entries[m_next - 1].number;
    for (const QString& code : m_codes.value(entry)) {
        const int kind = sectionKindOfCode(code);
        // A code of kind 0 has no select list in the rules and is skipped without a query.
        if (kind == 0)
            continue;
        const QString codeOfAccount = sectionCodeExpression(QStringLiteral("CONPLA_TCE.ESPECIFIC"));
        // Pasted into the text as the plain design does: an entry number and a code of the chart.
        const QString sql =
            QStringLiteral("SELECT ") + natureTypeExpression() + QStringLiteral(" AS TIPONATULANCAMENTO, ") +
            codeOfAccount + QStringLiteral(" AS ESPECIFIC, ") + amountExpression() +
            QStringLiteral(" AS VALOR, ") +
            m_rules.currentAccountFields(kind, QStringLiteral("S")).toString() +
            QStringLiteral(
                " FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO WHERE (") +
            codeOfAccount + QStringLiteral(" = '") + code +
            QStringLiteral("') AND (CONDIA_TCE.SEQ_SAGRES = ") + QString::number(entry) +
            QStringLiteral(") ORDER BY CONDIA_TCE.ID");
        db::Statement statement(m_connection, sql);
        db::ResultSet rows = statement.open();
        // Counts only statements that were actually opened, after open returns.
        if (m_queries)
            ++*m_queries;
        QStringList names;
        for (const db::ColumnInfo& column : rows.columns())
            names.append(column.name);
        // The layout is built from the returned column names, so EntryLine finds its fields by
        // name, whatever columns the rules add.
        const LineLayout layout = LineLayout::fromNames(names);
        while (rows.next())
            visit(code, kind, EntryLine(rows.currentRow(), layout));
    }
}

} // namespace tcepi::test
