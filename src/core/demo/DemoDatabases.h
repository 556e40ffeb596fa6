#pragma once

#include "DemoModel.h"
#include "db/Connection.h"

namespace tcepi::demo {

// Writes every table of the year's database from the model except the court ledger (see
// DemoLedger): the client, entities, budget, registries, commitments and their sub-entries,
// payments, receipts, bank accounts and movements, the court registries and the suite's own
// tables (users, logo, parameters, versions). Returns the rows written, per table.
QHash<QString, qint64> writeYearTables(db::Connection& connection, const DemoModel& model);

// Writes the previous year's database as far as the registry imports read it: the client, the
// entities and units, and the agents, managers and officers of that year.
void writePreviousYear(db::Connection& connection, const DemoModel& model);

} // namespace tcepi::demo
