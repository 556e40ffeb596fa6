#pragma once

#include <QStringList>

// "tcepi-sagres demo": creates a demo installation of a fictional municipality of Piauí (VORN.INI,
// the databases of the year and of the previous year, the rules database and the court's
// catalogues) and prints what it holds.
int runDemoCommand(const QStringList& arguments);
