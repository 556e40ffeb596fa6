/*
 * Writes rows in slices. BulkLoad keeps one transaction open on the connection, and after every
 * rowsPerCommit rows reported through rowWritten it commits that transaction and opens a fresh
 * one. TableWriter prepares one positional INSERT for a table's columns, then binds and executes
 * each row inside whatever transaction the load holds at that moment. It then reports the row,
 * which updates the per-table and total counts and may commit the slice.
 */
#include "BulkWriter.h"

#include "DemoError.h"

namespace tcepi::demo {

BulkLoad::BulkLoad(db::Connection& connection, int rowsPerCommit)
    : m_connection(connection), m_rowsPerCommit(rowsPerCommit) {
    m_transaction.emplace(m_connection);
}

BulkLoad::~BulkLoad() {
    // An unfinished slice is rolled back by the transaction's own destructor.
    m_transaction.reset();
}

void BulkLoad::rowWritten(const QString& table) {
    ++m_total;
    ++m_rowsPerTable[table];
    // With rowsPerCommit 500, the 500th row commits and resets the counter; a value of 0 or less
    // commits after every row.
    if (++m_pending >= m_rowsPerCommit)
        commit();
}

void BulkLoad::commit() {
    m_transaction->commit();
    m_transaction.reset();
    m_pending = 0;
    m_transaction.emplace(m_connection);
}

namespace {

QString insertSql(const QString& table, const QStringList& columns) {
    QStringList markers;
    markers.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        markers.append(QStringLiteral("?"));
    // For table t with columns a and b this gives "INSERT INTO t (a, b) VALUES (?, ?)"; names are
    // pasted in as text, values are bound.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
}

} // namespace

TableWriter::TableWriter(BulkLoad& load, const QString& table, const QStringList& columns)
    : m_load(load), m_table(table), m_columns(static_cast<int>(columns.size())),
      m_statement(load.connection(), insertSql(table, columns)) {}

void TableWriter::add(const QVariantList& values) {
    if (values.size() != m_columns)
        throw DemoError(QStringLiteral("Linha de %1 com %2 valores para %3 colunas.")
                            .arg(m_table)
                            .arg(values.size())
                            .arg(m_columns));
    for (int i = 0; i < m_columns; ++i)
        m_statement.bind(i, values[i]);
    m_statement.execute();
    ++m_rows;
    m_load.rowWritten(m_table);
}

} // namespace tcepi::demo
