/*
 * Starts the built tcepi-sagres program, whose path is fixed at build time through
 * TCEPI_SAGRES_PATH, as a child process for the tests. sagresEnvironment adds the log folder,
 * module settings and offscreen platform to the system environment. runSagres runs the program in
 * that environment, waits for it and gathers its exit code and both output streams as UTF-8 text.
 */
#include "SagresCommand.h"

#include <QProcess>

namespace tcepi::test {

QProcessEnvironment sagresEnvironment(const QString& logFolder, const QString& moduleIni) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TCEPI_LOG_FOLDER"), logFolder);
    environment.insert(QStringLiteral("TCEPI_MODULE_INI"), moduleIni);
    // The offscreen platform lets the program start Qt's GUI parts with no display attached.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

CommandResult runSagres(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Reports printed without --reports go to the working folder: the test's own, not the build's.
    const QString logFolder = environment.value(QStringLiteral("TCEPI_LOG_FOLDER"));
    if (!logFolder.isEmpty())
        process.setWorkingDirectory(logFolder);
    process.start(QStringLiteral(TCEPI_SAGRES_PATH), arguments);
    CommandResult result;
    // If the program has not finished after 120000 ms (two minutes), the result goes back
    // untouched: exit code -1 and empty output.
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace tcepi::test
