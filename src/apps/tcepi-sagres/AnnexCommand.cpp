/*
 * Implements the "annex" command, which prints one annex of the TCE-PI normative instruction to
 * PDF from the command line. runAnnexCommand works in two stages. It first checks every option
 * from its text alone: month, annex name, link, entity, unit, the yes/no boxes, layout and answer.
 * Then it opens the suite session, checks the entity, Unidade / Setor and account against the year
 * database, and hands the selection and options to the annex printer. Options that fail the first
 * stage return before any database is opened. Each printing outcome, and each publishing outcome,
 * is turned into one of the exit codes listed in the help text.
 */
#include "AnnexCommand.h"

#include "CommandFailure.h"
#include "CommandOptions.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "annexes/AnnexOptions.h"
#include "annexes/AnnexPrinting.h"
#include "annexes/DestinationSearch.h"
#include "db/Record.h"
#include "shell/LaunchArguments.h"
#include "shell/ModuleSettings.h"
#include "shell/PermissionCipher.h"
#include "shell/SuiteSession.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <limits>

using namespace tcepi;

namespace {

// One stderr stream is kept for the whole run, so every error message goes through the same
// buffer. Each message below ends with Qt::endl, which flushes it at once.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Passes the command's name on, so every validation failure in this file is reported under
// "annex".
int usageError(const QString& message) {
    return usageError(QStringLiteral("annex"), message);
}

// "GGG" or "GGG.CCC", each part up to three digits as the window's masked boxes take them.
bool parseLink(const QString& text, annexes::AnnexSelection& selection) {
    // QString::split always returns at least one part, so parts[0] exists even for empty text. For
    // example, "12.5" gives two parts and "1.2.3" gives three, which is rejected.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 2 || !annexes::isLinkPart(parts[0]) ||
        (parts.size() == 2 && !annexes::isLinkPart(parts[1])))
        return false;
    // Each part is trimmed again, so spaces around the dot are dropped. With a group alone,
    // linkCode is cleared to an empty string.
    selection.linkGroup = parts[0].trimmed();
    selection.linkCode = parts.size() == 2 ? parts[1].trimmed() : QString();
    return true;
}

} // namespace

int runAnnexCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imprime em PDF um anexo da Instrução Normativa do TCE-PI, como a janela \"Impressão "
                       "Anexos\": o PDF vai para a pasta --out e a cópia do portal para "
                       "<pasta do sistema>/PORTAL/<ano>/TCEPI_ANXnn_MM.PDF.\n\n"
                       "Anexos impressos por esta versão: I, II, III, IV, V, VI, VII, VIII, IX, XI, XII, "
                       "XIII, XIV, XIX, XXII, "
                       "ÚNICO e METAS (só em --out).\n\n"
                       "Códigos de saída:\n"
                       "  0  anexo impresso\n"
                       "  2  uso incorreto ou configuração inválida\n"
                       "  3  interrompido: as assinaturas do anexo devem ser definidas primeiro\n"
                       "  4  falha da base de dados ou de gravação de arquivo\n"
                       "  6  anexo não impresso por esta versão do módulo (ou por este módulo)\n"
                       "  7  --publish: anexo impresso, mas não publicado (o motivo na saída de erros)"));
    parser.addHelpOption();
    const QCommandLineOption ini(QStringLiteral("ini"), QStringLiteral("Arquivo VORN.INI a usar."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("Mês de referência: 01 a 12."),
                                   QStringLiteral("MM"));
    const QCommandLineOption annex(QStringLiteral("annex"),
                                   QStringLiteral("O anexo: IV, VII, \"ANEXO VII\", UNICO ou METAS."),
                                   QStringLiteral("ANEXO"));
    const QCommandLineOption entity(
        QStringLiteral("entity"),
        QStringLiteral("Entidade contábil (TABEMPRESA.EMPRESA); sem ela, o consolidado de todas."),
        QStringLiteral("N"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Vínculo: o grupo (GGG) ou o grupo e o código (GGG.CCC)."),
                                  QStringLiteral("GGG[.CCC]"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Pasta onde o PDF será gravado."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption answer(
        QStringLiteral("answer"),
        QStringLiteral(
            "Resposta às perguntas do anexo: yes ou no (padrão: no). \"Deseja ocultar os Empenhos "
            "de Cancelamento (-) ?\" (yes: ocultar); \"Deseja Relacionar Todos os Empenhos Independente do "
            "Exercício ?\" (yes: todos); \"Definir Assinaturas?\", quando o anexo não "
            "tem assinaturas (yes: interromper para defini-las; no: imprimir sem assinaturas)."),
        QStringLiteral("yes|no"));
    const QCommandLineOption publish(
        QStringLiteral("publish"),
        QStringLiteral("Publica o PDF no Portal da Transparência (TAB_TRANSP_WEB), se o usuário de --login "
                       "tiver permissão."));
    const QCommandLineOption login(
        QStringLiteral("login"),
        QStringLiteral("Código de acesso do usuário que publica, como o sistema o passa ao módulo."),
        QStringLiteral("CODE"));
    // The options windows' choices.
    const QCommandLineOption account(
        QStringLiteral("account"),
        QStringLiteral("ANEXO I: a conta bancária (DESCON.CONTA); sem ela, todas as contas."),
        QStringLiteral("CONTA"));
    const QCommandLineOption unit(
        QStringLiteral("unit"),
        QStringLiteral("ANEXO II: a Unidade / Setor (DESTINO.COD, até nove dígitos); sem ela, todas."),
        QStringLiteral("CODIGO"));
    const QCommandLineOption byEntity(
        QStringLiteral("by-entity"),
        QStringLiteral("ANEXO II: filtra pela entidade contábil do cadastro de Unidade / Setor, em vez de "
                       "uma Unidade / Setor."));
    const QCommandLineOption cashOnly(
        QStringLiteral("cash-only"),
        QStringLiteral("ANEXO VI: \"Só caixas\" (o padrão é \"Caixa e Bancos\")."));
    const QCommandLineOption hideDiscounts(
        QStringLiteral("hide-discounts"),
        QStringLiteral("ANEXO VI: \"Não Mostrar Lançamentos de Descontos\"."));
    const QCommandLineOption budget(QStringLiteral("budget"),
                                    QStringLiteral("ANEXO VIII: \"ORÇAMENTÁRIA\", yes ou no (padrão: yes)."),
                                    QStringLiteral("yes|no"));
    const QCommandLineOption extraBudget(
        QStringLiteral("extra-budget"),
        QStringLiteral("ANEXO VIII: \"EXTRA-ORÇAMENTÁRIA\", yes ou no (padrão: no); as duas marcadas, ou "
                       "nenhuma, listam todos os pagamentos."),
        QStringLiteral("yes|no"));
    const QCommandLineOption layout(
        QStringLiteral("layout"),
        QStringLiteral(
            "ANEXO IV: o relatório a emitir, official (\"- TCE-PI (Oficial)\", o padrão) ou landscape "
            "(\"- Rel. A4-Paisagem\"); a cópia do portal é sempre a oficial."),
        QStringLiteral("official|landscape"));
    parser.addOptions({ini, month, annex, entity, link, out, answer, publish, login, account, unit, byEntity,
                       cashOnly, hideDiscounts, budget, extraBudget, layout});
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    // The required options are checked in the order month, annex, out. The first one missing is
    // reported by its first name, e.g. "falta a opção --month".
    for (const QCommandLineOption* required : {&month, &annex, &out}) {
        if (!parser.isSet(*required))
            return usageError(QStringLiteral("falta a opção --%1").arg(required->names().first()));
    }
    // A --publish without --login is refused before anything else is parsed, because the login
    // code is what the publishing right is later checked against.
    if (parser.isSet(publish) && !parser.isSet(login))
        return usageError(QStringLiteral("--publish precisa de --login"));

    annexes::AnnexSelection selection;
    bool monthOk = false;
    // The value is trimmed before conversion, so " 03 " gives 3. A number that parses must still
    // pass hasMonth on the selection.
    selection.month = parser.value(month).trimmed().toInt(&monthOk);
    if (!monthOk || !selection.hasMonth())
        return usageError(QStringLiteral("mês inválido: %1 (01 a 12)").arg(parser.value(month)));
    // An unknown annex name stops the command here, before any database is opened.
    const std::optional<annexes::CatalogueRow> row = annexes::catalogueRowByName(parser.value(annex));
    if (!row)
        return usageError(QStringLiteral("anexo desconhecido: %1").arg(parser.value(annex)));
    if (parser.isSet(link) && !parseLink(parser.value(link), selection))
        return usageError(QStringLiteral("vínculo inválido: %1 (GGG ou GGG.CCC, até três dígitos cada)")
                              .arg(parser.value(link)));
    // entityCode stays 0 when --entity is absent. The lookup further down only runs for a nonzero
    // code, so a 0 here leaves selection.entityCode and entityName untouched.
    qlonglong entityCode = 0;
    if (parser.isSet(entity)) {
        const std::optional<qint64> code = entityCodeOption(parser.value(entity));
        if (!code)
            return usageError(QStringLiteral("entidade inválida: %1").arg(parser.value(entity)));
        entityCode = *code;
    }
    // --unit and --by-entity both set the Unidade / Setor filter for ANEXO II, so they are refused
    // together.
    if (parser.isSet(unit) && parser.isSet(byEntity))
        return usageError(QStringLiteral("--unit e --by-entity não podem ser usados juntos"));
    annexes::AnnexOptions options;
    options.reconciliation.account = parser.value(account).trimmed();
    options.cash.cashOnly = parser.isSet(cashOnly);
    options.cash.hideDiscounts = parser.isSet(hideDiscounts);
    if (parser.isSet(byEntity))
        options.warehouse.filter = annexes::WarehouseFilter::Entity;
    if (parser.isSet(unit)) {
        const QString code = parser.value(unit).trimmed();
        // The pattern is compiled once, because it is static. It accepts one to nine digits, e.g.
        // "42", which paddedDestinationCode then turns into the stored code form.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        if (!digits.match(code).hasMatch())
            return usageError(QStringLiteral("Unidade / Setor inválida: %1 (até nove dígitos)").arg(code));
        options.warehouse.destinationCode = annexes::paddedDestinationCode(code);
    }
    // Each pair links a yes/no option to the field it fills. An option that is not given leaves
    // its field at the AnnexOptions default. A value that answerOption cannot read as yes or no
    // stops the command.
    for (const auto& [box, ticked] : {std::pair{&budget, &options.payments.budget},
                                      std::pair{&extraBudget, &options.payments.extraBudget}}) {
        if (!parser.isSet(*box))
            continue;
        const std::optional<bool> value = answerOption(parser, *box);
        if (!value)
            return usageError(QStringLiteral("--%1 deve ser yes ou no").arg(box->names().first()));
        *ticked = *value;
    }
    if (parser.isSet(layout)) {
        // The choice is lowercased first, so "Landscape" and "OFFICIAL" are accepted too.
        const QString chosen = parser.value(layout).trimmed().toLower();
        if (chosen == QLatin1String("official"))
            options.revenueLayout = annexes::RevenueLayout::Official;
        else if (chosen == QLatin1String("landscape"))
            options.revenueLayout = annexes::RevenueLayout::Landscape;
        else
            return usageError(QStringLiteral("--layout deve ser official ou landscape"));
    }
    // A nullopt here means --answer held something other than yes or no. The resulting optional is
    // handed to the console as the answer to the annex's questions.
    const std::optional<bool> yes = answerOption(parser, answer);
    if (!yes)
        return usageError(QStringLiteral("--answer deve ser yes ou no"));

    ConsoleInteraction ui;
    ui.setAnswer(yes);
    // Publishing is a decision of its own: only --publish says yes to it.
    ui.setAnswerFor(shell::PublishQuestionCaption,
                    parser.isSet(publish) ? shell::Answer::Yes : shell::Answer::No);
    ui.setMessagesOnStandardError(true);
    // The folder is made absolute before it is stored. mkpath creates any missing parent folders
    // and succeeds when the folder already exists.
    ui.setReportFolder(QFileInfo(parser.value(out)).absoluteFilePath());
    if (!QDir().mkpath(ui.reportFolder()))
        return usageError(QStringLiteral("não foi possível criar a pasta %1").arg(parser.value(out)));
    try {
        shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))),
                                    ui);
        const shell::SuiteConfig::ReadOnce readOnce(session.config());
        session.open();
        // The year comes from the session's working year, so the session must be open before this
        // line.
        selection.year = session.workingYear().toInt();
        if (entityCode != 0) {
            db::ResultSet rows = session.yearDatabase().query(
                QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"), {entityCode});
            if (!rows.next())
                return usageError(QStringLiteral("entidade %1 não cadastrada em TABEMPRESA").arg(entityCode));
            // The code is padded to at least two digits, e.g. 5 becomes "05" and 123 stays "123".
            selection.entityCode = QStringLiteral("%1").arg(entityCode, 2, 10, QLatin1Char('0'));
            selection.entityName = rows.value(0).toString().trimmed();
        }

        // A catalogue row whose action is Message shows its text and closes the session without
        // printing. This happens only after the session is open and the entity has been checked.
        if (row->action == annexes::AnnexAction::Message) {
            ui.inform(annexes::CatalogueMessageCaption, row->message, shell::MessageIcon::Information);
            session.closeAll();
            return exitcode::NotAvailable;
        }
        // The right stays default-constructed unless --publish is given. Only then is the login
        // compared with the developer word and checked through the configured permission cipher,
        // which may be null.
        shell::PublishingRight right;
        if (parser.isSet(publish)) {
            const shell::ModuleSettings settings(session.config().location().programFolder);
            const QString code = parser.value(login);
            const bool developer = code == shell::developerWord(settings);
            const std::unique_ptr<shell::PermissionCipher> cipher =
                shell::configuredPermissionCipher(settings);
            right = shell::publishingRight(session.yearDatabase(), code, developer, cipher.get());
        }
        annexes::AnnexContext context{session, selection, right};
        // destinationCode is filled only by --unit above. The name found in DESTINO is carried
        // into the options for the printed header.
        if (!options.warehouse.destinationCode.isEmpty()) {
            const annexes::DestinationCheck destination =
                annexes::checkDestinationCode(session.yearDatabase(), options.warehouse.destinationCode);
            if (destination.outcome != annexes::DestinationCheck::Outcome::Found)
                return usageError(QStringLiteral("Unidade / Setor %1 não cadastrada em DESTINO")
                                      .arg(options.warehouse.destinationCode));
            options.warehouse.destinationName = destination.name;
        }
        // The account is looked up only when --account was given; an empty account means all
        // accounts.
        if (!options.reconciliation.account.isEmpty() &&
            !annexes::accountExists(session.yearDatabase(), options.reconciliation.account))
            return usageError(
                QStringLiteral("conta %1 não cadastrada em DESCON").arg(options.reconciliation.account));
        // takesAnnexOptions picks between the two printing entry points. Only the options variant
        // receives the account, cash, warehouse, payment and layout choices.
        const annexes::AnnexResult result = annexes::takesAnnexOptions(*row)
                                                ? annexes::printAnnexWithOptions(context, *row, options)
                                                : annexes::printAnnex(context, *row);
        // The session is closed before the outcome is mapped, so none of the return paths below
        // touch the database.
        session.closeAll();
        switch (result.outcome) {
        case annexes::AnnexOutcome::Printed:
            // The portal copy's path is printed only when the printer produced one.
            if (!result.portalPdfPath.isEmpty())
                QTextStream(stdout) << QDir::toNativeSeparators(result.portalPdfPath) << Qt::endl;
            // Asked to publish, the command says whether it did: a refusal (the message says why)
            // and a failure of the portal's table are no success.
            if (parser.isSet(publish)) {
                switch (result.published) {
                case shell::PublishOutcome::Published:
                    break;
                case shell::PublishOutcome::NotAllowed:
                    // When right.refusal is set, the printer's message has already given the
                    // reason. Otherwise the client-level reason is written here.
                    if (right.refusal.isEmpty())
                        err() << "O cliente não publica relatórios no Portal da Transparência "
                                 "(CADCLI.TRANSP_WEB "
                                 "não é S): nada foi publicado."
                              << Qt::endl;
                    return exitcode::NotPublished;
                // A failure while writing to the portal's table gives the database/file failure
                // code, even though the PDF was printed.
                case shell::PublishOutcome::Failed:
                    return exitcode::Failure;
                case shell::PublishOutcome::Declined:
                    err() << "O " << row->number
                          << " não tem cópia para o Portal da Transparência: nada foi publicado." << Qt::endl;
                    return exitcode::NotPublished;
                }
            }
            return exitcode::Ok;
        case annexes::AnnexOutcome::DefineSignatures:
            err() << "As assinaturas do " << row->number
                  << " devem ser definidas na janela \"Assinaturas\" do módulo (ou responda --answer no para "
                     "imprimir sem assinaturas)."
                  << Qt::endl;
            return exitcode::Stopped;
        // Both outcomes fall out of the switch into the "not printed by this version" message
        // below.
        case annexes::AnnexOutcome::NotAvailable:
        case annexes::AnnexOutcome::Closed:
            break;
        }
        err() << "O " << row->number << " ainda não é impresso por esta versão do módulo." << Qt::endl;
        return exitcode::NotAvailable;
    } catch (...) {
        // Any exception raised while opening the session, querying or printing ends up here, and
        // reportCommandFailure decides the exit code.
        return reportCommandFailure();
    }
}
