#pragma once

#include <QString>

// What differs between Windows and other systems when the module starts other programs.
namespace tcepi::ui::platform {

// The file name of an executable of the suite ("AcertaCadastroDuplicado.exe" on Windows).
QString executableName(const QString& baseName);

// Starts a program or script in its own folder without waiting for it; false when it could not
// be started. A Windows batch file goes through the command interpreter, a script elsewhere
// through the shell.
bool startDetached(const QString& path);

} // namespace tcepi::ui::platform
