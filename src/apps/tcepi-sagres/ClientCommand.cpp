/*
 * Opens the year's database from a VORN.INI, which can be chosen with --ini, and prints the
 * configuration path, the database, the working year and then each column of the report header
 * with its value. Any failure after parsing goes to reportCommandFailure for the exit code.
 */
#include "ClientCommand.h"

#include "CommandFailure.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "shell/SuiteSession.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace tcepi;

int runClientCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Abre a base de dados do exercício pela configuração do sistema (VORN.INI) e mostra o "
                       "registro do cliente."));
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    parser.addOption(ini);
    // process() handles --help and parse errors itself, so the code below runs only with valid
    // arguments.
    parser.process(arguments);

    ConsoleInteraction ui;
    try {
        shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))),
                                    ui);
        // The configuration files are read once for the whole command.
        const shell::SuiteConfig::ReadOnce readOnce(session.config());
        // ReadOnce must already exist when open() runs, so the configuration reads made while
        // opening are covered by it.
        session.open();
        const db::Record header = session.reportHeader();
        QTextStream out(stdout);
        out << "Configuração: " << session.config().iniPath() << "\n";
        out << "Base de dados: " << session.yearDatabase().params().database << "\n";
        out << "Exercício: " << session.workingYear() << "\n\n";
        // Columns and values are read by the same index. Each name is padded to 14 characters, so
        // "CNPJ" is followed by ten spaces before its value.
        for (int i = 0; i < header.columns().size(); ++i) {
            const QString name = header.columns()[i].name;
            out << name.leftJustified(14) << " " << db::variantToText(header.values()[i]) << "\n";
        }
        out.flush();
        session.closeAll();
        return exitcode::Ok;
    } catch (...) {
        return reportCommandFailure();
    }
}
