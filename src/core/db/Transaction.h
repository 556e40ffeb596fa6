#pragma once

namespace tcepi::db {

class Connection;
class DbError;

// A transaction on a connection, committed by commit() and rolled back when it goes out of
// scope uncommitted. When the connection already has an active transaction, this one joins
// it: commit() and rollback() then leave the decision to the owner (the caller holding it),
// so that a routine called inside a larger unit of work becomes part of it.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    // A transaction of its own whose statements wait at most `lockTimeoutSeconds` for a record
    // another transaction holds, then fail with a lock conflict (isLockConflict). The connection
    // must have no active transaction.
    Transaction(Connection& connection, int lockTimeoutSeconds);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

    // True when this object started the transaction (false when it joined an active one).
    bool owns() const { return m_owns; }

    // Whether the error is the engine's: a record is held by another transaction.
    static bool isLockConflict(const DbError& error);

private:
    Connection& m_connection;
    bool m_owns = false;
    bool m_active = false;
};

} // namespace tcepi::db
