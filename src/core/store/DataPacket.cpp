/*
 * Converts between dataset::Table and the XML data packet: a DATAPACKET with METADATA/FIELDS
 * describing the columns and ROWDATA holding one ROW element per row, whose attributes are the
 * non-null values. writePacket produces either UTF-8 or Windows-1252 bytes, and in Windows-1252 it
 * writes characters outside the code page as numeric references. readPacket finds the encoding
 * from a BOM or the declaration and rebuilds the fields from their type words. It then parses each
 * row strictly by field type and throws PacketError, in a Portuguese message naming the source, at
 * the first fault. The file helpers wrap these two functions around whole-file I/O.
 */
#include "DataPacket.h"

#include "db/Decimal.h"
#include "io/WholeFile.h"
#include "text/Windows1252.h"
#include "text/XmlCharacters.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <pugixml.hpp>

namespace tcepi::store {

namespace {

using dataset::Field;
using dataset::FieldType;

// Carries no encoding attribute, which readPacket takes to mean Windows-1252.
const QString EightBitDeclaration = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  ");
const QString Utf8Declaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  ");

void appendEscaped(QString& out, const QString& value) {
    // CR, LF and tab go out as character references because an XML parser normalises those literal
    // characters to spaces inside attribute values, while references survive; the text is first
    // passed through text::withoutXmlForbidden.
    for (const QChar c : text::withoutXmlForbidden(value)) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\r':
            out += QLatin1String("&#013;");
            break;
        case u'\n':
            out += QLatin1String("&#010;");
            break;
        case u'\t':
            out += QLatin1String("&#009;");
            break;
        case u'\\':
            out += QLatin1String("&#092;");
            break;
        default:
            out += c;
        }
    }
}

QString formatValue(const Field& field, const QVariant& value) {
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64:
        // Every integer width goes through qlonglong, so all eight types share one decimal text
        // form.
        return QString::number(value.toLongLong());
    case FieldType::Float32:
    case FieldType::Float64:
        // Shortest form that reads back to the same double, e.g. 0.1 is written as "0.1" rather
        // than with seventeen digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Fixed:
    case FieldType::FixedFmt:
        return value.value<db::Decimal>().toString();
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time:
        // No separator before the milliseconds: 07:05:03.250 is written "07:05:03250", which
        // parseTime reads back.
        return value.toTime().toString(QStringLiteral("hh:mm:sszzz"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'hh:mm:sszzz"));
    case FieldType::Binary:
        return QString::fromLatin1(value.toByteArray().toBase64());
    }
    return value.toString();
}

// hh:mm:ss followed by the milliseconds (the platform writes seconds and milliseconds as five
// digits: 07250 is 7.250 s).
bool parseTime(const QString& text, QTime* time) {
    // Hours may have one or two digits; the millisecond digits are padded on the right and any
    // beyond three are dropped, so "7:05:0325" gives 7:05:03.250 and "07:05:031234" gives
    // 07:05:03.123.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})(\\d{0,3})\\d*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    QString millis = match.captured(4);
    while (millis.size() < 3)
        millis += QLatin1Char('0');
    *time = QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                  millis.toInt());
    // The pattern checks only the shape, so a value such as 25:00:00 is rejected here by QTime.
    return time->isValid();
}

bool parseDate(const QString& text, QDate* date) {
    // Exactly eight characters are required, so an unpadded year, month or day is refused before
    // QDate sees it.
    if (text.size() != 8)
        return false;
    *date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return date->isValid();
}

bool parseValue(const Field& field, const QString& text, QVariant* value) {
    bool ok = false;
    switch (field.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        *value = text;
        return true;
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::UInt8:
    case FieldType::UInt16:
    case FieldType::UInt32:
    case FieldType::UInt64: {
        // ok is false for empty or non-numeric text, and the caller turns that into a PacketError.
        const qlonglong number = text.trimmed().toLongLong(&ok);
        *value = number;
        return ok;
    }
    case FieldType::Float32:
    case FieldType::Float64: {
        const double number = text.trimmed().toDouble(&ok);
        *value = number;
        return ok;
    }
    case FieldType::Fixed:
    case FieldType::FixedFmt: {
        const auto number = db::Decimal::parse(text);
        if (!number)
            return false;
        *value = QVariant::fromValue(*number);
        return true;
    }
    case FieldType::Boolean:
        // Only TRUE and FALSE in any letter case are accepted; "1", "0" or an empty value fail.
        if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            *value = true;
            return true;
        }
        if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            *value = false;
            return true;
        }
        return false;
    case FieldType::Date: {
        QDate date;
        if (!parseDate(text, &date))
            return false;
        *value = date;
        return true;
    }
    case FieldType::Time: {
        QTime time;
        if (!parseTime(text, &time))
            return false;
        *value = time;
        return true;
    }
    case FieldType::DateTime: {
        const qsizetype t = text.indexOf(QLatin1Char('T'));
        QDate date;
        // Without a 'T' the whole text is the date and the time stays midnight; with one, both
        // halves must parse.
        if (!parseDate(t < 0 ? text : text.left(t), &date))
            return false;
        QTime time(0, 0);
        if (t >= 0 && !parseTime(text.mid(t + 1), &time))
            return false;
        *value = QDateTime(date, time);
        return true;
    }
    case FieldType::Binary: {
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        *value = *decoded;
        return true;
    }
    }
    // Reached only by a type value that no case handles, which counts as a parse failure.
    return false;
}

QString attribute(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

QByteArray writePacket(const dataset::Table& table, PacketEncoding encoding) {
    QString out;
    // Sized up front at about 16 characters per cell to limit reallocation while the packet is
    // appended to.
    out.reserve(256 + table.rowCount() * table.fieldCount() * 16);
    out += encoding == PacketEncoding::Utf8 ? Utf8Declaration : EightBitDeclaration;
    out += QLatin1String("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const Field& field : table.fields()) {
        out += QLatin1String("<FIELD attrname=\"");
        appendEscaped(out, field.name);
        out += QLatin1String("\" fieldtype=\"") + dataset::typeWord(field.type) + QLatin1Char('"');
        if (field.readOnly)
            out += QLatin1String(" readonly=\"true\"");
        if (field.required)
            out += QLatin1String(" required=\"true\"");
        if (field.hidden)
            out += QLatin1String(" hidden=\"true\"");
        QString subtype = field.subtype;
        // A Memo with no subtype is still written with SUBTYPE="Text".
        if (field.type == FieldType::Memo && subtype.isEmpty())
            subtype = QStringLiteral("Text");
        if (!subtype.isEmpty())
            out += QLatin1String(" SUBTYPE=\"") + subtype + QLatin1Char('"');
        // DECIMALS is written only for exact types and WIDTH only when positive; readPacket takes
        // a missing one as 0.
        if (field.isExact())
            out += QLatin1String(" DECIMALS=\"") + QString::number(field.decimals) + QLatin1Char('"');
        if (field.width > 0)
            out += QLatin1String(" WIDTH=\"") + QString::number(field.width) + QLatin1Char('"');
        out += QLatin1String("/>");
    }
    out += QLatin1String("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (int row = 0; row < table.rowCount(); ++row) {
        out += QLatin1String("<ROW");
        for (int i = 0; i < table.fieldCount(); ++i) {
            const QVariant value = table.value(row, i);
            // An invalid QVariant stands for NULL; readPacket leaves an absent attribute invalid,
            // so NULL survives a round trip.
            if (!value.isValid())
                continue; // NULL: the attribute is left out
            out += QLatin1Char(' ') + table.fields()[i].name + QLatin1String("=\"");
            appendEscaped(out, formatValue(table.fields()[i], value));
            out += QLatin1Char('"');
        }
        out += QLatin1String("/>");
    }
    out += QLatin1String("</ROWDATA></DATAPACKET>");

    if (encoding == PacketEncoding::Utf8)
        return out.toUtf8();
    bool lossy = false;
    // The packet is encoded whole first, and only when some character does not fit is it rebuilt
    // character by character.
    QByteArray bytes = text::toWindows1252(out, &lossy);
    if (!lossy)
        return bytes;
    // Characters beyond the code page travel as character references.
    bytes.clear();
    for (qsizetype i = 0; i < out.size(); ++i) {
        // A surrogate pair is read as one code point and becomes a single reference, e.g. U+1F600
        // becomes "&#128512;" rather than two references; a lone high surrogate at the end is
        // taken as it stands.
        const char32_t code = QChar::isHighSurrogate(out[i].unicode()) && i + 1 < out.size()
                                  ? QChar::surrogateToUcs4(out[i], out[i + 1])
                                  : out[i].unicode();
        const qsizetype width = code > 0xFFFF ? 2 : 1;
        const QStringView piece = QStringView(out).mid(i, width);
        if (text::fitsWindows1252(piece))
            bytes += text::toWindows1252(piece);
        else
            bytes += "&#" + QByteArray::number(static_cast<uint>(code)) + ';';
        // Skips the low surrogate just consumed, so each pair is emitted once.
        i += width - 1;
    }
    return bytes;
}

dataset::Table readPacket(const QByteArray& bytes, const QString& source) {
    // The declaration says which variant this is; without an encoding the texts are 8-bit.
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = end < 0 ? QByteArray() : bytes.left(end);
    // A UTF-8 BOM or "UTF-8" anywhere in the declaration, in any letter case, selects UTF-8; the
    // BOM is removed before decoding.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF") ||
                      QString::fromLatin1(declaration).contains(QLatin1String("UTF-8"), Qt::CaseInsensitive);
    QString text = utf8 ? QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes)
                        : text::fromWindows1252(bytes);
    // Older writers closed an empty PARAMS element twice.
    static const QRegularExpression strayParams(QStringLiteral("(<PARAMS\\b[^>]*/>)\\s*</PARAMS>"));
    // Turns "<PARAMS/></PARAMS>" back into "<PARAMS/>" so the parser does not stop on the stray
    // end tag.
    text.replace(strayParams, QStringLiteral("\\1"));
    // The text is handed to pugixml re-encoded as UTF-8, so parse offsets refer to this rewritten
    // text rather than to the original bytes.
    const QByteArray utf8Text = text.toUtf8();

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(
        utf8Text.constData(), static_cast<size_t>(utf8Text.size()),
        pugi::parse_escapes | pugi::parse_cdata | pugi::parse_declaration, pugi::encoding_utf8);
    if (!parsed) {
        const QByteArray before = utf8Text.left(static_cast<qsizetype>(parsed.offset));
        // The line number counts the newlines before the failing byte offset, starting at 1.
        const qsizetype line = before.count('\n') + 1;
        throw PacketError(QStringLiteral("Pacote de dados inválido em %1: %2 (linha %3, posição %4)")
                              .arg(source, QString::fromUtf8(parsed.description()))
                              .arg(line)
                              .arg(parsed.offset));
    }
    const pugi::xml_node root = document.child("DATAPACKET");
    if (!root)
        throw PacketError(
            QStringLiteral("Pacote de dados inválido em %1: falta o elemento DATAPACKET").arg(source));
    const pugi::xml_node fieldsNode = root.child("METADATA").child("FIELDS");
    if (!fieldsNode)
        throw PacketError(
            QStringLiteral("Pacote de dados inválido em %1: falta o elemento METADATA/FIELDS").arg(source));

    QVector<Field> fields;
    for (const pugi::xml_node& node : fieldsNode.children("FIELD")) {
        Field field;
        field.name = attribute(node, "attrname");
        if (field.name.isEmpty())
            throw PacketError(QStringLiteral("Pacote de dados inválido em %1: elemento FIELD %2 sem attrname")
                                  .arg(source)
                                  .arg(fields.size() + 1));
        const QString word = attribute(node, "fieldtype");
        field.subtype = attribute(node, "SUBTYPE");
        // The type word and the SUBTYPE together select the field type; a word that is not
        // recognised stops the whole read.
        if (!dataset::fieldTypeFromWord(word, field.subtype, &field.type))
            throw PacketError(
                QStringLiteral("Pacote de dados inválido em %1: elemento FIELD \"%2\" tem o tipo "
                               "desconhecido \"%3\"")
                    .arg(source, field.name, word));
        // WIDTH and DECIMALS read as 0 when missing or not numeric, and the flags are set only by
        // the exact text "true".
        field.width = attribute(node, "WIDTH").toInt();
        field.decimals = attribute(node, "DECIMALS").toInt();
        field.readOnly = attribute(node, "readonly") == QLatin1String("true");
        field.required = attribute(node, "required") == QLatin1String("true");
        field.hidden = attribute(node, "hidden") == QLatin1String("true");
        fields.append(field);
    }

    dataset::Table table(fields);
    QHash<QString, int> byName;
    for (int i = 0; i < fields.size(); ++i) {
        byName.insert(fields[i].name, i);
        // Each field is stored under its own name and its upper-cased name, so an attribute
        // "valor" still finds a field named VALOR or Valor through the second lookup below.
        byName.insert(fields[i].name.toUpper(), i);
    }
    int rowNumber = 0;
    for (const pugi::xml_node& rowNode : root.child("ROWDATA").children("ROW")) {
        ++rowNumber;
        // Each slot starts as an invalid QVariant, so a column with no attribute in the row stays
        // NULL.
        QVector<QVariant> values(fields.size());
        for (const pugi::xml_attribute& attr : rowNode.attributes()) {
            const QString name = QString::fromUtf8(attr.name());
            int index = byName.value(name, -1);
            if (index < 0)
                index = byName.value(name.toUpper(), -1);
            if (index < 0)
                continue; // RowState and names of no declared column
            QVariant value;
            // A value that does not parse as its field's type stops the read; rowNumber counts
            // from 1 for the message.
            if (!parseValue(fields[index], QString::fromUtf8(attr.value()), &value)) {
                throw PacketError(
                    QStringLiteral("Pacote de dados inválido em %1: elemento ROW %2, atributo %3: valor "
                                   "\"%4\" não é do tipo %5")
                        .arg(source)
                        .arg(rowNumber)
                        .arg(name, QString::fromUtf8(attr.value()), dataset::typeWord(fields[index].type)));
            }
            values[index] = value;
        }
        table.appendOriginalRow(values);
    }
    return table;
}

void savePacketFile(const dataset::Table& table, const QString& path, PacketEncoding encoding) {
    // The bytes are produced in full before io::saveWholeFile writes them, so a packet that fails
    // to serialise never touches the file.
    io::saveWholeFile(path, writePacket(table, encoding));
}

dataset::Table loadPacketFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PacketError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    // The path is used as the source in every PacketError message that readPacket throws.
    return readPacket(file.readAll(), path);
}

} // namespace tcepi::store
