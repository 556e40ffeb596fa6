/*
 * Extracts a PDF's text by running the external pdftotext tool, with UTF-8 output sent to standard
 * output.
 */
#include "PdfText.h"

#include <QProcess>

namespace tcepi::test {

namespace {

QString runPdfToText(const QStringList& options, const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               options +
                   QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A tool that is missing, runs past 60 seconds or exits with a non-zero code yields an empty
    // string, just as an unreadable file does.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& path) {
    return runPdfToText({}, path);
}

QString pdfLayoutText(const QString& path) {
    return runPdfToText({QStringLiteral("-layout")}, path);
}

} // namespace tcepi::test
