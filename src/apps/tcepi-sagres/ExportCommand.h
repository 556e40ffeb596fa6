#pragma once

#include <QStringList>

// "tcepi-sagres export": the monthly SAGRES files of one entity or management unit, as the export
// window makes them; the status list and the error list are printed at the end.
int runExportCommand(const QStringList& arguments);
