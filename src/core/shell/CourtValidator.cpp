/*
 * Finds the court validator script and keeps the collector path in the module settings, in section
 * PATH under key FILETESTE2015. The collector-path window's store and the validator lookup share
 * that one entry, so a path saved in the window is the one the lookup tries first.
 */
#include "CourtValidator.h"

#include "ModuleSettings.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::shell {

QString defaultCourtValidatorPath() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\ValidadorSagres2019\\ValidadorSagres.bat");
#else
    return QDir::home().filePath(QStringLiteral("ValidadorSagres2019/ValidadorSagres.sh"));
#endif
}

QString storedCollectorPath(const ModuleSettings& settings) {
    return settings.value(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"));
}

void storeCollectorPath(const ModuleSettings& settings, const QString& path) {
    settings.setValue(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"), path);
}

QString collectorPathSavedMessage() {
    return QStringLiteral("Parâmetro Salvo Com Sucesso!");
}

QString courtValidatorPath(const ModuleSettings& settings) {
    const QString path = storedCollectorPath(settings);
    // A stored path is used only when it is non-empty and its file exists now. Otherwise the
    // platform default is returned even if it is missing too, so missingValidatorMessage has a
    // path to name.
    return !path.isEmpty() && QFileInfo::exists(path) ? path : defaultCourtValidatorPath();
}

QString missingValidatorMessage(const QString& path) {
    // Native separators show the path the way the platform writes it, with backslashes on Windows.
    return QStringLiteral("O arquivo ") + QDir::toNativeSeparators(path) +
           QStringLiteral(
               " não foi encontrado! Verifique se o Coletor Sagres foi instalado corretamente ou se o "
               "caminho do arquivo esta definido corretamente!");
}

} // namespace tcepi::shell
