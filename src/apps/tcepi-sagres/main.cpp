// tcepi-sagres: the command line of the TCE-PI module.

#include "AnnexCommand.h"
#include "CheckFilesCommand.h"
#include "ClientCommand.h"
#include "DemoCommand.h"
#include "ErrorsCommand.h"
#include "ExitCodes.h"
#include "ExportCommand.h"
#include "db/Connection.h"
#include "shell/PortugueseLanguage.h"
#include "shell/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Headless sessions (CI, cron, ssh) have no runtime folder, and Qt then warns on
// stderr, which scripts read as a second error line. Give it a private one.
void ensureRuntimeFolder() {
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QByteArray path =
        QFile::encodeName(QDir::tempPath()) + "/tcepi-runtime-" + QByteArray::number(uint(::getuid()));
    ::mkdir(path.constData(), 0700);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 0077) == 0)
        qputenv("XDG_RUNTIME_DIR", path);
#endif
}

void printUsage(QTextStream& stream) {
    stream << "Uso: tcepi-sagres <comando> [opções]\n\n"
              "Comandos:\n"
              "  client   mostra o registro do cliente da base de dados do exercício\n"
              "  demo     cria uma instalação de demonstração (município fictício do Piauí)\n"
              "  export   gera os arquivos mensais do SAGRES\n"
              "  errors   imprime em PDF a lista de erros da última exportação\n"
              "  annex    imprime em PDF um anexo da Instrução Normativa do TCE-PI\n"
              "  check-files  confere os arquivos do SAGRES de uma pasta (leiaute, entre si, razão)\n"
              "  receipt  grava em PDF o Resumo da Remessa de um mês já gerado\n\n"
              "Use \"tcepi-sagres <comando> --help\" para as opções de cada comando.\n"
              "A configuração do sistema (VORN.INI) vem da opção --ini, da variável TCEPI_VORN_INI\n"
              "ou da pasta do programa.\n";
}

} // namespace

int main(int argc, char* argv[]) {
    // An export answers SIGTERM and SIGINT by cancelling at its next safe point; from the first
    // instant, so that no request ends it some other way.
    if (argc > 1 && std::strcmp(argv[1], "export") == 0)
        tcepi::shell::termination::claim();
    // Reports measure and paint text, which needs the GUI part of Qt even without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeFolder();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tcepi-sagres"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TCEPI_VERSION));
    // Scripts read standard error: without Qt's translations the help's few Qt-made lines stay
    // in English, which is no reason to add a line to every run.
    tcepi::shell::speakPortuguese(app);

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
    } else if (command == QLatin1String("export")) {
        arguments[0] = arguments[0] + QStringLiteral(" export");
        code = runExportCommand(arguments);
    } else if (command == QLatin1String("errors")) {
        arguments[0] = arguments[0] + QStringLiteral(" errors");
        code = runErrorsCommand(arguments);
    } else if (command == QLatin1String("annex")) {
        arguments[0] = arguments[0] + QStringLiteral(" annex");
        code = runAnnexCommand(arguments);
    } else if (command == QLatin1String("check-files")) {
        arguments[0] = arguments[0] + QStringLiteral(" check-files");
        code = runCheckFilesCommand(arguments);
    } else if (command == QLatin1String("receipt")) {
        arguments[0] = arguments[0] + QStringLiteral(" receipt");
        code = runReceiptCommand(arguments);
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
