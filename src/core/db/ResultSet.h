#pragma once

#include "Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace tcepi::db {

struct CursorState;

// What a column holds, as the in-memory tables and the data packets need to know it.
enum class ColumnKind {
    Text,       // CHAR / VARCHAR
    Integer,    // SMALLINT / INTEGER / BIGINT without scale
    Decimal,    // NUMERIC / DECIMAL (exact)
    Double,     // FLOAT / DOUBLE PRECISION
    Date,       // DATE
    Time,       // TIME
    DateTime,   // TIMESTAMP
    Boolean,    // BOOLEAN
    TextBlob,   // BLOB SUB_TYPE TEXT
    BinaryBlob, // other BLOB, CHAR/VARCHAR CHARACTER SET OCTETS
    Null,       // an untyped NULL literal
};

struct ColumnInfo {
    QString name;     // the alias, or the field's name
    QString relation; // the table it comes from, when it is a plain column
    QString field;    // the column's own name in that table
    ColumnKind kind = ColumnKind::Text;
    int length = 0; // characters for texts, bytes for binary texts
    int scale = 0;  // decimals of an exact number
    bool nullable = true;
};

// A column name as a hash key: two keys are equal when QString::compare(Qt::CaseInsensitive)
// finds the names equal, and then their hashes are equal too.
struct ColumnName {
    QString text;
};
bool operator==(const ColumnName& a, const ColumnName& b);
size_t qHash(const ColumnName& name, size_t seed = 0) noexcept;

// Positions of columns by name (case does not matter; the first of equal names wins). Made once
// for a list of columns, it serves every look-up of every row read with it, where a scan of the
// names would compare them one by one on each.
class ColumnPositions {
public:
    ColumnPositions() = default;
    explicit ColumnPositions(const QVector<ColumnInfo>& columns);

    // -1 when no column has that name.
    int indexOf(const QString& name) const { return m_positions.value(ColumnName{name}, -1); }
    // A column appended at `position`; a name already present keeps its earlier position.
    void add(const QString& name, int position);

private:
    QHash<ColumnName, int> m_positions;
};

// A forward-only cursor. Values come as QVariant: QString, qlonglong, Decimal, double, QDate,
// QTime, QDateTime, bool or QByteArray; a SQL NULL is an invalid (default) QVariant.
class ResultSet {
public:
    ResultSet();
    ~ResultSet();
    ResultSet(ResultSet&&) noexcept;
    ResultSet& operator=(ResultSet&&) noexcept;

    // Moves to the next row; false (and the cursor closed) after the last one.
    bool next();
    void close();

    const QVector<ColumnInfo>& columns() const;
    int columnCount() const;
    // Position of a column by name (case-insensitive; the first of equal names), -1 when absent.
    int indexOf(const QString& name) const;
    // The same look-up for rows kept after the cursor moved on (see Record).
    const ColumnPositions& columnPositions() const;

    // The current row. Access by a name that the query lacks throws DbError naming it.
    const QVariant& value(int index) const;
    const QVariant& value(const QString& name) const;
    bool isNull(int index) const { return !value(index).isValid(); }
    bool isNull(const QString& name) const { return !value(name).isValid(); }

    // Conversions for the common cases; NULL gives the empty value of the type.
    QString text(const QString& name) const;
    QString text(int index) const;
    qint64 integer(const QString& name) const;
    Decimal decimal(const QString& name) const;
    QDate date(const QString& name) const;

    // The current row's values, in the order of the columns.
    const QVector<QVariant>& currentRow() const;
    // Exchanges the current row's values with `row`: a reader that keeps rows beyond the next
    // fetch takes them without a copy, and gives the cursor a used row to decode the next into.
    void swapCurrentRow(QVector<QVariant>& row);

    // All remaining rows, for the places that need them in memory.
    QVector<QVector<QVariant>> fetchAll();

    struct Impl;
    explicit ResultSet(std::unique_ptr<Impl> impl);

private:
    static bool fetchRow(CursorState& state);

    std::unique_ptr<Impl> d;
};

// Text of a value for messages and texts: numbers with a point, dates as dd.MM.yyyy.
QString variantToText(const QVariant& value);
// An exact number from a value that holds one (integer, Decimal, numeric text); throws otherwise.
Decimal variantToDecimal(const QVariant& value);

} // namespace tcepi::db
