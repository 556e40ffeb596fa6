// June of the demo's city hall (entity 1, consolidated unit 117) at scale 50, a large city of
// about 100,000 ledger lines a month, measured three ways side by side:
//
//   BM_ReadMonthLines     the floor: one plain query that reads every column of every line of the
//                         month (CONDIA_TCE.*) and of its account (CONPLA_TCE.*), chosen as the
//                         entries file chooses them but in no order; every column of every row is
//                         touched by position. No file can be written faster than its data is read.
//   BM_WriteEntriesFile   LancamentosContabeis.xml written by the file's generator alone (no
//                         registries, no pre-export checks): the histories, the look-ups and the
//                         month's lines in one ordered query, read in a thread of their own while
//                         the file streams to disk.
//   BM_WritePerEntry      the same file with the plain design's line source (tests/support): one query
//                         per entry and section, tens of thousands of round trips. It is the slow one
//                         (five to six minutes a run on two cores): it runs once where the others run
//                         five times, and its one run stands for its median.
//
// The commitments file (EmpenhoseRP.xml), on the same demo and in the same run:
//
//   BM_ReadMonthCommitments    its floor: every column of June's commitments with their fichas and
//                              suppliers, and of June's withholdings, read once in no order.
//   BM_WriteCommitmentsFile    EmpenhoseRP.xml of June written by its generator alone.
//   BM_ReadClosingBalances     the closing's floor: every column of what the year leaves to pay
//                              (the suite's CALCULA_APAGAR on the 31st of December), read once.
//   BM_WriteClosingRemainders  EmpenhoseRP.xml of month 13: the remainders inscribed at the closing.
//
// Each repetition is one run (one iteration), timed by the wall clock; the table shows the mean,
// median, spread and largest of the repetitions, and the ratios of the medians are printed at the
// end. rss_growth_MiB is how much the peak resident memory grew during a run: the embedded
// engine's page cache and sort buffers live in this process and count; read its "max" row, since
// later runs reuse what the first one took. The demo installation is created on the first run
// (about a minute and a half on two cores; the time is printed) in the folder TCEPI_BENCH_DEMO
// names, /tmp/tcepi-bench-demo-50 by default, and reused by every later run. Build Release:
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build bench_accounting_entries
//   TCEPI_BENCH_DEMO=/tmp/tcepi-bench-demo-50 build/bench/bench_accounting_entries
//
// Add --benchmark_filter='ReadMonthLines|WriteEntriesFile|Commitments|Closing' to leave the slow
// one out. The library's "built as DEBUG" warning is about the distribution's Google Benchmark
// package, not about this code.

#include "PeakMemory.h"
#include "PerEntryLedgerLines.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "demo/DemoInstallation.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/entries/AccountingEntriesFile.h"
#include "export/entries/LedgerQueries.h"
#include "export/files/CommitmentsFile.h"
#include "shell/SuiteSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

using namespace tcepi;

namespace {

constexpr int DemoScale = 50;
constexpr int Month = 6;
constexpr int ClosingMonth = 13;
const QString Unit = QStringLiteral("117");
constexpr qint64 CityHall = 1;
// One run of the plain design takes five to six minutes at this scale: it runs once.
constexpr int PerEntryRepetitions = 1;

QString demoFolder() {
    const QString folder = qEnvironmentVariable("TCEPI_BENCH_DEMO");
    return folder.isEmpty() ? QStringLiteral("/tmp/tcepi-bench-demo-%1").arg(DemoScale) : folder;
}

// The installation is built elsewhere and moved into place at its end: a VORN.INI there means a
// whole installation.
QString ensureDemo(const QString& folder) {
    const QString ini = folder + QStringLiteral("/VORN.INI");
    if (QFileInfo::exists(ini))
        return ini;
    std::printf("Creating the demo installation (scale %d) in %s ...\n", DemoScale, qPrintable(folder));
    std::fflush(stdout);
    demo::DemoOptions options;
    options.folder = folder;
    options.scale = DemoScale;
    QElapsedTimer timer;
    timer.start();
    const demo::DemoSummary summary = demo::DemoInstallation(options).create();
    std::printf("Demo installation created in %.1f s (%lld ledger lines)\n",
                static_cast<double>(timer.elapsed()) / 1000.0, static_cast<long long>(summary.ledgerLines));
    std::fflush(stdout);
    return ini;
}

// The open session on the demo and the run's context for the month, as an export run would
// prepare them, built once for every benchmark.
class MonthUnderTest {
public:
    explicit MonthUnderTest(const QString& ini)
        : m_session(shell::SuiteConfig(shell::SuiteLocation::forProgram(ini)), m_ui),
          m_values(monthValues(m_session)) {}

    shell::SuiteSession& session() { return m_session; }
    shell::UserInteraction& ui() { return m_ui; }

    // The context with the files going to `monthFolder` (ending with the separator).
    exportrun::ExportContext context(const QString& monthFolder) const {
        exportrun::ExportContext::Values values = m_values;
        values.monthFolder = monthFolder;
        return exportrun::ExportContext(values);
    }

    // The same for another month of the year (the closing, 13).
    exportrun::ExportContext context(int month, const QString& monthFolder) const {
        exportrun::ExportContext::Values values = m_values;
        values.period = *court::ReferencePeriod::of(month, values.period.year());
        values.monthFolder = monthFolder;
        return exportrun::ExportContext(values);
    }

    // The floor's query: the entries file's single query without its ordering, with plain columns
    // where it has expressions for the section code, the nature and the amount.
    // Every column of every line of the month and of its account, as the export chooses the lines.
    QString monthLinesSql() const {
        const exportrun::ExportContext month = context(QString());
        return QStringLiteral("SELECT CONDIA_TCE.*, CONPLA_TCE.* ") +
               exportrun::monthLinesSource(month, QStringLiteral("CONDIA_TCE"), QStringLiteral("CONPLA_TCE"),
                                           QStringLiteral("E"));
    }

    QVariantList monthRange() const { return {m_values.period.firstDay(), m_values.period.lastDay()}; }

private:
    // Opens the session and reads what the run reads for its context; the output folder is left
    // to each benchmark.
    static exportrun::ExportContext::Values monthValues(shell::SuiteSession& session) {
        session.open();
        db::Connection& database = session.yearDatabase();
        const QString year = session.clientRecord().text(QStringLiteral("MEXER")).trimmed();
        QList<qint64> unitEntities;
        db::ResultSet entities = database.query(
            QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ?"), {Unit.toLongLong()});
        while (entities.next())
            unitEntities.append(entities.integer(QStringLiteral("EMPRESA")));
        QString numberFormat =
            database.scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') FROM CADCLI"))
                .toString()
                .trimmed();
        if (numberFormat.isEmpty())
            numberFormat = QStringLiteral("P");
        return {*court::ReferencePeriod::of(Month, year.toInt()),
                year,
                CityHall,
                true,
                unitEntities,
                Unit,
                QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA AZUL"),
                QStringLiteral("529.982.247-25"),
                QStringLiteral("111.444.777-35"),
                QStringLiteral("BENCHMARK"),
                QString(),
                numberFormat,
                QString(),
                QString(),
                QStringLiteral("http://www.tce.pi.gov.br"),
                QString()};
    }

    test::ScriptedInteraction m_ui;
    shell::SuiteSession m_session;
    exportrun::ExportContext::Values m_values;
};

// A value the optimiser cannot drop: whether it is there, and a text's length.
qint64 touch(const QVariant& value) {
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return 1 + static_cast<const QString*>(value.constData())->size();
    return 1;
}

// Runs a query and touches every column of every row; counts the rows into `rows` and answers
// the number of columns.
int readEveryColumn(MonthUnderTest& month, const QString& sql, const QVariantList& parameters, qint64& rows) {
    db::Statement statement(month.session().yearDatabase(), sql);
    statement.bindAll(parameters);
    db::ResultSet result = statement.open();
    const int columns = result.columnCount();
    qint64 touched = 0;
    while (result.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i)
            touched += touch(result.value(i));
    }
    benchmark::DoNotOptimize(touched);
    return columns;
}

void readMonthLines(benchmark::State& state, MonthUnderTest& month) {
    const QString sql = month.monthLinesSql();
    const QVariantList range = month.monthRange();
    qint64 rows = 0;
    int columns = 0;
    long growthKiB = 0;
    for (auto _ : state) {
        growthKiB = std::max(growthKiB, bench::peakGrowthKiB(state, [&] {
                                 rows = 0;
                                 columns = readEveryColumn(month, sql, range, rows);
                             }));
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["columns"] = columns;
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
}

int recordsOf(const exportrun::ExportJournal& journal, const QString& element) {
    for (const exportrun::StatusList::Row& row : journal.status().rows()) {
        if (row.element == element)
            return row.records.toInt();
    }
    return 0;
}

// The status list counts the entries that carry items, not the items: they are counted in the file,
// where each opens a line of its own.
int itemsIn(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int items = 0;
    while (!file.atEnd()) {
        if (file.readLine().trimmed() == "<lan:LancamentoContabilItem>")
            ++items;
    }
    return items;
}

// One timed run of `write` per iteration, each with the file removed and a journal of its own (the
// last one stays in `journal`); answers the largest growth of the peak resident memory.
long timeFileWrites(benchmark::State& state, MonthUnderTest& month, const QString& fileName,
                    const QString& errorList, std::optional<exportrun::ExportJournal>& journal,
                    const std::function<void()>& write) {
    long growthKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fileName);
        journal.emplace(month.ui(), errorList, false);
        state.ResumeTiming();
        growthKiB = std::max(growthKiB, bench::peakGrowthKiB(state, write));
    }
    return growthKiB;
}

void writeEntriesFile(benchmark::State& state, MonthUnderTest& month, bool perEntry) {
    QTemporaryDir dir;
    const exportrun::ExportContext context = month.context(dir.path() + QLatin1Char('/'));
    const QString fileName =
        context.monthFolder() + exportrun::AccountingEntriesFile::BaseName + QStringLiteral(".xml");
    const QString errorList = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    std::optional<exportrun::ExportJournal> journal;
    int queries = 0;
    const long growthKiB = timeFileWrites(state, month, fileName, errorList, journal, [&] {
        shell::SuiteSession& session = month.session();
        exportrun::AccountingEntriesFile file(context, *journal, session);
        if (perEntry) {
            file.setLineSource([&](const exportrun::ExportContext& of) {
                return std::make_unique<test::PerEntryLedgerLines>(session.yearDatabase(),
                                                                   *session.chartRules(), of, &queries);
            });
        }
        file.write();
    });
    if (!QFileInfo::exists(fileName)) {
        state.SkipWithError("the month wrote no entries file");
        return;
    }
    state.counters["entries"] = recordsOf(*journal, QStringLiteral("LancamentoContabil"));
    state.counters["items"] = itemsIn(fileName);
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(fileName).size()) / (1024.0 * 1024.0);
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
    if (perEntry)
        state.counters["queries"] = queries;
}

// The commitments file's floor: every column of the month's commitments with their fichas and
// suppliers, and of the month's withholdings, each read once in no order; at the closing, every
// column of what the year leaves to pay (CALCULA_APAGAR on the 31st of December).
void readMonthCommitments(benchmark::State& state, MonthUnderTest& month, int monthNumber) {
    const exportrun::ExportContext context = month.context(monthNumber, QString());
    const court::ReferencePeriod& period = context.period();
    QList<QPair<QString, QVariantList>> queries;
    if (period.isClosingOrConsolidation()) {
        queries.append({QStringLiteral("SELECT Z.* FROM CALCULA_APAGAR(?) Z"), {period.lastDay()}});
    } else {
        queries.append(
            {QStringLiteral("SELECT A.*, B.*, C.* FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                            "INNER JOIN DESFOR C ON C.CODIF = A.CODIF WHERE A.DATAE >= ? AND A.DATAE <= ?") +
                 context.entityCondition(QStringLiteral("B.EMPRESA")),
             {period.firstDay(), period.lastDay()}});
        queries.append(
            {QStringLiteral("SELECT A.* FROM RECEIT A WHERE A.DTLAN >= ? AND A.DTLAN <= ? AND A.PKEMP IS "
                            "NOT NULL"),
             {period.firstDay(), period.lastDay()}});
    }
    qint64 rows = 0;
    long growthKiB = 0;
    for (auto _ : state) {
        growthKiB = std::max(growthKiB, bench::peakGrowthKiB(state, [&] {
                                 rows = 0;
                                 for (const auto& [sql, parameters] : queries)
                                     readEveryColumn(month, sql, parameters, rows);
                             }));
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
}

void writeCommitmentsFile(benchmark::State& state, MonthUnderTest& month, int monthNumber) {
    QTemporaryDir dir;
    const exportrun::ExportContext context = month.context(monthNumber, dir.path() + QLatin1Char('/'));
    const QString fileName =
        context.monthFolder() + exportrun::CommitmentsFile::BaseName + QStringLiteral(".xml");
    const QString errorList = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    std::optional<exportrun::ExportJournal> journal;
    const long growthKiB = timeFileWrites(state, month, fileName, errorList, journal, [&] {
        exportrun::CommitmentsFile(context, *journal, month.session()).write();
    });
    if (!QFileInfo::exists(fileName)) {
        state.SkipWithError("the month wrote no commitments file");
        return;
    }
    for (const char* element : {"Empenho", "Retencao", "RestosApagar"})
        state.counters[element] = recordsOf(*journal, QString::fromLatin1(element));
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(fileName).size()) / (1024.0 * 1024.0);
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
}

// Each run is long enough on its own: one iteration per repetition, wall clock (the embedded
// engine works in this process, but not only in the calling thread). The largest of the
// repetitions is kept beside the median for the memory growth, which only the first run of a
// kind may show when later runs reuse the heap.
void measured(benchmark::internal::Benchmark* benchmark, int repetitions) {
    benchmark->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("max", [](const std::vector<double>& values) {
            return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
        });
}

// The console table, keeping the median of each benchmark for the ratios printed at the end.
class MedianKeeper : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        // A benchmark of a single repetition has no aggregates: its one run stands for its median.
        for (const Run& run : runs) {
            if ((run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") ||
                (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* label, const std::string& over, const std::string& under) const {
        const auto numerator = m_medians.find(over);
        const auto denominator = m_medians.find(under);
        if (numerator == m_medians.end() || denominator == m_medians.end() || denominator->second <= 0)
            return;
        std::printf("%s: %.2f (%s %.0f ms / %s %.0f ms)\n", label, numerator->second / denominator->second,
                    over.c_str(), numerator->second, under.c_str(), denominator->second);
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        MonthUnderTest month(ensureDemo(demoFolder()));
        measured(benchmark::RegisterBenchmark("BM_ReadMonthLines",
                                              [&](benchmark::State& state) { readMonthLines(state, month); }),
                 5);
        measured(benchmark::RegisterBenchmark(
                     "BM_WriteEntriesFile",
                     [&](benchmark::State& state) { writeEntriesFile(state, month, false); }),
                 5);
        measured(
            benchmark::RegisterBenchmark(
                "BM_WritePerEntry", [&](benchmark::State& state) { writeEntriesFile(state, month, true); }),
            PerEntryRepetitions);
        measured(benchmark::RegisterBenchmark(
                     "BM_ReadMonthCommitments",
                     [&](benchmark::State& state) { readMonthCommitments(state, month, Month); }),
                 5);
        measured(benchmark::RegisterBenchmark(
                     "BM_WriteCommitmentsFile",
                     [&](benchmark::State& state) { writeCommitmentsFile(state, month, Month); }),
                 5);
        measured(benchmark::RegisterBenchmark(
                     "BM_ReadClosingBalances",
                     [&](benchmark::State& state) { readMonthCommitments(state, month, ClosingMonth); }),
                 3);
        measured(benchmark::RegisterBenchmark(
                     "BM_WriteClosingRemainders",
                     [&](benchmark::State& state) { writeCommitmentsFile(state, month, ClosingMonth); }),
                 3);
        MedianKeeper reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\nRatios of the medians (wall clock):\n");
        reporter.printRatio("file / floor", "BM_WriteEntriesFile", "BM_ReadMonthLines");
        reporter.printRatio("per entry / file", "BM_WritePerEntry", "BM_WriteEntriesFile");
        reporter.printRatio("commitments file / floor", "BM_WriteCommitmentsFile", "BM_ReadMonthCommitments");
        reporter.printRatio("closing remainders / balances", "BM_WriteClosingRemainders",
                            "BM_ReadClosingBalances");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    benchmark::Shutdown();
    db::shutdownDatabaseClients();
    return status;
}
