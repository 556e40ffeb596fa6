/*
 * Attaches to and detaches from a Firebird database through a loaded client library, keeping the
 * attachment, its active transaction, open cursors and after-commit actions in an AttachmentHandle
 * that statement and transaction code share. Attaching and creating both build their parameter
 * block with attachParameters, which picks the remote or embedded provider from the database name
 * alone. The statement helpers each build a Statement on this connection, while executeScript runs
 * every split statement in a transaction of its own and commits it. startTransaction and
 * endTransactionQuietly are the shared way to begin and end engine transactions with
 * read-committed, record-version settings.
 */
#include "Connection.h"

#include "DbInternals.h"
#include "ScriptSplitter.h"
#include "Statement.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace tcepi::db {

namespace {

// The user name is always written, while password and role are written only when non-empty; page
// size and default character set are added only when creating a database. Builder failures arrive
// as exceptions through the status wrapper.
QByteArray attachParameters(const FirebirdClient& client, const ConnectionParams& params,
                            Firebird::ThrowStatusWrapper* status, bool creating,
                            const QString& defaultCharset, int pageSize) {
    Firebird::IXpbBuilder* dpb = client.util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(status, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(status, isc_dpb_password, params.password.toUtf8().constData());
    if (!params.role.isEmpty())
        dpb->insertString(status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(status, isc_dpb_sql_dialect, 3);
    // The name alone decides where the database lives; never fall back from one to the other.
    dpb->insertString(status, isc_dpb_config,
                      isServerDatabase(params.database) ? "Providers=Remote" : "Providers=Engine12");
    if (creating) {
        dpb->insertInt(status, isc_dpb_page_size, pageSize);
        dpb->insertString(status, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
    }
    // The buffer belongs to the builder, so it is copied into a QByteArray before dispose() frees
    // the builder.
    QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(status)),
                     static_cast<int>(dpb->getBufferLength(status)));
    dpb->dispose();
    return bytes;
}

} // namespace

// Protocol and UNC prefixes are tested before the colon rule. For example, "srv:/data/x.fdb" has
// its colon at 3 and is a server; "C:\data\x.fdb" has its colon at 1 and "/data/x.fdb" has none
// (-1), so both are local files.
bool isServerDatabase(const QString& database) {
    const QString name = database.trimmed();
    if (name.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("wnet://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("xnet://"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("\\\\")))
        return true;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // "C:\..." is a drive letter, not a host.
    return colon > 1;
}

void AttachmentHandle::requireOpen() const {
    if (!attachment)
        throw DbError(QStringLiteral("A conexão com a base de dados não está aberta."));
}

// Only stores the parameters; nothing is attached until open().
Connection::Connection(ConnectionParams params) : d(std::make_unique<Impl>()) {
    d->params = std::move(params);
}

// close() can throw DbError from detach, which must not escape a destructor.
Connection::~Connection() {
    try {
        close();
    } catch (const DbError&) {
        // A failing detach at destruction has no one left to tell; the engine cleans up.
    }
}

const ConnectionParams& Connection::params() const {
    return d->params;
}

void Connection::setBeforeConnect(std::function<void(ConnectionParams&)> handler) {
    d->beforeConnect = std::move(handler);
}

// The handler runs only when an attach actually happens, and its edits to the parameters persist
// in d->params for later attaches and for params().
void Connection::open() {
    if (isOpen())
        return;
    if (d->beforeConnect)
        d->beforeConnect(d->params);
    FirebirdClient& client = FirebirdClient::load(d->params.clientLibrary);
    // The client is recorded before attaching because close() and every later engine call reach it
    // through the handle.
    d->handle->client = &client;
    d->handle->attachment = engineCall(client, [&](Firebird::ThrowStatusWrapper* status) {
        const QByteArray dpb = attachParameters(client, d->params, status, false, {}, 0);
        return client.provider()->attachDatabase(status, d->params.database.toUtf8().constData(),
                                                 static_cast<unsigned>(dpb.size()),
                                                 reinterpret_cast<const unsigned char*>(dpb.constData()));
    });
}

void Connection::close() {
    AttachmentHandle& handle = *d->handle;
    if (!handle.attachment)
        return;
    // The loop walks a copy, so it does not depend on handle.openCursors staying unchanged while
    // each cursor closes.
    const auto cursors = handle.openCursors;
    for (CursorState* cursor : cursors)
        cursor->close();
    FirebirdClient& client = *handle.client;
    // The transaction is cleared and its after-commit actions are dropped before the rollback, so
    // those actions never run and a rollback error cannot stop the detach.
    if (handle.transaction) {
        Firebird::ITransaction* transaction = handle.transaction;
        handle.transaction = nullptr;
        handle.afterCommit.clear();
        endTransactionQuietly(client, transaction, false);
    }
    // The handle is cleared before detaching, so isOpen() is false even when detach fails; in that
    // case the interface is released and the error goes on to the caller.
    Firebird::IAttachment* attachment = handle.attachment;
    handle.attachment = nullptr;
    try {
        engineCall(client, [&](Firebird::ThrowStatusWrapper* status) { attachment->detach(status); });
    } catch (const DbError&) {
        attachment->release();
        throw;
    }
}

bool Connection::isOpen() const {
    return d->handle->attachment != nullptr;
}

// The new attachment is detached inside the same engine call, so the database is left closed and
// any failure surfaces as one DbError.
void Connection::createDatabase(const ConnectionParams& params, const QString& defaultCharset, int pageSize) {
    FirebirdClient& client = FirebirdClient::load(params.clientLibrary);
    engineCall(client, [&](Firebird::ThrowStatusWrapper* status) {
        const QByteArray dpb = attachParameters(client, params, status, true, defaultCharset, pageSize);
        Firebird::IAttachment* attachment = client.provider()->createDatabase(
            status, params.database.toUtf8().constData(), static_cast<unsigned>(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData()));
        attachment->detach(status);
    });
}

void Connection::runAfterCommit(std::function<void()> action) {
    // With no transaction the action runs at once, and any exception it throws goes straight to
    // the caller.
    if (!inTransaction()) {
        action();
        return;
    }
    d->handle->afterCommit.push_back(std::move(action));
}

bool Connection::inTransaction() const {
    return d->handle->transaction != nullptr;
}

qint64 Connection::execute(const QString& sql, const QVariantList& params) {
    Statement statement(*this, sql);
    statement.bindAll(params);
    return statement.execute();
}

QVariant Connection::executeReturning(const QString& sql, const QVariantList& params) {
    Statement statement(*this, sql);
    statement.bindAll(params);
    return statement.executeReturning().value(0);
}

ResultSet Connection::query(const QString& sql, const QVariantList& params) {
    Statement statement(*this, sql);
    statement.bindAll(params);
    return statement.open();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    ResultSet rows = query(sql, params);
    // With no row the result is an invalid QVariant; otherwise the cursor is closed after the
    // first value and any further rows are never fetched.
    if (!rows.next())
        return {};
    QVariant value = rows.value(0);
    rows.close();
    return value;
}

qint64 Connection::nextSequenceValue(const QString& sequence) {
    // The name is pasted into the SQL text rather than bound, so only a letter followed by up to
    // 62 letters, digits, "_" or "$" is accepted. "GEN_CLIENTE" passes, while "X; DELETE" fails.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(sequence).hasMatch())
        throw DbError(QStringLiteral("Nome de sequência inválido: %1").arg(sequence));
    return scalar(QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(sequence)).toLongLong();
}

void Connection::executeScript(const QString& script, const QString& source) {
    open();
    AttachmentHandle& handle = *d->handle;
    // Every script statement commits on its own, which would clash with a transaction the caller
    // holds open.
    if (handle.transaction)
        throw DbError(
            QStringLiteral("Um script não pode rodar dentro de uma transação aberta (%1).").arg(source));
    const QVector<ScriptStatement> statements = splitScript(script);
    for (const ScriptStatement& statement : statements) {
        try {
            engineCall(*handle.client, [&](Firebird::ThrowStatusWrapper* status) {
                Firebird::ITransaction* transaction = startTransaction(handle);
                try {
                    const QByteArray text = statement.text.toUtf8();
                    handle.attachment->execute(status, transaction, static_cast<unsigned>(text.size()),
                                               text.constData(), 3, nullptr, nullptr, nullptr, nullptr);
                    transaction->commit(status);
                } catch (...) {
                    // A failed statement rolls back only its own transaction; statements that
                    // already ran stay committed.
                    endTransactionQuietly(*handle.client, transaction, false);
                    throw;
                }
            });
        } catch (const DbError& error) {
            // The message is rewrapped with the script name and the statement's starting line, and
            // the engine code is kept.
            throw DbError(
                QStringLiteral("%1, linha %2: %3").arg(source).arg(statement.line).arg(error.message()),
                error.engineCode());
        }
    }
}

void loadClientLibrary(const QString& configuredLibrary) {
    FirebirdClient::load(configuredLibrary);
}

void shutdownDatabaseClients() {
    FirebirdClient::shutdownAll();
}

QByteArray readCommittedTpb() {
    // The block is built once and copied on each call, so callers may append to their copy without
    // touching it.
    static const QByteArray tpb = [] {
        QByteArray bytes;
        bytes.append(char(isc_tpb_version3));
        bytes.append(char(isc_tpb_write));
        bytes.append(char(isc_tpb_read_committed));
        bytes.append(char(isc_tpb_rec_version));
        bytes.append(char(isc_tpb_wait));
        return bytes;
    }();
    return tpb;
}

Firebird::ITransaction* startTransaction(AttachmentHandle& handle, int lockTimeoutSeconds) {
    handle.requireOpen();
    QByteArray tpb = readCommittedTpb();
    // A negative timeout leaves the tag out. For 10 seconds the appended bytes are the tag, 4,
    // then 0x0A, 0x00, 0x00, 0x00.
    if (lockTimeoutSeconds >= 0) {
        // The engine's limit on waiting for a record another transaction holds: a 32-bit value,
        // least significant byte first.
        tpb.append(char(isc_tpb_lock_timeout));
        tpb.append(char(4));
        for (int shift = 0; shift < 32; shift += 8)
            tpb.append(char((quint32(lockTimeoutSeconds) >> shift) & 0xff));
    }
    return engineCall(*handle.client, [&](Firebird::ThrowStatusWrapper* status) {
        return handle.attachment->startTransaction(status, static_cast<unsigned>(tpb.size()),
                                                   reinterpret_cast<const unsigned char*>(tpb.constData()));
    });
}

// Engine errors are swallowed; when commit or rollback fails the interface is released so it does
// not linger.
void endTransactionQuietly(const FirebirdClient& client, Firebird::ITransaction* transaction, bool commit) {
    FirebirdClient::Status status(client);
    try {
        if (commit)
            transaction->commit(status.get());
        else
            transaction->rollback(status.get());
    } catch (const Firebird::FbException&) {
        transaction->release();
    }
}

} // namespace tcepi::db
