#pragma once

#include "Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace tcepi::db {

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

    // All remaining rows, for the places that need them in memory.
    QVector<QVector<QVariant>> fetchAll();

    struct Impl;
    explicit ResultSet(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

// Text of a value for messages and texts: numbers with a point, dates as dd.MM.yyyy.
QString variantToText(const QVariant& value);
// An exact number from a value that holds one (integer, Decimal, numeric text); throws otherwise.
Decimal variantToDecimal(const QVariant& value);

// Position of the column of that name (case does not matter), or -1.
int indexOfColumn(const QVector<ColumnInfo>& columns, const QString& name);

} // namespace tcepi::db
