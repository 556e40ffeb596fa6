/*
 * Builds the SQL text shared by the queries of the accounting-entries file. Each function returns
 * a fragment with column or table names spliced in by QString::arg. The only bind placeholders are
 * the two date parameters of monthLinesSource. The arguments are pasted into the SQL as they are,
 * so they must be plain identifiers.
 */
#include "LedgerQueries.h"

#include "export/ExportContext.h"

namespace tcepi::exportrun {

QString sectionCodeExpression(const QString& especific) {
    // For example, ESPECIFIC "(3) Foo" gives SUBSTRING "(3) " and then "(3)", and "(12) Bar" gives
    // "(12)"; NULL or '' gives "(0)".
    return QStringLiteral(
               "CASE WHEN COALESCE(%1, '') = '' THEN '(0)' ELSE TRIM(SUBSTRING(%1 FROM 1 FOR 4)) END")
        .arg(especific);
}

QString natureTypeExpression() {
    // A line whose DEBIT is NULL or 0 counts as a credit, so a line with both sides zero comes out
    // as "2" and its amount is CREDI.
    return QStringLiteral("CASE WHEN COALESCE(CONDIA_TCE.DEBIT,0) = 0 THEN '2' ELSE '1' END");
}

QString amountExpression() {
    return QStringLiteral(
        "CASE WHEN COALESCE(CONDIA_TCE.DEBIT,0) = 0 THEN CONDIA_TCE.CREDI ELSE CONDIA_TCE.DEBIT END");
}

QString entryKindCondition(const ExportContext& context, const QString& entryKind) {
    switch (context.period().month()) {
    case court::ClosingMonth:
        return QStringLiteral(" AND (%1 IN(32,33)) ").arg(entryKind);
    case court::ConsolidationMonth:
        return QStringLiteral(" AND (%1 = 34) ").arg(entryKind);
    default:
        return QStringLiteral(" AND (%1 < 32) ").arg(entryKind);
    }
}

QString entryReversalExpression(const QString& lines) {
    return QStringLiteral("CASE WHEN %1.ESTORNO = 'S' THEN '2' ELSE '1' END").arg(lines);
}

QString entryMovementExpression(const QString& lines) {
    return QStringLiteral(
               "CASE WHEN %1.IE < 4 THEN '1' WHEN %1.IE >= 4 AND %1.IE < 32 THEN '2' WHEN %1.IE >= 32 "
               "AND %1.IE < 34 THEN '3' WHEN %1.IE = 34 THEN '4' ELSE '0' END")
        .arg(lines);
}

QString entryUnitExpression(const QString& lines, const QString& entities) {
    return QStringLiteral("CASE WHEN SUBSTRING(%1.BALCO FROM 1 FOR 1) IN ('5', '6') THEN COALESCE(%1.CODLO, "
                          "%2.CODLO_TCE) ELSE %2.CODLO_TCE END")
        .arg(lines, entities);
}

QString monthLinesSource(const ExportContext& context, const QString& lines, const QString& accounts,
                         const QString& entities) {
    // Passing the table's own name as alias yields the bare name; otherwise "CONDIA_TCE" with
    // alias "L" becomes "CONDIA_TCE L".
    auto table = [](const char* name, const QString& alias) {
        const QString own = QString::fromLatin1(name);
        return alias == own ? own : own + QLatin1Char(' ') + alias;
    };
    // The two placeholders take the period's first and last day. Clauses appended later, such as
    // the entry range of MonthLedgerLines, bind after them.
    return QStringLiteral("FROM %1 INNER JOIN %2 ON %3.BALCO = %4.BALCO INNER JOIN %5 ON %6.EMPRESA = %4.UG "
                          "WHERE (%4.DATAE >= ? AND %4.DATAE <= ?) AND (%4.SEQ_SAGRES IS NOT NULL)")
               .arg(table("CONDIA_TCE", lines), table("CONPLA_TCE", accounts), accounts, lines,
                    table("TABEMPRESA", entities), entities) +
           entryKindCondition(context, lines + QStringLiteral(".IE")) +
           context.entityCondition(entities + QStringLiteral(".EMPRESA"));
}

// The code must be one or two digits in parentheses, written without a leading zero, sign or
// padding. For example "(7)" gives 7, "(07)" gives 0, "(22)" gives 0 and "(123)" is rejected for
// length.
int sectionKindOfCode(QStringView code) {
    if (code.size() < 3 || code.front() != u'(' || code.back() != u')')
        return 0;
    const QStringView digits = code.mid(1, code.size() - 2);
    bool ok = false;
    const int number = digits.toInt(&ok);
    // "(01)" is no code of the chart: only the digits as the chart writes them count.
    if (!ok || digits.size() > 2 || digits.startsWith(u'0') != (number == 0) || digits.startsWith(u'+') ||
        digits.startsWith(u'-'))
        return 0;
    // "(0)", the code for accounts without ESPECIFIC, goes to kind 21; "(00)" gives 0.
    if (number == 0)
        return digits.size() == 1 ? 21 : 0;
    return number <= 21 ? number : 0;
}

} // namespace tcepi::exportrun
