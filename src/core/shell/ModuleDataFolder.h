#pragma once

#include <QString>

namespace tcepi::shell {

// Where the module writes its own files (the export's error list LOG_ERROS.XML, the settings file
// TCEPI.INI): the program's folder, as the suite's installations have always had it, when files
// can be written there; otherwise, as under /usr/bin or C:\Program Files, the user's data folder
// shared by the desktop program and the command line (~/.local/share/tcepi,
// %LOCALAPPDATA%\tcepi), created on demand.
QString moduleDataFolder(const QString& programFolder);

// The user's data folder above, whether or not the program's folder is writable.
QString userDataFolder();

// Whether a file can be created in the folder: tried, not guessed from permissions, which lie on
// network shares and under Windows' folder virtualisation.
bool canWriteInto(const QString& folder);

} // namespace tcepi::shell
