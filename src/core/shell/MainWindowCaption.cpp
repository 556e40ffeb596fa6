#include "MainWindowCaption.h"

#include <QDateTime>
#include <QFileInfo>

namespace tcepi::shell {

QString mainWindowCaption(const QString& suiteProgram, const QString& moduleProgram, const QString& version) {
    if (!QFileInfo::exists(suiteProgram))
        return QStringLiteral("Tribunal de Contas do Estado do Piauí");
    // The date as the suite writes dates, whatever the machine's locale.
    const QString updated =
        QFileInfo(moduleProgram).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return QStringLiteral("VORN 8.0 - MODULO TCE-PI - Atualizado dia ") + updated + QStringLiteral("   ") +
           QStringLiteral("Versão : ") + version;
}

} // namespace tcepi::shell
