/*
 * Reads the budget revenues of RECDIS, with their names from RECTAB, into rows that also keep
 * their stored court code and mark. The window then repairs, fills and classifies those codes
 * against the court's revenue catalogue. Only rows whose code or mark differs from the stored pair
 * are written back. Loading sets courtCode and storedCourtCode alike, so a freshly read row counts
 * as unchanged until a repair, a classification or an edit alters it. saveRevenueRows resets the
 * stored pair after it commits.
 */
#include "RevenueRelationships.h"

#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"

#include <algorithm>

namespace tcepi::relationships {

namespace {

// Both queries start with this text. Each caller appends its own conditions after the WHERE, so
// the text ends in a space and every appended part begins with " AND" or "ORDER".
const QString RevenueColumns = QStringLiteral(
    "SELECT RECDIS.COD_TCE, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE, RECDIS.BALCO_TCE, RECDIS.EXP_TCE FROM "
    "RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE (RECDIS.EXTRA = 'N') ");
// Leaves out every revenue whose CODRE begins with the four characters 9510.
const QString NoDeductions = QStringLiteral(" AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) <> '9510') ");

QVector<RevenueRow> revenueRows(db::Connection& connection, const QString& sql,
                                const QVariantList& parameters) {
    QVector<RevenueRow> rows;
    db::ResultSet result = connection.query(sql, parameters);
    while (result.next()) {
        RevenueRow row;
        row.ficha = static_cast<int>(result.integer(QStringLiteral("FICHA")));
        row.suiteCode = result.text(QStringLiteral("CODRE"));
        row.name = result.text(QStringLiteral("NOMRE"));
        row.courtAccount = result.text(QStringLiteral("BALCO_TCE"));
        // A null COD_TCE leaves courtCode empty (nullopt). repairOnOpening and fillEmptyCourtCodes
        // fill only that case; a blank string counts as a code for them.
        if (!result.isNull(QStringLiteral("COD_TCE")))
            row.courtCode = result.text(QStringLiteral("COD_TCE"));
        row.exportMark = result.text(QStringLiteral("EXP_TCE")).trimmed();
        // The stored copies equal the values just read, so changed() is false for every row until
        // something edits it.
        row.storedCourtCode = row.courtCode;
        row.storedExportMark = row.exportMark;
        rows.append(row);
    }
    return rows;
}

} // namespace

QVector<RevenueRow> budgetRevenues(db::Connection& connection) {
    return revenueRows(connection, RevenueColumns + NoDeductions + QStringLiteral("ORDER BY RECDIS.CODRE"),
                       {});
}

QVector<RevenueRow> budgetRevenuesOfEntity(db::Connection& connection, int entity) {
    QString sql = RevenueColumns;
    QVariantList parameters;
    // An entity of 0 or below adds no condition, so every entity's revenues are listed. Otherwise
    // the entity is passed as a bound parameter.
    if (entity > 0) {
        sql += QStringLiteral(" AND (RECDIS.EMPRESA = ?) ");
        parameters.append(entity);
    }
    return revenueRows(connection, sql + NoDeductions + QStringLiteral("ORDER BY RECDIS.BALCO_TCE"),
                       parameters);
}

QString courtCodeOfSuiteCode(const QString& suiteCode) {
    // Once the points are gone, 1112.50.01.00 reads 1112500100 and left(8) keeps 11125001. A code
    // with fewer than eight digits is returned whole.
    return court::digitsOnly(suiteCode).left(8);
}

bool repairOnOpening(QVector<RevenueRow>& rows) {
    bool corrected = false;
    for (RevenueRow& row : rows) {
        // Null codes are filled first, so the dereference in the point check always has a value.
        if (!row.courtCode)
            row.courtCode = courtCodeOfSuiteCode(row.suiteCode);
        // Only a code that contains a point sets corrected. Blank codes and codes without points
        // stay as they are.
        if (row.courtCode->contains(u'.')) {
            row.courtCode = court::digitsOnly(*row.courtCode).left(8);
            corrected = true;
        }
    }
    return corrected;
}

int fillEmptyCourtCodes(QVector<RevenueRow>& rows) {
    int filled = 0;
    for (RevenueRow& row : rows) {
        // The court's eight digits, not the suite's dotted code: a dotted code is no court code,
        // and an export before the window opens again would report the revenue as unknown.
        if (!row.courtCode) {
            row.courtCode = courtCodeOfSuiteCode(row.suiteCode);
            ++filled;
        }
    }
    return filled;
}

// Codes are trimmed, so padding in CODIGO does not stop isCatalogueCode from matching; duplicates
// collapse in the set.
QSet<QString> catalogueCodes(const dataset::Table& catalogue) {
    QSet<QString> codes;
    for (int row = 0; row < catalogue.rowCount(); ++row)
        codes.insert(catalogue.text(row, QStringLiteral("CODIGO")).trimmed());
    return codes;
}

bool isCatalogueCode(const QSet<QString>& codes, const std::optional<QString>& courtCode) {
    if (!courtCode)
        return false;
    // The code is compared after digitsOnly. An empty result never matches, so a blank code is
    // never a catalogue code.
    const QString digits = court::digitsOnly(*courtCode);
    return !digits.isEmpty() && codes.contains(digits);
}

int classifyAutomatically(QVector<RevenueRow>& rows, const dataset::Table& catalogue) {
    QStringList codes;
    for (int row = 0; row < catalogue.rowCount(); ++row)
        codes.append(catalogue.text(row, QStringLiteral("CODIGO")));
    // Sorting lets lower_bound find the first code that is not less than the prefix. Every code
    // starting with the prefix sorts at or after that point, so testing that one code is enough.
    // Example: the prefix 11125001 in [11124001, 1112500100, 11125002] lands on 1112500100.
    std::sort(codes.begin(), codes.end());
    int classified = 0;
    for (RevenueRow& row : rows) {
        // Rows with a non-blank code are left alone; null codes and codes of spaces only are
        // classified.
        if (row.courtCode && !row.courtCode->trimmed().isEmpty())
            continue;
        // The first ten characters with the points removed: 1112.50.01.00 gives 1112.50.01, then
        // 11125001.
        const QString prefix = row.suiteCode.left(10).remove(u'.');
        // The first code in order that begins with the prefix.
        const auto found = std::lower_bound(codes.cbegin(), codes.cend(), prefix);
        if (found != codes.cend() && found->startsWith(prefix)) {
            row.courtCode = *found;
            ++classified;
        }
    }
    return classified;
}

QString toggledExportMark(const QString& mark) {
    return mark == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
}

int saveRevenueRows(db::Connection& connection, QVector<RevenueRow>& rows) {
    // The transaction starts before any UPDATE. If execute throws, commit is never reached and the
    // stored copies below stay untouched, so the rows still count as changed for another save.
    db::Transaction transaction(connection);
    int written = 0;
    for (const RevenueRow& row : rows) {
        if (!row.changed())
            continue;
        // A null courtCode and an empty mark are both written as NULL. FICHA picks the row.
        connection.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = ?, EXP_TCE = ? WHERE FICHA = ?"),
                           {row.courtCode ? QVariant(*row.courtCode) : QVariant(),
                            row.exportMark.isEmpty() ? QVariant() : QVariant(row.exportMark), row.ficha});
        ++written;
    }
    transaction.commit();
    // Every row, changed or not, takes its current values as stored once the commit has gone
    // through, so a second save writes nothing.
    for (RevenueRow& row : rows) {
        row.storedCourtCode = row.courtCode;
        row.storedExportMark = row.exportMark;
    }
    return written;
}

QVector<QPair<QString, QString>> revenuePickList(const dataset::Table& catalogue, const QString& code,
                                                 const QString& description) {
    const QString typedCode = code.trimmed();
    // Both typed texts are trimmed. The description is uppercased so that the contains test
    // ignores case; the code prefix keeps its case.
    const QString typedDescription = description.trimmed().toUpper();
    QVector<QPair<QString, QString>> rows;
    for (int row = 0; row < catalogue.rowCount(); ++row) {
        const QString rowCode = catalogue.text(row, QStringLiteral("CODIGO")).trimmed();
        const QString rowDescription = catalogue.text(row, QStringLiteral("DESCRICAO"));
        if (!typedCode.isEmpty() && !rowCode.startsWith(typedCode))
            continue;
        if (!typedDescription.isEmpty() && !rowDescription.trimmed().toUpper().contains(typedDescription))
            continue;
        rows.append({rowCode, rowDescription});
    }
    // Rows are sorted by code as text after filtering, so the catalogue's own order does not
    // matter.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

QString revenueSavedMessage() {
    return QStringLiteral("Informações Salvas Com Sucesso!");
}

QString revenueUnchangedMessage() {
    return QStringLiteral("Nenhuma Alteração para Salvar!");
}

QString revenueSaveFailure(const QString& why) {
    return QStringLiteral("Ocorreram Problemas: ") + why;
}

QString noEntityChosenMessage() {
    return QStringLiteral("Selecione uma Entidade ...");
}

QString codesCorrectedNotice() {
    return QStringLiteral("Algumas Receitas foram Corrigidas Automáticamente, Clique em \"Salvar\"");
}

} // namespace tcepi::relationships
