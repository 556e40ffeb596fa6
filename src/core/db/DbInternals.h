#pragma once

// Private to src/core/db: the shared state behind Connection, Statement and ResultSet.

#include "Connection.h"
#include "FirebirdClient.h"
#include "Statement.h"

#include <QElapsedTimer>
#include <QSet>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tcepi::db {

struct CursorState;

// The attachment as cursors and statements see it: it may be detached under them, in which
// case they find a null attachment instead of a dangling one.
struct AttachmentHandle {
    FirebirdClient* client = nullptr;
    Firebird::IAttachment* attachment = nullptr;
    // The transaction of the active Transaction object, if any.
    Firebird::ITransaction* transaction = nullptr;
    // Cursors that hold a transaction of their own: closed before the attachment goes.
    QSet<CursorState*> openCursors;
    // Work outside the database that must follow the active transaction's commit, and never
    // happen when it rolls back.
    std::vector<std::function<void()>> afterCommit;

    void requireOpen() const;
};

struct Connection::Impl {
    ConnectionParams params;
    std::function<void(ConnectionParams&)> beforeConnect;
    std::shared_ptr<AttachmentHandle> handle = std::make_shared<AttachmentHandle>();
};

// Runs an engine call, turning the engine's exception into DbError. The status is the caller's
// when it makes the same calls again and again (a cursor's fetches, a statement's executions):
// every status the client hands out is an allocation of its own.
template <typename Function>
auto engineCall(const FirebirdClient& client, FirebirdClient::Status& status, Function&& function)
    -> decltype(function(std::declval<Firebird::ThrowStatusWrapper*>())) {
    try {
        return function(status.cleared());
    } catch (const Firebird::FbException& error) {
        client.raise(error);
    }
}

template <typename Function>
auto engineCall(const FirebirdClient& client, Function&& function)
    -> decltype(function(std::declval<Firebird::ThrowStatusWrapper*>())) {
    FirebirdClient::Status status(client);
    return engineCall(client, status, std::forward<Function>(function));
}

// Transaction parameters of the suite's connections: read committed, record versions, waiting
// on locks, read-write.
QByteArray readCommittedTpb();

// With a lock timeout (seconds, >= 0), a statement that meets a record another transaction holds
// waits at most that long before it fails with a lock conflict.
Firebird::ITransaction* startTransaction(AttachmentHandle& handle, int lockTimeoutSeconds = -1);

// Ends a transaction on a path that is already failing or closing: with a status of its own, and
// on an engine error the handle is released instead, so that nothing leaks and nothing throws.
void endTransactionQuietly(const FirebirdClient& client, Firebird::ITransaction* transaction, bool commit);

// Where and how one column of an output message lies; read once per cursor, not once per cell.
struct ColumnLayout {
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned type = 0; // without the nullable bit
    unsigned charset = 0;
    unsigned length = 0;
    int scale = 0;
    int subType = 0;
};
QVector<ColumnLayout> describeLayout(const FirebirdClient& client, Firebird::IMessageMetadata* metadata);

// Column description from the engine's metadata.
QVector<ColumnInfo> describeColumns(const FirebirdClient& client, Firebird::IMessageMetadata* metadata);

// A statement's output as the engine describes it. Read once per statement and shared by its
// cursors, which keep it when they outlive the statement: their columns stay readable.
struct OutputShape {
    unsigned messageLength = 0;
    QVector<ColumnInfo> columns;
    QVector<ColumnLayout> layout;
    ColumnPositions positions;
};

struct CursorState {
    explicit CursorState(std::shared_ptr<AttachmentHandle> attachment)
        : handle(std::move(attachment)), status(*handle->client) {}
    ~CursorState();
    CursorState(const CursorState&) = delete;
    CursorState& operator=(const CursorState&) = delete;

    std::shared_ptr<AttachmentHandle> handle;
    std::shared_ptr<Statement::Impl> statement; // keeps the statement alive with the cursor
    std::shared_ptr<const OutputShape> output;
    FirebirdClient::Status status; // for every fetch of the cursor
    Firebird::IResultSet* cursor = nullptr;
    Firebird::ITransaction* transaction = nullptr; // the one the cursor reads in
    bool ownsTransaction = false;
    QByteArray buffer;
    QVector<QVariant> row;
    // For the query trace: the statement, when the cursor opened, the rows it gave.
    QString sql;
    QElapsedTimer openedAt;
    qint64 rowsFetched = 0;

    void close();
};

struct ResultSet::Impl {
    std::unique_ptr<CursorState> state;
};

// Decodes one column of an output buffer.
QVariant decodeColumn(const FirebirdClient& client, Firebird::ThrowStatusWrapper* status,
                      Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                      const ColumnLayout& column, const unsigned char* buffer);

} // namespace tcepi::db
