#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tcepi::test {

struct CommandResult {
    int exitCode = -1; // -1: it did not finish in time
    QString out;
    QString err;
};

// The environment the command line runs with in the tests: the test's own, with the error list
// in `logFolder`, the module's settings in `moduleIni` and no display.
QProcessEnvironment sagresEnvironment(const QString& logFolder, const QString& moduleIni);

// Runs tcepi-sagres itself with the arguments and waits for it (two minutes at most).
CommandResult runSagres(const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace tcepi::test
