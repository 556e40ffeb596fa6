/*
 * Covers what differs by platform when other programs are started: the ".exe" suffix on Windows,
 * and which interpreter runs a script. Every start is detached and runs in the program's own
 * folder.
 */
#include "Platform.h"

#include <QFileInfo>
#include <QProcess>

namespace tcepi::ui::platform {

QString executableName(const QString& baseName) {
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

bool startDetached(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QString suffix = file.suffix().toLower();
#ifdef Q_OS_WIN
    if (suffix == QLatin1String("bat") || suffix == QLatin1String("cmd"))
        return QProcess::startDetached(QStringLiteral("cmd.exe"),
                                       {QStringLiteral("/c"), file.absoluteFilePath()}, folder);
#else
    // Outside Windows, a ".bat" file is also handed to /bin/sh.
    if (suffix == QLatin1String("sh") || suffix == QLatin1String("bat"))
        return QProcess::startDetached(QStringLiteral("/bin/sh"), {file.absoluteFilePath()}, folder);
#endif
    return QProcess::startDetached(file.absoluteFilePath(), {}, folder);
}

} // namespace tcepi::ui::platform
