#pragma once

#include <QStringList>

// "tcepi-sagres errors": prints the error list of the last export (LOG_ERROS.XML) as the report
// the export window prints, to a PDF file.
int runErrorsCommand(const QStringList& arguments);
