#pragma once

#include <QString>
#include <QVariant>

namespace tcepi::dataset {

// The kinds of column an in-memory table holds; each maps to a type word of the data-packet
// layout ("string", "i4", "fixed", "bin.hex" ...), which is kept so that a packet loaded and
// saved again declares its columns as before.
enum class FieldType {
    String,     // "string": 8-bit text of a declared width
    WideString, // "string.uni"
    Int8,       // "i1"
    Int16,      // "i2"
    Int32,      // "i4"
    Int64,      // "i8"
    UInt8,      // "ui1"
    UInt16,     // "ui2"
    UInt32,     // "ui4"
    UInt64,     // "ui8"
    Float32,    // "r4"
    Float64,    // "r8" (the platform's currency columns too)
    Fixed,      // "fixed": exact number with WIDTH and DECIMALS
    FixedFmt,   // "fixedFMT": the same, wider
    Boolean,    // "boolean"
    Date,       // "date"
    Time,       // "time"
    DateTime,   // "dateTime"
    Memo,       // "bin.hex" SUBTYPE "Text" / "WideText": long text
    Binary,     // "bin.hex" other contents (images, bytes)
};

struct Field {
    QString name;
    FieldType type = FieldType::String;
    int width = 0;    // characters of a text, digits of a fixed-point number, display width of a memo
    int decimals = 0; // of a fixed-point number
    QString subtype;  // "Text", "WideText", "Money", "Autoinc", "Graphics" ...
    bool readOnly = false;
    bool required = false;
    bool hidden = false;

    static Field string(const QString& name, int width) { return {name, FieldType::String, width, 0, {}}; }
    static Field integer(const QString& name) { return {name, FieldType::Int32, 0, 0, {}}; }
    static Field fixed(const QString& name, int width, int decimals) {
        return {name, FieldType::Fixed, width, decimals, {}};
    }
    static Field memo(const QString& name) { return {name, FieldType::Memo, 0, 0, QStringLiteral("Text")}; }
    static Field date(const QString& name) { return {name, FieldType::Date, 0, 0, {}}; }
    static Field dateTime(const QString& name) { return {name, FieldType::DateTime, 0, 0, {}}; }
    static Field boolean(const QString& name) { return {name, FieldType::Boolean, 0, 0, {}}; }
    static Field float64(const QString& name) { return {name, FieldType::Float64, 0, 0, {}}; }

    bool isExact() const { return type == FieldType::Fixed || type == FieldType::FixedFmt; }
};

// The type word of the packet layout, and back. The reader refuses words it does not know.
QString typeWord(FieldType type);
bool fieldTypeFromWord(const QString& word, const QString& subtype, FieldType* type);

// Converts a value to what a column of that kind holds (QString, qlonglong, double, Decimal,
// bool, QDate, QTime, QDateTime or QByteArray); texts longer than a fixed width are cut to it.
// An invalid QVariant (NULL) stays NULL. Throws std::invalid_argument naming the field when the
// value cannot be taken.
QVariant coerce(const Field& field, const QVariant& value);

} // namespace tcepi::dataset
