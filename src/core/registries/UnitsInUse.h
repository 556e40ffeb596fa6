#pragma once

#include "SearchOption.h"
#include "dataset/Table.h"

#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::registries {

// The three uses of the year's budget units in use.
enum class UnitListForm {
    // The unit field and the entity relationship's search: every unit in use, a missing name
    // shown as "UNIDADE ORÇAMENTARIA".
    Plain,
    // Assigning one agent to every unit: a missing name stays empty, and of the entities' own
    // units only those that already have a manager.
    Assignment,
    // The unit search window: the plain list narrowed by the typed code or name words.
    Search,
};

// The budget units that matter in the year (UNIDADE, NOME; ordered by the unit): the units of
// the year's allocations, the former units of its commitments, the former units of the
// remainders still to pay on 1 January of the fiscal year (CADCLI.MEXER), and the units that
// stand for the entities. A search applies to the first three only.
dataset::Table unitsInUse(db::Connection& connection, UnitListForm form, const SearchRequest& search = {});

struct UnitChoice {
    QString unit;
    QString name;
};

// The unit in use whose code is the trimmed text, if any ("Unidade Orçamentária não Encontrada!"
// otherwise): a unit of TABUNIDADE that the year does not use is not offered.
std::optional<UnitChoice> unitInUse(db::Connection& connection, const QString& typed);

} // namespace tcepi::registries
