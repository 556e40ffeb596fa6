#pragma once

#include "ResultSet.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace tcepi::db {

struct ConnectionParams {
    // A plain file path opens the database in-process (embedded engine); "host:path" (or
    // "host/port:path") goes to a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    // The client library as the suite's configuration names it (empty: the platform's client).
    QString clientLibrary;
};

// True when the database name addresses a server ("srv:/data/x.fdb"), false for a local file
// ("/data/x.fdb", "C:\data\x.fdb").
bool isServerDatabase(const QString& database);

// One attachment to a Firebird database, always with the connection character set UTF8, so
// that the engine transliterates the suite's WIN1252 texts.
//
// Statements run in the connection's active transaction when there is one (see Transaction);
// otherwise each runs in a transaction of its own that commits when it succeeds.
class Connection {
public:
    explicit Connection(ConnectionParams params = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionParams& params() const;

    // Runs before each attach; may adjust the parameters, or throw to refuse the attach (the
    // start-up checks of the suite's connections live there).
    void setBeforeConnect(std::function<void(ConnectionParams&)> handler);

    // Attaches when not attached. Throws DbError (ClientLibraryError for a missing library).
    void open();
    // Detaches; an active transaction is rolled back first.
    void close();
    bool isOpen() const;

    // Creates a new database file (dialect 3, the given default character set and page size)
    // and leaves it closed.
    static void createDatabase(const ConnectionParams& params,
                               const QString& defaultCharset = QStringLiteral("WIN1252"),
                               int pageSize = 8192);

    bool inTransaction() const;
    // Runs `action` once the active transaction has committed, or at once when there is none;
    // a rollback (or a close) drops it. For work outside the database that must not happen unless
    // the rows it goes with are stored: renaming a file that was imported, for instance.
    void runAfterCommit(std::function<void()> action);

    // Runs one statement with positional ("?") or named (":NAME", bound in order of first
    // appearance) parameters; returns the number of rows it changed.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    // Runs a statement that gives back one row (INSERT ... RETURNING) and returns its first value.
    QVariant executeReturning(const QString& sql, const QVariantList& params = {});
    // Opens a forward-only cursor over a query.
    ResultSet query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // The next value of a sequence (generator). The name must be a plain identifier.
    qint64 nextSequenceValue(const QString& sequence);

    // Runs a script of statements separated by ";" (honouring SET TERM), each committed on its
    // own, as a DDL script needs. `source` names the script in error messages.
    void executeScript(const QString& script, const QString& source);

    struct Impl;
    Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// Loads the client library that the configuration names (see ConnectionParams::clientLibrary);
// throws ClientLibraryError when it cannot be loaded.
void loadClientLibrary(const QString& configuredLibrary);

// Stops the embedded engine's threads before the process ends (after every connection closed).
void shutdownDatabaseClients();

} // namespace tcepi::db
