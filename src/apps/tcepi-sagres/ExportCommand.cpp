/*
 * Runs the monthly SAGRES export from the command line. runExportCommand checks the options,
 * claims the termination signals and opens a suite session. It fills an ExportRequest from the
 * entity's TABEMPRESA row and then from the options, and hands the request to an ExportRun with
 * the consistency checks and a ConsoleProgress observer. Afterwards printResult shows the status,
 * the errors and the file-check notes, and a remittance receipt is written when files were
 * checked. A failure carried in the result is rethrown only after that output, and exitCodeOf maps
 * every other outcome to the process exit code.
 */
#include "ExportCommand.h"

#include "CommandFailure.h"
#include "CommandOptions.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "court/ReferencePeriod.h"
#include "db/Record.h"
#include "export/ExportRun.h"
#include "export/checks/ConsistencyChecks.h"
#include "filecheck/RemittanceReceipt.h"
#include "shell/SuiteSession.h"
#include "shell/SystemUser.h"
#include "shell/TerminationSignals.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <limits>

using namespace tcepi;

namespace {

// A single static stream on standard error, shared by the progress captions and the run's notes.
// Because there is only one, their lines come out in the order they were written, and Qt::endl
// flushes each line at once.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The section captions as the run moves on, on standard error.
class ConsoleProgress : public exportrun::ProgressObserver {
public:
    // The unnamed int is ignored: only captions are shown. A caption arriving on a section bar
    // without Change::Restart is dropped. So is one equal to the last caption printed, so a
    // section that restarts with the same caption shows once.
    void progress(Bar bar, Change change, int, const QString& caption) override {
        // A line per section: the captions that change from record to record within a section
        // (the current-account kinds of the entries file) would flood the terminal.
        const bool sectionStartsOrEnds = change == Change::Restart || bar == Bar::Overall;
        if (!sectionStartsOrEnds || caption.isEmpty() || caption == m_last)
            return;
        m_last = caption;
        err() << "  " << caption << Qt::endl;
    }

private:
    // The last caption printed. It starts empty and empty captions are never printed, so the first
    // non-empty section caption always shows.
    QString m_last;
};

// Forwards to the shared usageError with this command's name, so every message here is labelled as
// coming from "export".
int usageError(const QString& message) {
    return usageError(QStringLiteral("export"), message);
}

// What the run did, on standard output: the status table, the error list and the folder.
void printResult(const exportrun::ExportResult& result) {
    QTextStream out(stdout);
    // Each column is padded to a fixed width (32, 9 and 26) to sit under the header. leftJustified
    // does not truncate by default, so a longer element name or file name pushes the rest of its
    // row to the right.
    if (!result.status.isEmpty()) {
        out << "\nElemento                         Registros  Arquivo                    Situação\n";
        for (const auto& row : result.status) {
            out << row.element.leftJustified(32) << " " << row.records.rightJustified(9) << "  "
                << row.file.leftJustified(26) << " " << exportrun::StatusList::legend(row.state) << "\n";
        }
    }
    const auto& errors = result.errors;
    // Each error takes two lines: sequence, type, id and message, then the solution indented
    // beneath, passed through ConsoleInteraction::plain.
    if (errors.rowCount() > 0) {
        out << "\nErros (" << errors.rowCount() << "), gravados em "
            << QDir::toNativeSeparators(result.errorListPath) << ":\n";
        for (int row = 0; row < errors.rowCount(); ++row) {
            out << "  [" << errors.text(row, QStringLiteral("SEQ")) << "] "
                << errors.text(row, QStringLiteral("TIPO")) << " | " << errors.text(row, QStringLiteral("ID"))
                << " | " << errors.text(row, QStringLiteral("ERRO")) << "\n      "
                << ConsoleInteraction::plain(errors.text(row, QStringLiteral("SOLUCAO"))) << "\n";
        }
    }
    // What the check of the files could and could not see (the earlier months found).
    if (result.check && !result.check->notes.isEmpty()) {
        out << "\nConferência dos arquivos:\n";
        for (const QString& note : result.check->notes)
            out << "  " << note << "\n";
    }
    // Left out when the run never reached a month folder, for example when nothing was written.
    if (!result.monthFolder.isEmpty())
        out << "\nPasta dos arquivos: " << QDir::toNativeSeparators(result.monthFolder) << "\n";
    out.flush();
}

// Stopped and Cancelled fall through to the single Stopped code after the switch. That return also
// covers any value outside the listed enumerators.
int exitCodeOf(exportrun::ExportOutcome outcome) {
    using exportrun::ExportOutcome;
    switch (outcome) {
    case ExportOutcome::Written:
        return exitcode::Ok;
    case ExportOutcome::WrittenWithErrors:
        return exitcode::DataErrors;
    case ExportOutcome::NothingToExport:
        return exitcode::NothingToExport;
    case ExportOutcome::NotAvailable:
        return exitcode::NotAvailable;
    case ExportOutcome::Failed:
        return exitcode::Failure;
    case ExportOutcome::Stopped:
    case ExportOutcome::Cancelled:
        break;
    }
    return exitcode::Stopped;
}

} // namespace

int runExportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Gera os arquivos mensais do SAGRES (CadastrosAuxiliares.xml, "
        "LancamentosContabeis.xml, EmpenhoseRP.xml) em "
        "PASTA/<mês>/contabil/, como a janela \"Gerar Arquivos\".\n\n"
        "Códigos de saída:\n"
        "  0  arquivos gerados\n"
        "  1  arquivos gerados, com erros nos dados (lista de erros)\n"
        "  2  uso incorreto ou configuração inválida\n"
        "  3  interrompida por uma validação, uma verificação, dados que os arquivos não "
        "aceitam, pelo usuário (SIGTERM, Ctrl+C) ou por outra geração em andamento na mesma base\n"
        "  4  falha da base de dados ou de gravação de arquivo\n"
        "  5  nenhum arquivo para ser exportado no mês\n"
        "  6  exercício não disponível nesta versão do gerador"));
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption month(
        QStringLiteral("month"),
        QStringLiteral("Mês de referência: 01 a 12, 13 (encerramento) ou 14 (consolidação)."),
        QStringLiteral("MM"));
    const QCommandLineOption entity(QStringLiteral("entity"),
                                    QStringLiteral("Entidade contábil (TABEMPRESA.EMPRESA)."),
                                    QStringLiteral("N"));
    const QCommandLineOption unit(
        QStringLiteral("unit"),
        QStringLiteral("Unidade gestora do SAGRES (padrão: o CODAUDESP da entidade)."),
        QStringLiteral("CODE"));
    const QCommandLineOption consolidated(
        QStringLiteral("consolidated"),
        QStringLiteral("Exporta os dados consolidados da unidade gestora (padrão quando "
                       "a entidade é do tipo 1)."));
    const QCommandLineOption notConsolidated(QStringLiteral("no-consolidated"),
                                             QStringLiteral("Exporta apenas a entidade."));
    const QCommandLineOption accountant(QStringLiteral("accountant"), QStringLiteral("CPF do contador."),
                                        QStringLiteral("CPF"));
    const QCommandLineOption manager(QStringLiteral("manager"), QStringLiteral("CPF do gestor."),
                                     QStringLiteral("CPF"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Pasta onde os arquivos serão gravados."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption user(
        QStringLiteral("user"),
        QStringLiteral("Nome do usuário gravado nos arquivos (padrão: o usuário do sistema)."),
        QStringLiteral("NAME"));
    const QCommandLineOption answer(
        QStringLiteral("answer"),
        QStringLiteral("Resposta a todas as perguntas da geração: yes ou no (padrão: no). As "
                       "verificações perguntam se a geração deve ser interrompida (no: continuar), "
                       "salvo \"Deseja Gerar os Arquivos mesmo Assim?\" (no: interromper). No diálogo do "
                       "rateio dos pagamentos, yes escolhe \"Vou efetuar!\" e no \"Já efetuei!\"; os "
                       "dois interrompem."),
        QStringLiteral("yes|no"));
    const QCommandLineOption reportsFolder(
        QStringLiteral("reports"),
        QStringLiteral("Pasta dos relatórios que a geração imprime (padrão: a pasta atual)."),
        QStringLiteral("DIR"));
    parser.addOptions({ini, month, entity, unit, consolidated, notConsolidated, accountant, manager, out,
                       user, answer, reportsFolder});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    // The five options are checked in this order, and only the first one missing is reported, by
    // its first name: without --month and --out, the message is "falta a opção --month".
    for (const QCommandLineOption* required : {&month, &entity, &accountant, &manager, &out}) {
        if (!parser.isSet(*required))
            return usageError(QStringLiteral("falta a opção --%1").arg(required->names().first()));
    }
    // The two are exclusive here; given alone, either one replaces the entity's own choice further
    // down.
    if (parser.isSet(consolidated) && parser.isSet(notConsolidated))
        return usageError(QStringLiteral("--consolidated e --no-consolidated não podem ser usados juntos"));
    // An empty result means the value was neither yes nor no. The optional itself, not its bool,
    // is what reaches the console interaction.
    const std::optional<bool> yes = answerOption(parser, answer);
    if (!yes)
        return usageError(QStringLiteral("--answer deve ser yes ou no"));
    const std::optional<int> monthOption = referenceMonthOption(parser.value(month));
    if (!monthOption)
        return usageError(QStringLiteral("mês inválido: %1 (01 a 14)").arg(parser.value(month)));
    const int monthNumber = *monthOption;
    const std::optional<qint64> entityOption = entityCodeOption(parser.value(entity));
    // The code is read into a qint64, but the message gives the accepted range as 0 to 2147483647,
    // the qint32 maximum.
    if (!entityOption)
        return usageError(QStringLiteral("entidade inválida: %1 (o código de TABEMPRESA.EMPRESA, de 0 a %2)")
                              .arg(parser.value(entity))
                              .arg(std::numeric_limits<qint32>::max()));
    const qint64 entityCode = *entityOption;

    // SIGTERM and SIGINT cancel the run at its next safe point, as "Cancelar" does.
    shell::termination::claim();
    ConsoleInteraction ui;
    // Messages go to standard error, which leaves standard output to printResult and the receipt
    // line.
    ui.setAnswer(yes);
    ui.setMessagesOnStandardError(true);
    // Without --reports, the console interaction keeps its own folder. The remittance receipt
    // below is written to this same folder.
    if (parser.isSet(reportsFolder))
        ui.setReportFolder(QFileInfo(parser.value(reportsFolder)).absoluteFilePath());
    ConsoleProgress progress;
    try {
        // The session is built inside the try, so a bad VORN.INI or a failure to open the
        // databases ends in the catch below.
        shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))),
                                    ui);
        // The configuration files are read once for the whole command.
        const shell::SuiteConfig::ReadOnce readOnce(session.config());
        session.open();

        exportrun::ExportRequest request;
        db::ResultSet rows = session.yearDatabase().query(
            QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR "
                           "FROM TABEMPRESA WHERE EMPRESA = ?"),
            {entityCode});
        // An entity code absent from TABEMPRESA is a usage error, not a database failure.
        if (!rows.next())
            return usageError(QStringLiteral("entidade %1 não cadastrada em TABEMPRESA").arg(entityCode));
        // The row's values are taken into a Record and the cursor is closed before the request is
        // filled.
        const db::Record entityRow = db::Record::fromCurrentRow(rows);
        rows.close();
        // The window would warn and go on with the unit of the last run; a script must say which.
        if (!exportrun::fillRequestFromEntity(request, entityRow) && !parser.isSet(unit)) {
            session.closeAll();
            return usageError(
                QStringLiteral("a entidade %1 (%2) não tem unidade gestora do SAGRES (CODAUDESP): "
                               "informe-a com --unit")
                    .arg(entityCode)
                    .arg(entityRow.text(QStringLiteral("NOME")).trimmed()));
        }
        // The options given override what fillRequestFromEntity set. --unit replaces the unit,
        // trimmed. --consolidated or --no-consolidated replaces the consolidated flag; without
        // either, the entity's value stays.
        if (parser.isSet(unit))
            request.unit = parser.value(unit).trimmed();
        if (parser.isSet(consolidated))
            request.consolidated = true;
        if (parser.isSet(notConsolidated))
            request.consolidated = false;
        request.month = monthNumber;
        request.accountantCpf = parser.value(accountant);
        request.managerCpf = parser.value(manager);
        request.userName = parser.isSet(user) ? parser.value(user) : shell::systemUserName();
        // The folder is made absolute and given a trailing separator. For example, "out" given
        // from /home/x becomes /home/x/out/ on Unix.
        QString folder = QFileInfo(parser.value(out)).absoluteFilePath();
        if (!folder.endsWith(QDir::separator()))
            folder += QDir::separator();
        request.outputFolder = folder;

        exportrun::ConsistencyChecks checks(session);
        exportrun::ExportRun run(session, checks, false);
        run.setProgressObserver(&progress);
        // The termination signals claimed above take effect during this call, where they cancel
        // the run at a safe point.
        const exportrun::ExportResult result = run.run(request);
        // The run has ended as it ended: a request that comes now changes nothing.
        shell::termination::ignoreFromNowOn();
        // An invalid QDateTime means the run recorded no moment of getting its turn on the
        // database, and the line is skipped.
        if (result.turnTaken.isValid())
            err() << "  Vez de gerar nesta base de dados obtida em "
                  << result.turnTaken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz")) << Qt::endl;
        printResult(result);
        // What was sent, for the accountant to keep: beside the run's other reports.
        if (result.check && !result.check->files.isEmpty()) {
            // Only std::exception is caught. A receipt that cannot be written prints a warning,
            // and the exit code still follows the run's outcome.
            try {
                const QString receipt = filecheck::writeRemittanceReceipt(
                    *result.check, {request.userName, QDateTime::currentDateTime()}, ui.reportFolder());
                QTextStream(stdout) << "Resumo da Remessa: " << QDir::toNativeSeparators(receipt) << Qt::endl;
            } catch (const std::exception& failure) {
                err() << "O Resumo da Remessa não pôde ser gravado: " << QString::fromUtf8(failure.what())
                      << Qt::endl;
            }
        }
        // The session is closed before the failure is rethrown, so the failure reaches the catch
        // below after the result was printed and the databases were closed.
        session.closeAll();
        // A failure is told once, after what the run did.
        if (result.failure)
            std::rethrow_exception(result.failure);
        return exitCodeOf(result.outcome);
    } catch (...) {
        // Signals are ignored first, so that from here none can change how the command ends.
        shell::termination::ignoreFromNowOn();
        // A request that came before the run could begin: stopped, as by the user.
        if (shell::termination::requested())
            return exitcode::Stopped;
        // Any other exception goes to the shared failure report, which chooses the exit code.
        return reportCommandFailure();
    }
}
