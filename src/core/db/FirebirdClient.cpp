/*
 * Loads the engine's client library and keeps one FirebirdClient per resolved library name in a
 * process-wide registry guarded by a mutex. Clients are never removed or freed. load prepares the
 * embedded engine's lock folder before the library starts, resolves the master interface, and
 * vetoes the library's signal-driven shutdown. raise turns an engine exception into DbError with
 * the formatted message and the engine's error code. shutdownAll walks the registry once at the
 * end of the process.
 */
#include "FirebirdClient.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tcepi::db {

namespace {

using GetMasterFunction = Firebird::IMaster* (*)();

struct LoadedClients {
    QMutex mutex;
    QMap<QString, FirebirdClient*> byLibrary;
};

LoadedClients& loadedClients() {
    // A function-local static, so the registry is built on first use, whatever the order of static
    // initialisation.
    static LoadedClients clients;
    return clients;
}

// Creates the folder when missing, then proves it can write there by opening a temporary file,
// which QTemporaryFile removes again when it goes out of scope.
bool writableFolder(const QString& path) {
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        return false;
    QTemporaryFile probe(dir.filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}

} // namespace

void ensureEmbeddedLockFolder() {
    // A lock folder the user sets explicitly is left alone.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
#ifdef Q_OS_WIN
    return;
#else
    // The shared folder wins whenever it exists, or can be made, and is writable.
    if (writableFolder(QStringLiteral("/tmp/firebird")))
        return;
    // The user name in the folder name keeps the private folders of different users apart inside
    // the temporary location.
    const QString privateFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
            .filePath(QStringLiteral("tcepi-firebird-lock-%1").arg(QString::fromLocal8Bit(qgetenv("USER"))));
    QDir().mkpath(privateFolder);
    // Set through the environment, so it takes effect only if this runs before the engine reads
    // it, which is why load calls this before loading the library.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(privateFolder));
#endif
}

QString FirebirdClient::platformLibraryName(const QString& configured) {
#ifdef Q_OS_WIN
    return configured.trimmed().isEmpty() ? QStringLiteral("fbclient.dll") : configured.trimmed();
#else
    const QString name = configured.trimmed();
    // The comparison ignores case: "gds32.DLL" on Linux becomes TCEPI_FBCLIENT, or
    // libfbclient.so.2 when that variable is empty.
    if (name.isEmpty() || name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) {
        const QString fromEnvironment = qEnvironmentVariable("TCEPI_FBCLIENT");
        return fromEnvironment.isEmpty() ? QStringLiteral("libfbclient.so.2") : fromEnvironment;
    }
    return name;
#endif
}

namespace {

// Returns 1 only for a shutdown caused by a signal, which vetoes it; 0 lets a shutdown for any
// other reason go ahead.
int vetoSignalShutdown(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

FirebirdClient& FirebirdClient::load(const QString& configuredLibrary) {
    // The registry key is the resolved name, so on Linux "", "fbclient.dll" and "gds32.DLL" all
    // share one client.
    const QString library = platformLibraryName(configuredLibrary);
    LoadedClients& clients = loadedClients();
    // The lock is held through the whole load, so two threads asking for the same library at once
    // still load it only once.
    QMutexLocker locker(&clients.mutex);
    if (FirebirdClient* existing = clients.byLibrary.value(library))
        return *existing;

    ensureEmbeddedLockFolder();
    // A bare soname is looked up by the loader; a name with a folder must be that very file.
    QLibrary loader;
    if (library.contains(QLatin1Char('/')) || library.contains(QLatin1Char('\\'))) {
        if (!QFileInfo::exists(library))
            throw ClientLibraryError(
                QStringLiteral("Biblioteca cliente do Firebird não encontrada: %1").arg(library));
        loader.setFileName(library);
    } else {
        loader.setFileNameAndVersion(library, QString());
    }
    // Exports the library's symbols globally to code loaded later.
    loader.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!loader.load()) {
        throw ClientLibraryError(
            QStringLiteral("Biblioteca cliente do Firebird não pôde ser carregada: %1 (%2)")
                .arg(library, loader.errorString()));
    }
    // Only clients that export the master interface function are accepted, which rules out older
    // libraries that lack the interface API.
    auto getMaster = reinterpret_cast<GetMasterFunction>(loader.resolve("fb_get_master_interface"));
    if (!getMaster) {
        throw ClientLibraryError(
            QStringLiteral("A biblioteca %1 não é um cliente do Firebird 3 ou posterior.").arg(library));
    }
    // The client library turns SIGINT and SIGTERM into a shutdown of every connection, on a
    // thread of its own, under whatever the program is doing; the program answers those signals
    // itself (they cancel the work at its next safe point), so it vetoes that shutdown.
    using ShutdownCallbackFunction = ISC_STATUS (*)(ISC_STATUS*, FB_SHUTDOWN_CALLBACK, const int, void*);
    // A library without this export is still used, just without the veto.
    if (auto registerCallback =
            reinterpret_cast<ShutdownCallbackFunction>(loader.resolve("fb_shutdown_callback"))) {
        ISC_STATUS_ARRAY status{};
        registerCallback(status, vetoSignalShutdown, fb_shut_confirmation, nullptr);
    }
    // The QLibrary object does not unload the library when it goes out of scope, so the interfaces
    // stay valid for the life of the process.
    auto* client = new FirebirdClient;
    client->m_master = getMaster();
    client->m_util = client->m_master->getUtilInterface();
    client->m_provider = client->m_master->getDispatcher();
    clients.byLibrary.insert(library, client);
    return *client;
}

QString FirebirdClient::messageOf(const Firebird::FbException& error) const {
    QByteArray buffer(4096, '\0');
    const unsigned length =
        m_util->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), error.getStatus());
    // formatStatus may report more than the buffer holds; clamping keeps the truncation inside the
    // 4096 bytes.
    buffer.truncate(static_cast<int>(qMin<unsigned>(length, static_cast<unsigned>(buffer.size()))));
    // The engine writes its messages in the connection's character set, UTF-8 here.
    QString text = QString::fromUtf8(buffer).trimmed();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

void FirebirdClient::raise(const Firebird::FbException& error) const {
    const ISC_STATUS* vector = error.getStatus()->getErrors();
    qint64 engineCode = 0;
    // Only a vector that opens with isc_arg_gds carries the engine's error number in its second
    // slot; otherwise the DbError gets code 0.
    if (vector && vector[0] == isc_arg_gds)
        engineCode = vector[1];
    throw DbError(messageOf(error), engineCode);
}

// Shutdown goes through each registered client's provider under the registry lock, with timeout 0;
// an engine error here is swallowed.
void FirebirdClient::shutdownAll() {
    LoadedClients& clients = loadedClients();
    QMutexLocker locker(&clients.mutex);
    for (FirebirdClient* client : std::as_const(clients.byLibrary)) {
        Status status(*client);
        try {
            client->m_provider->shutdown(status.get(), 0, fb_shutrsn_app_stopped);
        } catch (const Firebird::FbException&) {
            // Nothing is left to save at this point: the process is ending either way.
        }
    }
}

} // namespace tcepi::db
