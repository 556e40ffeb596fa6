#pragma once

// Private to src/core/db: the shared state behind Connection, Statement and ResultSet.

#include "Connection.h"
#include "FirebirdClient.h"
#include "Statement.h"

#include <QSet>
#include <functional>
#include <memory>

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

    void requireOpen() const;
};

struct Connection::Impl {
    ConnectionParams params;
    std::function<void(ConnectionParams&)> beforeConnect;
    std::shared_ptr<AttachmentHandle> handle = std::make_shared<AttachmentHandle>();
};

// Runs an engine call, turning the engine's exception into DbError.
template <typename Function>
auto engineCall(const FirebirdClient& client, Function&& function)
    -> decltype(function(std::declval<Firebird::ThrowStatusWrapper*>())) {
    FirebirdClient::Status status(client);
    try {
        return function(status.get());
    } catch (const Firebird::FbException& error) {
        client.raise(error);
    }
}

// Transaction parameters of the suite's connections: read committed, record versions, waiting
// on locks, read-write.
QByteArray readCommittedTpb();

Firebird::ITransaction* startTransaction(AttachmentHandle& handle);

// Column description from the engine's metadata.
QVector<ColumnInfo> describeColumns(const FirebirdClient& client, Firebird::IMessageMetadata* metadata);

struct CursorState {
    std::shared_ptr<AttachmentHandle> handle;
    std::shared_ptr<Statement::Impl> statement; // keeps the statement alive with the cursor
    Firebird::IResultSet* cursor = nullptr;
    Firebird::IMessageMetadata* metadata = nullptr;
    Firebird::ITransaction* transaction = nullptr; // the one the cursor reads in
    bool ownsTransaction = false;
    QByteArray buffer;
    QVector<ColumnInfo> columns;
    QVector<QVariant> row;

    ~CursorState();
    void close();
};

struct ResultSet::Impl {
    std::unique_ptr<CursorState> state;
};

// Decodes one column of an output buffer.
QVariant decodeColumn(const FirebirdClient& client, Firebird::ThrowStatusWrapper* status,
                      Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                      Firebird::IMessageMetadata* metadata, unsigned index, const unsigned char* buffer);

} // namespace tcepi::db
