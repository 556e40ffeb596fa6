#pragma once

#include "ResultSet.h"

namespace tcepi::db {

// One row detached from its cursor: the column descriptions and the values.
class Record {
public:
    Record() = default;
    Record(QVector<ColumnInfo> columns, QVector<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values)), m_positions(m_columns) {}
    // The current row of a cursor.
    static Record fromCurrentRow(const ResultSet& rows);

    bool isEmpty() const { return m_columns.isEmpty(); }
    const QVector<ColumnInfo>& columns() const { return m_columns; }
    const QVector<QVariant>& values() const { return m_values; }

    int indexOf(const QString& name) const { return m_positions.indexOf(name); }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // The value of a column (case-insensitive name); an invalid QVariant when absent or NULL.
    QVariant value(const QString& name) const;
    QString text(const QString& name) const { return variantToText(value(name)); }

    // Adds a column (or replaces the value of an existing one).
    void set(const QString& name, const QVariant& value, ColumnKind kind = ColumnKind::Text);

private:
    Record(QVector<ColumnInfo> columns, QVector<QVariant> values, ColumnPositions positions)
        : m_columns(std::move(columns)), m_values(std::move(values)), m_positions(std::move(positions)) {}

    QVector<ColumnInfo> m_columns;
    QVector<QVariant> m_values;
    ColumnPositions m_positions;
};

} // namespace tcepi::db
