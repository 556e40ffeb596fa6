#include "MonthLedgerLines.h"

#include "LedgerQueries.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "db/Statement.h"
#include "export/ExportContext.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace tcepi::exportrun {

namespace {

const QStringList LeadingColumns = {
    QStringLiteral("SEQ_SAGRES"), QStringLiteral("ESPECIFIC"), QStringLiteral("TIPONATULANCAMENTO"),
    QStringLiteral("VALOR"),      QStringLiteral("TIPOLANC"),  QStringLiteral("DATA_LANCAMENTO"),
    QStringLiteral("TIPO"),       QStringLiteral("CODLO_TCE"), QStringLiteral("ID"),
    QStringLiteral("CLASSE")};
constexpr int EntryPosition = 0;
constexpr int CodePosition = 1;
constexpr int ReversalPosition = 4;
constexpr int DatePosition = 5;
constexpr int MovementPosition = 6;
constexpr int UnitPosition = 7;
constexpr int KeyPosition = 8;
constexpr int NaturePosition = 2;
constexpr int AmountPosition = 3;
constexpr int ClassPosition = 9;

// Rows travel from the reader in batches, and at most a few batches wait: the reader runs ahead
// of the writer without the month piling up in memory.
constexpr std::size_t BatchRows = 512;
constexpr std::size_t WaitingBatches = 8;
// How many slices the month's lines are read in, whatever its size.
constexpr qsizetype Slices = 8;

// Compares two values of an entry's form as the database orders them ascending: NULL first.
int compareValues(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return int(b.isValid()) - int(a.isValid());
    if (a.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    return a.toString().compare(b.toString());
}

bool formBefore(const QVector<QVariant>& a, const QVector<QVariant>& b) {
    for (const int position : {ReversalPosition, DatePosition, MovementPosition, UnitPosition}) {
        if (const int order = compareValues(a[position], b[position]); order != 0)
            return order < 0;
    }
    return false;
}

} // namespace

// Runs the month's query in a thread of its own and hands its rows over in order.
class MonthLedgerLines::RowReader {
public:
    // The statement runs once per list of values, in order, its rows following each other.
    RowReader(db::ConnectionParams params, QString sql, QList<QVariantList> runs)
        : m_params(std::move(params)), m_sql(std::move(sql)), m_runs(std::move(runs)),
          m_thread([this] { read(); }) {}

    ~RowReader() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Rows the writer is done with. Their values were decoded in the reader's thread and are
    // released there, as the next rows are decoded into them: memory goes back to the allocator
    // of the thread that took it, instead of two threads contending for each other's.
    void giveBack(std::vector<QVector<QVariant>>& rows) {
        {
            const std::lock_guard lock(m_mutex);
            for (QVector<QVariant>& row : rows)
                m_used.push_back(std::move(row));
        }
        rows.clear();
    }

    // The next row; false after the last. A failure of the reader is raised here.
    bool next(QVector<QVariant>& row) {
        if (m_position == m_batch.size()) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finished; });
            if (m_waiting.empty()) {
                if (m_failure)
                    std::rethrow_exception(m_failure);
                return false;
            }
            m_batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_position = 0;
            lock.unlock();
            m_changed.notify_all();
        }
        row = std::move(m_batch[m_position++]);
        return true;
    }

private:
    void read() {
        try {
            db::Connection connection(m_params);
            db::Statement statement(connection, m_sql);
            std::vector<QVector<QVariant>> batch;
            batch.reserve(BatchRows);
            for (const QVariantList& values : std::as_const(m_runs)) {
                statement.bindAll(values);
                db::ResultSet rows = statement.open();
                while (rows.next()) {
                    QVector<QVariant> row = usedRow();
                    rows.swapCurrentRow(row);
                    batch.push_back(std::move(row));
                    if (batch.size() == BatchRows) {
                        if (!hand(std::move(batch)))
                            return;
                        batch = {};
                        batch.reserve(BatchRows);
                    }
                }
            }
            if (!batch.empty())
                hand(std::move(batch));
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    QVector<QVariant> usedRow() {
        if (m_spare.empty()) {
            const std::lock_guard lock(m_mutex);
            m_spare.swap(m_used);
        }
        if (m_spare.empty())
            return {};
        QVector<QVariant> row = std::move(m_spare.back());
        m_spare.pop_back();
        return row;
    }

    // Queues a batch for the writer, waiting while enough are queued; false once told to stop.
    bool hand(std::vector<QVector<QVariant>> batch) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < WaitingBatches || m_stop; });
        if (m_stop)
            return false;
        m_waiting.push_back(std::move(batch));
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    const db::ConnectionParams m_params;
    const QString m_sql;
    const QList<QVariantList> m_runs;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<QVector<QVariant>>> m_waiting;
    bool m_finished = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::vector<QVector<QVariant>> m_used;  // given back by the writer
    std::vector<QVector<QVariant>> m_spare; // the reader's own, taken from m_used

    // The writer's side: the batch it is taking rows from.
    std::vector<QVector<QVariant>> m_batch;
    std::size_t m_position = 0;

    // Last: the thread starts once everything above exists.
    std::thread m_thread;
};

MonthLedgerLines::MonthLedgerLines(const db::ConnectionParams& params, const pcasp::ChartRules& rules,
                                   const ExportContext& context, const std::vector<qint64>& entries)
    : m_columns(rules, LeadingColumns) {
    // The section lists name the two tables without an alias: so does this query.
    const QString sql =
        QStringLiteral("SELECT CONDIA_TCE.SEQ_SAGRES, ") +
        sectionCodeExpression(QStringLiteral("CONPLA_TCE.ESPECIFIC")) + QStringLiteral(" AS ESPECIFIC, ") +
        natureTypeExpression() + QStringLiteral(" AS TIPONATULANCAMENTO, ") + amountExpression() +
        QStringLiteral(" AS VALOR, ") + entryReversalExpression(QStringLiteral("CONDIA_TCE")) +
        QStringLiteral(" AS TIPOLANC, CONDIA_TCE.DATAE AS DATA_LANCAMENTO, ") +
        entryMovementExpression(QStringLiteral("CONDIA_TCE")) + QStringLiteral(" AS TIPO, ") +
        entryUnitExpression(QStringLiteral("CONDIA_TCE"), QStringLiteral("E")) +
        QStringLiteral(" AS CODLO_TCE, CONDIA_TCE.ID, SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 1) AS CLASSE, ") +
        m_columns.selectList() + QLatin1Char(' ') +
        monthLinesSource(context, QStringLiteral("CONDIA_TCE"), QStringLiteral("CONPLA_TCE"),
                         QStringLiteral("E")) +
        // Ordered by entry alone: the engine can then walk the entry-number index instead of
        // sorting every row whole; the few lines of each entry are put in order here.
        QStringLiteral(" AND (CONDIA_TCE.SEQ_SAGRES BETWEEN ? AND ?) ORDER BY CONDIA_TCE.SEQ_SAGRES");
    // The month in a few slices of entry numbers: the writer starts once the first slice is on
    // its way. The slices follow each other without a gap, so that no line falls between two.
    QList<QVariantList> runs;
    const qsizetype count = static_cast<qsizetype>(entries.size());
    const qsizetype slices = std::min<qsizetype>(Slices, count);
    for (qsizetype slice = 0; slice < slices; ++slice) {
        const qint64 from =
            slice == 0 ? std::numeric_limits<qint32>::min() : entries[std::size_t(count * slice / slices)];
        const qint64 to = slice + 1 == slices ? std::numeric_limits<qint32>::max()
                                              : entries[std::size_t(count * (slice + 1) / slices)] - 1;
        runs.append({context.period().firstDay(), context.period().lastDay(), from, to});
    }
    m_reader = std::make_unique<RowReader>(params, sql, std::move(runs));
}

MonthLedgerLines::~MonthLedgerLines() = default;

bool MonthLedgerLines::nextEntry(AccountingEntry& entry) {
    for (std::size_t i = 0; i < m_lineCount; ++i)
        m_done.push_back(std::move(m_lines[i]));
    if (m_done.size() >= BatchRows)
        m_reader->giveBack(m_done);
    m_lineCount = 0;
    if (!m_started) {
        m_hasNext = m_reader->next(m_next);
        m_started = true;
    }
    if (!m_hasNext)
        return false;
    const qint64 number = m_next[EntryPosition].toLongLong();
    do {
        if (m_lineCount == m_lines.size())
            m_lines.emplace_back();
        m_lines[m_lineCount] = std::move(m_next);
        ++m_lineCount;
        m_hasNext = m_reader->next(m_next);
    } while (m_hasNext && m_next[EntryPosition].toLongLong() == number);
    // The ledger's sums, every line counted, before any is left out of the file.
    for (std::size_t i = 0; i < m_lineCount; ++i) {
        const QVector<QVariant>& row = m_lines[i];
        m_totals.add(row[ClassPosition].toString(), row[NaturePosition].toString() == QLatin1String("1"),
                     db::variantToDecimal(row[AmountPosition]).rounded(2).abs().units());
    }
    // Items by section code in text order ("(12)" before "(2)"), then by the line's key.
    std::sort(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(m_lineCount),
              [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                  const int order = a[CodePosition].toString().compare(b[CodePosition].toString());
                  return order != 0 ? order < 0 : a[KeyPosition].toLongLong() < b[KeyPosition].toLongLong();
              });
    std::size_t first = 0;
    for (std::size_t i = 1; i < m_lineCount; ++i) {
        if (formBefore(m_lines[i], m_lines[first]))
            first = i;
    }
    const QVector<QVariant>& form = m_lines[first];
    entry = {number, form[ReversalPosition].toString(), form[DatePosition].toDate(),
             form[MovementPosition].toString(), form[UnitPosition].toString()};
    return true;
}

std::optional<filecheck::TotalsByClass> MonthLedgerLines::ledgerTotals() const {
    if (m_hasNext || !m_started)
        return std::nullopt;
    return m_totals.totals();
}

void MonthLedgerLines::visitLines(const Visitor& visit) {
    QString code;
    int kind = 0;
    for (std::size_t i = 0; i < m_lineCount; ++i) {
        const QVector<QVariant>& row = m_lines[i];
        // Lines of one section follow each other: the code's kind is worked out once per run of them.
        if (i == 0 || code != row[CodePosition].toString()) {
            code = row[CodePosition].toString();
            kind = sectionKindOfCode(code);
        }
        if (kind != 0)
            visit(code, kind, EntryLine(row, m_columns.layout(kind)));
    }
}

} // namespace tcepi::exportrun
