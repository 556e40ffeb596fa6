/*
 * Compares the entries file with the ledger of the database. compareWithDatabase first checks that
 * the month has an entries file and that the database's year is the files' year. It then rebuilds
 * the export context from the unit and month the files declare (contextOfFiles), sums the ledger
 * per account class (ledgerTotalsByClass) and hands the totals to compareWithLedger. Each reason
 * not to compare becomes a note on the check rather than a violation.
 */
#include "LedgerTotals.h"

#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/entries/LedgerQueries.h"
#include "filecheck/MonthFilesCheck.h"

#include <algorithm>

namespace tcepi::filecheck {

// Each row is one account class (the first character of BALCO) and one nature, with the sum of the
// absolute amounts, taken from the same month lines the export reads. The period's first and last
// day are bound in that order.
TotalsByClass ledgerTotalsByClass(db::Connection& connection, const exportrun::ExportContext& context) {
    // Grouped by the engine: only a few rows come back, whatever the month's size.
    const QString sql = QStringLiteral("SELECT SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 1) AS CLASSE, ") +
                        exportrun::natureTypeExpression() + QStringLiteral(" AS NATUREZA, SUM(ABS(") +
                        exportrun::amountExpression() + QStringLiteral(")) AS VALOR ") +
                        exportrun::monthLinesSource(context, QStringLiteral("CONDIA_TCE"),
                                                    QStringLiteral("CONPLA_TCE"), QStringLiteral("E")) +
                        QStringLiteral(" GROUP BY 1, 2");
    ClassTotalsCounter totals;
    db::ResultSet rows = connection.query(sql, {context.period().firstDay(), context.period().lastDay()});
    while (rows.next()) {
        // The flag is true exactly when the nature is "1". Each group's sum is rounded to two
        // decimals before its units go to the counter.
        totals.add(rows.text(QStringLiteral("CLASSE")),
                   rows.text(QStringLiteral("NATUREZA")) == QLatin1String("1"),
                   rows.decimal(QStringLiteral("VALOR")).rounded(2).units());
    }
    return totals.totals();
}

// The year must parse as an integer and form a valid period with the month, or the result is
// empty. With `entity`, the context covers that entity alone and is not consolidated. Without it,
// the unit must be numeric: every entity whose CODAUDESP equals it is taken in ascending order,
// and the lowest becomes the context's entity.
std::optional<exportrun::ExportContext> contextOfFiles(db::Connection& connection, const QString& unit,
                                                       const QString& year, int month,
                                                       std::optional<qint64> entity, QString& why) {
    bool yearOk = false;
    const auto period = court::ReferencePeriod::of(month, year.toInt(&yearOk));
    if (!yearOk || !period) {
        why = QStringLiteral("o exercício \"%1\" ou o mês %2 dos arquivos não é válido").arg(year).arg(month);
        return std::nullopt;
    }
    exportrun::ExportContext::Values values{*period, year, 0,  false, {}, unit, {}, {},
                                            {},      {},   {}, {},    {}, {},   {}, {}};
    if (entity) {
        values.entity = *entity;
        values.consolidated = false;
    } else {
        bool unitOk = false;
        const qint64 code = unit.toLongLong(&unitOk);
        if (unitOk) {
            db::ResultSet entities = connection.query(
                QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA"),
                {code});
            while (entities.next())
                values.unitEntities.append(entities.integer(QStringLiteral("EMPRESA")));
        }
        // A non-numeric unit also arrives here with an empty list.
        if (values.unitEntities.isEmpty()) {
            why =
                QStringLiteral("nenhuma entidade da base de dados pertence à unidade gestora %1 dos arquivos")
                    .arg(unit);
            return std::nullopt;
        }
        values.entity = values.unitEntities.first();
        values.consolidated = true;
    }
    return exportrun::ExportContext(std::move(values));
}

// Runs after checkMonthFiles, because it reads the files, unit, year and month that call filled
// in.
void compareWithDatabase(MonthCheck& check, db::Connection& connection, std::optional<qint64> entity) {
    const bool hasEntries = std::any_of(check.files.cbegin(), check.files.cend(), [](const FileReport& file) {
        // check.files only holds files that were present, so a missing entries file ends the
        // comparison here. Names are compared without regard to case.
        return file.name.compare(fileNameOf(FileKind::Entries), Qt::CaseInsensitive) == 0;
    });
    if (!hasEntries) {
        check.notes.append(
            QStringLiteral("Sem arquivo de lançamentos contábeis: nada a comparar com o razão."));
        return;
    }
    // The database's year is the trimmed MEXER of the first CADCLI row, compared as text with the
    // year in the files' header.
    const QString databaseYear =
        connection.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toString().trimmed();
    if (databaseYear != check.year) {
        check.notes.append(
            QStringLiteral("Os totais por classe de conta não foram comparados com o razão: a base "
                           "de dados é do exercício %1, os arquivos de %2.")
                .arg(databaseYear, check.year));
        return;
    }
    QString why;
    const auto context = contextOfFiles(connection, check.unit, check.year, check.month, entity, why);
    if (!context) {
        check.notes.append(
            QStringLiteral("Os totais por classe de conta não foram comparados com o razão: ") + why +
            QLatin1Char('.'));
        return;
    }
    // compareWithLedger stores these totals on the check and adds one violation per differing side
    // of each class.
    compareWithLedger(check, ledgerTotalsByClass(connection, *context));
}

} // namespace tcepi::filecheck
