// The check of a month's files at the size of a large city, against the plain reading of the same
// bytes by libxml2 (no schema, no handlers): what the layout's schema and the cross-checks add.
//
//   TCEPI_BENCH_MONTH=/path/to/out/6/contabil ./build/bench/bench_file_check
//
// The folder is a month written by the export, June of the demo at scale 50 for the figures of
// the README (bench/export_month.sh leaves one in its output folder).

#include "filecheck/FileFacts.h"
#include "filecheck/FileScan.h"
#include "filecheck/MonthFilesCheck.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <libxml/parser.h>

using namespace tcepi;

namespace {

QString monthFolder() {
    return qEnvironmentVariable("TCEPI_BENCH_MONTH");
}

bool ready(benchmark::State& state) {
    if (monthFolder().isEmpty() ||
        !QFileInfo::exists(QDir(monthFolder()).filePath(QStringLiteral("LancamentosContabeis.xml")))) {
        state.SkipWithError("TCEPI_BENCH_MONTH must name a month's folder written by the export");
        return false;
    }
    return true;
}

// (a) floor: libxml2 reads the entries file through SAX with no handler and no schema.
void plainRead(benchmark::State& state) {
    if (!ready(state))
        return;
    const QByteArray path =
        QFile::encodeName(QDir(monthFolder()).filePath(QStringLiteral("LancamentosContabeis.xml")));
    xmlInitParser();
    for (auto _ : state) {
        xmlSAXHandler handlers;
        std::memset(&handlers, 0, sizeof handlers);
        handlers.initialized = XML_SAX2_MAGIC;
        benchmark::DoNotOptimize(xmlSAXUserParseFile(&handlers, nullptr, path.constData()));
    }
}

// (b) the entries file checked: the schema, the counts, the digest, the facts.
void scanEntries(benchmark::State& state) {
    if (!ready(state))
        return;
    const QString path = QDir(monthFolder()).filePath(QStringLiteral("LancamentosContabeis.xml"));
    for (auto _ : state) {
        filecheck::FileFacts facts(filecheck::FileKind::Entries, QStringLiteral("LancamentosContabeis.xml"));
        const filecheck::FileReport report =
            filecheck::FileScan::scanFile(path, filecheck::FileKind::Entries, facts);
        benchmark::DoNotOptimize(report.sha256.size());
    }
}

// (c) the whole month: its three files and the cross-checks (no database).
void checkMonth(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        const filecheck::MonthCheck check = filecheck::checkMonthFiles({monthFolder(), 0, QString()});
        benchmark::DoNotOptimize(check.files.size());
    }
}

} // namespace

BENCHMARK(plainRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(scanEntries)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(checkMonth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
