/*
 * Checks PDF export end to end: reports are exported with exportReport and the files are read back
 * with pdftotext, pdfinfo and pdfimages through runTool and the PDF_TOOL macro, which skips a test
 * when the tool is not on PATH. errorList and clientRecord supply the rows and client data that
 * errorListReport turns into a multi-page A4 report, and accentsReport is a small Letter landscape
 * report with accented text. Other tests render pages to images with renderPage, check document
 * metadata and the module setting for the author, the refusal of other devices and bad paths, and
 * printing through a session whose scripted interaction writes the PDF.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "export/ExportJournal.h"
#include "export/ExportRun.h"
#include "reports/ErrorListReport.h"
#include "reports/PdfExport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportError.h"
#include "reports/ReportRenderer.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using namespace tcepi::reports;
using dataset::Field;
using dataset::Table;

namespace {

// found is false when the executable is not on PATH; out and err hold the process output decoded
// as UTF-8.
struct ToolRun {
    bool found = false;
    QString out;
    QString err;
};

ToolRun runTool(const QString& tool, const QStringList& arguments) {
    ToolRun run;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return run;
    run.found = true;
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 s, then reads whatever output the process has produced.
    process.waitForFinished(60000);
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A macro rather than a function because QSKIP must return from the test function itself; it also
// declares the variable in the caller's scope.
#define PDF_TOOL(variable, tool, ...)                                                                        \
    const ToolRun variable = runTool(QStringLiteral(tool), __VA_ARGS__);                                     \
    if (!variable.found)                                                                                     \
        QSKIP(tool " (poppler-utils) is not installed");

// Rows are added out of order: SEQ 10, 2, 2, 1, then 20 to 59. Forty extra rows plus one long
// solution make the report run to at least two pages.
Table errorList() {
    Table errors = exportrun::ExportJournal::newErrorList();
    auto add = [&errors](int seq, const QString& tipo, const QString& id, const QString& erro,
                         const QString& solucao) {
        // Values in row order: SEQ, "E", kind, ID, error, solution.
        errors.appendRow({seq, QStringLiteral("E"), tipo, id, erro, solucao});
    };
    // Out of order on purpose: the report orders by SEQ (as a number) and then ID.
    add(10, QStringLiteral("CREDOR"), QStringLiteral("ID-10-A"), QStringLiteral("CPF/CNPJ INVÁLIDO"),
        QStringLiteral("CORRIJA O CADASTRO DO CREDOR"));
    add(2, QStringLiteral("CONTA BANCÁRIA"), QStringLiteral("ID-02-B"),
        QStringLiteral("CONTA SEM CLASSIFICAÇÃO"), QStringLiteral("INFORME A CLASSIFICAÇÃO TCE/PI DA CONTA"));
    add(2, QStringLiteral("CONTA BANCÁRIA"), QStringLiteral("ID-02-A"), QStringLiteral("AGÊNCIA INVÁLIDA"),
        QStringLiteral("INFORME A AGÊNCIA COM O DÍGITO"));
    // 160 words; the tests look for both the first word and the last word with the end marker, so
    // no part of the wrapped text may be lost.
    QStringList words;
    for (int i = 0; i < 160; ++i)
        words.append(QStringLiteral("orientação%1").arg(i));
    add(1, QStringLiteral("ORÇAMENTO"), QStringLiteral("ID-01-A"),
        QStringLiteral("FICHA SEM FONTE DE RECURSO"),
        QStringLiteral("SOLUÇÃO LONGA: ") + words.join(u' ') + QStringLiteral(" FIM-DA-SOLUCAO"));
    for (int i = 0; i < 40; ++i)
        add(20 + i, QStringLiteral("EMPENHO"), QStringLiteral("ID-%1").arg(20 + i),
            QStringLiteral("ERRO %1").arg(i), QStringLiteral("SOLUÇÃO %1").arg(i));
    return errors;
}

db::Record clientRecord() {
    db::Record record;
    record.set(QStringLiteral("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"));
    record.set(QStringLiteral("ENDERE"), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"));
    record.set(QStringLiteral("CGC"), QStringLiteral("06.553.812/0001-40"));
    record.set(QStringLiteral("MEXER"), QStringLiteral("2019"));
    return record;
}

// pdftotext breaks lines where the page does; the checks look at the words.
QString flattened(const QString& text) {
    // Collapses every run of whitespace, line breaks included, into one space, so phrases wrapped
    // across lines still match.
    return text.simplified();
}

// Each word's first occurrence must come after the previous word's; a word that also appears
// earlier in the text would fail even if a later copy is in order.
void checkOrder(const QString& text, const QStringList& inOrder) {
    qsizetype at = -1;
    for (const QString& word : inOrder) {
        const qsizetype next = text.indexOf(word);
        QVERIFY2(next >= 0, qPrintable(word + QStringLiteral(" is missing")));
        QVERIFY2(next > at, qPrintable(word + QStringLiteral(" is out of order")));
        at = next;
    }
}

Report accentsReport() {
    Table data({Field::string(QStringLiteral("AVISO"), 40)});
    data.appendRow({QStringLiteral("Atenção")});
    data.appendRow({QStringLiteral("Eficiência do ofício")});
    Report report;
    report.name = QStringLiteral("Acentos");
    report.title = QStringLiteral("ORÇAMENTO DE TESTE");
    // Letter landscape, so documentInformation can check the page size as 792 x 612 pts.
    report.page.paper = Paper::Letter;
    report.page.orientation = Orientation::Landscape;
    Section& section = report.addSection(QStringLiteral("Avisos"), data);
    section.pageHeader = Band(8);
    section.pageHeader->add(
        Element::label(QRectF(0, 0, 120, 6), QStringLiteral("ORÇAMENTO")).bold().size(12));
    section.detail = Band(6);
    // Each row prints a fixed accented label beside the data field, covering accents from both
    // labels and data.
    section.detail->add(Element::label(QRectF(0, 0, 30, 5), QStringLiteral("SOLUÇÃO")));
    section.detail->add(Element::field(QRectF(30, 0, 100, 5), QStringLiteral("AVISO")));
    return report;
}

} // namespace

class TestReportPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accentedTextsAppearInThePdf();
    void documentInformation();
    void authorIsAModuleSetting();
    void onlyThePdfDeviceAndWholeFiles();
    void errorListText();
    void longKeysWrapWithinTheirColumns();
    void errorListPageImage();
    void logoInTheHeader();
    void printingTheErrorListGoesThroughTheSeam();
};

void TestReportPdf::accentedTextsAppearInThePdf() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("acentos.pdf"));
    exportReport(accentsReport(), QStringLiteral("PDF"), file);
    PDF_TOOL(text, "pdftotext", {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    for (const QString& word :
         {QStringLiteral("ORÇAMENTO"), QStringLiteral("Atenção"), QStringLiteral("SOLUÇÃO"),
          QStringLiteral("Eficiência"), QStringLiteral("ofício")})
        QVERIFY2(text.out.contains(word), qPrintable(word + QStringLiteral(" not in: ") + text.out));
}

void TestReportPdf::documentInformation() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("info.pdf"));
    exportReport(accentsReport(), QStringLiteral("PDF"), file);
    PDF_TOOL(info, "pdfinfo", {file});
    // pdfinfo reports structural problems on stderr, so an empty stderr means the file parsed
    // cleanly.
    QVERIFY2(info.err.isEmpty(), qPrintable(info.err)); // a broken cross-reference table shows here
    // With no options passed, the default title and author are written, and the creator is the
    // application name.
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Title:\\s+VORN\\n"))),
             qPrintable(info.out));
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Author:\\s+VORN Sistemas\\n"))),
             qPrintable(info.out));
    QVERIFY2(info.out.contains(
                 QRegularExpression(QStringLiteral("Creator:\\s+") + QCoreApplication::applicationName())),
             qPrintable(info.out));
    QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // 792 x 612 points is 11 by 8.5 inches at 72 points per inch, i.e. Letter turned landscape.
    QVERIFY(info.out.contains(QStringLiteral("792 x 612 pts (letter)")));
    PDF_TOOL(text, "pdftotext", {file, QStringLiteral("-")});
    QVERIFY(text.err.isEmpty());
}

void TestReportPdf::authorIsAModuleSetting() {
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("TCEPI.INI"));
    // The variable redirects the module INI to the temporary folder; it is restored right after
    // the options are read, before any comparison can return early.
    const QByteArray previous = qgetenv("TCEPI_MODULE_INI");
    qputenv("TCEPI_MODULE_INI", ini.toLocal8Bit());
    shell::ModuleSettings(folder.path())
        .setValue(QStringLiteral("REPORTS"), QStringLiteral("Author"),
                  QStringLiteral("Fábrica de Sistemas Ação Ltda"));
    const PdfOptions options = PdfOptions::fromSettings(folder.path());
    qputenv("TCEPI_MODULE_INI", previous);
    QCOMPARE(options.author, QStringLiteral("Fábrica de Sistemas Ação Ltda"));
    QCOMPARE(options.title, QStringLiteral("VORN"));

    const QString file = folder.filePath(QStringLiteral("autor.pdf"));
    exportReport(accentsReport(), QStringLiteral("PDF"), file, options);
    PDF_TOOL(info, "pdfinfo", {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    QVERIFY2(info.err.isEmpty(), qPrintable(info.err));
    QVERIFY2(info.out.contains(QStringLiteral("Fábrica de Sistemas Ação Ltda")), qPrintable(info.out));
}

void TestReportPdf::onlyThePdfDeviceAndWholeFiles() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("antigo.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    // An unsupported device throws before the file is opened, so the old content stays.
    QVERIFY_THROWS_EXCEPTION(ReportError, exportReport(accentsReport(), QStringLiteral("Screen"), file));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("antigo"));

    // A path inside a folder that does not exist must fail with an error naming the report title.
    const QString nowhere = folder.filePath(QStringLiteral("não/existe/relatorio.pdf"));
    try {
        exportReport(accentsReport(), QStringLiteral("PDF"), nowhere);
        QFAIL("wrote into a folder that does not exist");
    } catch (const ReportError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("ORÇAMENTO DE TESTE")), qPrintable(error.message()));
    }
    // Only the original file remains, so neither failure left partial output behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("antigo.pdf")});
}

void TestReportPdf::errorListText() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("relerro.pdf"));
    const Report report = errorListReport(errorList(), clientRecord(), QStringLiteral("2019"));
    QCOMPARE(report.title, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    QCOMPARE(report.page.paper, Paper::A4);
    QCOMPARE(report.page.orientation, Orientation::Portrait);
    const ReportDocument document(report);
    // At least two pages, so header repetition and the last "Página n de n" are both exercised.
    QVERIFY(document.pageCount() >= 2);
    exportReport(document, QStringLiteral("PDF"), file, PdfOptions{});
    PDF_TOOL(pdf, "pdftotext", {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    PDF_TOOL(info, "pdfinfo", {file});
    QVERIFY(info.out.contains(QStringLiteral("(A4)")));
    const QString text = flattened(pdf.out);
    for (const QString& expected :
         {QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"), QStringLiteral("Exercício: 2019"),
          QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"),
          QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO - CNPJ: 06.553.812/0001-40"),
          QStringLiteral("TIPO: ORÇAMENTO"), QStringLiteral("ID: ID-01-A"),
          QStringLiteral("ERRO: FICHA SEM FONTE DE RECURSO"),
          QStringLiteral("SOLUÇÃO: SOLUÇÃO LONGA: orientação0"),
          QStringLiteral("orientação159 FIM-DA-SOLUCAO"),
          QStringLiteral("Página 1 de %1").arg(document.pageCount()),
          QStringLiteral("Página %1 de %1").arg(document.pageCount())})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Order by SEQ as a number (1, 2, 2, 10, 20…59), then by ID within equal SEQ (ID-02-A before
    // ID-02-B); a text sort would put 10 before 2.
    checkOrder(text, {QStringLiteral("ID-01-A"), QStringLiteral("ID-02-A"), QStringLiteral("ID-02-B"),
                      QStringLiteral("ID-10-A"), QStringLiteral("ID-20"), QStringLiteral("ID-59")});
    // The page header repeats: the title once per page.
    QCOMPARE(text.count(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")), document.pageCount());
}

void TestReportPdf::longKeysWrapWithinTheirColumns() {
    // A kind and a key of 60 characters, the widest the list holds.
    Table errors = exportrun::ExportJournal::newErrorList();
    const QString kind = QStringLiteral("CADASTRO DE CONTA BANCARIA DA ENTIDADE CONSOLIDADA MUNICIPAL");
    // Sixty characters with no spaces, so the renderer must break inside the word.
    const QString key = QString(30, QLatin1Char('K')) + QString(30, QLatin1Char('W'));
    QCOMPARE(kind.size(), 60);
    errors.appendRow({5, QStringLiteral("E"), kind, key, QStringLiteral("ERRO"), QStringLiteral("SOLUCAO")});
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("longo.pdf"));
    exportReport(ReportDocument(errorListReport(errors, clientRecord(), QStringLiteral("2019"))),
                 QStringLiteral("PDF"), file, PdfOptions{});
    PDF_TOOL(boxes, "pdftotext",
             {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
              QStringLiteral("-")});
    // Each word with its horizontal extent, in points.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    double idLabel = -1;
    double pageRight = -1;
    QVector<std::pair<QString, std::pair<double, double>>> words;
    for (auto match = word.globalMatch(boxes.out); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words.append({m.captured(3), {m.captured(1).toDouble(), m.captured(2).toDouble()}});
        if (m.captured(3) == QLatin1String("ID:"))
            idLabel = m.captured(1).toDouble();
    }
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    // Page width in points minus 12 mm (12 / 25.4 × 72 ≈ 34 pt), plus 1 pt of slack; an A4 width
    // of 595.28 pt gives about 562.3.
    pageRight = page.match(boxes.out).captured(1).toDouble() - 12 / 25.4 * 72 + 1; // the right margin, 12 mm
    QVERIFY(idLabel > 0);
    QString keyWritten;
    for (const auto& [text, extent] : words) {
        QVERIFY2(extent.second <= pageRight, qPrintable(text));
        // Every word of the kind must end before the "ID:" label starts, proving the kind wraps
        // inside its own column.
        if (kind.split(u' ').contains(text) && text != QLatin1String("E"))
            QVERIFY2(extent.second < idLabel, qPrintable(text));
        // Key fragments are joined in reading order; they must rebuild the key exactly.
        if (text.startsWith(u'K') || text.startsWith(u'W'))
            keyWritten += text;
    }
    // The whole key is there, over more than one line.
    QCOMPARE(keyWritten, key);
}

void TestReportPdf::errorListPageImage() {
    const ReportDocument document(errorListReport(errorList(), clientRecord(), QStringLiteral("2019")));
    const QImage page = renderPage(document, 0, 110);
    // At 110 dpi, 210 mm gives 909 px and 297 mm gives 1286 px.
    QCOMPARE(page.size(), QSize(qRound(210 / 25.4 * 110), qRound(297 / 25.4 * 110)));
    int dark = 0;
    // Samples every third pixel in each direction, about one in nine, counting those darker than
    // mid grey.
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 3)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    QVERIFY(dark > 500);
    // Left beside the test for a look at the layout.
    const QString png = QDir::current().filePath(QStringLiteral("relatorio_de_erros_pagina1.png"));
    QVERIFY(page.save(png));
    qInfo("errorListReport page image: %s", qPrintable(png));
}

void TestReportPdf::logoInTheHeader() {
    QImage logo(120, 90, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    const ReportDocument document(errorListReport(errorList(), clientRecord(), QStringLiteral("2019"), logo));
    int pictures = 0;
    for (const PlacedBand& band : document.placedBands(0))
        for (const PlacedElement& element : band.elements)
            if (element.element->kind == Element::Kind::Image)
                ++pictures;
    // Exactly one image element on the first page.
    QCOMPARE(pictures, 1);
    // The logo is painted: a blue patch in the top-left corner of the page.
    const QImage page = renderPage(document, 0, 72);
    // At 72 dpi, 22 mm maps to 62 px and 19 mm to 54 px; that pixel must be exactly the logo
    // colour.
    QCOMPARE(page.pixelColor(qRound((12 + 10) / 25.4 * 72), qRound((10 + 9) / 25.4 * 72)),
             QColor(0, 90, 160));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("logo.pdf"));
    exportReport(document, QStringLiteral("PDF"), file, PdfOptions{});
    PDF_TOOL(images, "pdfimages", {QStringLiteral("-list"), file});
    // pdfimages -list prints one line per image; at least one per page means the logo repeats with
    // the page header.
    QVERIFY2(images.out.count(QStringLiteral(" image ")) >= document.pageCount(), qPrintable(images.out));
}

void TestReportPdf::printingTheErrorListGoesThroughTheSeam() {
    QTemporaryDir folder;
    test::ScriptedInteraction ui;
    // Reports printed through this interaction are written as PDF files into the folder and
    // recorded in ui.reports().
    ui.renderReportsTo(folder.path());
    shell::SuiteSession session(test::TestInstallation::shared().config(), ui);
    {
        exportrun::ExportJournal journal(
            ui, exportrun::errorListPath(session.config().location().programFolder), false);
        journal.resetErrorList();
        const Table errors = errorList();
        // Rows are added in reverse, so the printed order can only come from the report's own
        // sort.
        for (int row = errors.rowCount() - 1; row >= 0; --row)
            journal.addError(errors.value(row, 0).toInt(), errors.text(row, QStringLiteral("TIPO")),
                             errors.text(row, QStringLiteral("ID")), errors.text(row, QStringLiteral("ERRO")),
                             errors.text(row, QStringLiteral("SOLUCAO")));
        journal.saveErrorList();
    }
    // The list comes from LOG_ERROS.XML, not from memory.
    exportrun::printErrorList(session);
    // Closing the session before reading ui.reports() lets the printing finish first.
    session.closeAll();

    QCOMPARE(ui.reports().size(), 1);
    const auto& call = ui.reports().first();
    QVERIFY(call.printed);
    QCOMPARE(call.name, QStringLiteral("errorListReport"));
    QCOMPARE(call.title, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    QVERIFY(call.pageCount >= 2);
    // The file name is the title passed through the same base-name rules as reportFileBaseName.
    QCOMPARE(call.pdfPath, folder.filePath(QStringLiteral("RELATORIO_DE_ERROS_EXPORTACAO_SAGRES.pdf")));
    PDF_TOOL(pdf, "pdftotext",
             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), call.pdfPath, QStringLiteral("-")});
    const QString text = flattened(pdf.out);
    QVERIFY(text.contains(QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL")));
    QVERIFY(text.contains(QStringLiteral("CNPJ: 06.553.812/0001-40")));
    QVERIFY(text.contains(QStringLiteral("Exercício: 2019")));
    QVERIFY(text.contains(QStringLiteral("FIM-DA-SOLUCAO")));
    checkOrder(text, {QStringLiteral("ID-01-A"), QStringLiteral("ID-02-A"), QStringLiteral("ID-02-B"),
                      QStringLiteral("ID-10-A"), QStringLiteral("ID-59")});
}

QTEST_MAIN(TestReportPdf)
#include "test_report_pdf.moc"
