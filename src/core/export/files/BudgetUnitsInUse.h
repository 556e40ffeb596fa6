#pragma once

#include <QString>
#include <QVector>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

class ExportContext;

// A budget unit in use in the period, with what the registries file asks of it.
struct BudgetUnitInUse {
    QString code;
    bool registered = false;       // one of this year's units (TABUNIDADE)
    bool insertedInPeriod = false; // registered within the period (TABUNIDADE.DT_INSERIR)
    // Its name as the file takes it: the registry's, or "UNIDADE ORÇAMENTARIA" when it has none.
    QString name;
    // Named by a budget line of the year, by an earlier commitment of a registered entity, or by
    // a carry-over still to pay on the period's first day.
    bool ofBudget = false;
    bool ofEntity = false; // an entity's court unit (TABEMPRESA.CODLO_TCE)
};

// Every unit in use, in the order of their codes: read once for the two sections that list them,
// the budget units and the units whose authorizing officers are sent.
QVector<BudgetUnitInUse> readBudgetUnitsInUse(db::Connection& connection, const ExportContext& context);

} // namespace tcepi::exportrun
