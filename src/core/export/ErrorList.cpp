/*
 * Finds the error list file and builds its report for printing or preview. Both entry points share
 * the same loading, which warns when the last run left the list unfinished, sorts the rows by
 * section and key and takes the year from the report header.
 */
#include "ErrorList.h"

#include "ExportJournal.h"
#include "db/Record.h"
#include "reports/CommonParts.h"
#include "reports/ErrorListReport.h"
#include "shell/ModuleDataFolder.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QDir>

namespace tcepi::exportrun {

QString errorListPath(const QString& programFolder) {
    QString folder = qEnvironmentVariable("TCEPI_LOG_FOLDER");
    // An empty variable counts as unset.
    if (folder.isEmpty())
        folder = shell::moduleDataFolder(programFolder);
    return QDir(folder).filePath(QStringLiteral("LOG_ERROS.XML"));
}

namespace {

reports::Report errorListReportOf(shell::SuiteSession& session) {
    const QString path = errorListPath(session.config().location().programFolder);
    // The warning does not stop the report: the partial list is still read and shown.
    if (ExportJournal::isErrorListIncomplete(path)) {
        session.ui().inform(
            QStringLiteral("Aviso"),
            QStringLiteral("A última geração dos arquivos não terminou: a lista de erros pode "
                           "estar incompleta. Gere os arquivos novamente."),
            shell::MessageIcon::Warning);
    }
    dataset::Table errors = store::loadPacketFile(path);
    errors.sort({QStringLiteral("SEQ"), QStringLiteral("ID")});
    const db::Record header = session.reportHeader();
    // A blank MEXER in the header falls back to the session's working year.
    QString year = header.text(QStringLiteral("MEXER")).trimmed();
    if (year.isEmpty())
        year = session.workingYear();
    return reports::errorListReport(errors, header, year, reports::clientLogo(session.yearDatabase()));
}

} // namespace

void printErrorList(shell::SuiteSession& session) {
    reports::Report report = errorListReportOf(session);
    session.ui().printReport(report);
}

void previewErrorList(shell::SuiteSession& session) {
    reports::Report report = errorListReportOf(session);
    session.ui().showReport(report);
}

} // namespace tcepi::exportrun
