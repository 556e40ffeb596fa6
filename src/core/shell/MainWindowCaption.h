#pragma once

#include <QString>

namespace tcepi::shell {

// The main window's caption. Where the suite's version-8 main program sits beside the module
// (an installation the suite's updater keeps), the caption says when the module was last updated:
// "VORN 8.0 - MODULO TCE-PI - Atualizado dia " + the module program's date and time + "   " +
// "Versão : " + version. Elsewhere it is "Tribunal de Contas do Estado do Piauí".
QString mainWindowCaption(const QString& suiteProgram, const QString& moduleProgram, const QString& version);

} // namespace tcepi::shell
