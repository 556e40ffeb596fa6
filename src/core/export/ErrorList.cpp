#include "ErrorList.h"

#include "ExportJournal.h"
#include "db/Record.h"
#include "reports/CommonParts.h"
#include "reports/ErrorListReport.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QDir>

namespace tcepi::exportrun {

QString errorListPath(const QString& programFolder) {
    QString folder = qEnvironmentVariable("TCEPI_LOG_FOLDER");
    if (folder.isEmpty())
        folder = programFolder;
    return QDir(folder).filePath(QStringLiteral("LOG_ERROS.XML"));
}

void printErrorList(shell::SuiteSession& session) {
    const QString path = errorListPath(session.config().location().programFolder);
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
    QString year = header.text(QStringLiteral("MEXER")).trimmed();
    if (year.isEmpty())
        year = session.workingYear();
    reports::Report report =
        reports::errorListReport(errors, header, year, reports::clientLogo(session.yearDatabase()));
    session.ui().printReport(report);
}

} // namespace tcepi::exportrun
