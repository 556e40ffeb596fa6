/*
 * Checks a typed destination code against DESTINO and builds the destination search. The search
 * query grows by one condition for the chosen option, with the typed text only as bound values.
 * searchDestinations runs that query into a table. The option the search opens on comes from the
 * purchasing module's settings file.
 */
#include "DestinationSearch.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "shell/IniFile.h"

#include <QDir>

namespace tcepi::annexes {

namespace {

const QString CodeQuery = QStringLiteral("select cod, desti from destino where cod = ? ");

const QString SearchQuery = QStringLiteral(
    "SELECT DESTINO.COD AS CODIGO, DESTINO.DESTI AS DESCRICAO, DESTINO.RESP, DESTINO.EMPRESA, "
    "TABEMPRESA.NOME FROM DESTINO INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESTINO.EMPRESA WHERE "
    "DESTINO.COD IS NOT NULL");

const QString PurchasingSettingsFile = QStringLiteral("Compras.ini");

} // namespace

DestinationCheck checkDestinationCode(db::Connection& connection, const QString& code) {
    const QString typed = code.trimmed();
    // A blank code returns the default, Empty, without a query.
    if (typed.isEmpty())
        return {};
    // A longer text cannot be a code; bound, it would not even fit the column.
    if (typed.size() > DestinationCodeLength)
        return {DestinationCheck::Outcome::NotFound, {}};
    // The code is looked up trimmed, as typed, not padded to nine digits.
    db::ResultSet rows = connection.query(CodeQuery, {typed});
    if (!rows.next())
        return {DestinationCheck::Outcome::NotFound, {}};
    return {DestinationCheck::Outcome::Found, rows.value(1).toString()};
}

QString paddedDestinationCode(const QString& typed) {
    // Only pads: a text longer than nine characters comes back unchanged, which the search's code
    // option relies on to find nothing.
    return typed.trimmed().rightJustified(DestinationCodeLength, u'0');
}

lookup::LookupQuery destinationSearchQuery(DestinationSearchOption option, const QString& typed) {
    lookup::LookupQuery query{SearchQuery, {}};
    switch (option) {
    case DestinationSearchOption::Code: {
        // An empty text pads to nine zeros.
        const QString code = paddedDestinationCode(typed);
        // "starting with" is the prefix without LIKE's characters in the typed text; a code longer
        // than the column's finds nothing.
        if (code.size() > DestinationCodeLength) {
            query.sql += QStringLiteral(" AND 1 = 0 ");
        } else {
            query.sql += QStringLiteral(" AND DESTINO.COD STARTING WITH ? ");
            query.parameters << code;
        }
        break;
    }
    case DestinationSearchOption::StartsWith:
    case DestinationSearchOption::Contains: {
        // A blank text adds no condition, so every destination is listed.
        if (typed.trimmed().isEmpty())
            break;
        // A text led by ";" has an empty first word: every word then only has to occur.
        const QString words =
            option == DestinationSearchOption::Contains ? u';' + typed.trimmed() : typed.trimmed();
        const lookup::LookupQuery condition = lookup::wordsCondition(QStringLiteral("DESTINO.DESTI"), words);
        // wordsCondition may return no condition; then nothing is added and every destination is
        // listed.
        if (!condition.sql.isEmpty()) {
            query.sql += QStringLiteral(" AND ") + condition.sql;
            query.parameters += condition.parameters;
        }
        break;
    }
    }
    // Appended after every condition, whichever option ran.
    query.sql += QStringLiteral(" ORDER BY DESTINO.COD ");
    return query;
}

dataset::Table searchDestinations(db::Connection& connection, DestinationSearchOption option,
                                  const QString& typed) {
    const lookup::LookupQuery query = destinationSearchQuery(option, typed);
    return dataset::Table::fromQuery(connection, query.sql, query.parameters);
}

DestinationSearchOption destinationSearchStartOption(const QString& programFolder) {
    const shell::IniFile settings =
        shell::IniFile::load(QDir(programFolder).filePath(PurchasingSettingsFile));
    bool ok = false;
    const int stored = settings.value(QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"), QString())
                           .trimmed()
                           .toInt(&ok);
    // A missing file or key, a non-number, or a value outside 0 to 2 falls back to the code
    // option. Inside that range the cast is valid because the enum's values are exactly 0, 1 and
    // 2.
    if (!ok || stored < 0 || stored > 2)
        return DestinationSearchOption::Code;
    return static_cast<DestinationSearchOption>(stored);
}

} // namespace tcepi::annexes
