#include "LedgerQueries.h"

#include "export/ExportContext.h"

namespace tcepi::exportrun {

QString sectionCodeExpression(const QString& especific) {
    return QStringLiteral(
               "CASE WHEN COALESCE(%1, '') = '' THEN '(0)' ELSE TRIM(SUBSTRING(%1 FROM 1 FOR 4)) END")
        .arg(especific);
}

QString natureTypeExpression() {
    return QStringLiteral("CASE WHEN COALESCE(CONDIA_TCE.DEBIT,0) = 0 THEN '2' ELSE '1' END");
}

QString amountExpression() {
    return QStringLiteral(
        "CASE WHEN COALESCE(CONDIA_TCE.DEBIT,0) = 0 THEN CONDIA_TCE.CREDI ELSE CONDIA_TCE.DEBIT END");
}

QString entryKindCondition(const ExportContext& context, const QString& entryKind) {
    switch (context.period().month()) {
    case ClosingMonth:
        return QStringLiteral(" AND (%1 IN(32,33)) ").arg(entryKind);
    case ConsolidationMonth:
        return QStringLiteral(" AND (%1 = 34) ").arg(entryKind);
    default:
        return QStringLiteral(" AND (%1 < 32) ").arg(entryKind);
    }
}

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
    if (number == 0)
        return digits.size() == 1 ? 21 : 0;
    return number <= 21 ? number : 0;
}

} // namespace tcepi::exportrun
