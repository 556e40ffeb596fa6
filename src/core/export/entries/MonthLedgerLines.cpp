#include "MonthLedgerLines.h"

#include "LedgerQueries.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "export/ExportContext.h"

namespace tcepi::exportrun {

namespace {

const QStringList LeadingColumns = {QStringLiteral("SEQ_SAGRES"), QStringLiteral("ESPECIFIC"),
                                    QStringLiteral("TIPONATULANCAMENTO"), QStringLiteral("VALOR")};
constexpr int EntryPosition = 0;
constexpr int CodePosition = 1;

} // namespace

MonthLedgerLines::MonthLedgerLines(db::Connection& connection, const pcasp::ChartRules& rules,
                                   const ExportContext& context)
    : m_columns(rules, LeadingColumns) {
    // The section lists name the two tables without an alias: so does this query.
    const QString sql =
        QStringLiteral("SELECT CONDIA_TCE.SEQ_SAGRES, ") +
        sectionCodeExpression(QStringLiteral("CONPLA_TCE.ESPECIFIC")) + QStringLiteral(" AS ESPECIFIC, ") +
        natureTypeExpression() + QStringLiteral(" AS TIPONATULANCAMENTO, ") + amountExpression() +
        QStringLiteral(" AS VALOR, ") + m_columns.selectList() +
        QStringLiteral(" FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                       "INNER JOIN TABEMPRESA E ON E.EMPRESA = CONDIA_TCE.UG "
                       "WHERE (CONDIA_TCE.DATAE >= ? AND CONDIA_TCE.DATAE <= ?) "
                       "AND (CONDIA_TCE.SEQ_SAGRES IS NOT NULL)") +
        entryKindCondition(context, QStringLiteral("CONDIA_TCE.IE")) +
        context.entityCondition(QStringLiteral("E.EMPRESA")) +
        QStringLiteral(" ORDER BY 1, 2, CONDIA_TCE.ID");
    db::Statement statement(connection, sql);
    statement.bindAll({context.period().firstDay(), context.period().lastDay()});
    m_rows = statement.open();
    advance();
}

void MonthLedgerLines::advance() {
    m_hasRow = m_rows.next();
    if (!m_hasRow)
        return;
    m_entry = m_rows.value(EntryPosition).toLongLong();
    const QVariant& code = m_rows.value(CodePosition);
    // Lines of one section follow each other: the code's kind is worked out once per run of them.
    if (m_code != code.toString()) {
        m_code = code.toString();
        m_kind = sectionKindOfCode(m_code);
    }
}

void MonthLedgerLines::visitLines(qint64 entry, const Visitor& visit) {
    while (m_hasRow && m_entry < entry)
        advance();
    while (m_hasRow && m_entry == entry) {
        if (m_kind != 0)
            visit(m_code, EntryLine(m_rows.currentRow(), m_columns.layout(m_kind)));
        advance();
    }
}

} // namespace tcepi::exportrun
