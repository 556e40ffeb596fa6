/*
 * Reads rows from the engine's output messages into QVariants and carries cursors from open to
 * close. describeColumns and describeLayout read a statement's metadata once; for each fetched
 * row, fetchRow fills a raw buffer and decodeColumn turns every column into a QString, Decimal,
 * integer, date, time, blob contents or an invalid QVariant for NULL. A ResultSet owns a
 * CursorState through its Impl; next fetches until the engine reports no more rows, then closes
 * the state, which ends the cursor, commits any transaction the cursor owns, and writes the trace
 * line. When a fetch fails on an over-long text, tooLongText queries the catalogue to name the
 * column, table and records responsible.
 */
#include "ResultSet.h"

#include "DbInternals.h"
#include "QueryTrace.h"
#include "text/Windows1252.h"

#include <QTime>
#include <cstring>

namespace tcepi::db {

namespace {

// Only these character sets are told apart; any other id is read as single-byte text.
constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUnicodeFss = 3;
constexpr unsigned CharsetUtf8 = 4;

// The most bytes one character can take, used to turn the engine's byte lengths into character
// counts: a UTF-8 CHAR(10) arrives as 40 bytes.
int bytesPerCharacter(unsigned charset) {
    switch (charset) {
    case CharsetUtf8:
        return 4;
    case CharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Only UTF-8 and UNICODE_FSS bytes are read as UTF-8; any other set, NONE included, goes through
// the Windows-1252 decoder.
QString decodeText(const char* bytes, int length, unsigned charset) {
    if (charset == CharsetUtf8 || charset == CharsetUnicodeFss)
        return QString::fromUtf8(bytes, length);
    // Texts without a character set hold the suite's 8-bit code page.
    return text::fromWindows1252(QByteArrayView(bytes, length));
}

// Takes the engine's own scale sign: a NUMERIC(15,2) column stored as SQL_INT64 has scale -2 and
// is a Decimal, while scale 0 makes it an Integer.
ColumnKind kindOf(unsigned type, int subType, int scale, unsigned charset) {
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
        // OCTETS text columns carry raw bytes, so they are reported as binary, the kind
        // decodeColumn matches by returning a QByteArray.
        return charset == CharsetOctets ? ColumnKind::BinaryBlob : ColumnKind::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? ColumnKind::Decimal : ColumnKind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnKind::Double;
    case SQL_TYPE_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
        return ColumnKind::Time;
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    case SQL_BOOLEAN:
        return ColumnKind::Boolean;
    case SQL_BLOB:
        return subType == 1 ? ColumnKind::TextBlob : ColumnKind::BinaryBlob;
    case SQL_NULL:
        return ColumnKind::Null;
    default:
        return ColumnKind::Text;
    }
}

// Reads the whole blob into memory, one segment of up to 32 KiB at a time, until the engine
// reports no data; any other result appends what it returned and asks again.
QByteArray readBlob(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                    Firebird::ITransaction* transaction, ISC_QUAD id) {
    QByteArray content;
    Firebird::IBlob* blob = attachment->openBlob(status, transaction, &id, 0, nullptr);
    char segment[32768];
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(status, sizeof segment, segment, &length);
        if (result == Firebird::IStatus::RESULT_NO_DATA)
            break;
        content.append(segment, static_cast<int>(length));
    }
    blob->close(status);
    return content;
}

// The bytes of the first `units` UTF-16 code units of UTF-8 text (or all of it when shorter).
int utf8PrefixLength(const char* bytes, int length, int units) {
    int seen = 0;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xC0) == 0x80)
            continue; // continues the character before
        if (seen >= units)
            return i;
        // A four-byte sequence is a character outside the basic plane: two units.
        seen += byte >= 0xF0 && byte <= 0xF4 ? 2 : 1;
    }
    return length;
}

QDate decodeDate(const FirebirdClient& client, ISC_DATE date) {
    unsigned year = 0, month = 0, day = 0;
    client.util()->decodeDate(date, &year, &month, &day);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// The engine gives fractions in ten-thousandths of a second; dividing by 10 turns them into the
// milliseconds QTime takes.
QTime decodeTime(const FirebirdClient& client, ISC_TIME time) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    client.util()->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    return QTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                 static_cast<int>(fractions / 10));
}

} // namespace

// The alias is preferred as the column name, with the underlying field name as fallback; field and
// relation stay empty for computed columns.
QVector<ColumnInfo> describeColumns(const FirebirdClient& client, Firebird::IMessageMetadata* metadata) {
    return engineCall(client, [&](Firebird::ThrowStatusWrapper* status) {
        QVector<ColumnInfo> columns;
        const unsigned count = metadata->getCount(status);
        columns.reserve(static_cast<int>(count));
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo column;
            column.name = QString::fromUtf8(metadata->getAlias(status, i));
            if (column.name.isEmpty())
                column.name = QString::fromUtf8(metadata->getField(status, i));
            column.field = QString::fromUtf8(metadata->getField(status, i));
            column.relation = QString::fromUtf8(metadata->getRelation(status, i));
            // Clearing bit 0 drops the engine's nullable flag, so the type compares equal to the
            // SQL_ constants.
            const unsigned type = metadata->getType(status, i) & ~1u;
            const unsigned charset = metadata->getCharSet(status, i);
            // ColumnInfo holds the count of decimals (2 for NUMERIC(15,2)), while kindOf gets the
            // engine's negative scale back.
            column.scale = -metadata->getScale(status, i);
            column.kind = kindOf(type, metadata->getSubType(status, i), -column.scale, charset);
            column.nullable = metadata->isNullable(status, i);
            const auto length = static_cast<int>(metadata->getLength(status, i));
            if (type == SQL_TEXT || type == SQL_VARYING)
                column.length = length / bytesPerCharacter(charset);
            else
                column.length = length;
            columns.append(column);
        }
        return columns;
    });
}

// Unlike describeColumns, this keeps the engine's sign for the scale and byte lengths, which are
// what decodeColumn reads.
QVector<ColumnLayout> describeLayout(const FirebirdClient& client, Firebird::IMessageMetadata* metadata) {
    return engineCall(client, [&](Firebird::ThrowStatusWrapper* status) {
        QVector<ColumnLayout> layout;
        const unsigned count = metadata->getCount(status);
        layout.reserve(static_cast<int>(count));
        for (unsigned i = 0; i < count; ++i) {
            ColumnLayout column;
            column.offset = metadata->getOffset(status, i);
            column.nullOffset = metadata->getNullOffset(status, i);
            column.type = metadata->getType(status, i) & ~1u;
            column.charset = metadata->getCharSet(status, i);
            column.length = metadata->getLength(status, i);
            column.scale = metadata->getScale(status, i);
            column.subType = metadata->getSubType(status, i);
            layout.append(column);
        }
        return layout;
    });
}

QVariant decodeColumn(const FirebirdClient& client, Firebird::ThrowStatusWrapper* status,
                      Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                      const ColumnLayout& column, const unsigned char* buffer) {
    // A nonzero 16-bit null indicator means SQL NULL, returned as an invalid QVariant whatever the
    // type.
    const auto* nullFlag = reinterpret_cast<const short*>(buffer + column.nullOffset);
    if (*nullFlag)
        return {};
    const unsigned char* data = buffer + column.offset;
    const int scale = column.scale;
    const unsigned charset = column.charset;
    switch (column.type) {
    case SQL_TEXT: {
        const auto length = static_cast<int>(column.length);
        if (charset == CharsetOctets)
            return QByteArray(reinterpret_cast<const char*>(data), length);
        const auto* bytes = reinterpret_cast<const char*>(data);
        const int width = bytesPerCharacter(charset);
        // A single-byte CHAR is decoded whole, trailing blanks included.
        if (width == 1)
            return decodeText(bytes, length, charset);
        // A CHAR arrives padded with blanks to its width in bytes, as many bytes as its longest
        // characters would take; it keeps its declared width in characters, so only the bytes of
        // those characters are decoded.
        const int characters = length / width;
        const int used = utf8PrefixLength(bytes, length, characters);
        QString text = decodeText(bytes, used, charset);
        // Fewer characters than declared while bytes remain means the bytes were not valid UTF-8,
        // so the whole field is decoded instead.
        if (text.size() < characters && used < length)
            text = decodeText(bytes, length, charset); // malformed text: decoded as it comes
        // Cutting back to the declared width drops the extra padding a whole-field decode brings
        // in.
        if (text.size() > characters)
            text.truncate(characters);
        return text;
    }
    case SQL_VARYING: {
        unsigned short length = 0;
        // A VARCHAR starts with a 16-bit byte count; memcpy avoids reading it from an unaligned
        // address.
        std::memcpy(&length, data, sizeof length);
        const char* bytes = reinterpret_cast<const char*>(data + sizeof length);
        if (charset == CharsetOctets)
            return QByteArray(bytes, length);
        return decodeText(bytes, length, charset);
    }
    case SQL_SHORT: {
        qint16 value = 0;
        std::memcpy(&value, data, sizeof value);
        // A negative scale turns the stored integer into a Decimal: 12345 at scale -2 becomes
        // 123.45. Otherwise the value is returned as qlonglong.
        return scale < 0 ? QVariant::fromValue(Decimal(value, -scale)) : QVariant(qlonglong(value));
    }
    case SQL_LONG: {
        qint32 value = 0;
        std::memcpy(&value, data, sizeof value);
        return scale < 0 ? QVariant::fromValue(Decimal(value, -scale)) : QVariant(qlonglong(value));
    }
    case SQL_INT64: {
        qint64 value = 0;
        std::memcpy(&value, data, sizeof value);
        return scale < 0 ? QVariant::fromValue(Decimal(value, -scale)) : QVariant(qlonglong(value));
    }
    case SQL_FLOAT: {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        return double(value);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE value;
        std::memcpy(&value, data, sizeof value);
        return decodeDate(client, value);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME value;
        std::memcpy(&value, data, sizeof value);
        return decodeTime(client, value);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP value;
        std::memcpy(&value, data, sizeof value);
        return QDateTime(decodeDate(client, value.timestamp_date), decodeTime(client, value.timestamp_time));
    }
    case SQL_BOOLEAN:
        // A one-byte boolean: any nonzero byte is true.
        return *data != 0;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        // The blob is read in the cursor's transaction, while the row is fetched; subtype 1 text
        // is decoded with the column's character set, and other subtypes stay as raw bytes.
        const QByteArray bytes = readBlob(status, attachment, transaction, id);
        if (column.subType != 1)
            return bytes;
        return decodeText(bytes.constData(), static_cast<int>(bytes.size()), charset);
    }
    case SQL_NULL:
    default:
        return {};
    }
}

bool operator==(const ColumnName& a, const ColumnName& b) {
    return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
}

// Must agree with operator== above: names that compare equal ignoring case must hash alike.
// Hashing combines folded units as hash * 31 + unit, then mixes in the seed.
size_t qHash(const ColumnName& name, size_t seed) noexcept {
    // Folds each code unit as the case-insensitive comparison does (a low surrogate together with
    // the high one before it), so that names it finds equal hash alike.
    size_t hash = 0;
    char16_t last = 0;
    for (const QChar c : name.text) {
        const char16_t unit = c.unicode();
        char32_t folded = unit;
        // ASCII is folded by hand; other units go through Unicode case folding of their code
        // point.
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z')
                folded = unit + (u'a' - u'A');
        } else {
            char32_t codePoint = unit;
            if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
                codePoint = QChar::surrogateToUcs4(last, unit);
            folded = QChar::toCaseFolded(codePoint);
            // A code point that folds to one outside the basic plane contributes only its low
            // surrogate, since this hashes per UTF-16 unit.
            if (QChar::requiresSurrogates(folded))
                folded = QChar::lowSurrogate(folded);
        }
        last = unit;
        hash = hash * 31 + folded;
    }
    return ::qHash(hash, seed);
}

// Duplicate names keep their first position, because add ignores a name already present: in SELECT
// A.ID, B.ID, "ID" finds index 0.
ColumnPositions::ColumnPositions(const QVector<ColumnInfo>& columns) {
    m_positions.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        add(columns[i].name, i);
}

void ColumnPositions::add(const QString& name, int position) {
    const ColumnName key{name};
    if (!m_positions.contains(key))
        m_positions.insert(key, position);
}

CursorState::~CursorState() {
    close();
}

// Can be called more than once: after the first call the handle is null and this returns at once.
// The trace line is written only by that first call.
void CursorState::close() {
    if (!handle)
        return;
    if (queryTraceEnabled() && openedAt.isValid())
        traceClosedCursor(sql, openedAt.nsecsElapsed(), rowsFetched);
    FirebirdClient* client = handle->client;
    if (cursor) {
        try {
            // When the attachment is already gone, the cursor is only released, with no call to
            // the engine; a failing close also falls back to release.
            if (handle->attachment)
                cursor->close(status.cleared());
            else
                cursor->release();
        } catch (const Firebird::FbException&) {
            cursor->release();
        }
        cursor = nullptr;
    }
    // The cursor is closed before its transaction ends, since it reads in that transaction.
    if (ownsTransaction && transaction) {
        // A cursor only reads; ending its transaction by commit frees the snapshot.
        if (handle->attachment)
            endTransactionQuietly(*client, transaction, true);
        else
            transaction->release();
    }
    transaction = nullptr;
    // Taking itself out of openCursors keeps the handle from closing this cursor again when the
    // attachment goes away.
    handle->openCursors.remove(this);
    handle.reset();
    // The statement is released last, after its cursor is closed.
    statement.reset();
}

ResultSet::ResultSet() = default;
ResultSet::ResultSet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
ResultSet::~ResultSet() = default;
ResultSet::ResultSet(ResultSet&&) noexcept = default;
ResultSet& ResultSet::operator=(ResultSet&&) noexcept = default;

namespace {

// The longest text a connection in UTF-8 reads: 32,764 bytes of up to four bytes a character.
constexpr int LongestText = 8191;

// The rows of a query of the database's own catalogue or of a key, each column as text (at most
// `limit` rows), read in the transaction given.
QList<QStringList> textRows(AttachmentHandle& handle, Firebird::ITransaction* transaction, const QString& sql,
                            int limit) {
    FirebirdClient& client = *handle.client;
    return engineCall(client, [&](Firebird::ThrowStatusWrapper* status) {
        QList<QStringList> rows;
        const QByteArray text = sql.toUtf8();
        Firebird::IStatement* statement =
            handle.attachment->prepare(status, transaction, static_cast<unsigned>(text.size()),
                                       text.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* metadata = statement->getOutputMetadata(status);
        const QVector<ColumnLayout> layout = describeLayout(client, metadata);
        QByteArray buffer(static_cast<int>(metadata->getMessageLength(status)), '\0');
        Firebird::IResultSet* cursor =
            statement->openCursor(status, transaction, nullptr, nullptr, metadata, 0);
        // The limit is checked before fetching, so no extra row is read once the limit is reached.
        while (rows.size() < limit &&
               cursor->fetchNext(status, buffer.data()) == Firebird::IStatus::RESULT_OK) {
            QStringList row;
            for (const ColumnLayout& column : layout)
                row.append(decodeColumn(client, status, handle.attachment, transaction, column,
                                        reinterpret_cast<const unsigned char*>(buffer.constData()))
                               .toString()
                               .trimmed());
            rows.append(row);
        }
        cursor->close(status);
        metadata->release();
        statement->free(status);
        return rows;
    });
}

// Doubling the embedded quote keeps a relation or field name a single quoted identifier: a"b
// becomes "a""b".
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Doubling the embedded apostrophe keeps the name a single string literal in the catalogue query.
QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// A text longer than a UTF-8 connection reads (a column the suite's client widened) fails the
// fetch with the engine's "string right truncation": the user must learn which table, column
// and record hold it, to shorten it.
DbError tooLongText(CursorState& state, const DbError& error) {
    if (!error.message().contains(QLatin1String("string right truncation")) || !state.output)
        return error;
    for (const ColumnInfo& column : state.output->columns) {
        if (column.kind != ColumnKind::Text || column.length != LongestText || column.relation.isEmpty() ||
            column.field.isEmpty())
            continue;
        try {
            // One FROM ... WHERE fragment serves both the count and the sample of records, so both
            // see the same rows.
            const QString tooLong = QStringLiteral(" FROM %1 WHERE CHAR_LENGTH(%2) > %3")
                                        .arg(quoted(column.relation), quoted(column.field))
                                        .arg(LongestText);
            const int count =
                textRows(*state.handle, state.transaction, QStringLiteral("SELECT COUNT(*)") + tooLong, 1)
                    .value(0)
                    .value(0)
                    .toInt();
            // A column with no over-long rows is not the culprit; the search moves on to the next
            // candidate.
            if (count == 0)
                continue;
            QStringList keyColumns;
            // Reads up to 16 primary-key columns in key order; a table without a primary key
            // leaves the list empty, and the message then names no records.
            for (const QStringList& key :
                 textRows(*state.handle, state.transaction,
                          QStringLiteral(
                              "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C INNER JOIN "
                              "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
                              "C.RDB$RELATION_NAME = %1 AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY "
                              "S.RDB$FIELD_POSITION")
                              .arg(literal(column.relation)),
                          16))
                keyColumns.append(key.value(0));
            QString where;
            if (!keyColumns.isEmpty()) {
                QStringList selected;
                for (const QString& key : std::as_const(keyColumns))
                    selected.append(QStringLiteral("CAST(%1 AS VARCHAR(60))").arg(quoted(key)));
                QStringList records;
                for (const QStringList& values : textRows(*state.handle, state.transaction,
                                                          QStringLiteral("SELECT FIRST 5 ") +
                                                              selected.join(QStringLiteral(", ")) + tooLong,
                                                          5)) {
                    QStringList pairs;
                    for (int i = 0; i < keyColumns.size(); ++i)
                        pairs.append(keyColumns[i] + QStringLiteral(" = ") + values.value(i));
                    records.append(pairs.join(QStringLiteral(", ")));
                }
                where = QStringLiteral(", no(s) registro(s) ") + records.join(QStringLiteral("; "));
            }
            return DbError(
                QStringLiteral("A coluna %1 da tabela %2 tem um texto de mais de %3 caracteres, mais "
                               "do que o programa consegue ler%4 (%5 registro(s) ao todo). Encurte "
                               "esse texto no cadastro do sistema e repita a operação.")
                    .arg(column.field, column.relation, QString::number(LongestText), where)
                    .arg(count),
                error.engineCode());
        } catch (const DbError&) {
            // The catalogue could not tell: the engine's own message says what it can.
        }
    }
    return error;
}

} // namespace

bool ResultSet::next() {
    // A default-constructed ResultSet, or one already closed, reports no more rows instead of
    // throwing.
    if (!d || !d->state || !d->state->cursor)
        return false;
    CursorState& state = *d->state;
    state.handle->requireOpen();
    const auto fetchNext = [&] {
        try {
            return fetchRow(state);
        } catch (const DbError& error) {
            throw tooLongText(state, error);
        }
    };
    // At the end of the rows the cursor is closed at once, so its transaction ends and its trace
    // line is written, while the columns stay readable.
    const bool fetched = fetchNext();
    if (!fetched)
        close();
    return fetched;
}

bool ResultSet::fetchRow(CursorState& state) {
    FirebirdClient& client = *state.handle->client;
    // Uses the cursor's own status, cleared by engineCall before each fetch, rather than
    // allocating one per row.
    return engineCall(client, state.status, [&](Firebird::ThrowStatusWrapper* status) {
        const int result = state.cursor->fetchNext(status, state.buffer.data());
        if (result != Firebird::IStatus::RESULT_OK)
            return false;
        ++state.rowsFetched;
        const auto* buffer = reinterpret_cast<const unsigned char*>(state.buffer.constData());
        const QVector<ColumnLayout>& layout = state.output->layout;
        const qsizetype count = layout.size();
        // The row vector is resized only when its size differs from the column count, so later
        // fetches overwrite cells in place.
        if (state.row.size() != count)
            state.row.resize(count);
        QVariant* cells = state.row.data();
        for (qsizetype i = 0; i < count; ++i)
            cells[i] =
                decodeColumn(client, status, state.handle->attachment, state.transaction, layout[i], buffer);
        return true;
    });
}

// After this value(i) throws, since the row is empty, while columns() still answers from the
// shared output shape.
void ResultSet::close() {
    if (d && d->state) {
        // The column list stays readable after the end of the rows.
        d->state->close();
        d->state->row.clear();
    }
}

const QVector<ColumnInfo>& ResultSet::columns() const {
    // Function-local empty statics let these accessors return a reference even when there is no
    // state or no output shape.
    static const QVector<ColumnInfo> none;
    return d && d->state && d->state->output ? d->state->output->columns : none;
}

const ColumnPositions& ResultSet::columnPositions() const {
    static const ColumnPositions none;
    return d && d->state && d->state->output ? d->state->output->positions : none;
}

int ResultSet::columnCount() const {
    return static_cast<int>(columns().size());
}

int ResultSet::indexOf(const QString& name) const {
    return columnPositions().indexOf(name);
}

const QVariant& ResultSet::value(int index) const {
    // Before the first next and after the last, the row is empty, so every index is out of range
    // and throws.
    if (!d || !d->state || index < 0 || index >= d->state->row.size())
        throw DbError(QStringLiteral("Coluna %1 inexistente ou cursor sem linha corrente").arg(index));
    return d->state->row[index];
}

const QVariant& ResultSet::value(const QString& name) const {
    const int index = indexOf(name);
    if (index < 0)
        throw DbError(QStringLiteral("Coluna %1 não encontrada no resultado da consulta").arg(name));
    return value(index);
}

const QVector<QVariant>& ResultSet::currentRow() const {
    if (!d || !d->state)
        throw DbError(QStringLiteral("Cursor sem linha corrente"));
    return d->state->row;
}

// Hands the cells to the caller without copying them; the next fetch resizes whatever vector was
// swapped in.
void ResultSet::swapCurrentRow(QVector<QVariant>& row) {
    if (!d || !d->state)
        throw DbError(QStringLiteral("Cursor sem linha corrente"));
    d->state->row.swap(row);
}

QString ResultSet::text(const QString& name) const {
    return variantToText(value(name));
}

QString ResultSet::text(int index) const {
    return variantToText(value(index));
}

// NULL gives 0. A Decimal is rounded half away from zero, so 2.5 gives 3; other values must
// convert to qint64 or the call throws.
qint64 ResultSet::integer(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid())
        return 0;
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().rounded(0).units();
    bool ok = false;
    const qint64 number = v.toLongLong(&ok);
    if (!ok)
        throw DbError(
            QStringLiteral("A coluna %1 não contém um número inteiro: %2").arg(name, variantToText(v)));
    return number;
}

Decimal ResultSet::decimal(const QString& name) const {
    return variantToDecimal(value(name));
}

QDate ResultSet::date(const QString& name) const {
    const QVariant& v = value(name);
    // A TIMESTAMP column read as a date keeps only its date part.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QVector<QVector<QVariant>> ResultSet::fetchAll() {
    QVector<QVector<QVariant>> rows;
    // Each row is copied out, and the last call to next closes the cursor.
    while (next())
        rows.append(d->state->row);
    return rows;
}

// Dates are written day.month.year with points; doubles use 17 significant digits, enough to read
// back the same double; bytes are taken as UTF-8; a Decimal is written exactly.
QString variantToText(const QVariant& value) {
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>().toString();
        return value.toString();
    }
}

// NULL and blank text give zero; text must parse as a decimal, or fromString throws
// std::invalid_argument.
Decimal variantToDecimal(const QVariant& value) {
    if (!value.isValid())
        return Decimal();
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal::fromInteger(value.toLongLong());
    case QMetaType::Double:
        // Only double columns of the suite's own SQL reach here; their cents are what the
        // engine rounded, so the shortest text of the number is the intended amount.
        return Decimal::fromDouble(value.toDouble(), 4).normalized();
    default: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return Decimal();
        return Decimal::fromString(text);
    }
    }
}

} // namespace tcepi::db
