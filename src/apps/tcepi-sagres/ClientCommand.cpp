#include "ClientCommand.h"

#include "CommandFailure.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "shell/Tdm.h"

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
    parser.process(arguments);

    ConsoleInteraction ui;
    try {
        shell::Tdm tdm(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))), ui);
        tdm.DataModuleCreate();
        const db::Record header = tdm.cdsCabRel();
        QTextStream out(stdout);
        out << "Configuração: " << tdm.config().iniPath() << "\n";
        out << "Base de dados: " << tdm.Conexao().params().database << "\n";
        out << "Exercício: " << tdm.workingYear() << "\n\n";
        for (int i = 0; i < header.columns().size(); ++i) {
            const QString name = header.columns()[i].name;
            out << name.leftJustified(14) << " " << db::variantToText(header.values()[i]) << "\n";
        }
        out.flush();
        tdm.closeAll();
        return exitcode::Ok;
    } catch (...) {
        return reportCommandFailure();
    }
}
