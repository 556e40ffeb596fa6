// The floor of the monthly export: the month's ledger lines read through the Firebird client's own
// interfaces, with nothing of the project between the engine and the loop. The selection is the one
// the accounting entries file makes (every column of each line and of its account, the lines of the
// month that carry a SAGRES sequence, of the month's entry kinds and of the chosen entity or, for
// an entity of type 1, of its whole unit), in no order. Every byte of every field that is not null
// is folded into a checksum that is printed, so the compiler cannot leave any of the reading out.
//
//   bench_raw_ledger_read DATABASE MONTH [ENTITY]
//
// MONTH is 1 to 12, 13 (closing) or 14 (consolidation); ENTITY defaults to 1, the city hall. The
// database is opened embedded, as SYSDBA without a password. Prints the rows, the columns, the
// checksum and the seconds from attaching to the last row.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <firebird/Interface.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using GetMaster = Firebird::IMaster* (*)();

constexpr int ClosingMonth = 13;
constexpr int ConsolidationMonth = 14;

// Where the project looks for the client, so that both measure the same library.
Firebird::IMaster* loadClient() {
    const char* configured = std::getenv("TCEPI_FBCLIENT");
    const char* library = configured && *configured ? configured : "libfbclient.so.2";
    void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        throw std::runtime_error(std::string("cannot load the Firebird client: ") + dlerror());
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster)
        throw std::runtime_error(std::string(library) + " is no Firebird 3 client");
    return getMaster();
}

// The embedded engine needs a lock folder it can write; the project falls back to a private one
// when the shared one belongs to another user, and the floor must not fail where the export runs.
void ensureLockFolder() {
    if (std::getenv("FIREBIRD_LOCK"))
        return;
    mkdir("/tmp/firebird", 0777);
    if (access("/tmp/firebird", W_OK) == 0)
        return;
    const char* user = std::getenv("USER");
    static std::string folder = std::string("/tmp/tcepi-firebird-lock-") + (user ? user : "");
    mkdir(folder.c_str(), 0700);
    setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

std::string errorText(Firebird::IMaster* master, const Firebird::FbException& error) {
    char buffer[2048];
    const unsigned length =
        master->getUtilInterface()->formatStatus(buffer, sizeof buffer, error.getStatus());
    return std::string(buffer, length < sizeof buffer ? length : sizeof buffer);
}

// FNV-1a: cheap, and every byte changes the result.
struct Checksum {
    std::uint64_t value = 14695981039346656037ull;
    void add(const unsigned char* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
};

struct Column {
    unsigned type = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
};

std::vector<Column> columnsOf(Firebird::ThrowStatusWrapper* status, Firebird::IMessageMetadata* metadata) {
    std::vector<Column> columns(metadata->getCount(status));
    for (unsigned i = 0; i < columns.size(); ++i) {
        columns[i].type = metadata->getType(status, i) & ~1u;
        columns[i].offset = metadata->getOffset(status, i);
        columns[i].nullOffset = metadata->getNullOffset(status, i);
        columns[i].length = metadata->getLength(status, i);
    }
    return columns;
}

void addBlob(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
             Firebird::ITransaction* transaction, const unsigned char* id, Checksum& sum) {
    ISC_QUAD blobId;
    std::memcpy(&blobId, id, sizeof blobId);
    Firebird::IBlob* blob = attachment->openBlob(status, transaction, &blobId, 0, nullptr);
    unsigned char segment[32768];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(status, sizeof segment, segment, &got);
        if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
            break;
        sum.add(segment, got);
    }
    blob->close(status);
}

// The integers of a query's first column: the year and the entities, read before the timed query
// would matter no more than the attachment does, so they are read by the same plain means.
std::vector<std::int64_t> integers(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                                   Firebird::ITransaction* transaction, const std::string& sql) {
    Firebird::IResultSet* cursor =
        attachment->openCursor(status, transaction, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr, 0);
    Firebird::IMessageMetadata* metadata = cursor->getMetadata(status);
    const std::vector<Column> columns = columnsOf(status, metadata);
    std::vector<unsigned char> row(metadata->getMessageLength(status));
    std::vector<std::int64_t> values;
    while (cursor->fetchNext(status, row.data()) == Firebird::IStatus::RESULT_OK) {
        if (*reinterpret_cast<const short*>(&row[columns[0].nullOffset]))
            continue;
        std::int64_t value = 0;
        std::memcpy(&value, &row[columns[0].offset], sizeof value);
        values.push_back(value);
    }
    metadata->release();
    cursor->close(status);
    return values;
}

std::string dateLiteral(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "DATE '%04d-%02d-%02d'", year, month, day);
    return text;
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string monthLinesSql(int year, int month, const std::vector<std::int64_t>& entities) {
    const bool closing = month >= ClosingMonth;
    const int calendarMonth = closing ? 12 : month;
    const int firstDay = closing ? 31 : 1;
    const char* kinds = month == ClosingMonth ? "IN (32,33)" : month == ConsolidationMonth ? "= 34" : "< 32";
    // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on a literal added to a temporary.
    std::string sql = "SELECT CONDIA_TCE.*, CONPLA_TCE.* FROM CONDIA_TCE "
                      "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                      "INNER JOIN TABEMPRESA E ON E.EMPRESA = CONDIA_TCE.UG WHERE (CONDIA_TCE.DATAE >= ";
    sql += dateLiteral(year, calendarMonth, firstDay);
    sql += " AND CONDIA_TCE.DATAE <= ";
    sql += dateLiteral(year, calendarMonth, daysIn(year, calendarMonth));
    sql += ") AND (CONDIA_TCE.SEQ_SAGRES IS NOT NULL) AND (CONDIA_TCE.IE ";
    sql += kinds;
    sql += ") AND (E.EMPRESA IN (";
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (i > 0)
            sql += ',';
        sql += std::to_string(entities[i]);
    }
    sql += "))";
    return sql;
}

struct Outcome {
    std::int64_t rows = 0;
    unsigned columns = 0;
    std::uint64_t checksum = 0;
};

Outcome readMonth(Firebird::IMaster* master, const std::string& database, int month, std::int64_t entity) {
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IXpbBuilder* dpb =
        master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    Firebird::IProvider* provider = master->getDispatcher();
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
    Outcome outcome;
    try {
        attachment = provider->attachDatabase(&status, database.c_str(), dpb->getBufferLength(&status),
                                              dpb->getBuffer(&status));
        transaction = attachment->startTransaction(&status, 0, nullptr);

        const std::vector<std::int64_t> years =
            integers(&status, attachment, transaction, "SELECT CAST(TRIM(MEXER) AS BIGINT) FROM CADCLI");
        if (years.empty())
            throw std::runtime_error("CADCLI carries no working year");
        // An entity of type 1 exports its whole unit; any other, itself and the entries common to all.
        std::string entitiesSql =
            "SELECT CAST(T.EMPRESA AS BIGINT) FROM TABEMPRESA C INNER JOIN TABEMPRESA T ON "
            "(TRIM(C.TIPO) = '1' AND T.CODAUDESP = C.CODAUDESP) OR "
            "(COALESCE(TRIM(C.TIPO), '') <> '1' AND T.EMPRESA IN (0, C.EMPRESA)) "
            "WHERE C.EMPRESA = ";
        entitiesSql += std::to_string(entity);
        const std::vector<std::int64_t> entities = integers(&status, attachment, transaction, entitiesSql);
        if (entities.empty())
            throw std::runtime_error(std::string("entity ") + std::to_string(entity) +
                                     " is not in TABEMPRESA");

        const std::string sql = monthLinesSql(static_cast<int>(years.front()), month, entities);
        Firebird::IResultSet* cursor = attachment->openCursor(&status, transaction, 0, sql.c_str(), 3,
                                                              nullptr, nullptr, nullptr, nullptr, 0);
        Firebird::IMessageMetadata* metadata = cursor->getMetadata(&status);
        const std::vector<Column> columns = columnsOf(&status, metadata);
        std::vector<unsigned char> row(metadata->getMessageLength(&status));
        Checksum sum;
        while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK) {
            ++outcome.rows;
            for (const Column& column : columns) {
                const unsigned char* field = &row[column.offset];
                if (*reinterpret_cast<const short*>(&row[column.nullOffset])) {
                    sum.add(&row[column.nullOffset], sizeof(short));
                    continue;
                }
                switch (column.type) {
                case SQL_VARYING: {
                    unsigned short length = 0;
                    std::memcpy(&length, field, sizeof length);
                    sum.add(field, sizeof length + length);
                    break;
                }
                case SQL_BLOB:
                    addBlob(&status, attachment, transaction, field, sum);
                    break;
                default:
                    sum.add(field, column.length);
                    break;
                }
            }
        }
        outcome.columns = static_cast<unsigned>(columns.size());
        outcome.checksum = sum.value;
        metadata->release();
        cursor->close(&status);
        transaction->commit(&status);
        transaction = nullptr;
        attachment->detach(&status);
        attachment = nullptr;
    } catch (const Firebird::FbException& error) {
        const std::string message = errorText(master, error);
        if (transaction)
            transaction->release();
        if (attachment)
            attachment->release();
        dpb->dispose();
        throw std::runtime_error(message);
    }
    dpb->dispose();
    provider->release();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s DATABASE MONTH [ENTITY]\n", argv[0]);
        return 2;
    }
    const int month = std::atoi(argv[2]);
    const std::int64_t entity = argc == 4 ? std::atoll(argv[3]) : 1;
    if (month < 1 || month > ConsolidationMonth) {
        std::fprintf(stderr, "month must be 1 to 14\n");
        return 2;
    }
    try {
        ensureLockFolder();
        Firebird::IMaster* master = loadClient();
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = readMonth(master, argv[1], month, entity);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("rows %lld columns %u checksum %016llx seconds %.3f\n",
                    static_cast<long long>(outcome.rows), outcome.columns,
                    static_cast<unsigned long long>(outcome.checksum), elapsed.count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
