#pragma once

#include "BulkWriter.h"
#include "DemoModel.h"

#include <functional>

namespace tcepi::demo {

// Writes the court ledger (CONDIA_TCE) of the demo year from the model's events, month by month:
// the opening entries of January (balances, the budget, the remainders carried over), every
// commitment, liquidation, payment, receipt, transfer, money moved between accounts and budget
// change in its month, and on the 31st of December the closing (remainders inscribed, result) and
// the consolidation entries.
//
// Every event is split into entries of one kind of account (budget, control of resources,
// patrimonial), each entry's lines balancing and sharing one SEQ_SAGRES, a history and a unit,
// as the diary module prepares them for the court. Returns the number of lines written.
qint64 writeLedger(const DemoModel& model, BulkLoad& load,
                   const std::function<void(int month)>& monthDone = {});

} // namespace tcepi::demo
