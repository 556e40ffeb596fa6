#pragma once

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {

// The export keeps in the year's database which creditors each SAGRES unit has been sent
// (SAGRES_FORNECEDOR). Older versions kept one list for every unit, keyed by the document
// alone, so that one unit's export marked the creditors of another as sent.

// Whether the table keeps its creditors per unit: columns UNIDADE_GESTORA and EMPRESA, with the
// document, its key.
bool creditorsKeptPerUnit(db::Connection& yearDatabase);

// Gives the table its per-unit columns and key. The rows already there stay, marked as
// belonging to no unit (UNIDADE_GESTORA '' and EMPRESA 0): no unit's export counts them, since
// nothing says which unit sent them. Each step commits on its own (the engine applies a change
// of table only then) and is skipped when already made, so that a step that failed is simply
// taken again. Throws db::DbError when the database refuses, as it does for a user without the
// right to alter the table.
void keepCreditorsPerUnit(db::Connection& yearDatabase);

// The table through which exports of one database take turns (SAGRES_GERACAO), made (and opened
// to every user) where an older version has none, with its two rows. Safe when two programs
// make it at once. Throws db::DbError when the database refuses.
void ensureExportTurnTable(db::Connection& yearDatabase);

} // namespace tcepi::shell
