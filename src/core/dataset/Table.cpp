/*
 * Holds an in-memory table of typed rows loaded from a query, and tracks each row's edits against
 * the values it was loaded with. It writes those edits back as DELETE, UPDATE and INSERT
 * statements. Every value entering a row passes through coerce for its field, while lookups and
 * change detection compare through sameValue and compareValues. Rows deleted after loading keep
 * their original values in a separate list. applyUpdates consumes the whole log inside one
 * transaction, and only after commit does mergeChangeLog make the current values the new
 * originals.
 */
#include "Table.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/ResultSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace tcepi::dataset {

namespace {

// Integer and decimal sizes follow the column's storage length. A length of 2 or less gives Int16
// or a Fixed of 4 digits, up to 4 gives Int32 or 9 digits, and anything larger gives Int64 or 18
// digits. Text columns get a width of at least 1.
Field fieldFor(const db::ColumnInfo& column) {
    Field field;
    field.name = column.name;
    switch (column.kind) {
    case db::ColumnKind::Text:
    case db::ColumnKind::Null:
        field.type = FieldType::String;
        field.width = qMax(1, column.length);
        break;
    case db::ColumnKind::Integer:
        field.type = column.length <= 2   ? FieldType::Int16
                     : column.length <= 4 ? FieldType::Int32
                                          : FieldType::Int64;
        break;
    case db::ColumnKind::Decimal:
        field.type = FieldType::Fixed;
        field.width = column.length <= 2 ? 4 : column.length <= 4 ? 9 : 18;
        field.decimals = column.scale;
        break;
    case db::ColumnKind::Double:
        field.type = FieldType::Float64;
        break;
    case db::ColumnKind::Date:
        field.type = FieldType::Date;
        break;
    case db::ColumnKind::Time:
        field.type = FieldType::Time;
        break;
    case db::ColumnKind::DateTime:
        field.type = FieldType::DateTime;
        break;
    case db::ColumnKind::Boolean:
        field.type = FieldType::Boolean;
        break;
    case db::ColumnKind::TextBlob:
        field.type = FieldType::Memo;
        field.subtype = QStringLiteral("Text");
        break;
    case db::ColumnKind::BinaryBlob:
        field.type = FieldType::Binary;
        break;
    }
    return field;
}

// Nulls sort before every other value and equal each other. If either side is a Decimal, both
// sides are converted to Decimal, so numbers of mixed kinds compare by value. Values that QVariant
// cannot order count as equal.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == qMetaTypeId<db::Decimal>() || b.typeId() == qMetaTypeId<db::Decimal>()) {
        const db::Decimal x = db::variantToDecimal(a);
        const db::Decimal y = db::variantToDecimal(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // When either side is text, both sides are compared through variantToText, so whether they
    // match depends on how that function writes the other value.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return db::variantToText(a) == db::variantToText(b);
    return compareValues(a, b) == 0;
}

// Table and column names are pasted into statement text, so each must be a letter followed by
// letters, digits, underscores or dollar signs; otherwise DbError is thrown.
QString checkedIdentifier(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw db::DbError(QStringLiteral("Nome de tabela ou campo inválido: %1").arg(name));
    return name;
}

} // namespace

// Field names are indexed case-folded, so lookups ignore case. When two columns share a name, the
// first one wins.
Table::Table(QVector<Field> fields) : m_fields(std::move(fields)) {
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].name.toCaseFolded();
        if (!m_fieldIndex.contains(key))
            m_fieldIndex.insert(key, i);
    }
}

Table Table::fromResultSet(db::ResultSet& rows) {
    QVector<Field> fields;
    for (const db::ColumnInfo& column : rows.columns())
        fields.append(fieldFor(column));
    Table table(fields);
    // Rows read from the database go in through appendOriginalRow, which keeps a snapshot of their
    // values to compare later edits against.
    while (rows.next()) {
        QVector<QVariant> values(static_cast<int>(fields.size()));
        for (int i = 0; i < fields.size(); ++i)
            values[i] = rows.value(i);
        table.appendOriginalRow(values);
    }
    return table;
}

Table Table::fromQuery(db::Connection& connection, const QString& sql, const QVariantList& params) {
    db::ResultSet rows = connection.query(sql, params);
    return fromResultSet(rows);
}

int Table::fieldIndex(const QString& name) const {
    return m_fieldIndex.value(name.toCaseFolded(), -1);
}

// Throws std::out_of_range naming the field, so a misspelt name in locate, sort or applyUpdates
// fails rather than quietly matching nothing.
int Table::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range(QStringLiteral("campo inexistente na tabela: %1").arg(name).toStdString());
    return index;
}

void Table::checkRow(int row) const {
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range(
            QStringLiteral("linha %1 fora da tabela (%2 linhas)").arg(row).arg(m_rows.size()).toStdString());
}

QVariant Table::value(int row, int field) const {
    checkRow(row);
    // Unlike a bad row, an out-of-range field index gives a null QVariant instead of throwing.
    return m_rows[row].values.value(field);
}

QString Table::text(int row, const QString& name) const {
    return db::variantToText(value(row, name));
}

void Table::setValue(int row, int field, const QVariant& value) {
    checkRow(row);
    if (field < 0 || field >= m_fields.size())
        throw std::out_of_range("campo fora da tabela");
    Row& target = m_rows[row];
    // The value is coerced before the comparison, so setting the text "5" on an integer field that
    // holds 5 changes nothing and leaves the row's state alone. An Inserted row stays Inserted
    // whatever is set.
    const QVariant converted = coerce(m_fields[field], value);
    if (sameValue(target.values[field], converted))
        return;
    target.values[field] = converted;
    if (target.state == RowState::Original)
        target.state = RowState::Modified;
}

Table::Row Table::coercedRow(const QVector<QVariant>& values) const {
    Row row;
    row.values.resize(m_fields.size());
    // Missing trailing values stay null, and extra values are ignored.
    for (int i = 0; i < m_fields.size() && i < values.size(); ++i)
        row.values[i] = coerce(m_fields[i], values[i]);
    return row;
}

int Table::appendRow(const QVector<QVariant>& values) {
    Row row = coercedRow(values);
    row.state = RowState::Inserted;
    m_rows.append(row);
    return static_cast<int>(m_rows.size() - 1);
}

int Table::appendRow(const QVariantMap& values) {
    QVector<QVariant> ordered(m_fields.size());
    // An unknown key throws before anything is appended.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ordered[requireField(it.key())] = it.value();
    return appendRow(ordered);
}

void Table::appendOriginalRow(const QVector<QVariant>& values) {
    Row row = coercedRow(values);
    row.original = row.values;
    m_rows.append(row);
}

void Table::deleteRow(int row) {
    checkRow(row);
    // An Inserted row leaves no trace. Any other row keeps its original values, which later
    // identify it in the DELETE even if it was edited first.
    const Row removed = m_rows.takeAt(row);
    if (removed.state != RowState::Inserted)
        m_deleted.append({removed.original});
}

Table::RowState Table::rowState(int row) const {
    checkRow(row);
    return m_rows[row].state;
}

bool Table::hasChanges() const {
    return changeCount() > 0;
}

int Table::changeCount() const {
    int count = static_cast<int>(m_deleted.size());
    for (const Row& row : m_rows) {
        if (row.state != RowState::Original)
            ++count;
    }
    return count;
}

// Current values become the originals and the deleted list empties, so changeCount drops to 0.
void Table::mergeChangeLog() {
    for (Row& row : m_rows) {
        row.original = row.values;
        row.state = RowState::Original;
    }
    m_deleted.clear();
}

// Inserted rows are dropped, edited rows get their loaded values back, and deleted rows return at
// the end of the table. Row indexes taken before this call may therefore no longer point at the
// same rows.
void Table::cancelUpdates() {
    QVector<Row> kept;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.state == RowState::Inserted)
            continue;
        Row restored = row;
        restored.values = row.original;
        restored.state = RowState::Original;
        kept.append(restored);
    }
    for (const DeletedRow& deleted : std::as_const(m_deleted))
        kept.append(Row{deleted.original, deleted.original, RowState::Original});
    m_rows = kept;
    m_deleted.clear();
}

void Table::clear() {
    m_rows.clear();
    m_deleted.clear();
}

int Table::locate(const QStringList& fields, const QVariantList& values) const {
    QVector<int> indexes;
    for (const QString& name : fields)
        indexes.append(requireField(name));
    if (m_rows.isEmpty())
        return -1;
    QVector<QVariant> wanted;
    for (int i = 0; i < indexes.size(); ++i)
        wanted.append(coerce(m_fields[indexes[i]], values.value(i)));
    for (int row = 0; row < m_rows.size(); ++row) {
        bool match = true;
        for (int i = 0; i < indexes.size() && match; ++i)
            match = sameValue(m_rows[row].values[indexes[i]], wanted[i]);
        if (match)
            return row;
    }
    return -1;
}

int Table::locatePrefix(const QString& field, const QString& prefix) const {
    const int index = requireField(field);
    for (int row = 0; row < m_rows.size(); ++row) {
        // Compares the text form, with case; an empty prefix matches the first row.
        if (db::variantToText(m_rows[row].values[index]).startsWith(prefix))
            return row;
    }
    return -1;
}

void Table::sort(const QStringList& fields, bool descending) {
    QVector<int> indexes;
    for (const QString& name : fields)
        indexes.append(requireField(name));
    // The sort is stable, so rows that are equal on every field keep their order. Descending
    // reverses the whole comparison, so nulls then come last.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        for (const int i : indexes) {
            const int order = compareValues(a.values[i], b.values[i]);
            if (order != 0)
                return descending ? order > 0 : order < 0;
        }
        return false;
    });
}

// Returns row indexes in table order. They stay valid only until rows are deleted or the table is
// sorted.
QVector<int> Table::filter(const std::function<bool(const Table&, int)>& test) const {
    QVector<int> rows;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (test(*this, row))
            rows.append(row);
    }
    return rows;
}

void Table::applyUpdates(db::Connection& connection, const ApplyTarget& target) {
    // Every name is checked before the transaction opens, so a bad identifier or an unknown field
    // throws before any statement runs.
    const QString table = checkedIdentifier(target.table);
    QVector<int> keys;
    for (const QString& name : target.keyFields)
        keys.append(requireField(checkedIdentifier(name)));
    if (keys.isEmpty())
        throw db::DbError(QStringLiteral("Sem chave para gravar as alterações em %1").arg(table));
    QVector<int> updatable;
    if (target.updatableFields.isEmpty()) {
        // Column names become statement text: each must be a plain identifier, whoever named it.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!keys.contains(i)) {
                checkedIdentifier(m_fields[i].name);
                updatable.append(i);
            }
        }
    } else {
        for (const QString& name : target.updatableFields)
            updatable.append(requireField(checkedIdentifier(name)));
    }

    // Rows are found by the key fields' original values, so a row whose key was edited is still
    // found. A null key is matched with IS NULL and takes no parameter.
    auto whereKey = [&](const QVector<QVariant>& original, QVariantList& params) {
        QStringList conditions;
        for (const int key : keys) {
            if (!original[key].isValid()) {
                conditions.append(m_fields[key].name + QStringLiteral(" IS NULL"));
            } else {
                conditions.append(m_fields[key].name + QStringLiteral(" = ?"));
                params.append(original[key]);
            }
        }
        return conditions.join(QStringLiteral(" AND "));
    };

    // Deletes run first, then updates and inserts in row order, all inside one transaction. If any
    // statement or check throws, neither commit nor mergeChangeLog is reached, and the change log
    // stays as it was.
    db::Transaction transaction(connection);
    for (const DeletedRow& deleted : std::as_const(m_deleted)) {
        // allowDelete is only tested when there is at least one deleted row.
        if (!target.allowDelete)
            throw db::DbError(QStringLiteral("Exclusão não permitida em %1").arg(table));
        QVariantList params;
        const QString where = whereKey(deleted.original, params);
        connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), params);
    }
    for (const Row& row : std::as_const(m_rows)) {
        if (row.state == RowState::Modified) {
            QStringList assignments;
            QVariantList params;
            // Only updatable fields whose value differs from the original are written. Their
            // parameters come before the key parameters that whereKey appends, which matches the
            // order of the markers in the statement.
            for (const int field : std::as_const(updatable)) {
                if (sameValue(row.values[field], row.original[field]))
                    continue;
                assignments.append(m_fields[field].name + QStringLiteral(" = ?"));
                params.append(row.values[field]);
            }
            // A Modified row whose changes all lie outside the updatable fields sends no
            // statement.
            if (assignments.isEmpty())
                continue;
            const QString where = whereKey(row.original, params);
            const qint64 changed =
                connection.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                       .arg(table, assignments.join(QStringLiteral(", ")), where),
                                   params);
            // Zero affected rows means the original key no longer matches any stored row, so the
            // whole write is abandoned.
            if (changed == 0) {
                throw db::DbError(
                    QStringLiteral("Registro não encontrado ou alterado por outro usuário (%1)").arg(table));
            }
        } else if (row.state == RowState::Inserted) {
            if (!target.allowInsert)
                throw db::DbError(QStringLiteral("Inclusão não permitida em %1").arg(table));
            QStringList names;
            QStringList markers;
            QVariantList params;
            // Key fields are written first, then the updatable fields not already among them. Null
            // values are left out of the column list altogether.
            QVector<int> written = keys;
            for (const int field : std::as_const(updatable)) {
                if (!written.contains(field))
                    written.append(field);
            }
            for (const int field : std::as_const(written)) {
                if (!row.values[field].isValid())
                    continue;
                names.append(m_fields[field].name);
                markers.append(QStringLiteral("?"));
                params.append(row.values[field]);
            }
            connection.execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
                params);
        }
    }
    // The change log is merged only once the commit has returned.
    transaction.commit();
    mergeChangeLog();
}

} // namespace tcepi::dataset
