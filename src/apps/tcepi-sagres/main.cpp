// tcepi-sagres: the command line of the TCE-PI module.

#include "ClientCommand.h"
#include "DemoCommand.h"
#include "ExitCodes.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

void printUsage(QTextStream& stream) {
    stream << "Uso: tcepi-sagres <comando> [opções]\n\n"
              "Comandos:\n"
              "  client   mostra o registro do cliente da base de dados do exercício\n"
              "  demo     cria uma instalação de demonstração (município fictício do Piauí)\n\n"
              "Use \"tcepi-sagres <comando> --help\" para as opções de cada comando.\n"
              "A configuração do sistema (VORN.INI) vem da opção --ini, da variável TCEPI_VORN_INI\n"
              "ou da pasta do programa.\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tcepi-sagres"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TCEPI_VERSION));

    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        QTextStream err(stderr);
        printUsage(err);
        return exitcode::Usage;
    }
    const QString command = arguments.takeAt(1);
    int code = exitcode::Usage;
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        QTextStream out(stdout);
        printUsage(out);
        code = exitcode::Ok;
    } else if (command == QLatin1String("client")) {
        arguments[0] = arguments[0] + QStringLiteral(" client");
        code = runClientCommand(arguments);
    } else if (command == QLatin1String("demo")) {
        arguments[0] = arguments[0] + QStringLiteral(" demo");
        code = runDemoCommand(arguments);
    } else {
        QTextStream(stderr) << "Comando desconhecido: " << command << " (veja tcepi-sagres --help)"
                            << Qt::endl;
    }
    tcepi::db::shutdownDatabaseClients();
    return code;
}
