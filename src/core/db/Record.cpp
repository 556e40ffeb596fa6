/*
 * Builds and edits rows detached from a cursor. Lookups by name go through ColumnPositions, so
 * they ignore case. set overwrites the value of a known column, or appends a new column
 * description, a value and a position, keeping the three in step.
 */
#include "Record.h"

namespace tcepi::db {

// Copies the values of the cursor's current row; value throws when the cursor has no current row.
Record Record::fromCurrentRow(const ResultSet& rows) {
    QVector<QVariant> values;
    values.reserve(rows.columnCount());
    for (int i = 0; i < rows.columnCount(); ++i)
        values.append(rows.value(i));
    // The cursor's positions hold for its columns: shared rather than made again.
    return Record(rows.columns(), values, rows.columnPositions());
}

QVariant Record::value(const QString& name) const {
    const int index = indexOf(name);
    return index < 0 ? QVariant() : m_values[index];
}

void Record::set(const QString& name, const QVariant& value, ColumnKind kind) {
    const int index = indexOf(name);
    if (index >= 0) {
        m_values[index] = value;
        return;
    }
    ColumnInfo column;
    column.name = name;
    column.kind = kind;
    m_columns.append(column);
    m_values.append(value);
    // The new column's position is its index in m_columns, the last one after the append.
    m_positions.add(name, static_cast<int>(m_columns.size()) - 1);
}

} // namespace tcepi::db
