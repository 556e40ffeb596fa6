#pragma once

#include "dataset/Table.h"

#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::store {

// Tables kept as data packets inside the year's database (table XMLFORFILES), so that every
// workstation sees the same signature table and annex documents. A document is named by the
// upper-cased file name of its path, without the folder. A file of that name lying on disk is
// taken into the store when it is next asked for, and then renamed "_IMPORTADO_" + name.
class XmlDocumentStore {
public:
    explicit XmlDocumentStore(db::Connection& connection) : m_connection(connection) {}

    static QString documentName(const QString& path);

    // Merges the table's pending changes and stores it under the path's name (replacing an
    // older document), in a transaction that joins the caller's. With `evenWhenEmpty` false an
    // empty table stores nothing. Returns whether it stored. A file of that name on disk is
    // renamed only after the store committed; on failure the file stays and the error goes on.
    bool save(dataset::Table& table, const QString& path, bool evenWhenEmpty);

    // Imports the file when it is on disk, then tells whether the store holds the document.
    bool exists(const QString& path);

    // Imports the file when it is on disk; then, when the store holds the document, replaces
    // the table with it and returns true. A packet that cannot be read leaves the table as it
    // was (PacketError).
    bool load(dataset::Table& table, const QString& path);

    // Deletes the document; true unless the statement fails.
    bool remove(const QString& path);

private:
    void storeBytes(const QString& name, const QByteArray& bytes);
    void importFile(const QString& path);
    static void markImported(const QString& path);

    db::Connection& m_connection;
};

} // namespace tcepi::store
