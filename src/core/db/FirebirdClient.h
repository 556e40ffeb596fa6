#pragma once

// Private to src/core/db: the loaded client library and the helpers every wrapper shares.
// Nothing outside the database layer includes the engine's headers.

#include "DbError.h"

#include <QString>
#include <firebird/Interface.h>
#include <memory>

namespace tcepi::db {

class FirebirdClient {
public:
    // The library that the configured name stands for on this platform. The suite's
    // configuration names Windows libraries ("fbclient.dll", "gds32.DLL"); elsewhere those
    // mean the platform's own client, which the environment variable TCEPI_FBCLIENT may name.
    static QString platformLibraryName(const QString& configured);

    // The client of that library, loaded once per process and kept until the process ends.
    // Throws ClientLibraryError when it cannot be loaded.
    static FirebirdClient& load(const QString& configuredLibrary);

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const { return m_util; }
    Firebird::IProvider* provider() const { return m_provider; }

    // A status holder; the wrapper throws Firebird::FbException on every engine error. A cursor
    // or a statement keeps one for all its calls, so it is cleared before each use: an error or
    // a warning left from the call before would otherwise count against the next one.
    class Status {
    public:
        explicit Status(const FirebirdClient& client)
            : m_status(client.master()->getStatus()), m_wrapper(m_status) {}
        ~Status() { m_wrapper.dispose(); }
        Status(const Status&) = delete;
        Status& operator=(const Status&) = delete;
        Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }
        Firebird::ThrowStatusWrapper* cleared() {
            m_wrapper.init();
            return &m_wrapper;
        }

    private:
        Firebird::IStatus* m_status;
        Firebird::ThrowStatusWrapper m_wrapper;
    };

    // The engine's full message for a failed call, lines joined by "\n".
    QString messageOf(const Firebird::FbException& error) const;
    [[noreturn]] void raise(const Firebird::FbException& error) const;

    // Called once before the process ends: stops the embedded engine's threads cleanly.
    static void shutdownAll();

private:
    FirebirdClient() = default;

    Firebird::IMaster* m_master = nullptr;
    Firebird::IUtil* m_util = nullptr;
    Firebird::IProvider* m_provider = nullptr;
};

// The lock folder of the embedded engine must be writable by this user; when the shared one is
// not, a private one is used. Must run before the engine starts.
void ensureEmbeddedLockFolder();

} // namespace tcepi::db
