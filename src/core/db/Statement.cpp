/*
 * Prepares a SQL statement once and runs it many times through the Firebird client interface, with
 * values bound by position or by :name. translateNamedParameters turns each :name into a ? and
 * records the names, and the constructor prepares the rewritten text. bind and bindAll store
 * values in Impl::values. execute, executeReturning and open each call prepareInput, which writes
 * the values into an input message that is rebuilt only when a value no longer fits its slot.
 * describeOutput reads the output shape once and shares it. A cursor's state holds the shared
 * Impl, so the prepared statement stays alive while its rows are read.
 */
#include "Statement.h"

#include "DbInternals.h"
#include "Transaction.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstring>

namespace tcepi::db {

namespace {

// Character set numbers passed to the metadata builder: raw bytes for a QByteArray, UTF-8 for a
// QString.
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUtf8 = 4;
// The longest VARCHAR the engine takes, in bytes.
constexpr unsigned MaxVaryingLength = 32765;

// After a colon, a letter or underscore starts a name, and later characters may add digits and $.
// So ":1" and "::" stay in the SQL as written.
bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// How one parameter travels in the input message. A message built for some values serves the
// next ones as long as each has the same type (and a text fits in its room), so a statement run
// row after row builds it once.
struct ParameterSlot {
    // Starts true, so a place that got no value before the first build (only NULLs so far) keeps
    // the statement's own type.
    bool declared = true; // the statement's own type: a NULL seen first, or a text for a blob
    unsigned type = 0;    // without the nullable bit
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0; // for a text, the bytes it has room for
    unsigned offset = 0;
    unsigned nullOffset = 0;

    // Declared slots match only other declared slots. Typed slots match when type, scale and
    // character set all agree.
    bool sameKind(const ParameterSlot& other) const {
        if (declared || other.declared)
            return declared == other.declared;
        return type == other.type && scale == other.scale && charset == other.charset;
    }
    // A text slot also needs room. One built with length 64 takes a 40-byte text but not a 70-byte
    // one, which forces a new message.
    bool takes(const ParameterSlot& wanted) const {
        return sameKind(wanted) && (declared || type != SQL_VARYING || length >= wanted.length);
    }
};

// The value of a QVariant known to hold that type, without the copy that toString() makes.
template <typename T> const T& held(const QVariant& value) {
    // Precondition: the variant holds exactly T; no conversion is made.
    return *static_cast<const T*>(value.constData());
}

// UTF-8 bytes of a text; `plain` tells whether it is free of surrogates, so that writeUtf8 may
// encode it.
unsigned utf8Length(QStringView text, bool& plain) {
    // Counts bytes per UTF-16 unit: 1 below 0x80, 2 below 0x800, 3 above. So "ação" counts 1+2+2+1
    // = 6. A surrogate is counted as 3 and clears plain.
    unsigned length = 0;
    plain = true;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else {
            if (QChar::isSurrogate(unit))
                plain = false;
            length += 3;
        }
    }
    return length;
}

// Encodes a text free of surrogates straight into the message, where QString::toUtf8() would
// allocate an array for each value of each row; returns the bytes written.
unsigned writeUtf8(QStringView text, unsigned char* out) {
    // Precondition: the text is plain, and out has room for utf8Length bytes.
    unsigned char* const start = out;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *out++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        }
    }
    return static_cast<unsigned>(out - start);
}

// Room for texts in a message built again: more than this one needs, so that a somewhat longer
// text after it still fits.
unsigned textRoom(unsigned needed, unsigned before) {
    // With needed 10 and no earlier room, max(64, 20) gives 64. With needed 100 after a room of
    // 64, it gives 200. With needed 20000, the cap gives 32765. The result is never below needed
    // or the earlier room.
    const unsigned generous = qMin(MaxVaryingLength, qMax(64u, 2 * needed));
    return qMax(qMax(needed, before), generous);
}

// How a bound value travels, given the type the statement declares for its place.
ParameterSlot slotFor(const QVariant& value, unsigned declaredType, unsigned position) {
    // Starts typed. Only a text or byte array bound to a BLOB place becomes declared, so the
    // engine's own blob type takes it.
    ParameterSlot slot;
    slot.declared = false;
    const bool toBlob = declaredType == SQL_BLOB;
    switch (value.typeId()) {
    case QMetaType::QString: {
        if (toBlob) {
            slot.declared = true;
            break;
        }
        bool plain = true;
        slot.type = SQL_VARYING;
        slot.charset = CharsetUtf8;
        // An empty text still gets one byte of room.
        slot.length = qMax(1u, utf8Length(held<QString>(value), plain));
        break;
    }
    case QMetaType::QByteArray:
        if (toBlob) {
            slot.declared = true;
            break;
        }
        slot.type = SQL_VARYING;
        slot.charset = CharsetOctets;
        slot.length = static_cast<unsigned>(qMax<qsizetype>(1, held<QByteArray>(value).size()));
        break;
    case QMetaType::Bool:
        slot.type = SQL_BOOLEAN;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        slot.type = SQL_INT64;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        slot.type = SQL_DOUBLE;
        break;
    case QMetaType::QDate:
        slot.type = SQL_TYPE_DATE;
        break;
    case QMetaType::QTime:
        slot.type = SQL_TYPE_TIME;
        break;
    case QMetaType::QDateTime:
        slot.type = SQL_TIMESTAMP;
        break;
    default:
        // A Decimal travels as a 64-bit integer with a negative scale: scale 2 gives message scale
        // -2, and writeValue stores its units().
        if (value.typeId() == qMetaTypeId<Decimal>()) {
            slot.type = SQL_INT64;
            slot.scale = -value.value<Decimal>().scale();
            break;
        }
        // Any other type fails here, naming the type and the position counted from 1.
        throw DbError(QStringLiteral("Tipo de parâmetro não suportado (%1) na posição %2")
                          .arg(QString::fromLatin1(value.typeName()))
                          .arg(position + 1));
    }
    return slot;
}

// Gives a parameter of the builder the slot's type; a declared slot keeps the statement's.
void describeSlot(Firebird::ThrowStatusWrapper* status, Firebird::IMetadataBuilder* builder, unsigned index,
                  const ParameterSlot& slot) {
    // Returning leaves the builder with what the statement's input metadata declared for that
    // place.
    if (slot.declared)
        return;
    builder->setType(status, index, slot.type);
    switch (slot.type) {
    case SQL_VARYING:
        builder->setSubType(status, index, 0);
        builder->setScale(status, index, 0);
        builder->setCharSet(status, index, slot.charset);
        builder->setLength(status, index, slot.length);
        // Returns before the final setScale, because a text's scale is set to 0 just above.
        return;
    case SQL_BOOLEAN:
        // Byte sizes: 1 for a boolean, 4 for a date or time, and 8 for the 64-bit integer, the
        // double and the timestamp.
        builder->setLength(status, index, 1);
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        builder->setLength(status, index, 4);
        break;
    default: // SQL_INT64, SQL_DOUBLE, SQL_TIMESTAMP
        builder->setLength(status, index, 8);
        break;
    }
    builder->setScale(status, index, slot.scale);
}

} // namespace

ParameterizedSql translateNamedParameters(const QString& sql) {
    ParameterizedSql result;
    result.sql.reserve(sql.size());
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = sql[i];
        // Quoted texts and names are copied whole, with doubled quotes as escapes, so a ? or :x
        // inside them is not a parameter.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < size) {
                if (sql[j] == c) {
                    if (j + 1 < size && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype stop = j < size ? j + 1 : size;
            result.sql.append(QStringView(sql).mid(i, stop - i));
            i = stop;
            continue;
        }
        // Comments are copied unchanged for the same reason; an unclosed block comment runs to the
        // end.
        if (c == u'-' && i + 1 < size && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? size : end;
            result.sql.append(QStringView(sql).mid(i, stop - i));
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < size && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            result.sql.append(QStringView(sql).mid(i, stop - i));
            i = stop;
            continue;
        }
        // A positional ? records an empty name; bindAll fills such places in order.
        if (c == u'?') {
            result.names.append(QString());
            result.sql.append(c);
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < size && isIdentifierStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < size && isIdentifierPart(sql[j]))
                ++j;
            // Names are upper-cased. So "a = :Id OR c = :id OR b = ?" becomes "a = ? OR c = ? OR b
            // = ?", with the names ID, ID and an empty one.
            result.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            result.sql.append(u'?');
            i = j;
            continue;
        }
        result.sql.append(c);
        ++i;
    }
    return result;
}

struct Statement::Impl {
    explicit Impl(std::shared_ptr<AttachmentHandle> attachment)
        : handle(std::move(attachment)), status(*handle->client) {}

    // Shared with the connection, so the attachment and client stay reachable while any Statement
    // or cursor holds this Impl.
    std::shared_ptr<AttachmentHandle> handle;
    // For the statement's own calls, every execution included.
    FirebirdClient::Status status;
    QString originalSql;
    ParameterizedSql parameterized;
    Firebird::IStatement* statement = nullptr;
    QVector<QVariant> values;

    // The input as the statement declares it, read at the first execution.
    Firebird::IMessageMetadata* declaredInput = nullptr;
    QVector<unsigned> declaredTypes;
    // The input message for the kinds of values bound lately, kept while the next values fit it.
    Firebird::IMessageMetadata* input = nullptr;
    QVector<ParameterSlot> slots;
    // Zero-filled at each build to the built message's length. Each run writes the values into it
    // in place.
    QByteArray inputBuffer;

    Firebird::IMessageMetadata* output = nullptr;
    // Built once by describeOutput; every cursor opened from this statement holds the same shared
    // object.
    std::shared_ptr<const OutputShape> outputShape;
    // Where execute() lets the engine put the output it does not return.
    QByteArray outputBuffer;

    ~Impl() {
        // Each metadata interface is released. The statement is freed on the engine while the
        // attachment is open; otherwise, or when free throws, it is only released.
        for (Firebird::IMessageMetadata* metadata : {declaredInput, input, output}) {
            if (metadata)
                metadata->release();
        }
        if (statement) {
            if (handle->attachment) {
                try {
                    statement->free(status.cleared());
                    // Returns so that release() runs only when free was not called or threw.
                    return;
                } catch (const Firebird::FbException&) {
                }
            }
            statement->release();
        }
    }

    FirebirdClient& client() const { return *handle->client; }

    const std::shared_ptr<const OutputShape>& describeOutput(Firebird::ThrowStatusWrapper* status) {
        // After the first call, the shape returns without asking the engine.
        if (outputShape)
            return outputShape;
        if (!output)
            output = statement->getOutputMetadata(status);
        auto shape = std::make_shared<OutputShape>();
        shape->messageLength = output->getMessageLength(status);
        shape->columns = describeColumns(client(), output);
        shape->layout = describeLayout(client(), output);
        // Built here once, so every row read through a cursor shares one name index.
        shape->positions = ColumnPositions(shape->columns);
        outputShape = std::move(shape);
        return outputShape;
    }

    // The input message with the bound values (blobs are created in the given transaction), or
    // null when the statement has no parameters.
    unsigned char* prepareInput(Firebird::ThrowStatusWrapper* status, Firebird::ITransaction* transaction) {
        // The declared input is read at the first execution only. A count of 0 means no input
        // message is passed at all.
        if (!declaredInput)
            readDeclaredInput(status);
        const qsizetype count = declaredTypes.size();
        if (count == 0)
            return nullptr;
        // Every non-NULL value must fit its current slot. One that does not, or having no message
        // yet, rebuilds the whole message before all values are written.
        bool fits = input != nullptr;
        for (qsizetype i = 0; fits && i < count; ++i) {
            const QVariant& value = valueAt(i);
            // A NULL travels in any type: only its flag is read.
            if (value.isValid())
                fits = slots[i].takes(slotFor(value, declaredTypes[i], static_cast<unsigned>(i)));
        }
        if (!fits)
            buildInput(status);
        auto* base = reinterpret_cast<unsigned char*>(inputBuffer.data());
        for (qsizetype i = 0; i < count; ++i)
            writeValue(status, transaction, slots[i], valueAt(i), base);
        return base;
    }

    void readDeclaredInput(Firebird::ThrowStatusWrapper* status) {
        Firebird::IMessageMetadata* declared = statement->getInputMetadata(status);
        try {
            const unsigned count = declared->getCount(status);
            QVector<unsigned> types(count);
            for (unsigned i = 0; i < count; ++i)
                types[i] = declared->getType(status, i) & ~1u;
            declaredTypes = std::move(types);
        } catch (...) {
            // Released on failure. declaredInput is set only after every type was read, so a later
            // call reads it again.
            declared->release();
            throw;
        }
        declaredInput = declared;
    }

    const QVariant& valueAt(qsizetype index) const {
        static const QVariant null;
        // A position past the stored values reads as NULL.
        return index < values.size() ? values[index] : null;
    }

    // A message whose slots take the bound values; a NULL keeps the slot it had, so that values
    // and NULLs taking turns do not make the message over and over.
    void buildInput(Firebird::ThrowStatusWrapper* status) {
        const qsizetype count = declaredTypes.size();
        // Starting from the current slots lets a NULL keep its place's earlier slot. New places
        // get the default, declared slot.
        QVector<ParameterSlot> wanted = slots;
        wanted.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QVariant& value = valueAt(i);
            if (!value.isValid())
                continue;
            ParameterSlot slot = slotFor(value, declaredTypes[i], static_cast<unsigned>(i));
            if (slot.type == SQL_VARYING) {
                const ParameterSlot& before = wanted[i];
                // The earlier room counts only for a slot of the same type, scale and character
                // set, so a text that replaces a byte array starts afresh.
                slot.length = textRoom(slot.length, before.sameKind(slot) ? before.length : 0);
            }
            wanted[i] = slot;
        }
        Firebird::IMetadataBuilder* builder = declaredInput->getBuilder(status);
        Firebird::IMessageMetadata* built = nullptr;
        try {
            for (qsizetype i = 0; i < count; ++i)
                describeSlot(status, builder, static_cast<unsigned>(i), wanted[i]);
            built = builder->getMetadata(status);
            for (qsizetype i = 0; i < count; ++i) {
                const auto index = static_cast<unsigned>(i);
                // Read back from the built metadata: a declared slot learns the statement's type
                // here, and every slot learns where its data and its NULL flag sit.
                wanted[i].type = built->getType(status, index) & ~1u;
                wanted[i].offset = built->getOffset(status, index);
                wanted[i].nullOffset = built->getNullOffset(status, index);
            }
            inputBuffer = QByteArray(static_cast<int>(built->getMessageLength(status)), '\0');
        } catch (...) {
            if (built)
                built->release();
            builder->release();
            throw;
        }
        builder->release();
        // The old message is released only after the new one is complete.
        if (input)
            input->release();
        input = built;
        slots = std::move(wanted);
    }

    void writeValue(Firebird::ThrowStatusWrapper* status, Firebird::ITransaction* transaction,
                    const ParameterSlot& slot, const QVariant& value, unsigned char* base) {
        auto* nullFlag = reinterpret_cast<short*>(base + slot.nullOffset);
        unsigned char* data = base + slot.offset;
        // -1 in the NULL flag marks SQL NULL, and the data bytes are left as they were. 0 marks a
        // value.
        if (!value.isValid()) {
            *nullFlag = -1;
            return;
        }
        *nullFlag = 0;
        switch (slot.type) {
        case SQL_VARYING: {
            unsigned length = 0;
            // A VARYING value is a 2-byte length prefix followed by the bytes at data + 2.
            unsigned char* text = data + sizeof(unsigned short);
            if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray& bytes = held<QByteArray>(value);
                length = static_cast<unsigned>(bytes.size());
                std::memcpy(text, bytes.constData(), length);
            } else {
                const QString& string = held<QString>(value);
                bool plain = true;
                length = utf8Length(string, plain);
                if (plain) {
                    writeUtf8(string, text);
                } else {
                    // Surrogates, paired or not, are left to Qt's own encoder.
                    const QByteArray bytes = string.toUtf8();
                    length = static_cast<unsigned>(bytes.size());
                    std::memcpy(text, bytes.constData(), length);
                }
            }
            const auto prefix = static_cast<unsigned short>(length);
            std::memcpy(data, &prefix, sizeof prefix);
            break;
        }
        case SQL_BLOB: {
            const QByteArray bytes =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            ISC_QUAD id;
            Firebird::IBlob* blob = handle->attachment->createBlob(status, transaction, &id, 0, nullptr);
            // Written in segments of at most 32768 bytes, so 70000 bytes go as 32768, 32768 and
            // 4464. An empty value writes no segment.
            for (qsizetype offset = 0; offset < bytes.size(); offset += 32768) {
                const auto part = static_cast<unsigned>(qMin<qsizetype>(32768, bytes.size() - offset));
                blob->putSegment(status, part, bytes.constData() + offset);
            }
            blob->close(status);
            // The message carries only the blob's id; the blob is created in the transaction the
            // statement runs in.
            std::memcpy(data, &id, sizeof id);
            break;
        }
        case SQL_BOOLEAN:
            *data = value.toBool() ? 1 : 0;
            break;
        case SQL_INT64: {
            const qint64 units =
                value.typeId() == qMetaTypeId<Decimal>() ? held<Decimal>(value).units() : value.toLongLong();
            std::memcpy(data, &units, sizeof units);
            break;
        }
        case SQL_DOUBLE: {
            const double number = value.toDouble();
            std::memcpy(data, &number, sizeof number);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate date = value.toDate();
            const ISC_DATE encoded = client().util()->encodeDate(static_cast<unsigned>(date.year()),
                                                                 static_cast<unsigned>(date.month()),
                                                                 static_cast<unsigned>(date.day()));
            std::memcpy(data, &encoded, sizeof encoded);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime time = value.toTime();
            // The engine counts fractions of a second in tenths of a millisecond, so 250 ms is
            // passed as 2500.
            const ISC_TIME encoded = client().util()->encodeTime(
                static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
                static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec() * 10));
            std::memcpy(data, &encoded, sizeof encoded);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime moment = value.toDateTime();
            ISC_TIMESTAMP encoded;
            encoded.timestamp_date = client().util()->encodeDate(static_cast<unsigned>(moment.date().year()),
                                                                 static_cast<unsigned>(moment.date().month()),
                                                                 static_cast<unsigned>(moment.date().day()));
            encoded.timestamp_time = client().util()->encodeTime(
                static_cast<unsigned>(moment.time().hour()), static_cast<unsigned>(moment.time().minute()),
                static_cast<unsigned>(moment.time().second()),
                static_cast<unsigned>(moment.time().msec() * 10));
            std::memcpy(data, &encoded, sizeof encoded);
            break;
        }
        // Other slot types write nothing beyond the NULL flag.
        default:
            break;
        }
    }
};

Statement::Statement(Connection& connection, const QString& sql) {
    // The connection is opened first. The statement is prepared with SQL dialect 3, and its
    // metadata is fetched in the same call.
    connection.open();
    d = std::make_shared<Impl>(connection.impl().handle);
    d->originalSql = sql;
    d->parameterized = translateNamedParameters(sql);
    // One value per placeholder, all NULL until bound; a name used twice has two places.
    d->values.resize(d->parameterized.names.size());
    AttachmentHandle& handle = *d->handle;
    const QByteArray text = d->parameterized.sql.toUtf8();
    Firebird::ITransaction* transaction = handle.transaction;
    // Without a transaction of the connection, a short one is started just for the prepare. It is
    // committed after success and ended quietly after failure.
    const bool ownTransaction = transaction == nullptr;
    if (ownTransaction)
        transaction = startTransaction(handle);
    try {
        d->statement = engineCall(d->client(), d->status, [&](Firebird::ThrowStatusWrapper* status) {
            return handle.attachment->prepare(status, transaction, static_cast<unsigned>(text.size()),
                                              text.constData(), 3,
                                              Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        });
    } catch (...) {
        if (ownTransaction)
            endTransactionQuietly(d->client(), transaction, true);
        throw;
    }
    if (ownTransaction) {
        engineCall(d->client(), d->status,
                   [&](Firebird::ThrowStatusWrapper* status) { transaction->commit(status); });
    }
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

const QStringList& Statement::parameterNames() const {
    return d->parameterized.names;
}

void Statement::bind(int index, const QVariant& value) {
    // index counts from 0, while the message counts from 1.
    if (index < 0 || index >= d->values.size())
        throw DbError(QStringLiteral("Parâmetro %1 fora do intervalo (o comando tem %2)")
                          .arg(index + 1)
                          .arg(d->values.size()));
    d->values[index] = value;
}

void Statement::bind(const QString& name, const QVariant& value) {
    // A leading colon is optional and case does not matter. Every place with that name gets the
    // value, and a name with no place throws.
    const QString wanted = name.startsWith(u':') ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (int i = 0; i < d->parameterized.names.size(); ++i) {
        if (d->parameterized.names[i] == wanted) {
            d->values[i] = value;
            found = true;
        }
    }
    if (!found)
        throw DbError(QStringLiteral("O comando não tem o parâmetro %1").arg(name));
}

void Statement::bindAll(const QVariantList& values) {
    // Named parameters repeat under one name: bind each distinct name once, in order.
    QStringList distinct;
    // Each ? counts as its own value, while a repeated name counts once, in order of first
    // appearance.
    for (const QString& name : std::as_const(d->parameterized.names)) {
        if (name.isEmpty() || !distinct.contains(name))
            distinct.append(name);
    }
    if (values.size() != distinct.size() && !(values.isEmpty() && distinct.isEmpty())) {
        throw DbError(QStringLiteral("O comando espera %1 parâmetro(s), recebeu %2:\n%3")
                          .arg(distinct.size())
                          .arg(values.size())
                          .arg(d->originalSql));
    }
    int next = 0;
    QHash<QString, QVariant> byName;
    // Example: names ID, "", ID with values {5, "x"} give the places 5, "x", 5.
    for (int i = 0; i < d->parameterized.names.size(); ++i) {
        const QString& name = d->parameterized.names[i];
        if (name.isEmpty()) {
            d->values[i] = values[next++];
        } else if (byName.contains(name)) {
            d->values[i] = byName.value(name);
        } else {
            byName.insert(name, values[next]);
            d->values[i] = values[next++];
        }
    }
}

qint64 Statement::execute() {
    qint64 affected = 0;
    run(&affected, nullptr);
    return affected;
}

QVector<QVariant> Statement::executeReturning() {
    QVector<QVariant> row;
    run(nullptr, &row);
    return row;
}

void Statement::run(qint64* affected, QVector<QVariant>* returned) {
    AttachmentHandle& handle = *d->handle;
    handle.requireOpen();
    Firebird::ITransaction* transaction = handle.transaction;
    const bool ownTransaction = transaction == nullptr;
    if (ownTransaction)
        transaction = startTransaction(handle);
    try {
        engineCall(d->client(), d->status, [&](Firebird::ThrowStatusWrapper* status) {
            unsigned char* input = d->prepareInput(status, transaction);
            const OutputShape& output = *d->describeOutput(status);
            const bool hasOutput = !output.layout.isEmpty();
            // The output buffer is resized only when the shape's length differs, so repeated runs
            // reuse it.
            if (hasOutput && d->outputBuffer.size() != static_cast<qsizetype>(output.messageLength))
                d->outputBuffer = QByteArray(static_cast<int>(output.messageLength), '\0');
            // Input metadata is passed only with a message, and output only when the statement
            // returns columns.
            d->statement->execute(status, transaction, input ? d->input : nullptr, input,
                                  hasOutput ? d->output : nullptr,
                                  hasOutput ? d->outputBuffer.data() : nullptr);
            if (affected)
                *affected = static_cast<qint64>(d->statement->getAffectedRecords(status));
            if (returned) {
                const auto* buffer = reinterpret_cast<const unsigned char*>(d->outputBuffer.constData());
                // Columns are decoded before the commit, while the transaction that produced them
                // is still active.
                for (const ColumnLayout& column : output.layout)
                    returned->append(
                        decodeColumn(d->client(), status, handle.attachment, transaction, column, buffer));
            }
            // Committing inside engineCall sends a failed commit to the same handler, which ends
            // the transaction quietly and rethrows.
            if (ownTransaction)
                transaction->commit(status);
        });
    } catch (...) {
        if (ownTransaction)
            endTransactionQuietly(d->client(), transaction, false);
        throw;
    }
}

ResultSet Statement::open() {
    AttachmentHandle& handle = *d->handle;
    handle.requireOpen();
    // The cursor state holds the statement's Impl and output shape, so both stay alive while the
    // ResultSet is read, even if the Statement goes away.
    auto state = std::make_unique<CursorState>(d->handle);
    state->sql = d->originalSql;
    state->openedAt.start();
    state->statement = d;
    state->transaction = handle.transaction;
    state->ownsTransaction = state->transaction == nullptr;
    if (state->ownsTransaction)
        state->transaction = startTransaction(handle);
    // Only a cursor in its own transaction is registered with the handle's open cursors.
    if (state->ownsTransaction)
        handle.openCursors.insert(state.get());
    engineCall(d->client(), d->status, [&](Firebird::ThrowStatusWrapper* status) {
        unsigned char* input = d->prepareInput(status, state->transaction);
        state->output = d->describeOutput(status);
        state->cursor = d->statement->openCursor(status, state->transaction, input ? d->input : nullptr,
                                                 input, d->output, 0);
        // Sized to one output message, for the row each fetch decodes.
        state->buffer = QByteArray(static_cast<int>(state->output->messageLength), '\0');
    });
    auto impl = std::make_unique<ResultSet::Impl>();
    impl->state = std::move(state);
    return ResultSet(std::move(impl));
}

QVector<ColumnInfo> Statement::outputColumns() const {
    // Describes the output without running the statement, and caches it just as an execution
    // would.
    return engineCall(d->client(), d->status, [&](Firebird::ThrowStatusWrapper* status) {
        return d->describeOutput(status)->columns;
    });
}

} // namespace tcepi::db
