#pragma once

#include <QString>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

// LOG_ERROS.XML in the folder TCEPI_LOG_FOLDER names, else in the module's data folder: the
// program's folder when it is writable, else the user's (see moduleDataFolder).
QString errorListPath(const QString& programFolder);

// The last run's error list, read again from LOG_ERROS.XML and ordered by section and key,
// under the client's header: printed straight away (the command line's PDF), or shown in the
// preview, from which the user prints it ("Imprimir Erros" of the export window).
void printErrorList(shell::SuiteSession& session);
void previewErrorList(shell::SuiteSession& session);

} // namespace tcepi::exportrun
