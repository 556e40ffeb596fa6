#pragma once

#include "MonthFilesCheck.h"

#include <QVector>

namespace tcepi::filecheck {

// The months a folder given by the user holds, each as a request to check it:
// - a folder with the files themselves (a month's "contabil" folder, or any folder): that month,
//   `month` or the files' own;
// - an output folder of the export ("<dir>/<m>/contabil/"): month `month`, or every month found,
//   in order.
// Empty, with `why` said, when there is nothing to check there.
QVector<MonthFilesRequest> monthsInFolder(const QString& folder, int month, QString& why);

// Where the export writes a month in its output folder: "<output>/<month>/contabil".
QString monthFolderOf(const QString& outputFolder, int month);
// The month a month's folder is named by ("6" of ".../6/contabil"), 0 when its name gives none;
// and the output folder it is in (empty then).
int monthOfFolder(const QString& monthFolder);
QString outputFolderOf(const QString& monthFolder);

} // namespace tcepi::filecheck
