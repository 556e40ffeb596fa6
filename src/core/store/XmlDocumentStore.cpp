/*
 * Keeps tables as data-packet bytes in the XMLFORFILES table, one row per document name, on the
 * shared connection. Every write goes through storeBytes, which upserts inside a db::Transaction.
 * Before it answers, each read (exists, load) first calls importFile, so a file of the same name
 * on disk is copied into the store. The rename of that file to "_IMPORTADO_" + name is handed to
 * runAfterCommit, so it happens only once the stored row is committed. save writes the packet
 * itself and queues the same rename.
 */
#include "XmlDocumentStore.h"

#include "DataPacket.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tcepi::store {

QString XmlDocumentStore::documentName(const QString& path) {
    // Backslashes are also turned into slashes, so the folder of a Windows path is dropped on any
    // platform: "C:\Dados\assin.xml" gives "ASSIN.XML".
    return QFileInfo(QDir::fromNativeSeparators(path).replace(QLatin1Char('\\'), QLatin1Char('/')))
        .fileName()
        .toUpper();
}

void XmlDocumentStore::storeBytes(const QString& name, const QByteArray& bytes) {
    db::Transaction transaction(m_connection);
    // MATCHING (NOMEARQUIVO) updates the row of that name when there is one and inserts otherwise,
    // so a name never gets a second row.
    m_connection.execute(
        QStringLiteral("UPDATE OR INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (?, ?) "
                       "MATCHING (NOMEARQUIVO)"),
        {name, bytes});
    transaction.commit();
}

void XmlDocumentStore::markImported(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const QString target = info.dir().filePath(QStringLiteral("_IMPORTADO_") + info.fileName());
    // QFile::rename does not overwrite, so an earlier "_IMPORTADO_" copy of the same name is
    // removed first; otherwise a second import could never be marked.
    QFile::remove(target);
    if (!QFile::rename(path, target))
        throw db::DbError(
            QStringLiteral("O documento foi gravado na base de dados, mas o arquivo %1 não pôde ser "
                           "renomeado para %2")
                .arg(path, target));
}

void XmlDocumentStore::importFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();
    // The file is stored as raw bytes without being parsed; a packet that cannot be read only
    // shows up when it is loaded.
    storeBytes(documentName(path), bytes);
    // Only a document the store holds may leave the place where the next load looks for it: when
    // the caller's transaction is still open, the file goes once that transaction commits.
    m_connection.runAfterCommit([path] { markImported(path); });
}

bool XmlDocumentStore::save(dataset::Table& table, const QString& path, bool evenWhenEmpty) {
    if (table.isEmpty() && !evenWhenEmpty)
        return false;
    // The merge acts on the caller's table, which is passed by reference, not only on the packet
    // written from it.
    table.mergeChangeLog();
    storeBytes(documentName(path), writePacket(table));
    // Without this rename, the next load would import the older file on disk over the document
    // just saved.
    m_connection.runAfterCommit([path] { markImported(path); });
    return true;
}

bool XmlDocumentStore::exists(const QString& path) {
    importFile(path);
    return m_connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                       {documentName(path)})
               .toLongLong() > 0;
}

bool XmlDocumentStore::load(dataset::Table& table, const QString& path) {
    importFile(path);
    const QString name = documentName(path);
    const QVariant content =
        m_connection.scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"), {name});
    // An invalid value stands for no row of that name.
    if (!content.isValid())
        return false;
    // readPacket throws before the assignment, so a broken packet leaves the caller's table
    // untouched.
    table = readPacket(content.toByteArray(), name);
    return true;
}

bool XmlDocumentStore::remove(const QString& path) {
    try {
        // Only the stored row goes; a file of that name still on disk is imported again by the
        // next exists or load. A name with no row also gives true.
        m_connection.execute(QStringLiteral("DELETE FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                             {documentName(path)});
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace tcepi::store
