#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

namespace tcepi::db {
class Connection;
class Transaction;
} // namespace tcepi::db

namespace tcepi::exportrun {

// Who has the database's turn to export, as a run that finds it taken tells the user.
struct TurnHolder {
    QString user;
    QString machine;
    qint64 entity = 0;
    QString month; // "01" to "14"
    QDateTime since;
};

// The message of a run that found the turn taken and waited in vain.
QString turnTakenMessage(const TurnHolder& holder);

// A run's turn on the database: while one run holds it, no other run of any workstation works on
// the bookkeeping tables the export keeps (the creditors and reconciliation lines, the January
// marks), which each run rewrites. The database arbitrates: the turn is a record of
// SAGRES_GERACAO that a transaction of a connection of the turn's own holds locked, so that the
// engine lets go of it when the run ends, however it ends, the process killed included.
class ExportTurn {
public:
    // Takes the turn on the database of `yearDatabase` (a connection of its own, to the same
    // database), waiting at most `waitSeconds` for a run that holds it; `me` says who takes it
    // (its `since` is set to the server's time). Throws ExportStopped with turnTakenMessage
    // when the turn stays taken, db::DbError on any other failure.
    ExportTurn(db::Connection& yearDatabase, TurnHolder me, int waitSeconds);
    ~ExportTurn();
    ExportTurn(const ExportTurn&) = delete;
    ExportTurn& operator=(const ExportTurn&) = delete;

    const TurnHolder& holder() const { return m_holder; }

private:
    TurnHolder m_holder;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Transaction> m_transaction;
};

} // namespace tcepi::exportrun
