/*
 * Prints the error list of the last export to a PDF from the command line. It parses --ini and
 * --out, then opens a suite session on the chosen VORN.INI with a console interaction whose report
 * folder is --out, and hands the session to printErrorList. The list file must already exist in
 * the program folder, or the command ends with the usage code. Any exception thrown while the
 * session works becomes the exit code chosen by reportCommandFailure.
 */
#include "ErrorsCommand.h"

#include "CommandFailure.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "export/ErrorList.h"
#include "reports/ReportError.h"
#include "shell/SuiteSession.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

using namespace tcepi;

int runErrorsCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imprime em PDF o relatório de erros da última exportação (LOG_ERROS.XML), em ordem "
                       "de seção e chave."));
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Pasta onde o PDF será gravado (padrão: a pasta atual)."),
                                 QStringLiteral("DIR"));
    parser.addOptions({ini, out});
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << "tcepi-sagres errors: " << parser.errorText() << Qt::endl;
        return exitcode::Usage;
    }
    // parse() does not act on --help itself, so the option is tested by its name once parsing has
    // succeeded.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    ConsoleInteraction ui;
    if (parser.isSet(out))
        ui.setReportFolder(QFileInfo(parser.value(out)).absoluteFilePath());
    try {
        shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))),
                                    ui);
        // The configuration files are read once for the whole command.
        const shell::SuiteConfig::ReadOnce readOnce(session.config());
        session.open();
        const QString list = exportrun::errorListPath(session.config().location().programFolder);
        // A program folder with no export yet gets a usage message here, instead of reaching the
        // printing and failing there.
        if (!QFileInfo::exists(list)) {
            QTextStream(stderr) << "Nenhuma lista de erros encontrada em " << list
                                << ": gere os arquivos primeiro." << Qt::endl;
            return exitcode::Usage;
        }
        exportrun::printErrorList(session);
        session.closeAll();
        return exitcode::Ok;
    } catch (...) {
        return reportCommandFailure();
    }
}
