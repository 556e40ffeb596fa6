// The accounting-entries file written by our streaming writer and by QXmlStreamWriter (indented,
// to a QFile), side by side: time per file and how much the peak resident memory grows while the
// file is written (a third run, holding the document whole in memory, shows what the memory
// figure looks like when it does grow). Each entry has the shape of a real one (six values, an item with two
// values), ten elements in all, so 100,000 entries make a file of a million elements.
//
//   bench_xml_writer --benchmark_counters_tabular=true

#include "PeakMemory.h"
#include "export/xml/StreamingXmlWriter.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <vector>

using tcepi::exportxml::StreamingXmlWriter;
using tcepi::exportxml::XmlEncoding;

namespace {

const QString Base = QStringLiteral("http://sagres.tce.pi.gov.br");
constexpr int ElementsPerEntry = 10;

QString ns(const char* name) {
    return Base + QLatin1String("/sagres2019/xml/") + QLatin1String(name);
}

struct Entry {
    QString numero;
    QString data;
    QString tipoLanc;
    QString tipoMovi;
    QString historico;
    QString unidade;
    QString natureza;
    QString valor;
};

// Values are prepared before timing and reused in turn, so both writers see the same texts and
// only the writing is measured.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> pool = [] {
        std::vector<Entry> result;
        for (int i = 0; i < 1024; ++i) {
            result.push_back(Entry{
                QStringLiteral("%1").arg(10000000 + i * 7, 8, 10, QLatin1Char('0')),
                QStringLiteral("2019-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                QString::number(1 + i % 2),
                QString::number(1 + i % 4),
                QStringLiteral(
                    "PAGAMENTO DO EMPENHO Nº %1 - AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA A SECRETARIA")
                    .arg(i),
                QStringLiteral("02%1").arg(i % 100, 4, 10, QLatin1Char('0')),
                QString::number(1 + i % 2),
                QStringLiteral("%1.%2")
                    .arg(i * 37, 13, 10, QLatin1Char('0'))
                    .arg(i % 100, 2, 10, QLatin1Char('0')),
            });
        }
        return result;
    }();
    return pool;
}

void writeWithOurs(const QString& fileName, int count) {
    const std::vector<Entry>& pool = entries();
    StreamingXmlWriter xml(fileName);
    xml.declaration(XmlEncoding::Utf8).indent();
    xml.comment(u"GERADO PELO MODULO TCE-PI").comment(u"ENVIADO POR: BENCHMARK");
    xml.beginTag(u"lan:LancamentosContabeis")
        .attribute(u"xmlns:lan", ns("LancamentosContabeis"))
        .attribute(u"xmlns:cc", ns("contasCorrentes"))
        .attribute(u"xmlns:gen", ns("genericos"))
        .attribute(u"xmlns:tab", ns("tabelasInternas"))
        .attribute(u"xmlns:aux", ns("cadastrosAuxiliares"));
    for (int i = 0; i < count; ++i) {
        const Entry& e = pool[static_cast<std::size_t>(i) % pool.size()];
        xml.beginTag(u"lan:LancamentoContabil");
        xml.beginTag(u"lan:numeroRegiOuLancamento").value(e.numero).endTag(u"lan:numeroRegiOuLancamento");
        xml.beginTag(u"lan:dataRegiOuLancamento").value(e.data).endTag(u"lan:dataRegiOuLancamento");
        xml.beginTag(u"lan:tipoLancContabil").value(e.tipoLanc).endTag(u"lan:tipoLancContabil");
        xml.beginTag(u"lan:tipoMoviContabil").value(e.tipoMovi).endTag(u"lan:tipoMoviContabil");
        xml.beginTag(u"lan:historicoRegiContabil").value(e.historico).endTag(u"lan:historicoRegiContabil");
        xml.beginTag(u"lan:codigoUnidOrcamentaria").value(e.unidade).endTag(u"lan:codigoUnidOrcamentaria");
        xml.beginTag(u"lan:LancamentoContabilItem");
        xml.beginTag(u"lan:tipoNatuLancamento").value(e.natureza).endTag(u"lan:tipoNatuLancamento");
        xml.beginTag(u"lan:valorLancado").value(e.valor).endTag(u"lan:valorLancado");
        xml.endTag(u"lan:LancamentoContabilItem");
        xml.endTag(u"lan:LancamentoContabil");
    }
    xml.endTag(u"lan:LancamentosContabeis");
    xml.save();
}

void writeQtDocument(QXmlStreamWriter& xml, int count) {
    const std::vector<Entry>& pool = entries();
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeComment(QStringLiteral("GERADO PELO MODULO TCE-PI"));
    xml.writeComment(QStringLiteral("ENVIADO POR: BENCHMARK"));
    xml.writeStartElement(QStringLiteral("lan:LancamentosContabeis"));
    xml.writeAttribute(QStringLiteral("xmlns:lan"), ns("LancamentosContabeis"));
    xml.writeAttribute(QStringLiteral("xmlns:cc"), ns("contasCorrentes"));
    xml.writeAttribute(QStringLiteral("xmlns:gen"), ns("genericos"));
    xml.writeAttribute(QStringLiteral("xmlns:tab"), ns("tabelasInternas"));
    xml.writeAttribute(QStringLiteral("xmlns:aux"), ns("cadastrosAuxiliares"));
    for (int i = 0; i < count; ++i) {
        const Entry& e = pool[static_cast<std::size_t>(i) % pool.size()];
        xml.writeStartElement(QStringLiteral("lan:LancamentoContabil"));
        xml.writeTextElement(QStringLiteral("lan:numeroRegiOuLancamento"), e.numero);
        xml.writeTextElement(QStringLiteral("lan:dataRegiOuLancamento"), e.data);
        xml.writeTextElement(QStringLiteral("lan:tipoLancContabil"), e.tipoLanc);
        xml.writeTextElement(QStringLiteral("lan:tipoMoviContabil"), e.tipoMovi);
        xml.writeTextElement(QStringLiteral("lan:historicoRegiContabil"), e.historico);
        xml.writeTextElement(QStringLiteral("lan:codigoUnidOrcamentaria"), e.unidade);
        xml.writeStartElement(QStringLiteral("lan:LancamentoContabilItem"));
        xml.writeTextElement(QStringLiteral("lan:tipoNatuLancamento"), e.natureza);
        xml.writeTextElement(QStringLiteral("lan:valorLancado"), e.valor);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
}

void writeWithQt(const QString& fileName, int count) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter xml(&file);
    writeQtDocument(xml, count);
    file.close();
}

// Reference for the memory figure: the same document held whole in memory and written at the end.
void writeWithQtInMemory(const QString& fileName, int count) {
    QByteArray document;
    QXmlStreamWriter xml(&document);
    writeQtDocument(xml, count);
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(document);
}

template <void (*Write)(const QString&, int)> void writeFile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("LancamentosContabeis.xml"));
    entries();
    // The largest growth over every run of this writer and size, the benchmark's warm-up runs
    // included: the first run is the one that touches fresh memory, later ones reuse the heap.
    static std::map<int, long> largestGrowthKiB;
    long& growthKiB = largestGrowthKiB[count];
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(fileName);
        state.ResumeTiming();
        growthKiB = std::max(growthKiB, bench::peakGrowthKiB(state, [&] { Write(fileName, count); }));
    }
    const double elements = static_cast<double>(count) * ElementsPerEntry;
    state.counters["elements"] = elements;
    state.counters["elements_per_s"] =
        benchmark::Counter(elements * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MiB"] = static_cast<double>(QFile(fileName).size()) / (1024.0 * 1024.0);
    state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
}

void BM_StreamingXmlWriter(benchmark::State& state) {
    writeFile<writeWithOurs>(state);
}

void BM_QXmlStreamWriter(benchmark::State& state) {
    writeFile<writeWithQt>(state);
}

void BM_QXmlStreamWriterWholeInMemory(benchmark::State& state) {
    writeFile<writeWithQtInMemory>(state);
}

} // namespace

BENCHMARK(BM_StreamingXmlWriter)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_QXmlStreamWriter)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

BENCHMARK(BM_QXmlStreamWriterWholeInMemory)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

BENCHMARK_MAIN();
