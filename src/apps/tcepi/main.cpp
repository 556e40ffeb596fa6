// tcepi: the desktop program of the TCE-PI module.

#include "db/Connection.h"
#include "shell/DesktopStartup.h"
#include "shell/MessageBoxInteraction.h"
#include "shell/PortugueseLanguage.h"
#include "shell/TcepiApplication.h"
#include "shell/TerminationSignals.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace tcepi;

int main(int argc, char* argv[]) {
    // SIGTERM and SIGINT end the program as "Sair" does, from its first instant.
    shell::termination::claim();
    shell::preferBrazilianDates();
    ui::TcepiApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tcepi"));
    QApplication::setApplicationVersion(QStringLiteral(TCEPI_VERSION));
    // A non-empty return names what could not be loaded; it is printed on standard error and the
    // program goes on in any case.
    if (const QString missing = shell::speakPortuguese(app); !missing.isEmpty())
        QTextStream(stderr) << missing << Qt::endl;

    QCommandLineParser parser;
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    parser.addOption(ini);
    parser.addPositionalArgument(QStringLiteral("token"), QStringLiteral("Senha de execução."));
    parser.addPositionalArgument(QStringLiteral("login"), QStringLiteral("Código do usuário."));
    parser.addPositionalArgument(QStringLiteral("user"), QStringLiteral("Nome do usuário."));
    // process() ends the program with a message on an unknown option. The three positional
    // arguments are not enforced, so the list passed on may hold fewer than three.
    parser.process(app);

    ui::DesktopStart start;
    start.arguments = parser.positionalArguments();
    start.suiteIni = parser.value(ini);
    start.moduleFolder = QCoreApplication::applicationDirPath();
    ui::MessageBoxInteraction interaction;
    // The callback receives the main window, and message boxes are parented to it from then on.
    const int code =
        ui::runDesktop(start, interaction, [&](QWidget* window) { interaction.setParent(window); });
    // Runs after the desktop returns, whatever its exit code.
    db::shutdownDatabaseClients();
    return code;
}
