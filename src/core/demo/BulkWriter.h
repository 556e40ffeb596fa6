#pragma once

#include "db/Connection.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tcepi::demo {

// A long load into one database: every row goes through a statement prepared once per table,
// and the work is committed in slices of a fixed number of rows, so that a large installation
// neither holds one huge transaction nor pays a commit per row. A load that is not finished
// rolls back its open slice (the demo installation is built in a temporary folder, so a failed
// load is thrown away as a whole).
class BulkLoad {
public:
    explicit BulkLoad(db::Connection& connection, int rowsPerCommit = 20000);
    ~BulkLoad();
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

    db::Connection& connection() { return m_connection; }

    // Counts one row written into `table`; commits the slice when it is full.
    void rowWritten(const QString& table);
    // Commits what is pending. The load can go on afterwards.
    void commit();
    qint64 totalRows() const { return m_total; }
    // The rows written so far, per table: what a count of the tables would find once they are
    // committed, without reading them again.
    const QHash<QString, qint64>& rowsPerTable() const { return m_rowsPerTable; }

private:
    db::Connection& m_connection;
    int m_rowsPerCommit;
    int m_pending = 0;
    qint64 m_total = 0;
    QHash<QString, qint64> m_rowsPerTable;
    std::optional<db::Transaction> m_transaction;
};

// Inserts rows into one table through a single prepared statement with bound values.
class TableWriter {
public:
    TableWriter(BulkLoad& load, const QString& table, const QStringList& columns);

    // The values in the order of the columns given; an invalid QVariant writes NULL.
    void add(const QVariantList& values);
    qint64 rows() const { return m_rows; }
    const QString& table() const { return m_table; }

private:
    BulkLoad& m_load;
    QString m_table;
    int m_columns;
    db::Statement m_statement;
    qint64 m_rows = 0;
};

} // namespace tcepi::demo
