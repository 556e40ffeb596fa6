#include "ExportCommand.h"

#include "CommandFailure.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "db/Record.h"
#include "export/ExportRun.h"
#include "export/TudmGeral.h"
#include "shell/Tdm.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace tcepi;

namespace {

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// The section captions as the run moves on, on standard error.
class ConsoleProgress : public exportrun::ProgressObserver {
public:
    void progress(Bar, bool, bool, int, const QString& caption) override {
        if (caption.isEmpty() || caption == m_last)
            return;
        m_last = caption;
        err() << "  " << caption << Qt::endl;
    }

private:
    QString m_last;
};

int usageError(const QString& message) {
    err() << "tcepi-sagres export: " << message << " (veja tcepi-sagres export --help)" << Qt::endl;
    return exitcode::Usage;
}

void printResults(const exportrun::TudmGeral& geral) {
    QTextStream out(stdout);
    out << "\nElemento                         Registros  Arquivo                    Situação\n";
    for (const auto& row : geral.lstStatus().rows()) {
        out << row.element.leftJustified(32) << " " << row.registros.rightJustified(9) << "  "
            << row.arquivo.leftJustified(26) << " " << exportrun::StatusList::legend(row.state) << "\n";
    }
    const auto& errors = geral.cdsXML_Erros;
    if (errors.rowCount() > 0) {
        out << "\nErros (" << errors.rowCount() << "), gravados em "
            << QDir::toNativeSeparators(geral.logErrosPath()) << ":\n";
        for (int row = 0; row < errors.rowCount(); ++row) {
            out << "  [" << errors.text(row, QStringLiteral("SEQ")) << "] "
                << errors.text(row, QStringLiteral("TIPO")) << " | " << errors.text(row, QStringLiteral("ID"))
                << " | " << errors.text(row, QStringLiteral("ERRO")) << "\n      "
                << ConsoleInteraction::plain(errors.text(row, QStringLiteral("SOLUCAO"))) << "\n";
        }
    }
    out.flush();
}

} // namespace

int runExportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera os arquivos mensais do SAGRES (CadastrosAuxiliares.xml, "
                       "LancamentosContabeis.xml, EmpenhoseRP.xml) em "
                       "PASTA/<mês>/contabil/, como a janela \"Gerar Arquivos\"."));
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
        QStringLiteral("Resposta às perguntas da geração: yes ou no (padrão: no, isto é, "
                       "não interromper)."),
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
    for (const QCommandLineOption* required : {&month, &entity, &accountant, &manager, &out}) {
        if (!parser.isSet(*required))
            return usageError(QStringLiteral("falta a opção --%1").arg(required->names().first()));
    }
    if (parser.isSet(consolidated) && parser.isSet(notConsolidated))
        return usageError(QStringLiteral("--consolidated e --no-consolidated não podem ser usados juntos"));
    std::optional<bool> yes;
    if (parser.isSet(answer)) {
        const QString value = parser.value(answer).toLower();
        if (value != QLatin1String("yes") && value != QLatin1String("no"))
            return usageError(QStringLiteral("--answer deve ser yes ou no"));
        yes = value == QLatin1String("yes");
    } else {
        yes = false;
    }
    const QString monthCode = parser.value(month).trimmed().rightJustified(2, QLatin1Char('0'));
    QString item;
    for (const QString& candidate : exportrun::ExportRun::monthItems()) {
        if (candidate.left(2) == monthCode && candidate != exportrun::ExportRun::separatorItem())
            item = candidate;
    }
    if (item.isEmpty())
        return usageError(QStringLiteral("mês inválido: %1 (01 a 14)").arg(parser.value(month)));
    bool entityOk = false;
    const qlonglong entityCode = parser.value(entity).trimmed().toLongLong(&entityOk);
    if (!entityOk || entityCode < 0)
        return usageError(QStringLiteral("entidade inválida: %1").arg(parser.value(entity)));

    ConsoleInteraction ui;
    ui.setAnswer(yes);
    if (parser.isSet(reportsFolder))
        ui.setReportFolder(QFileInfo(parser.value(reportsFolder)).absoluteFilePath());
    ConsoleProgress progress;
    try {
        shell::Tdm tdm(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))), ui);
        tdm.DataModuleCreate();
        exportrun::TudmGeral geral(tdm, false);
        geral.setProgressObserver(&progress);
        exportrun::NoPreExportChecks checks;
        QString userName = parser.value(user);
        if (userName.isEmpty())
            userName = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
        exportrun::ExportRun run(tdm, geral, checks, false, userName);
        run.FormShow();

        db::ResultSet rows =
            tdm.Conexao().query(QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR "
                                               "FROM TABEMPRESA WHERE EMPRESA = ?"),
                                {entityCode});
        if (!rows.next())
            return usageError(QStringLiteral("entidade %1 não cadastrada em TABEMPRESA").arg(entityCode));
        run.applyEntity(db::Record::fromCurrentRow(rows));
        rows.close();
        if (parser.isSet(unit))
            run.edUnidade = parser.value(unit).trimmed();
        if (parser.isSet(consolidated))
            run.chConsolidado = true;
        if (parser.isSet(notConsolidated))
            run.chConsolidado = false;
        run.edContador = parser.value(accountant);
        run.edGestor = parser.value(manager);
        QString folder = QFileInfo(parser.value(out)).absoluteFilePath();
        if (!folder.endsWith(QDir::separator()))
            folder += QDir::separator();
        run.edCaminho = folder;
        run.cboMesSAGRES = item;

        const exportrun::RunOutcome outcome = run.btnGeraArqClick();
        printResults(geral);
        if (!run.CaminhoTXT.isEmpty())
            QTextStream(stdout) << "\nPasta dos arquivos: " << QDir::toNativeSeparators(run.CaminhoTXT)
                                << Qt::endl;
        tdm.closeAll();
        switch (outcome) {
        case exportrun::RunOutcome::Written:
            return exitcode::Ok;
        case exportrun::RunOutcome::WrittenWithErrors:
            return exitcode::DataErrors;
        default:
            return exitcode::Stopped;
        }
    } catch (...) {
        return reportCommandFailure();
    }
}
