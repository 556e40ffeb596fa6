#pragma once

#include "Field.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace tcepi::db {
class Connection;
class ResultSet;
} // namespace tcepi::db

namespace tcepi::dataset {

// An in-memory table: the module's client datasets. It holds the result of a query or a data
// packet, answers key look-ups, filters and sorts, and keeps a change log (rows inserted,
// modified and deleted since the last merge) that can be applied to a database table in one
// transaction.
class Table {
public:
    enum class RowState { Original, Inserted, Modified };

    Table() = default;
    explicit Table(QVector<Field> fields);

    // The rows of a query, as original rows (no changes logged).
    static Table fromResultSet(db::ResultSet& rows);
    static Table fromQuery(db::Connection& connection, const QString& sql, const QVariantList& params = {});

    const QVector<Field>& fields() const { return m_fields; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    // Position of a field by name (case-insensitive), -1 when absent.
    int fieldIndex(const QString& name) const;
    // Throws std::out_of_range naming the field when absent.
    int requireField(const QString& name) const;
    const Field& field(const QString& name) const { return m_fields[requireField(name)]; }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& name) const { return value(row, requireField(name)); }
    // The value as text ("" for NULL), as the platform's AsString gives it.
    QString text(int row, const QString& name) const;
    bool isNull(int row, const QString& name) const { return !value(row, name).isValid(); }

    // Changes, each logged. Values are converted to the field's kind (see coerce()).
    void setValue(int row, int field, const QVariant& value);
    void setValue(int row, const QString& name, const QVariant& value) {
        setValue(row, requireField(name), value);
    }
    // Appends a row (NULL in every field not given) and returns its position.
    int appendRow(const QVector<QVariant>& values = {});
    int appendRow(const QVariantMap& values);
    void deleteRow(int row);
    // Appends without logging: the rows of a load.
    void appendOriginalRow(const QVector<QVariant>& values);

    RowState rowState(int row) const;
    bool hasChanges() const;
    int changeCount() const;
    // Accepts every change as the table's new original state.
    void mergeChangeLog();
    // Drops every change, back to the last merged state.
    void cancelUpdates();
    void clear();

    // The first row whose fields equal the values (texts compared exactly), or -1.
    int locate(const QStringList& fields, const QVariantList& values) const;
    int locate(const QString& field, const QVariant& value) const {
        return locate(QStringList{field}, {value});
    }
    // The first row whose text field begins with the prefix (a partial-key search), or -1.
    int locatePrefix(const QString& field, const QString& prefix) const;

    // Rows in a new order: by the fields given, ascending (or descending), ties keep their
    // order. Texts compare as texts, numbers as numbers, NULL first.
    void sort(const QStringList& fields, bool descending = false);
    // Row positions that pass the test, in order: a filtered view over the table.
    QVector<int> filter(const std::function<bool(const Table&, int)>& test) const;

    // What to write back: the table and the columns that identify a row and that may change.
    struct ApplyTarget {
        QString table;
        QStringList keyFields;
        QStringList updatableFields; // empty: every field except the key
        bool allowInsert = true;
        bool allowDelete = true;
    };
    // Writes the logged changes with bound parameters, inside a transaction of the connection
    // (joining one that the caller holds), and merges the log on success. On failure the
    // transaction is rolled back (when it was this call's own), the log is kept and the
    // database error goes on to the caller.
    void applyUpdates(db::Connection& connection, const ApplyTarget& target);

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = RowState::Original;
    };
    struct DeletedRow {
        QVector<QVariant> original;
    };

    void checkRow(int row) const;
    Row coercedRow(const QVector<QVariant>& values) const;

    QVector<Field> m_fields;
    // Case-folded name to position, the first field of a name winning: rows are read by name
    // cell by cell.
    QHash<QString, int> m_fieldIndex;
    QVector<Row> m_rows;
    QVector<DeletedRow> m_deleted;
};

} // namespace tcepi::dataset
