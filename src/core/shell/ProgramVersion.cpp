/*
 * Builds the padded program version and the windows' caption that carries it.
 */
#include "ProgramVersion.h"

namespace tcepi::shell {

QString programVersion() {
    QString version = QStringLiteral(TCEPI_VERSION);
    while (version.count(QLatin1Char('.')) < 3)
        version += QStringLiteral(".0");
    return version;
}

QString programCaption() {
    return QStringLiteral("Vururuzi ze Zozeze - ZIRUR (") + programVersion() + QLatin1Char(')');
}

} // namespace tcepi::shell
