#pragma once

#include "errors/MessageError.h"

#include <QString>

namespace tcepi::db {

// Every failure the database layer reports: the engine's full message text (the database
// error display classifies errors by searching that text), or a message of this layer's own.
class DbError : public MessageError {
public:
    explicit DbError(const QString& message, qint64 engineCode = 0)
        : MessageError(message), m_engineCode(engineCode) {}

    // The first ISC error code of the status vector (0 when the error is not the engine's).
    qint64 engineCode() const { return m_engineCode; }

private:
    qint64 m_engineCode;
};

// The client library could not be loaded (missing file, wrong architecture, not a Firebird
// client). Start-up turns it into the "library not found" message and ends the program.
class ClientLibraryError : public DbError {
public:
    using DbError::DbError;
};

} // namespace tcepi::db
