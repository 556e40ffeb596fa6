/*
 * Paints a prepared report into PDF bytes held in memory, adds an author entry that QPdfWriter
 * cannot write, and saves the bytes as one file; it also derives PDF file names from report
 * titles. The Report overload checks the device and builds a ReportDocument, and the
 * ReportDocument overload checks the device, paints through QPdfWriter into a QBuffer, patches the
 * bytes with insertAuthor and hands them to io::saveWholeFile. A device other than "PDF" or a
 * FileWriteError ends as ReportError. reportFileBaseName and uniqueReportPath pick the file name.
 */
#include "PdfExport.h"

#include "ReportError.h"
#include "ReportRenderer.h"
#include "io/WholeFile.h"
#include "shell/ModuleSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QVector>

namespace tcepi::reports {

namespace {

// A PDF text string that holds any character: UTF-16BE in hexadecimal with its byte-order mark.
QByteArray pdfTextString(const QString& text) {
    // Each UTF-16 code unit becomes four upper-case hex digits, so "é" (U+00E9) gives "00E9" and a
    // character outside the BMP gives its two surrogate units.
    QByteArray result = "<FEFF";
    for (const QChar c : text)
        result += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return result + '>';
}

// The PDF writer has no author entry. Adds one to the document information dictionary and moves
// every cross-reference offset that lies after it by the length inserted, so that the file stays
// valid. Leaves the bytes unchanged when they are not laid out as expected.
void insertAuthor(QByteArray& pdf, const QString& author) {
    if (author.isEmpty())
        return;
    // The entry goes just before the first "/Producer" line, which is taken to be inside the
    // information dictionary.
    const qsizetype at = pdf.indexOf("\n/Producer ");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (at < 0 || startxref < 0)
        return;
    // The offset starts 10 bytes past startxref, the length of "startxref\n".
    const qsizetype numberEnd = pdf.indexOf('\n', startxref + 10);
    bool ok = false;
    const qint64 xref = pdf.mid(startxref + 10, numberEnd - startxref - 10).trimmed().toLongLong(&ok);
    // The table must lie after the insertion point, so the insertion moves it and the startxref
    // value must grow.
    if (!ok || xref <= at || !pdf.mid(xref).startsWith("xref\n"))
        return;

    // Check the table before touching anything: entries of a fixed width, offsets moved in place.
    const QByteArray insertion = "\n/Author " + pdfTextString(author);
    QVector<qsizetype> moved;
    // Skips "xref\n".
    qsizetype pos = xref + 5;
    while (pos < startxref) {
        const qsizetype lineEnd = pdf.indexOf('\n', pos);
        if (lineEnd < 0)
            return;
        const QByteArray line = pdf.mid(pos, lineEnd - pos);
        if (line.startsWith("trailer"))
            break;
        const QList<QByteArray> parts = line.trimmed().split(' ');
        // An entry is a 10-digit offset, a generation and a flag; only in-use ("n") objects placed
        // after the insertion point move.
        if (parts.size() == 3 && parts[0].size() == 10) {
            if (parts[2] == "n" && parts[0].toLongLong() > at)
                moved.append(pos);
        } else if (parts.size() != 2) { // anything but a subsection header (first object, count)
            return;
        }
        pos = lineEnd + 1;
    }
    // Replacing with a number of the same width keeps every recorded position valid; with a
    // 40-byte insertion, 0000001234 becomes 0000001274.
    for (const qsizetype entry : moved) {
        const qint64 offset = pdf.mid(entry, 10).toLongLong() + insertion.size();
        pdf.replace(entry, 10, QByteArray::number(offset).rightJustified(10, '0'));
    }
    pdf.truncate(startxref);
    pdf += "startxref\n" + QByteArray::number(xref + insertion.size()) + "\n%%EOF\n";
    // The insertion comes last because it lies before every recorded entry position and would
    // shift them.
    pdf.insert(at, insertion);
}

QString programCreator() {
    QString name = QCoreApplication::applicationName();
    // Used when the application has set no name.
    if (name.isEmpty())
        name = QStringLiteral("tcepi");
    return name + QStringLiteral(" ") + QStringLiteral(TCEPI_VERSION);
}

// Only "PDF" is a device this writer knows; refused before any page is laid out.
void requirePdfDevice(const QString& title, const QString& deviceName) {
    if (deviceName.compare(QLatin1String("PDF"), Qt::CaseInsensitive) != 0)
        throw ReportError(
            QStringLiteral("O relatório \"%1\" não pode ser gravado no dispositivo \"%2\": só \"PDF\".")
                .arg(title, deviceName));
}

} // namespace

PdfOptions PdfOptions::fromSettings(const QString& programFolder) {
    PdfOptions options;
    options.author =
        shell::ModuleSettings(programFolder)
            .value(QStringLiteral("REPORTS"), QStringLiteral("Author"), QStringLiteral("VORN Sistemas"));
    options.creator = programCreator();
    return options;
}

void exportReport(const Report& report, const QString& deviceName, const QString& file) {
    exportReport(report, deviceName, file, PdfOptions::fromSettings(QCoreApplication::applicationDirPath()));
}

void exportReport(const Report& report, const QString& deviceName, const QString& file,
                  const PdfOptions& options) {
    requirePdfDevice(report.title, deviceName);
    // The device is checked before the ReportDocument is built, so a wrong device costs no layout
    // work.
    exportReport(ReportDocument(report), deviceName, file, options);
}

void exportReport(const ReportDocument& document, const QString& deviceName, const QString& file,
                  const PdfOptions& options) {
    const QString title = document.report().title;
    requirePdfDevice(title, deviceName);
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The document title comes from the options; the report's own title only appears in error
        // messages.
        writer.setTitle(options.title);
        writer.setCreator(options.creator.isEmpty() ? programCreator() : options.creator);
        writer.setResolution(1200);
        paintDocument(document, writer);
    }
    insertAuthor(pdf, options.author);

    try {
        // Nothing is written before this point, so a failure while painting leaves any existing
        // file untouched.
        io::saveWholeFile(file, pdf);
    } catch (const io::FileWriteError& error) {
        throw ReportError(
            QStringLiteral("O relatório \"%1\" não pôde ser gravado: %2").arg(title, error.message()));
    }
}

QString reportFileBaseName(const QString& title) {
    QString name;
    bool gap = false;
    // Decomposition splits accented letters into a base letter and non-spacing marks, which are
    // dropped: "Ç" gives "C".
    for (const QChar c : title.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Non-ASCII letters and every other character only set gap, and "_" is written only before
        // a kept character once name has text, so "  erros - lista " gives "ERROS_LISTA".
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            if (gap && !name.isEmpty())
                name += u'_';
            name += c.toUpper();
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.isEmpty() ? QStringLiteral("RELATORIO") : name;
}

QString uniqueReportPath(const QString& folder, const QString& title) {
    const QDir dir(folder);
    const QString base = reportFileBaseName(title);
    QString path = dir.filePath(base + QStringLiteral(".pdf"));
    // With RELATORIO.pdf and RELATORIO_2.pdf present the result is RELATORIO_3.pdf; existence is
    // checked only now, not when the file is written.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(n));
    return path;
}

} // namespace tcepi::reports
