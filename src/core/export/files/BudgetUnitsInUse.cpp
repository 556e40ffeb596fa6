/*
 * Builds the list of budget units in use in the period, keyed by their catalogue form. A first
 * query collects the codes named by budget fichas and by earlier commitments of registered
 * entities (origin 1) and by entities' court units (origin 2). Carry-over units still in use on
 * the period's first day are then added as budget units. A second query over TABUNIDADE marks
 * which of the collected units are registered, with their name and whether they were inserted in
 * the period; rows for units no query named are skipped, so the registry never adds a unit of its
 * own.
 */
#include "BudgetUnitsInUse.h"

#include "CourtCatalogues.h"
#include "court/CatalogueKey.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "export/ExportContext.h"

#include <QMap>

namespace tcepi::exportrun {

QVector<BudgetUnitInUse> readBudgetUnitsInUse(db::Connection& connection, const ExportContext& context) {
    // In the order of their codes: digits, whose order is the database's.
    QMap<QString, BudgetUnitInUse> units;
    // Entries are keyed by court::catalogueKey, so two spellings of one code share one entry; the
    // code kept is the first spelling seen, because later ones find it already set.
    auto use = [&units](const QString& code) -> BudgetUnitInUse& {
        BudgetUnitInUse& unit = units[court::catalogueKey(code)];
        if (unit.code.isNull())
            unit.code = code;
        return unit;
    };
    db::ResultSet named = connection.query(QStringLiteral(
        "SELECT T.CODLO AS UNIDADE, 1 AS ORIGEM FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO "
        "INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA WHERE (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) "
        "AND "
        "(T.CODLO <> '')) UNION SELECT P.CODLO_ANT, 1 FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = "
        "P.CODLO_ANT LEFT JOIN DESDIS D ON D.FICHA = P.FICHA LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
        "WHERE (NOT E.EMPRESA IS NULL) AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) UNION SELECT "
        "E.CODLO_TCE, 2 FROM TABEMPRESA E WHERE ((NOT E.CODLO_TCE IS NULL) AND (E.CODLO_TCE <> ''))"));
    while (named.next()) {
        // ORIGEM picks the flag: 1 marks a budget unit, any other value an entity's unit, and a
        // unit named both ways ends with both flags.
        BudgetUnitInUse& unit = use(named.text(0));
        (named.value(1).toInt() == 1 ? unit.ofBudget : unit.ofEntity) = true;
    }
    for (const CarryOverUnit& carryOver :
         context.carryOverUnits().on(connection, context.period().firstDay())) {
        if (carryOver.inUse)
            use(*carryOver.code).ofBudget = true;
    }
    // With nothing named there is nothing to look up, so the registry query is not run.
    if (units.isEmpty())
        return {};

    // The whole registry is read, and the period's date condition becomes a 0/1 column, so one
    // pass gives both the name and the in-period mark.
    db::ResultSet registry = connection.query(
        QStringLiteral(
            "SELECT T.CODLO, CAST(SUBSTRING(COALESCE(T.NOME,'UNIDADE ORÇAMENTARIA') FROM 1 FOR 60) "
            "AS VARCHAR(60)) AS NOME, CASE WHEN ") +
        context.period().dateCondition(QStringLiteral("T.DT_INSERIR")) +
        QStringLiteral(" THEN 1 ELSE 0 END AS NO_PERIODO FROM TABUNIDADE T"));
    while (registry.next()) {
        const auto unit = units.find(court::catalogueKey(registry.text(0)));
        if (unit == units.end())
            continue;
        unit->registered = true;
        unit->name = registry.text(1);
        unit->insertedInPeriod = registry.value(2).toInt() == 1;
    }
    QVector<BudgetUnitInUse> inUse;
    inUse.reserve(units.size());
    // QMap iterates in key order, which gives the returned list its order; the map is not used
    // again, so its entries can be moved out.
    for (BudgetUnitInUse& unit : units) {
        if (!unit.registered)
            unit.name = QStringLiteral("UNIDADE ORÇAMENTARIA");
        inUse.append(std::move(unit));
    }
    return inUse;
}

} // namespace tcepi::exportrun
