/*
 * Maps between the export's output layout "<output>/<m>/contabil" and month numbers, and finds the
 * month folders a user-given folder holds. A folder counts as holding files when the file of any
 * layout kind exists in it. monthsInFolder tries the folder itself first, then the given month's
 * subfolder, then each month from 1 to the consolidation month.
 */
#include "MonthFolders.h"

#include "LayoutSchemas.h"
#include "court/ReferencePeriod.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::filecheck {

namespace {

// Returns true as soon as one kind's file exists, so a folder with only some of the files still
// counts.
bool holdsFiles(const QDir& dir) {
    for (const FileKind kind : AllFileKinds) {
        if (QFileInfo::exists(dir.filePath(fileNameOf(kind))))
            return true;
    }
    return false;
}

// The folder named by the month's number: the month's folder without its "contabil".
QDir monthRootOf(const QString& monthFolder) {
    QDir dir(monthFolder);
    // Only a last component named "contabil", in any case, is stripped, so both ".../6/contabil"
    // and ".../6" give the folder "6".
    if (dir.dirName().compare(QStringLiteral("contabil"), Qt::CaseInsensitive) == 0)
        dir.cdUp();
    return dir;
}

} // namespace

QString monthFolderOf(const QString& outputFolder, int month) {
    return QDir(outputFolder).filePath(QStringLiteral("%1/contabil").arg(month));
}

int monthOfFolder(const QString& monthFolder) {
    bool ok = false;
    const int month = monthRootOf(monthFolder).dirName().toInt(&ok);
    // A name that is not a number, or is outside 1..ConsolidationMonth, gives 0; for example,
    // "x/contabil" gives 0.
    return ok && month >= 1 && month <= court::ConsolidationMonth ? month : 0;
}

QString outputFolderOf(const QString& monthFolder) {
    if (monthOfFolder(monthFolder) == 0)
        return {};
    QDir dir = monthRootOf(monthFolder);
    dir.cdUp();
    return dir.absolutePath();
}

QVector<MonthFilesRequest> monthsInFolder(const QString& folder, int month, QString& why) {
    const QDir dir(folder);
    if (!dir.exists()) {
        why = QStringLiteral("a pasta %1 não existe").arg(folder);
        return {};
    }
    if (holdsFiles(dir))
        return {{dir.absolutePath(), month, QString()}};
    if (month > 0) {
        const QDir monthDir(monthFolderOf(dir.path(), month));
        if (!holdsFiles(monthDir)) {
            why = QStringLiteral("nenhum arquivo do SAGRES em %1")
                      .arg(QDir::toNativeSeparators(monthDir.path()));
            return {};
        }
        return {{monthDir.absolutePath(), month, dir.absolutePath()}};
    }
    QVector<MonthFilesRequest> months;
    for (int m = 1; m <= court::ConsolidationMonth; ++m) {
        const QDir monthDir(monthFolderOf(dir.path(), m));
        if (holdsFiles(monthDir))
            months.append({monthDir.absolutePath(), m, dir.absolutePath()});
    }
    if (months.isEmpty())
        why = QStringLiteral("nenhum arquivo do SAGRES em %1 nem em suas pastas <mês>/contabil")
                  .arg(QDir::toNativeSeparators(dir.absolutePath()));
    return months;
}

} // namespace tcepi::filecheck
