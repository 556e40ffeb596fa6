#pragma once

#include "Report.h"
#include "ReportDocument.h"

#include <QString>

namespace tcepi::reports {

// What a PDF says of itself: the title every report of the suite carries, the maker as author and
// this program as creator.
struct PdfOptions {
    QString title = QStringLiteral("VORN");
    QString author = QStringLiteral("VORN Sistemas");
    QString creator;

    // The author is a setting of the module (TCEPI.INI beside the program, section REPORTS, key
    // Author, "VORN Sistemas" by default); the creator is the running program and its version.
    static PdfOptions fromSettings(const QString& programFolder);
};

// Writes the report to a PDF file without any dialog; the file is written whole or not at all
// (an earlier file of that name stays as it was when anything fails). The device must be "PDF";
// anything else, a report that cannot be prepared or a file that cannot be written throws
// ReportError. The options default to PdfOptions::fromSettings of the program's folder.
void exportReport(const Report& report, const QString& deviceName, const QString& file);
void exportReport(const Report& report, const QString& deviceName, const QString& file,
                  const PdfOptions& options);
void exportReport(const ReportDocument& document, const QString& deviceName, const QString& file,
                  const PdfOptions& options);

// A file name made of a report's title: capitals without accents, words joined by "_"
// ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES" gives "RELATORIO_DE_ERROS_EXPORTACAO_SAGRES"); "RELATORIO"
// when nothing is left.
QString reportFileBaseName(const QString& title);
// A path in the folder for a new PDF of the report that names no existing file: the title's
// name plus ".pdf", or with "_2", "_3" ... before the extension.
QString uniqueReportPath(const QString& folder, const QString& title);

} // namespace tcepi::reports
