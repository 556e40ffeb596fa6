// tcepi: the desktop program of the TCE-PI module.

#include "db/Connection.h"
#include "shell/ConfigError.h"
#include "shell/LaunchArguments.h"
#include "shell/MainWindow.h"
#include "shell/MessageBoxInteraction.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"
#include "shell/TcepiApplication.h"

#include <QCommandLineParser>

using namespace tcepi;

int main(int argc, char* argv[]) {
    ui::TcepiApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tcepi"));
    QApplication::setApplicationVersion(QStringLiteral(TCEPI_VERSION));
    app.setApplicationDisplayName(QStringLiteral("TCE-PI [SAGRES]"));

    QCommandLineParser parser;
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    parser.addOption(ini);
    parser.addPositionalArgument(QStringLiteral("token"), QStringLiteral("Senha de execução."));
    parser.addPositionalArgument(QStringLiteral("login"), QStringLiteral("Código do usuário."));
    parser.addPositionalArgument(QStringLiteral("user"), QStringLiteral("Nome do usuário."));
    parser.process(app);
    const QStringList positional = parser.positionalArguments();

    ui::MessageBoxInteraction interaction;
    // Only the suite starts the module, with its token.
    shell::Launch launch;
    try {
        launch =
            shell::checkLaunch(positional, shell::ModuleSettings(QCoreApplication::applicationDirPath()));
    } catch (const shell::LaunchError& error) {
        interaction.inform(QStringLiteral("Atenção"), error.message(), shell::MessageIcon::Error);
        return 2;
    }
    int code = 0;
    {
        shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))),
                                    interaction);
        code = app.guarded([&] {
            session.open();
            ui::MainWindow window(session, launch.userName, launch.developerMode);
            interaction.setParent(&window);
            window.show();
            const int result = QApplication::exec();
            interaction.setParent(nullptr);
            return result;
        });
    }
    db::shutdownDatabaseClients();
    return code;
}
