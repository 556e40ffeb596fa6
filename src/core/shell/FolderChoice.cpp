/*
 * The folder picker's actions, as static functions over path strings. Each returns the message to
 * show, or an empty string when the action succeeded. The path a caller passes to the other
 * actions is the one currentPathOf gives, ending with a separator.
 */
#include "FolderChoice.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::shell {

const QString FolderChoice::InvalidFolder =
    QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!");
const QString FolderChoice::AlreadyExists = QStringLiteral("Diretório Já Existe!");

namespace {

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString FolderChoice::currentPathOf(const QString& selectedFolder) {
    // Either separator counts. "C:\" stays as it is, and "C:\Dados" becomes "C:\Dados" followed by
    // the native separator.
    if (selectedFolder.endsWith(u'\\') || selectedFolder.endsWith(u'/'))
        return selectedFolder;
    return selectedFolder + QDir::separator();
}

QString FolderChoice::createFolder(const QString& currentPath, const QString& name) {
    const QString path = currentPath + name;
    // Existence is checked first, so a name already taken by a file or a folder gets AlreadyExists
    // rather than InvalidFolder.
    if (QFileInfo::exists(path))
        return AlreadyExists;
    if (name.trimmed().isEmpty() || !QDir().mkpath(path))
        return InvalidFolder;
    return {};
}

QString FolderChoice::removeFolder(const QString& currentPath) {
    if (!isFolder(currentPath))
        return InvalidFolder;
    QDir().rmdir(currentPath);
    return {};
}

QString FolderChoice::select(const QString& currentPath, QString& message) {
    message.clear();
    // A bare backslash is refused before the disk is checked.
    if (currentPath == QLatin1String("\\") || !isFolder(currentPath)) {
        message = InvalidFolder;
        return {};
    }
    return currentPath;
}

} // namespace tcepi::shell
