#pragma once

#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::lookup {

// The accounting entities the export window offers to choose from ("Pesquisa de Empresas"):
// EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT and CPF_GESTOR (the window takes the two CPFs from
// the entity chosen), in code order. Unless `showAll`, only the kinds that send SAGRES files of
// their own: city halls (1), chambers (2) and funds (8).
dataset::Table entitiesToChoose(db::Connection& connection, bool showAll);

} // namespace tcepi::lookup
