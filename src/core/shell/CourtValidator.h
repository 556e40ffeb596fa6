#pragma once

#include <QString>

namespace tcepi::shell {

class ModuleSettings;

// The court's validator ("Coletor do SAGRES"), a script the court distributes and the user
// installs: its path is TCEPI.INI [PATH] FILETESTE2015, kept by the validator-path window.
// Unset (or naming no file), the default of the platform: C:\ValidadorSagres2019\ValidadorSagres.bat
// on Windows, the same folder under the user's home on other systems.
QString courtValidatorPath(const ModuleSettings& settings);
QString defaultCourtValidatorPath();

// The collector-path window: the path as stored (empty when unset), and storing a new one,
// after which the window says "Parâmetro Salvo Com Sucesso!".
QString storedCollectorPath(const ModuleSettings& settings);
void storeCollectorPath(const ModuleSettings& settings, const QString& path);
QString collectorPathSavedMessage();

// What the user is told when the validator is not where the path says.
QString missingValidatorMessage(const QString& path);

} // namespace tcepi::shell
