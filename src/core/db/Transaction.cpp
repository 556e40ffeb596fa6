/*
 * Starts, joins and ends the engine transaction kept on a connection's attachment handle. A
 * constructor either joins the handle's existing transaction, leaving the outcome to its owner, or
 * starts one and becomes the owner. commit and rollback reach the engine only when this object
 * owns the transaction. Both clear the handle's pointer before the engine call, so the handle
 * holds no transaction even if that call fails. Queued after-commit actions run only once the
 * engine commit succeeds; rollback discards them.
 */
#include "Transaction.h"

#include "DbInternals.h"

namespace tcepi::db {

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    connection.open();
    AttachmentHandle& handle = *connection.impl().handle;
    // A joining object only marks itself active, so its commit() or rollback() just deactivates
    // it.
    if (handle.transaction) {
        m_owns = false;
        m_active = true;
        return;
    }
    handle.transaction = startTransaction(handle);
    m_owns = true;
    m_active = true;
}

Transaction::Transaction(Connection& connection, int lockTimeoutSeconds) : m_connection(connection) {
    connection.open();
    AttachmentHandle& handle = *connection.impl().handle;
    if (handle.transaction)
        throw DbError(
            QStringLiteral("Uma transação com espera limitada não pode entrar em outra já aberta."));
    handle.transaction = startTransaction(handle, lockTimeoutSeconds);
    m_owns = true;
    m_active = true;
}

bool Transaction::isLockConflict(const DbError& error) {
    // isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout.
    switch (error.engineCode()) {
    case 335544345:
    case 335544451:
    case 335544336:
    case 335544510:
        return true;
    default:
        return false;
    }
}

Transaction::~Transaction() {
    if (m_owns && m_active) {
        try {
            rollback();
        } catch (const DbError&) {
            // The connection is going away or broken; the engine undoes the work either way.
        }
    }
}

void Transaction::commit() {
    if (!m_active)
        return;
    // Cleared first, so a commit that throws is not rolled back a second time by the destructor.
    m_active = false;
    if (!m_owns)
        return;
    AttachmentHandle& handle = *m_connection.impl().handle;
    Firebird::ITransaction* transaction = handle.transaction;
    handle.transaction = nullptr;
    if (!transaction)
        return; // the connection was closed under us and rolled it back
    // Moved out before the engine call, so the queued actions are dropped whether or not the
    // commit succeeds, and run only when it does.
    auto afterCommit = std::move(handle.afterCommit);
    handle.afterCommit.clear();
    try {
        engineCall(*handle.client,
                   [&](Firebird::ThrowStatusWrapper* status) { transaction->commit(status); });
    } catch (const DbError&) {
        endTransactionQuietly(*handle.client, transaction, false);
        throw;
    }
    for (const auto& action : afterCommit)
        action();
}

void Transaction::rollback() {
    if (!m_active)
        return;
    m_active = false;
    if (!m_owns)
        return;
    AttachmentHandle& handle = *m_connection.impl().handle;
    Firebird::ITransaction* transaction = handle.transaction;
    handle.transaction = nullptr;
    handle.afterCommit.clear();
    if (!transaction)
        return;
    try {
        engineCall(*handle.client,
                   [&](Firebird::ThrowStatusWrapper* status) { transaction->rollback(status); });
    } catch (const DbError&) {
        transaction->release();
        throw;
    }
}

} // namespace tcepi::db
