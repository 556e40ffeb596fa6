/*
 * Answers, for a date, which earlier units the commitments still to pay carry, with each unit's
 * entity and use, by asking CALCULA_APAGAR and joining the fichas, commitments, units and
 * entities. on() runs the query once per date and answers later calls from m_byDate.
 */
#include "CarryOverUnits.h"

#include "db/Connection.h"
#include "db/ResultSet.h"

namespace tcepi::exportrun {

namespace {

// NULL becomes nullopt, so a missing code or entity is told apart from an empty text or zero.
std::optional<QString> optionalText(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

std::optional<qint64> optionalNumber(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

} // namespace

const QVector<CarryOverUnit>& CarryOverUnits::on(db::Connection& connection, const QDate& date) {
    const auto known = m_byDate.constFind(date);
    if (known != m_byDate.constEnd())
        return *known;
    // "<> ''" keeps the engine's own sense of an empty code: blanks alone are empty too. A
    // missing unit is tested as NOT IN would: a commitment that names no unit is not missing one.
    db::ResultSet rows = connection.query(
        QStringLiteral(
            "SELECT DISTINCT P.CODLO_ANT, E.EMPRESA, D.EMPRESA AS EMPRESA_FICHA, CAST(COALESCE(E.CODAUDESP, "
            "0) "
            "AS INTEGER) AS CODAUDESP, CASE WHEN D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT <> '' "
            "THEN 1 ELSE 0 END AS EM_USO, CASE WHEN T.CODLO IS NULL AND P.CODLO_ANT IS NOT NULL THEN 1 ELSE "
            "0 "
            "END AS SEM_UNIDADE, CASE WHEN T.CODLO IS NULL AND P.CODLO_ANT IS NOT NULL THEN P.NEMPG END AS "
            "NEMPG FROM CALCULA_APAGAR(?) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA INNER JOIN DESPES P ON "
            "P.PKEMP = C.PKEMP LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT LEFT JOIN TABEMPRESA E ON "
            "E.EMPRESA = D.EMPRESA"),
        {date});
    QVector<CarryOverUnit> units;
    while (rows.next()) {
        CarryOverUnit unit;
        unit.code = optionalText(rows.value(0));
        unit.entity = optionalNumber(rows.value(1));
        unit.lineEntity = optionalNumber(rows.value(2));
        // 0 when the entity has no court code, or when the join finds no entity, through COALESCE.
        unit.entityCourtCode = rows.value(3).toInt();
        unit.inUse = rows.value(4).toInt() == 1;
        unit.unitMissing = rows.value(5).toInt() == 1;
        // Filled only on rows whose unit is missing. NULL elsewhere reads as an empty string.
        unit.commitment = rows.value(6).toString();
        units.append(std::move(unit));
    }
    // Returns the stored vector through the iterator that insert gives back.
    return *m_byDate.insert(date, std::move(units));
}

} // namespace tcepi::exportrun
