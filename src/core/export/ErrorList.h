#pragma once

#include <QString>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

// The program's folder's LOG_ERROS.XML, or the one in the folder TCEPI_LOG_FOLDER names (an
// installation whose program folder its users may not write).
QString errorListPath(const QString& programFolder);

// "Imprimir Erros": the last run's error list, read again from LOG_ERROS.XML and ordered by
// section and key, printed under the client's header.
void printErrorList(shell::SuiteSession& session);

} // namespace tcepi::exportrun
