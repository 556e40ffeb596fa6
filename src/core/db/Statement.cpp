#include "Statement.h"

#include "DbInternals.h"
#include "Transaction.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstring>

namespace tcepi::db {

namespace {

constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUtf8 = 4;

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

ParameterizedSql translateNamedParameters(const QString& sql) {
    ParameterizedSql result;
    result.sql.reserve(sql.size());
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = sql[i];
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
    std::shared_ptr<AttachmentHandle> handle;
    QString originalSql;
    ParameterizedSql parameterized;
    Firebird::IStatement* statement = nullptr;
    QVector<QVariant> values;

    ~Impl() {
        if (statement) {
            if (handle->attachment) {
                FirebirdClient::Status status(*handle->client);
                try {
                    statement->free(status.get());
                    return;
                } catch (const Firebird::FbException&) {
                }
            }
            statement->release();
        }
    }

    FirebirdClient& client() const { return *handle->client; }

    // Builds the input message in the given transaction (blobs are created in it).
    void buildInput(Firebird::ThrowStatusWrapper* status, Firebird::ITransaction* transaction,
                    Firebird::IMessageMetadata*& metadata, QByteArray& buffer) {
        Firebird::IMessageMetadata* declared = statement->getInputMetadata(status);
        const unsigned count = declared->getCount(status);
        if (count == 0) {
            declared->release();
            metadata = nullptr;
            buffer.clear();
            return;
        }
        Firebird::IMetadataBuilder* builder = declared->getBuilder(status);
        QVector<QByteArray> texts(static_cast<int>(count));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& value = values.value(static_cast<int>(i));
            const unsigned declaredType = declared->getType(status, i) & ~1u;
            if (!value.isValid())
                continue; // NULL: the declared type carries it
            const bool toBlob = declaredType == SQL_BLOB;
            switch (value.typeId()) {
            case QMetaType::QString:
                if (toBlob)
                    break;
                texts[static_cast<int>(i)] = value.toString().toUtf8();
                builder->setType(status, i, SQL_VARYING);
                builder->setSubType(status, i, 0);
                builder->setScale(status, i, 0);
                builder->setCharSet(status, i, CharsetUtf8);
                builder->setLength(
                    status, i, static_cast<unsigned>(qMax<qsizetype>(1, texts[static_cast<int>(i)].size())));
                break;
            case QMetaType::QByteArray:
                if (toBlob)
                    break;
                texts[static_cast<int>(i)] = value.toByteArray();
                builder->setType(status, i, SQL_VARYING);
                builder->setSubType(status, i, 0);
                builder->setScale(status, i, 0);
                builder->setCharSet(status, i, CharsetOctets);
                builder->setLength(
                    status, i, static_cast<unsigned>(qMax<qsizetype>(1, texts[static_cast<int>(i)].size())));
                break;
            case QMetaType::Bool:
                builder->setType(status, i, SQL_BOOLEAN);
                builder->setLength(status, i, 1);
                builder->setScale(status, i, 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                builder->setType(status, i, SQL_INT64);
                builder->setLength(status, i, 8);
                builder->setScale(status, i, 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                builder->setType(status, i, SQL_DOUBLE);
                builder->setLength(status, i, 8);
                builder->setScale(status, i, 0);
                break;
            case QMetaType::QDate:
                builder->setType(status, i, SQL_TYPE_DATE);
                builder->setLength(status, i, 4);
                builder->setScale(status, i, 0);
                break;
            case QMetaType::QTime:
                builder->setType(status, i, SQL_TYPE_TIME);
                builder->setLength(status, i, 4);
                builder->setScale(status, i, 0);
                break;
            case QMetaType::QDateTime:
                builder->setType(status, i, SQL_TIMESTAMP);
                builder->setLength(status, i, 8);
                builder->setScale(status, i, 0);
                break;
            default:
                if (value.typeId() == qMetaTypeId<Decimal>()) {
                    builder->setType(status, i, SQL_INT64);
                    builder->setLength(status, i, 8);
                    builder->setScale(status, i, -value.value<Decimal>().scale());
                    break;
                }
                builder->release();
                declared->release();
                throw DbError(QStringLiteral("Tipo de parâmetro não suportado (%1) na posição %2")
                                  .arg(QString::fromLatin1(value.typeName()))
                                  .arg(i + 1));
            }
        }
        metadata = builder->getMetadata(status);
        builder->release();
        declared->release();

        buffer = QByteArray(static_cast<int>(metadata->getMessageLength(status)), '\0');
        auto* base = reinterpret_cast<unsigned char*>(buffer.data());
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& value = values.value(static_cast<int>(i));
            auto* nullFlag = reinterpret_cast<short*>(base + metadata->getNullOffset(status, i));
            unsigned char* data = base + metadata->getOffset(status, i);
            if (!value.isValid()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned type = metadata->getType(status, i) & ~1u;
            switch (type) {
            case SQL_VARYING: {
                const QByteArray& bytes = texts[static_cast<int>(i)];
                const auto length = static_cast<unsigned short>(bytes.size());
                std::memcpy(data, &length, sizeof length);
                std::memcpy(data + sizeof length, bytes.constData(), static_cast<size_t>(bytes.size()));
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes =
                    value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                ISC_QUAD id;
                Firebird::IBlob* blob = handle->attachment->createBlob(status, transaction, &id, 0, nullptr);
                for (qsizetype offset = 0; offset < bytes.size(); offset += 32768) {
                    const auto part = static_cast<unsigned>(qMin<qsizetype>(32768, bytes.size() - offset));
                    blob->putSegment(status, part, bytes.constData() + offset);
                }
                blob->close(status);
                std::memcpy(data, &id, sizeof id);
                break;
            }
            case SQL_BOOLEAN:
                *data = value.toBool() ? 1 : 0;
                break;
            case SQL_INT64: {
                const qint64 units = value.typeId() == qMetaTypeId<Decimal>() ? value.value<Decimal>().units()
                                                                              : value.toLongLong();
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
                const ISC_TIME encoded = client().util()->encodeTime(
                    static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
                    static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec() * 10));
                std::memcpy(data, &encoded, sizeof encoded);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime moment = value.toDateTime();
                ISC_TIMESTAMP encoded;
                encoded.timestamp_date = client().util()->encodeDate(
                    static_cast<unsigned>(moment.date().year()), static_cast<unsigned>(moment.date().month()),
                    static_cast<unsigned>(moment.date().day()));
                encoded.timestamp_time =
                    client().util()->encodeTime(static_cast<unsigned>(moment.time().hour()),
                                                static_cast<unsigned>(moment.time().minute()),
                                                static_cast<unsigned>(moment.time().second()),
                                                static_cast<unsigned>(moment.time().msec() * 10));
                std::memcpy(data, &encoded, sizeof encoded);
                break;
            }
            default:
                break;
            }
        }
    }
};

Statement::Statement(Connection& connection, const QString& sql) : d(std::make_shared<Impl>()) {
    connection.open();
    d->handle = connection.impl().handle;
    d->originalSql = sql;
    d->parameterized = translateNamedParameters(sql);
    d->values.resize(d->parameterized.names.size());
    AttachmentHandle& handle = *d->handle;
    const QByteArray text = d->parameterized.sql.toUtf8();
    Firebird::ITransaction* transaction = handle.transaction;
    const bool ownTransaction = transaction == nullptr;
    if (ownTransaction)
        transaction = startTransaction(handle);
    try {
        d->statement = engineCall(d->client(), [&](Firebird::ThrowStatusWrapper* status) {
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
        engineCall(d->client(), [&](Firebird::ThrowStatusWrapper* status) { transaction->commit(status); });
    }
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

const QStringList& Statement::parameterNames() const {
    return d->parameterized.names;
}

void Statement::bind(int index, const QVariant& value) {
    if (index < 0 || index >= d->values.size())
        throw DbError(QStringLiteral("Parâmetro %1 fora do intervalo (o comando tem %2)")
                          .arg(index + 1)
                          .arg(d->values.size()));
    d->values[index] = value;
}

void Statement::bind(const QString& name, const QVariant& value) {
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
    AttachmentHandle& handle = *d->handle;
    handle.requireOpen();
    Firebird::ITransaction* transaction = handle.transaction;
    const bool ownTransaction = transaction == nullptr;
    if (ownTransaction)
        transaction = startTransaction(handle);
    try {
        return engineCall(d->client(), [&](Firebird::ThrowStatusWrapper* status) {
            Firebird::IMessageMetadata* input = nullptr;
            QByteArray buffer;
            d->buildInput(status, transaction, input, buffer);
            Firebird::IMessageMetadata* output = d->statement->getOutputMetadata(status);
            QByteArray outputBuffer(static_cast<int>(output->getMessageLength(status)), '\0');
            const bool hasOutput = output->getCount(status) > 0;
            try {
                d->statement->execute(status, transaction, input,
                                      input ? reinterpret_cast<unsigned char*>(buffer.data()) : nullptr,
                                      hasOutput ? output : nullptr,
                                      hasOutput ? outputBuffer.data() : nullptr);
            } catch (...) {
                if (input)
                    input->release();
                output->release();
                throw;
            }
            if (input)
                input->release();
            output->release();
            const auto affected = static_cast<qint64>(d->statement->getAffectedRecords(status));
            if (ownTransaction)
                transaction->commit(status);
            return affected;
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
    auto state = std::make_unique<CursorState>();
    state->handle = d->handle;
    state->statement = d;
    state->transaction = handle.transaction;
    state->ownsTransaction = state->transaction == nullptr;
    if (state->ownsTransaction)
        state->transaction = startTransaction(handle);
    if (state->ownsTransaction)
        handle.openCursors.insert(state.get());
    engineCall(d->client(), [&](Firebird::ThrowStatusWrapper* status) {
        Firebird::IMessageMetadata* input = nullptr;
        QByteArray buffer;
        d->buildInput(status, state->transaction, input, buffer);
        try {
            state->metadata = d->statement->getOutputMetadata(status);
            state->cursor = d->statement->openCursor(
                status, state->transaction, input,
                input ? reinterpret_cast<unsigned char*>(buffer.data()) : nullptr, state->metadata, 0);
        } catch (...) {
            if (input)
                input->release();
            throw;
        }
        if (input)
            input->release();
        state->buffer = QByteArray(static_cast<int>(state->metadata->getMessageLength(status)), '\0');
    });
    state->columns = describeColumns(d->client(), state->metadata);
    state->layout = describeLayout(d->client(), state->metadata);
    auto impl = std::make_unique<ResultSet::Impl>();
    impl->state = std::move(state);
    return ResultSet(std::move(impl));
}

QVector<ColumnInfo> Statement::outputColumns() const {
    return engineCall(d->client(), [&](Firebird::ThrowStatusWrapper* status) {
        Firebird::IMessageMetadata* metadata = d->statement->getOutputMetadata(status);
        QVector<ColumnInfo> columns = describeColumns(d->client(), metadata);
        metadata->release();
        return columns;
    });
}

} // namespace tcepi::db
