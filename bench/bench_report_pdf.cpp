// A banded report of many rows, prepared (checked and paginated) and written to a PDF file: time
// per report and how much the peak resident memory grows while it is made. The report is shaped
// like an annex: the common page header, column captions, groups of 50 rows with a footer of sums,
// a line per row with money, a date and a text that now and then wraps over two lines, and a
// summary with the totals.
//
//   bench_report_pdf --benchmark_counters_tabular=true

#include "PeakMemory.h"
#include "db/Decimal.h"
#include "reports/CommonParts.h"
#include "reports/PdfExport.h"
#include "reports/ReportDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>

using namespace tcepi;
using namespace tcepi::reports;

namespace {

// One pattern for every money field and sum, so detail lines, unit footers and the grand total
// format their amounts alike.
const QString Money = QStringLiteral("#,0.00;-#,0.00");

// Builds the report's data in memory, so the benchmarks measure the report engine and not a
// database. Every value is derived from the row index `i`, so the same `count` always gives the
// same rows.
dataset::Table rows(int count) {
    dataset::Table table({dataset::Field::integer(QStringLiteral("NEMPG")),
                          dataset::Field::date(QStringLiteral("DATAE")),
                          dataset::Field::string(QStringLiteral("CODLO"), 10),
                          dataset::Field::string(QStringLiteral("NOME"), 120),
                          dataset::Field::fixed(QStringLiteral("VADEM"), 15, 2),
                          dataset::Field::float64(QStringLiteral("VAPAG"))});
    for (int i = 0; i < count; ++i) {
        QString name = QStringLiteral("CREDOR DE TESTE %1 LTDA").arg(i);
        // Rows 0, 7, 14 and so on, one in seven, get a long suffix, so the wrapped NOME field
        // takes two lines on those rows.
        if (i % 7 == 0)
            name += QStringLiteral(
                " - FORNECIMENTO DE MATERIAL DE EXPEDIENTE E SERVIÇOS GRÁFICOS PARA A SECRETARIA");
        // NEMPG counts from 1. Month and day cycle through 1–12 and 1–28, so every date exists,
        // February included. CODLO is "02." plus `i / 50` padded to three digits: rows 0–49 give
        // "02.000" and rows 50–99 give "02.001". VAPAG repeats 0, 12.1, 24.2, so a third of the
        // rows pay nothing.
        table.appendOriginalRow({i + 1, QDate(2019, 1 + i % 12, 1 + i % 28),
                                 QStringLiteral("02.%1").arg(i / 50, 3, 10, QLatin1Char('0')), name,
                                 QVariant::fromValue(db::Decimal(100000 + i * 37, 2)), (i % 3) * 12.1});
    }
    return table;
}

Report annexLike(int count) {
    Report report;
    report.name = QStringLiteral("BenchAnexo");
    report.title = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS");
    report.page.paper = Paper::Letter;
    report.page.orientation = Orientation::Landscape;
    // The last column's width is `width - 225`, so it ends at the content edge for whatever paper
    // and orientation are set above.
    const double width = report.page.contentWidthMm();
    Section& section = report.addSection(QStringLiteral("Empenhos"), rows(count));

    db::Record client;
    client.set(QStringLiteral("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"));
    client.set(QStringLiteral("ENDERE"), QStringLiteral("PRAÇA DA MATRIZ, 100"));
    client.set(QStringLiteral("CGC"), QStringLiteral("06553812000140"));
    HeaderTexts texts;
    texts.title = report.title;
    texts.annexNumber = QStringLiteral("ANEXO VII");
    texts.leftInfo = QStringLiteral("Entidade: Consolidado");
    texts.rightInfo = QStringLiteral("Referência : Março de 2019");
    section.pageHeader = reportHeaderBand(client, texts, width);

    // The captions are 8 high inside a band of 9, and the rule under them sits at 8.8, inside the
    // band.
    Band columns(9);
    const QStringList captions{QStringLiteral("Nº do\nEmpenho"),   QStringLiteral("Data do\nEmpenho"),
                               QStringLiteral("Unid.\nOrç."),      QStringLiteral("Nome do Credor"),
                               QStringLiteral("Valor\nEmpenhado"), QStringLiteral("Valor Pago")};
    // The positions and widths pair with `captions` by index. The loop runs over
    // `captions.size()`, so a seventh caption needs a seventh entry in both arrays.
    const double x[] = {0, 20, 42, 62, 190, 225};
    const double w[] = {18, 20, 18, 125, 33, width - 225};
    for (int i = 0; i < captions.size(); ++i)
        columns.add(Element::label(QRectF(x[i], 0.5, w[i], 8), captions[i]).bold().size(7).center());
    columns.add(Element::line(QPointF(0, 8.8), QPointF(width, 8.8)));
    section.columnHeader = columns;

    // The rows are generated in CODLO order and CODLO changes every 50 rows, so each group holds
    // 50 rows with a footer of its sums. With 1,000 rows that makes 20 groups.
    Group& unit = section.addGroup(QStringLiteral("Unidade"), QStringLiteral("CODLO"));
    unit.header = Band(6);
    unit.header->add(Element::field(QRectF(0, 1, 80, 4.5), QStringLiteral("CODLO")).bold());
    unit.footer = Band(6);
    unit.footer->add(Element::label(QRectF(62, 1, 120, 4.5), QStringLiteral("Total da unidade")).bold());
    unit.footer->add(Element::sum(QRectF(190, 1, 33, 4.5), QStringLiteral("VADEM"), Money).right().bold());
    unit.footer->add(
        Element::sum(QRectF(225, 1, width - 225, 4.5), QStringLiteral("VAPAG"), Money).right().bold());

    // A field is 4 high in a band of 5. `wrap()` on NOME is what lets the long names take a second
    // line.
    Band detail(5);
    detail.alternateShading = QColor(242, 242, 242);
    detail.add(
        Element::field(QRectF(0, 0.5, 18, 4), QStringLiteral("NEMPG"), QStringLiteral("00000")).size(7.5));
    detail.add(Element::field(QRectF(20, 0.5, 20, 4), QStringLiteral("DATAE"), QStringLiteral("dd/mm/yyyy"))
                   .size(7.5));
    detail.add(Element::field(QRectF(42, 0.5, 18, 4), QStringLiteral("CODLO")).size(7.5));
    detail.add(Element::field(QRectF(62, 0.5, 125, 4), QStringLiteral("NOME")).size(7.5).wrap());
    detail.add(Element::field(QRectF(190, 0.5, 33, 4), QStringLiteral("VADEM"), Money).size(7.5).right());
    detail.add(
        Element::field(QRectF(225, 0.5, width - 225, 4), QStringLiteral("VAPAG"), Money).size(7.5).right());
    section.detail = detail;

    Band total(8);
    total.add(Element::label(QRectF(62, 2, 120, 5), QStringLiteral("Total Geral")).bold());
    total.add(Element::sum(QRectF(190, 2, 33, 5), QStringLiteral("VADEM"), Money).right().bold());
    total.add(Element::sum(QRectF(225, 2, width - 225, 5), QStringLiteral("VAPAG"), Money).right().bold());
    section.summary.append(total);
    return report;
}

// Paginating alone: the layout of every page, a few bytes per band.
void BM_Paginate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // The report is built before the loop, so only its pagination is measured.
    const Report report = annexLike(count);
    // The map is static and keyed by the row count, so the largest growth is kept across every
    // call Google Benchmark makes for the same argument. Later calls reuse the heap the first one
    // took and may show little growth.
    static std::map<int, long> largestGrowthKiB;
    long& growthKiB = largestGrowthKiB[count];
    int pages = 0;
    for (auto _ : state) {
        const long growth = bench::peakGrowthKiB(state, [&] {
            // The document is built and destroyed inside the measured work. VmHWM still records
            // its peak, because it is read after `work()` returns.
            const ReportDocument document(report);
            pages = document.pageCount();
        });
        growthKiB = std::max(growthKiB, growth);
    }
    state.counters["rows"] = count;
    state.counters["pages"] = pages;
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
}

// Paginating and writing the PDF: exportReport as the programs call it.
void BM_ExportReportToPdf(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Report report = annexLike(count);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("relatorio.pdf"));
    static std::map<int, long> largestGrowthKiB;
    long& growthKiB = largestGrowthKiB[count];
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the file is untimed, so each iteration writes a new file.
        QFile::remove(file);
        state.ResumeTiming();
        const long growth = bench::peakGrowthKiB(
            state, [&] { exportReport(report, QStringLiteral("PDF"), file, PdfOptions{}); });
        growthKiB = std::max(growthKiB, growth);
    }
    // Paginates once more after the loop, outside timing, only to report the page count.
    const int pages = ReportDocument(report).pageCount();
    state.counters["rows"] = count;
    state.counters["pages"] = pages;
    // `kIsRate` divides this total by the measured time, giving pages per second over all
    // iterations.
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MiB"] = static_cast<double>(QFile(file).size()) / (1024.0 * 1024.0);
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
    // `std::max(1, pages)` keeps a report without pages from dividing by zero.
    state.counters["rss_growth_KiB_per_page"] = static_cast<double>(growthKiB) / std::max(1, pages);
}

} // namespace

// Two sizes, ten times apart: comparing them shows how time and memory grow with the row count.
BENCHMARK(BM_Paginate)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportReportToPdf)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The platform variable must be set before QGuiApplication is built. It is set only when empty, so
// a platform given in the environment is kept.
int main(int argc, char** argv) {
    // Text is measured and drawn through the graphical platform; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Uses the default reporter; the counters show as columns when
    // `--benchmark_counters_tabular=true` is passed.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
