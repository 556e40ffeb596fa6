#pragma once

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {

// The corrections the program makes to the year's database at each start: the list of creditors
// sent becomes one per unit where an older version kept one for all, and the table through which
// exports take turns is made where missing (see BookkeepingTables);
// then, in one transaction, an authorizing officer's empty unit becomes no unit, and the court
// codes of the expense and revenue records move once from the column older versions kept them in
// (BALCO_TCE) to COD_TCE, only while no record has one in COD_TCE yet.
void applyStartUpCorrections(db::Connection& yearDatabase);

} // namespace tcepi::shell
