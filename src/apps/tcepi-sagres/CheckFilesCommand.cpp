/*
 * Runs two commands over a folder of month files: check-files prints every violation it finds, and
 * receipt writes a PDF summary of one month. Both read the shared month, ini and entity options
 * through MonthCheckOptions and readValues. Both turn the folder into month requests with
 * monthsInFolder and check each request with checkMonthFiles. When openDatabase opens a database
 * from --ini, the check is also compared with that database's year ledger before it is printed or
 * written. Usage errors are reported before any database is opened, and failures inside the try
 * blocks go to reportCommandFailure.
 */
#include "CheckFilesCommand.h"

#include "CommandFailure.h"
#include "CommandOptions.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "filecheck/CheckText.h"
#include "filecheck/LedgerTotals.h"
#include "filecheck/MonthFolders.h"
#include "filecheck/RemittanceReceipt.h"
#include "shell/SuiteSession.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <memory>

using namespace tcepi;

namespace {

// The options check-files and receipt share: which month, and the database to compare with.
struct MonthCheckOptions {
    // Each command builds its own instance with the month help that suits it. readValues and
    // openDatabase query the parser through these same option objects.
    explicit MonthCheckOptions(const QString& monthHelp)
        : month(QStringLiteral("month"), monthHelp, QStringLiteral("MM")),
          ini(QStringLiteral("ini"),
              QStringLiteral("Arquivo VORN.INI da base de dados de onde os arquivos vieram."),
              QStringLiteral("FILE")),
          entity(
              QStringLiteral("entity"),
              QStringLiteral("Com --ini: a entidade exportada sozinha (padrão: todas as entidades da unidade "
                             "gestora)."),
              QStringLiteral("N")) {}

    QCommandLineOption month;
    QCommandLineOption ini;
    QCommandLineOption entity;
};

// A month of 0 asks monthsInFolder for every month in the folder. The entity stays empty unless
// --entity was typed and parsed as valid.
struct MonthCheckValues {
    int month = 0; // 0: every month found
    std::optional<qint64> entity;
};

// The month and entity typed; nothing, once the user was told why, when one is not valid.
std::optional<MonthCheckValues> readValues(const QCommandLineParser& parser, const MonthCheckOptions& options,
                                           const QString& command) {
    // Each failed check prints through usageError before answering nothing, so the caller only
    // returns exitcode::Usage and prints nothing more. For example, --month 15 or --month abc
    // fails referenceMonthOption and prints "mês inválido".
    MonthCheckValues values;
    if (parser.isSet(options.month)) {
        const std::optional<int> month = referenceMonthOption(parser.value(options.month));
        if (!month) {
            usageError(command,
                       QStringLiteral("mês inválido: %1 (01 a 14)").arg(parser.value(options.month)));
            return std::nullopt;
        }
        values.month = *month;
    }
    // --entity is read whether or not --ini is set. A value such as -1, or anything above
    // 2147483647, is rejected by entityCodeOption.
    if (parser.isSet(options.entity)) {
        values.entity = entityCodeOption(parser.value(options.entity));
        if (!values.entity) {
            usageError(command, QStringLiteral("entidade inválida: %1").arg(parser.value(options.entity)));
            return std::nullopt;
        }
    }
    return values;
}

// The database the files came from, when --ini names it.
std::unique_ptr<shell::SuiteSession> openDatabase(const QCommandLineParser& parser,
                                                  const MonthCheckOptions& options, ConsoleInteraction& ui) {
    // Without --ini there is no database, and the callers skip the ledger comparison.
    if (!parser.isSet(options.ini))
        return nullptr;
    auto session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(options.ini))), ui);
    // Both callers run this inside their try block, so a failing open ends in
    // reportCommandFailure.
    session->open();
    return session;
}

} // namespace

// Argument problems are all settled before ConsoleInteraction or any database exists: parse
// errors, help, the count of DIR arguments, the month and entity values, and then the folder
// itself.
int runCheckFilesCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("check-files");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Confere os arquivos do SAGRES de uma pasta (gerados por este ou outro programa) como o tribunal os "
        "receberá: cada arquivo contra o esquema do leiaute, os três arquivos do mês entre si e com os meses "
        "anteriores da unidade na mesma pasta de saída e, com --ini, os totais dos lançamentos por classe de "
        "conta contra o razão da base de dados. Imprime uma violação por linha; sai com 0 quando tudo está "
        "de acordo e 1 quando há violações.\n\nDIR: a pasta de saída da exportação (DIR/<mês>/contabil) ou a "
        "própria pasta dos arquivos."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Pasta dos arquivos."));
    const MonthCheckOptions options(
        QStringLiteral("Mês a conferir, 01 a 14 (padrão: todos os meses da pasta)."));
    parser.addOptions({options.month, options.ini, options.entity});
    if (!parser.parse(arguments))
        return usageError(command, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    // Exactly one DIR is accepted: none, or two or more, is a usage error.
    if (parser.positionalArguments().size() != 1)
        return usageError(command, QStringLiteral("informe uma pasta (DIR)"));
    const std::optional<MonthCheckValues> values = readValues(parser, options, command);
    if (!values)
        return exitcode::Usage;
    QString why;
    // When nothing is found to check, monthsInFolder leaves its reason in why, and that reason
    // becomes the usage error.
    const auto months = filecheck::monthsInFolder(parser.positionalArguments().first(), values->month, why);
    if (months.isEmpty())
        return usageError(command, why);
    ConsoleInteraction ui;
    // The database's messages go to standard error, so standard output holds only the violation
    // lines.
    ui.setMessagesOnStandardError(true);
    try {
        const std::unique_ptr<shell::SuiteSession> session = openDatabase(parser, options, ui);
        if (!session) {
            QTextStream(stderr) << "Sem --ini: os totais dos lançamentos não serão comparados com o razão da "
                                   "base de dados."
                                << Qt::endl;
        }
        QTextStream out(stdout);
        bool allPassed = true;
        for (const filecheck::MonthFilesRequest& request : months) {
            filecheck::MonthCheck check = filecheck::checkMonthFiles(request);
            // The ledger comparison runs only when a database is open and the month has files.
            if (session && !check.files.isEmpty())
                filecheck::compareWithDatabase(check, session->yearDatabase(), values->entity);
            for (const QString& line : filecheck::checkTextLines(check, session != nullptr))
                out << line << '\n';
            // Flushing after each month makes that month's lines appear before work on the next
            // month begins.
            out.flush();
            // Once a month fails, allPassed stays false, but the remaining months are still
            // checked and printed.
            allPassed = allPassed && check.passed();
        }
        if (session)
            session->closeAll();
        // Any month with violations gives exitcode::DataErrors; a clean run gives exitcode::Ok.
        return allPassed ? exitcode::Ok : exitcode::DataErrors;
    } catch (...) {
        return reportCommandFailure();
    }
}

// Unlike check-files, receipt takes the folder from --dir and requires --month, so it writes one
// month's receipt.
int runReceiptCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("receipt");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grava em PDF o Resumo da Remessa de um mês já gerado: unidade, mês, usuário e hora; de cada arquivo "
        "o tamanho, o SHA-256 e os registros por elemento; os totais dos lançamentos por classe de conta; o "
        "resultado da conferência (a mesma de check-files)."));
    parser.addHelpOption();
    const QCommandLineOption dir(
        QStringLiteral("dir"),
        QStringLiteral("Pasta de saída da exportação (DIR/<mês>/contabil) ou a pasta dos arquivos."),
        QStringLiteral("DIR"));
    const MonthCheckOptions options(QStringLiteral("Mês, 01 a 14."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Pasta onde o PDF será gravado."),
                                 QStringLiteral("FOLDER"));
    parser.addOptions({dir, options.month, options.ini, options.entity, out});
    if (!parser.parse(arguments))
        return usageError(command, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    // A missing option is named by its first name, for example "falta a opção --out".
    for (const QCommandLineOption* required : {&dir, &options.month, &out}) {
        if (!parser.isSet(*required))
            return usageError(command, QStringLiteral("falta a opção --%1").arg(required->names().first()));
    }
    const std::optional<MonthCheckValues> values = readValues(parser, options, command);
    if (!values)
        return exitcode::Usage;
    QString why;
    // Only the first request returned is used, at the checkMonthFiles call below.
    const auto months = filecheck::monthsInFolder(parser.value(dir), values->month, why);
    if (months.isEmpty())
        return usageError(command, why);
    // The output folder is made absolute and created before anything is checked. If it cannot be
    // created, the command ends with exitcode::Failure before a database is opened.
    const QString folder = QFileInfo(parser.value(out)).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "tcepi-sagres receipt: não foi possível criar a pasta " << folder << Qt::endl;
        return exitcode::Failure;
    }
    ConsoleInteraction ui;
    ui.setMessagesOnStandardError(true);
    try {
        filecheck::MonthCheck check = filecheck::checkMonthFiles(months.first());
        // The session lives only inside this if, so the database is closed before the PDF is
        // written.
        if (const std::unique_ptr<shell::SuiteSession> session = openDatabase(parser, options, ui)) {
            filecheck::compareWithDatabase(check, session->yearDatabase(), values->entity);
            session->closeAll();
        }
        const QString path =
            filecheck::writeRemittanceReceipt(check, filecheck::senderOfFiles(check), folder);
        // Standard output carries only the path of the PDF written, in the platform's separators.
        QTextStream(stdout) << QDir::toNativeSeparators(path) << Qt::endl;
        return exitcode::Ok;
    } catch (...) {
        return reportCommandFailure();
    }
}
