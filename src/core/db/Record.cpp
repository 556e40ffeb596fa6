#include "Record.h"

namespace tcepi::db {

Record Record::fromCurrentRow(const ResultSet& rows) {
    QVector<QVariant> values;
    values.reserve(rows.columnCount());
    for (int i = 0; i < rows.columnCount(); ++i)
        values.append(rows.value(i));
    return Record(rows.columns(), values);
}

int Record::indexOf(const QString& name) const {
    return indexOfColumn(m_columns, name);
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
}

} // namespace tcepi::db
