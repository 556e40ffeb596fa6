#include "PerEntryLedgerLines.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "export/ExportContext.h"
#include "export/entries/LedgerQueries.h"
#include "pcasp/ChartRules.h"

namespace tcepi::test {

using namespace exportrun;

PerEntryLedgerLines::PerEntryLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                                         const ExportContext& context)
    : m_connection(connection), m_rules(rules) {
    const QString sql =
        QStringLiteral("SELECT DISTINCT A.SEQ_SAGRES, ") +
        sectionCodeExpression(QStringLiteral("P.ESPECIFIC")) +
        QStringLiteral(" AS ESPECIFIC FROM CONDIA_TCE A INNER JOIN CONPLA_TCE P ON P.BALCO = A.BALCO "
                       "INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG WHERE (A.DATAE >= ? AND A.DATAE <= ?) "
                       "AND (A.SEQ_SAGRES IS NOT NULL)") +
        entryKindCondition(context, QStringLiteral("A.IE")) +
        context.entityCondition(QStringLiteral("E.EMPRESA")) + QStringLiteral(" ORDER BY 1, 2");
    db::ResultSet sections = connection.query(sql, {context.period().firstDay(), context.period().lastDay()});
    while (sections.next())
        m_codes[sections.value(0).toLongLong()].append(sections.text(1));
}

void PerEntryLedgerLines::visitLines(qint64 entry, const Visitor& visit) {
    for (const QString& code : m_codes.value(entry)) {
        const int kind = sectionKindOfCode(code);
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
        ++m_queries;
        QStringList names;
        for (const db::ColumnInfo& column : rows.columns())
            names.append(column.name);
        const LineLayout layout = LineLayout::fromNames(names);
        while (rows.next())
            visit(code, EntryLine(rows.currentRow(), layout));
    }
}

} // namespace tcepi::test
