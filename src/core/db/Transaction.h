#pragma once

namespace tcepi::db {

class Connection;

// A transaction on a connection, committed by commit() and rolled back when it goes out of
// scope uncommitted. When the connection already has an active transaction, this one joins
// it: commit() and rollback() then leave the decision to the owner (the caller holding it),
// so that a routine called inside a larger unit of work becomes part of it.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

    // True when this object started the transaction (false when it joined an active one).
    bool owns() const { return m_owns; }

private:
    Connection& m_connection;
    bool m_owns = false;
    bool m_active = false;
};

} // namespace tcepi::db
