#include "ModuleDataFolder.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tcepi::shell {

bool canWriteInto(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tcepi-write-XXXXXX")));
    return probe.open();
}

QString userDataFolder() {
    // The generic location, not the per-program one: both programs must find the same files.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("tcepi"));
}

QString moduleDataFolder(const QString& programFolder) {
    if (canWriteInto(programFolder))
        return programFolder;
    const QString folder = userDataFolder();
    QDir().mkpath(folder);
    return folder;
}

} // namespace tcepi::shell
