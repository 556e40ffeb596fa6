/*
 * Builds the entity pick list: a fixed entry for entity 0, then one entry per TABEMPRESA row in
 * EMPRESA order, captioned with the number zero-padded to two digits.
 */
#include "EntityChoices.h"

#include "db/Connection.h"

namespace tcepi::lookup {

QVector<EntityChoice> entityChoices(db::Connection& connection) {
    QVector<EntityChoice> choices{{0, QStringLiteral("00 - CONSOLIDADO")}};
    db::ResultSet entities =
        connection.query(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    while (entities.next()) {
        const int entity = static_cast<int>(entities.integer(QStringLiteral("EMPRESA")));
        // Entity 7 gives "07 - " before its name; the width is a minimum, so 123 stays "123".
        choices.append({entity, QStringLiteral("%1 - ").arg(entity, 2, 10, QLatin1Char('0')) +
                                    entities.text(QStringLiteral("NOME"))});
    }
    return choices;
}

} // namespace tcepi::lookup
