#pragma once

#include "SearchOption.h"
#include "dataset/Table.h"

#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::registries {

// "Pesquisa de Agentes Políticos": the agents with a type, CODIGO, CPF, NOME and TIPO_AGENTE (the
// type's caption), ordered by CODIGO. A code that is not a whole number finds nothing.
dataset::Table searchAgents(db::Connection& connection, const SearchRequest& search);

struct AgentChoice {
    int code = 0;
    QString cpf;
    QString name;
};

// The agent with a type whose code is typed in a manager's or officer's agent field; nothing
// for a blank text, a text that is not a code, or an unknown agent.
std::optional<AgentChoice> agentWithCode(db::Connection& connection, const QString& typed);

} // namespace tcepi::registries
