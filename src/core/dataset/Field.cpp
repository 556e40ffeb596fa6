/*
 * Maps column kinds to and from the packet layout's type words. It also converts any incoming
 * value into the single representation that a column of each kind stores. coerce is the gate every
 * stored value passes through; when it cannot take a value, it throws through refuse, naming the
 * field and the value's text.
 */
#include "Field.h"

#include "db/Decimal.h"
#include "db/ResultSet.h"

#include <QDateTime>
#include <stdexcept>

namespace tcepi::dataset {

namespace {

struct TypeWord {
    FieldType type;
    const char* word;
};

// Memo and Binary share "bin.hex", so typeWord writes the same word for both. The reverse lookup
// has to use the subtype, because a search by word alone would always stop at Memo, the first of
// the two.
constexpr TypeWord TypeWords[] = {
    {FieldType::String, "string"},   {FieldType::WideString, "string.uni"},
    {FieldType::Int8, "i1"},         {FieldType::Int16, "i2"},
    {FieldType::Int32, "i4"},        {FieldType::Int64, "i8"},
    {FieldType::UInt8, "ui1"},       {FieldType::UInt16, "ui2"},
    {FieldType::UInt32, "ui4"},      {FieldType::UInt64, "ui8"},
    {FieldType::Float32, "r4"},      {FieldType::Float64, "r8"},
    {FieldType::Fixed, "fixed"},     {FieldType::FixedFmt, "fixedFMT"},
    {FieldType::Boolean, "boolean"}, {FieldType::Date, "date"},
    {FieldType::Time, "time"},       {FieldType::DateTime, "dateTime"},
    {FieldType::Memo, "bin.hex"},    {FieldType::Binary, "bin.hex"},
};

// Marked noreturn, so the switch cases in coerce that end in it never fall through into the next
// case.
[[noreturn]] void refuse(const Field& field, const QVariant& value) {
    throw std::invalid_argument(QStringLiteral("valor inválido para o campo %1: \"%2\"")
                                    .arg(field.name, db::variantToText(value))
                                    .toStdString());
}

} // namespace

QString typeWord(FieldType type) {
    for (const TypeWord& entry : TypeWords) {
        if (entry.type == type)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

bool fieldTypeFromWord(const QString& word, const QString& subtype, FieldType* type) {
    // A Text or WideText subtype, in any case, gives Memo. Any other subtype, including an empty
    // one, gives Binary.
    if (word == QLatin1String("bin.hex")) {
        const bool text = subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
                          subtype.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0;
        *type = text ? FieldType::Memo : FieldType::Binary;
        return true;
    }
    // The first entry whose word matches exactly, with case, wins.
    for (const TypeWord& entry : TypeWords) {
        if (word == QLatin1String(entry.word)) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

QVariant coerce(const Field& field, const QVariant& value) {
    if (!value.isValid())
        return {};
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: {
        QString text = db::variantToText(value);
        // A width of 0 means no limit, and memos are never cut. A String of width 3 given "ABCDE"
        // stores "ABC".
        if (field.type != FieldType::Memo && field.width > 0 && text.size() > field.width)
            text.truncate(field.width);
        return text;
    }
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64: {
        // A Decimal is rounded to no decimals, and its units are stored as a qlonglong.
        if (value.typeId() == qMetaTypeId<db::Decimal>())
            return qlonglong(value.value<db::Decimal>().rounded(0).units());
        bool ok = false;
        // Texts are trimmed before parsing, so " 42 " gives 42, while "4.5" or an empty text is
        // refused. Other types convert through QVariant.
        const qlonglong number = value.typeId() == QMetaType::QString
                                     ? value.toString().trimmed().toLongLong(&ok)
                                     : value.toLongLong(&ok);
        if (!ok)
            refuse(field, value);
        return number;
    }
    case FieldType::Float32:
    case FieldType::Float64: {
        if (value.typeId() == qMetaTypeId<db::Decimal>())
            return value.value<db::Decimal>().toDouble();
        bool ok = false;
        const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                   : value.toDouble(&ok);
        if (!ok)
            refuse(field, value);
        return number;
    }
    case FieldType::Fixed:
    case FieldType::FixedFmt:
        try {
            db::Decimal number = db::variantToDecimal(value);
            // With decimals of 0, the number keeps the scale it came with; otherwise it is rounded
            // to the field's decimals. Any failure to convert is rethrown as this field's own
            // error.
            if (field.decimals > 0)
                number = number.rounded(field.decimals);
            return QVariant::fromValue(number);
        } catch (const std::exception&) {
            refuse(field, value);
        }
    case FieldType::Boolean:
        // Texts accept TRUE or FALSE in any case, or "-1" and "0". Any other text is refused
        // rather than read as false. Non-text values go through QVariant's toBool.
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("-1"))
                return true;
            if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
                return false;
            refuse(field, value);
        }
        return value.toBool();
    case FieldType::Date:
        // Only date-typed values are taken: a text holding a date is refused, and a date-time
        // loses its time.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (value.typeId() == QMetaType::QDate)
            return value;
        refuse(field, value);
    case FieldType::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (value.typeId() == QMetaType::QTime)
            return value;
        refuse(field, value);
    case FieldType::DateTime:
        // A date becomes a date-time at midnight; anything other than a date or date-time is
        // refused.
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        refuse(field, value);
    case FieldType::Binary:
        // Any other value is stored as its text encoded as UTF-8 bytes.
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return value.toString().toUtf8();
    }
    return value;
}

} // namespace tcepi::dataset
