/*
 * Lists the entities with their court codes and writes those codes for one entity. The save runs
 * its steps in a fixed order inside one db::Transaction and commits only after the last statement.
 * The order is: read the two lock dates, clear them, write the codes, then restore whichever locks
 * were set.
 */
#include "EntityRelationships.h"

#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"

namespace tcepi::registries {

dataset::Table entityRelationships(db::Connection& connection) {
    return dataset::Table::fromQuery(
        connection,
        QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, CODLO_TCE FROM TABEMPRESA ORDER BY EMPRESA"));
}

void saveEntityRelationship(db::Connection& connection, const EntityRelationship& relationship) {
    db::Transaction transaction(connection);
    db::ResultSet locks = connection.query(
        QStringLiteral("SELECT TRAVA, TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"), {relationship.entity});
    QDate movementLock;
    QDate journalLock;
    // For an unknown entity no row comes back. Both dates stay invalid, no lock is restored, and
    // the updates below match no rows.
    if (locks.next()) {
        const db::Record row = db::Record::fromCurrentRow(locks);
        movementLock = row.value(QStringLiteral("TRAVA")).toDate();
        journalLock = row.value(QStringLiteral("TRAVADIARIO")).toDate();
    }
    locks.close();
    // The locks are cleared before the code update, because while they are set the entity's row
    // must not change.
    connection.execute(
        QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = NULL, TRAVA = NULL WHERE EMPRESA = ?"),
        {relationship.entity});
    // An absent court code and an empty unit are both stored as NULL, not as 0 or an empty string.
    connection.execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = ?, CODLO_TCE = ? WHERE EMPRESA = ?"),
                       {relationship.courtCode ? QVariant(*relationship.courtCode) : QVariant(),
                        relationship.unit.isEmpty() ? QVariant() : QVariant(relationship.unit),
                        relationship.entity});
    // Each lock goes back only when there was one; an entity without locks gets no statement.
    if (journalLock.isValid())
        connection.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?"),
                           {journalLock, relationship.entity});
    if (movementLock.isValid())
        connection.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = ? WHERE EMPRESA = ?"),
                           {movementLock, relationship.entity});
    transaction.commit();
}

QString relationshipSaveFailure(const QString& reason) {
    // The reason follows a carriage return, so it shows on its own line.
    return QStringLiteral("Não Foi Possivel Salvar o Relacionamento:\r") + reason;
}

} // namespace tcepi::registries
