#include "MonthFolders.h"

#include "LayoutSchemas.h"
#include "court/ReferencePeriod.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::filecheck {

namespace {

bool holdsFiles(const QDir& dir) {
    for (const FileKind kind : {FileKind::Registries, FileKind::Entries, FileKind::Commitments}) {
        if (QFileInfo::exists(dir.filePath(fileNameOf(kind))))
            return true;
    }
    return false;
}

QString monthFolderOf(const QDir& output, int month) {
    return output.filePath(QStringLiteral("%1/contabil").arg(month));
}

} // namespace

QVector<MonthFilesRequest> monthsInFolder(const QString& folder, int month, QString& why) {
    const QDir dir(folder);
    if (!dir.exists()) {
        why = QStringLiteral("a pasta %1 não existe").arg(folder);
        return {};
    }
    if (holdsFiles(dir))
        return {{dir.absolutePath(), month, QString()}};
    if (month > 0) {
        const QDir monthDir(monthFolderOf(dir, month));
        if (!holdsFiles(monthDir)) {
            why = QStringLiteral("nenhum arquivo do SAGRES em %1")
                      .arg(QDir::toNativeSeparators(monthDir.path()));
            return {};
        }
        return {{monthDir.absolutePath(), month, dir.absolutePath()}};
    }
    QVector<MonthFilesRequest> months;
    for (int m = 1; m <= court::ConsolidationMonth; ++m) {
        const QDir monthDir(monthFolderOf(dir, m));
        if (holdsFiles(monthDir))
            months.append({monthDir.absolutePath(), m, dir.absolutePath()});
    }
    if (months.isEmpty())
        why = QStringLiteral("nenhum arquivo do SAGRES em %1 nem em suas pastas <mês>/contabil")
                  .arg(QDir::toNativeSeparators(dir.absolutePath()));
    return months;
}

} // namespace tcepi::filecheck
