#pragma once

#include "dataset/Table.h"

#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::registries {

// The entities as the relationship window shows them: EMPRESA, NOME, CODAUDESP, CODLO_TCE, by
// entity number.
dataset::Table entityRelationships(db::Connection& connection);

// How the court knows one entity: its management-unit code and the budget unit that stands
// for it (empty: none).
struct EntityRelationship {
    int entity = 0;
    std::optional<int> courtCode; // CODAUDESP
    QString unit;                 // CODLO_TCE
};

// Writes the two codes of one entity. The suite's locks on the entity's movements and journal
// (TRAVA, TRAVADIARIO) keep its rows from being changed, so they are lifted for the write and
// put back, all in one transaction: on any failure nothing changes, the locks included, and the
// database's error is thrown.
void saveEntityRelationship(db::Connection& connection, const EntityRelationship& relationship);

// "Não Foi Possivel Salvar o Relacionamento:" and the reason on the next line.
QString relationshipSaveFailure(const QString& reason);

} // namespace tcepi::registries
