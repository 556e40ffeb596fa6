/*
 * Turns one month's check into lines for a terminal: a heading with month, unit and year, each
 * note indented, one line per file with its size and its count of record elements, each violation
 * as describe() words it, a line on the comparison with the ledger, and the verdict.
 */
#include "CheckText.h"

#include "MonthFilesCheck.h"

#include <QLocale>

namespace tcepi::filecheck {

QStringList checkTextLines(const MonthCheck& check, bool ledgerCompared) {
    // Sizes and counts are written with Brazilian digit grouping, so 1234567 bytes read "1.234.567
    // bytes".
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QStringList lines;
    lines.append(QStringLiteral("Mês %1 da unidade gestora %2%3, exercício %4 (%5)")
                     .arg(monthCode(check.month), check.unit,
                          check.unitName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(check.unitName),
                          check.year, check.folder));
    for (const QString& note : check.notes)
        lines.append(QStringLiteral("  ") + note);
    for (const FileReport& file : check.files) {
        // file.records holds one count per element name; their sum is the file's number of record
        // elements.
        qint64 records = 0;
        for (const auto& [element, count] : file.records)
            records += count;
        lines.append(QStringLiteral("  %1: %2 (%3 bytes, %4 elementos de registro)")
                         .arg(file.name,
                              file.passed()
                                  ? QStringLiteral("de acordo com o leiaute")
                                  : QStringLiteral("%1 violação(ões) do leiaute").arg(file.violations.size()),
                              brazil.toString(file.size), brazil.toString(records)));
    }
    const QVector<Violation> violations = check.allViolations();
    for (const Violation& violation : violations)
        lines.append(QStringLiteral("  ") + describe(violation));
    // Without ledgerCompared the line points to --ini; when the ledger was compared but
    // check.ledgerTotals is empty, no ledger line is written at all.
    if (!ledgerCompared)
        lines.append(
            QStringLiteral("  Totais por classe de conta não comparados com o razão: informe --ini para "
                           "ler a base de dados."));
    else if (check.ledgerTotals)
        lines.append(QStringLiteral("  Totais por classe de conta comparados com o razão do período."));
    // The number in the failing verdict is the size of allViolations(), the same list printed one
    // per line above.
    lines.append(check.passed()
                     ? QStringLiteral("Resultado: APROVADO")
                     : QStringLiteral("Resultado: REPROVADO (%1 violação(ões))").arg(violations.size()));
    return lines;
}

} // namespace tcepi::filecheck
