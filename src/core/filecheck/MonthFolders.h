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

} // namespace tcepi::filecheck
