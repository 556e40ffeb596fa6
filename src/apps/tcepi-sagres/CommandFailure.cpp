/*
 * Turns the exception being handled into a message on standard error and an exit code.
 * Configuration problems and ProgramTermination count as usage errors; database, file-writing,
 * packet and other standard exceptions count as failures.
 */
#include "CommandFailure.h"

#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "db/DbError.h"
#include "io/WholeFile.h"
#include "shell/ConfigError.h"
#include "shell/UserInteraction.h"
#include "store/DataPacket.h"

#include <QTextStream>
#include <exception>

using namespace tcepi;

int reportCommandFailure() {
    QTextStream err(stderr);
    try {
        // Rethrowing the current exception only works while a catch block is active; called
        // outside one, the program terminates.
        throw;
    } catch (const shell::ProgramTermination&) {
        return exitcode::Usage;
    } catch (const shell::ConfigError& error) {
        err << ConsoleInteraction::plain(error.message()) << Qt::endl;
        return exitcode::Usage;
    } catch (const db::DbError& error) {
        err << ConsoleInteraction::plain(error.message()) << Qt::endl;
        return exitcode::Failure;
    } catch (const io::FileWriteError& error) {
        err << ConsoleInteraction::plain(error.message()) << Qt::endl;
        return exitcode::Failure;
    } catch (const store::PacketError& error) {
        err << ConsoleInteraction::plain(error.message()) << Qt::endl;
        return exitcode::Failure;
    } catch (const std::exception& error) {
        err << QString::fromStdString(error.what()) << Qt::endl;
        return exitcode::Failure;
    }
}
