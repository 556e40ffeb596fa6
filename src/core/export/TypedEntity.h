#pragma once

#include "db/Record.h"

#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

// The accounting entity whose code the user typed in the export window instead of choosing it
// in the search: its row with the columns the search gives (EMPRESA, NOME, CODAUDESP, TIPO,
// CPF_CONT, CPF_GESTOR), whatever its kind. None when the text is no entity code or no entity
// has it.
std::optional<db::Record> entityOfCode(db::Connection& connection, const QString& typed);

} // namespace tcepi::exportrun
