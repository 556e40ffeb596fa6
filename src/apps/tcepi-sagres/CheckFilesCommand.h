#pragma once

#include <QStringList>

// tcepi-sagres check-files: checks a folder of SAGRES files against the court's layout and each
// other (and, with --ini, against the ledger of the database).
int runCheckFilesCommand(const QStringList& arguments);

// tcepi-sagres receipt: the "Resumo da Remessa" PDF of a month already written.
int runReceiptCommand(const QStringList& arguments);
