#pragma once

#include <QStringList>

// "tcepi-sagres client": opens the year's database through the suite's configuration and
// prints the client record and the report header.
int runClientCommand(const QStringList& arguments);
