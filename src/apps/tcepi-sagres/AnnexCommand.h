#pragma once

#include <QStringList>

// tcepi-sagres annex: prints an annex of the court's catalogue to PDF, as the annex window does.
int runAnnexCommand(const QStringList& arguments);
