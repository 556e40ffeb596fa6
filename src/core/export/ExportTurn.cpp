/*
 * Takes a database-wide export turn by locking record 1 of SAGRES_GERACAO inside a transaction on
 * a connection the ExportTurn opens and keeps, so the lock lasts as long as the object does.
 * Record 2 says who has the turn. The taker writes it in a short transaction of its own on the
 * caller's connection. A run that meets the lock conflict reads it instead and builds
 * turnTakenMessage from it. The table is made sure to exist first, on the caller's connection.
 */
#include "ExportTurn.h"

#include "ExportProgress.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "shell/BookkeepingTables.h"

namespace tcepi::exportrun {

// Blank fields get placeholders: no month or machine gives "?", no user gives "outro usuário", an
// invalid since gives "há pouco". A holder left default because record 2 was missing still yields
// a full sentence, with entity 0.
QString turnTakenMessage(const TurnHolder& holder) {
    QString month = holder.month;
    if (month.isEmpty())
        month = QStringLiteral("?");
    return QStringLiteral(
               "Os arquivos do SAGRES já estão sendo gerados nesta base de dados por %1, na máquina %2 "
               "(entidade %3, mês %4), desde %5.\r\rSó uma geração pode trabalhar de cada vez: "
               "aguarde o término dela e gere os arquivos novamente.")
        .arg(holder.user.isEmpty() ? QStringLiteral("outro usuário") : holder.user,
             holder.machine.isEmpty() ? QStringLiteral("?") : holder.machine, QString::number(holder.entity),
             month,
             holder.since.isValid() ? holder.since.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                    : QStringLiteral("há pouco"));
}

ExportTurn::ExportTurn(db::Connection& yearDatabase, TurnHolder me, int waitSeconds)
    : m_holder(std::move(me)) {
    try {
        // Done before the lock query so that a missing table is reported as who must create it,
        // keeping the engine code of the original error.
        shell::ensureExportTurnTable(yearDatabase);
    } catch (const db::DbError& error) {
        throw db::DbError(
            QStringLiteral(
                "A tabela SAGRES_GERACAO, pela qual as gerações de várias estações se revezam nesta "
                "base de dados, não existe e não pôde ser criada: %1\nAbra o módulo uma vez com um "
                "usuário que possa alterar a base (o dono da base ou SYSDBA) e gere os arquivos "
                "novamente.")
                .arg(error.message()),
            error.engineCode());
    }
    // A connection of the turn's own, built from the same parameters: the lock belongs to its
    // transaction, so nothing the caller commits or rolls back on yearDatabase releases it.
    m_connection = std::make_unique<db::Connection>(yearDatabase.params());
    // The transaction's wait, set from waitSeconds, bounds how long the lock query below blocks on
    // another run's lock.
    m_transaction = std::make_unique<db::Transaction>(*m_connection, waitSeconds);
    try {
        // WITH LOCK takes the row lock, held until m_transaction ends; the value read is not used.
        m_connection->scalar(QStringLiteral("SELECT ID FROM SAGRES_GERACAO WHERE ID = 1 WITH LOCK"));
    } catch (const db::DbError& error) {
        // Only a lock conflict means the turn is taken; any other error leaves unchanged.
        if (!db::Transaction::isLockConflict(error))
            throw;
        // The transaction goes before the connection it runs on.
        m_transaction.reset();
        m_connection.reset();
        TurnHolder holder;
        db::ResultSet row = yearDatabase.query(
            QStringLiteral("SELECT USUARIO, MAQUINA, EMPRESA, MES, INICIO FROM SAGRES_GERACAO WHERE ID = 2"));
        // With no record 2 the holder keeps its defaults and the message shows placeholders.
        if (row.next()) {
            holder.user = row.text(0).trimmed();
            holder.machine = row.text(1).trimmed();
            holder.entity = row.value(2).toLongLong();
            holder.month = row.text(3).trimmed();
            holder.since = row.value(4).toDateTime();
        }
        row.close();
        throw ExportStopped(turnTakenMessage(holder));
    }
    // Said for those that find the turn taken; only the holder of row 1 ever writes row 2.
    db::Transaction said(yearDatabase);
    // Names are cut to 60 characters before binding; INICIO takes the server's time, not the
    // workstation's.
    yearDatabase.execute(
        QStringLiteral("UPDATE SAGRES_GERACAO SET USUARIO = ?, MAQUINA = ?, EMPRESA = ?, MES = ?, "
                       "INICIO = CURRENT_TIMESTAMP WHERE ID = 2"),
        {m_holder.user.left(60), m_holder.machine.left(60), m_holder.entity, m_holder.month});
    // Read back so that holder().since carries the server timestamp just written.
    m_holder.since =
        yearDatabase.scalar(QStringLiteral("SELECT INICIO FROM SAGRES_GERACAO WHERE ID = 2")).toDateTime();
    // Committed at once, so that other stations can read record 2 while row 1 stays locked by
    // m_transaction.
    said.commit();
}

// Ending the transaction and closing the connection release the turn; the transaction goes first
// because it runs on the connection.
ExportTurn::~ExportTurn() {
    try {
        m_transaction.reset();
        m_connection.reset();
    } catch (const db::DbError&) {
        // The connection is already gone: the engine has let go of the turn with it.
    }
}

} // namespace tcepi::exportrun
