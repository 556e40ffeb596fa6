/*
 * Runs the checks that may stop a court export before any file is written, one step at a time
 * through run(), each ending in Continue or Stop. Most checks query the year's database, show a
 * warning, report or question through the session's user interaction, and let the user's answer
 * decide the outcome. Two pieces of state link the steps: the duplicate-unit findings are read on
 * the first duplicate step and reused by the later one, and the entity type stored by the
 * entity-type step decides whether the revenue-and-expense balance is checked. Problems with the
 * revenue relationship are also recorded in the export journal.
 */
#include "ConsistencyChecks.h"

#include "CheckReports.h"
#include "court/CatalogueKey.h"
#include "court/CheckMessages.h"
#include "court/Formatting.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/files/CourtCatalogues.h"
#include "reports/Masks.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"
#include "shell/UserInteraction.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <set>
#include <tuple>

namespace tcepi::exportrun {

using dataset::Table;
using shell::Answer;
using shell::Buttons;
using shell::MessageIcon;

namespace {

// Caption of every message shown through stop(); the constants below are captions, a question and
// a menu path that several checks share.
const QString Interrupted = court::interruptedCaption();
const QString Attention = QStringLiteral("Atenção");
const QString Confirmation = QStringLiteral("Confirmação");
const QString GoOnAnyway = QStringLiteral("Deseja Gerar os Arquivos mesmo Assim?");
// Menu path appended to each apportionment message so the user knows where to make the
// apportionment.
const QString ApportionmentMenu = QStringLiteral(
    "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos "
    "cheques p/ empenhos\"");

// The unit's name as the checks list it.
const QString UnitName = QStringLiteral("CAST(SUBSTRING(COALESCE(T.NOME, '') FROM 1 FOR 60) AS VARCHAR(60))");

// A unit code as the database compares it: case and trailing blanks do not count.
QString unitKey(const QString& code) {
    // Upper-casing after catalogueKey makes codes that differ only in letter case give the same
    // key, so "a01" and "A01" are treated as one unit when the repeated codes are matched.
    return court::catalogueKey(code).toUpper();
}

// Carry-overs are those still unpaid on this date; the duplicate-unit check and the carry-over
// report both read them as of January 1 of the period's year.
QDate firstOfJanuary(const ExportContext& context) {
    return QDate(context.period().year(), 1, 1);
}

} // namespace

// Only a reference to the session is kept, so the session must outlive these checks; the database,
// configuration, report header and dialogs all come from it.
ConsistencyChecks::ConsistencyChecks(shell::SuiteSession& session) : m_session(session) {}

// Shows the text as a warning under the Interrupted caption and returns Stop, so a check can end
// with a single return stop(...).
PreExportChecks::Outcome ConsistencyChecks::stop(const QString& text) {
    m_session.ui().inform(Interrupted, text, MessageIcon::Warning);
    return Outcome::Stop;
}

// Each step maps to one check; a step value outside the listed cases falls through the switch and
// continues.
PreExportChecks::Outcome ConsistencyChecks::run(Step step, const ExportContext& context,
                                                ExportJournal& journal) {
    switch (step) {
    // On the first form, duplicate units only stop the run when the user keeps the default Yes;
    // answering No continues even though the report was shown.
    case Step::DuplicateUnitsFirstForm:
        if (duplicateUnitsFound(context) &&
            m_session.ui().ask(
                Attention,
                QStringLiteral("Foi Encontrado Problemas com as Unidades Orçamentárias!, Deseja "
                               "Interromper a Exportação?"),
                MessageIcon::Question, Buttons::YesNo, Answer::Yes) == Answer::Yes)
            return Outcome::Stop;
        return Outcome::Continue;
    // Here the carry-overs without a unit are only reported, while duplicate units stop the run
    // without asking.
    case Step::CarryOverUnitsAndDuplicateUnits:
        reportCarryOversWithoutUnit(context);
        return duplicateUnitsFound(context) ? Outcome::Stop : Outcome::Continue;
    case Step::RegistriesPresent:
        return registriesPresent();
    case Step::CataloguesPresent:
        return cataloguesPresent();
    case Step::EconomicCategoriesRelated:
        return economicCategoriesRelated();
    case Step::EntityTypeDefined:
        return entityTypeDefined(context);
    case Step::OneOfficerPerUnit:
        return oneOfficerPerUnit(context);
    case Step::BankAccountClassification:
        return bankAccountClassification(context);
    case Step::PaymentApportionment:
        return paymentApportionment(context);
    // m_entityType is filled by entityTypeDefined; if that step has not run yet, the type is empty
    // and the balance is always checked.
    case Step::RevenueAndExpenseBalanced:
        // A chamber's budget is the transfer it receives: it has no revenue of its own to balance.
        return m_entityType == QLatin1String("2") ? Outcome::Continue : revenueAndExpenseBalanced(context);
    case Step::DiaryClosed:
        return diaryClosed(context);
    case Step::RoutineEntriesIdentified:
        return routineEntriesIdentified(context);
    case Step::BudgetRecordsConsistent:
        return budgetRecordsConsistent(context);
    case Step::RevenueRelationship:
        return revenueRelationship(journal);
    }
    // Reached only for a Step value that none of the cases name.
    return Outcome::Continue;
}

// Works in two phases: it first finds the codes used under more than one name or entity court
// code, and only when there are any does it read who uses those units and the fichas under them,
// keeping only the rows whose code is repeated.
ConsistencyChecks::DuplicateUnits ConsistencyChecks::readDuplicateUnits(const ExportContext& context) {
    db::Connection& database = m_session.yearDatabase();
    // The run's entity condition is appended to both halves of the union below, so only the
    // covered entities take part in the count.
    const QString entities = context.entityCondition(QStringLiteral("E.EMPRESA"));
    const QString entityCode = QStringLiteral("CAST(COALESCE(E.CODAUDESP, 0) AS INTEGER)");
    // Same date used as the reference for carry-overs and, below, bound twice into the users
    // query.
    const QDate january = firstOfJanuary(context);
    // The units in use, those of earlier commitments and those of unpaid carry-overs, each with
    // its name and the court code of its entity: a code found under two is ambiguous.
    db::ResultSet units = database.query(
        QStringLiteral("SELECT T.CODLO, ") + UnitName + QStringLiteral(" AS NOME, ") + entityCode +
        QStringLiteral(
            " AS CODAUDESP FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO INNER JOIN "
            "TABEMPRESA E ON E.EMPRESA = D.EMPRESA WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND "
            "T.CODLO <> ''") +
        entities + QStringLiteral(" UNION SELECT P.CODLO_ANT, ") + UnitName + QStringLiteral(", ") +
        entityCode +
        QStringLiteral(
            " FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT LEFT JOIN DESDIS D ON "
            "D.FICHA = P.FICHA LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA WHERE E.EMPRESA IS "
            "NOT NULL AND P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''") +
        entities);
    // Each code maps to the set of distinct (name, entity court code) pairs found for it;
    // identical pairs from several rows collapse, so code "01" seen as ("SAUDE", 3) twice and
    // ("SAUDE", 5) once gives two pairs and becomes repeated.
    QHash<QString, QSet<std::pair<QString, int>>> uses;
    while (units.next())
        uses[units.text(0)].insert({units.text(1), units.value(2).toInt()});
    // The carry-over list for January is asked of the context; registered names are loaded only if
    // at least one carry-over is in use.
    const QVector<CarryOverUnit>& carryOvers = context.carryOverUnits().on(database, january);
    if (std::any_of(carryOvers.cbegin(), carryOvers.cend(),
                    [](const CarryOverUnit& unit) { return unit.inUse; })) {
        QHash<QString, QString> names;
        const Table registered = Table::fromQuery(database, QStringLiteral("SELECT T.CODLO, ") + UnitName +
                                                                QStringLiteral(" AS NOME FROM TABUNIDADE T"));
        // Names are keyed by unitKey so that a carry-over's code finds its name whatever its case.
        for (int row = 0; row < registered.rowCount(); ++row)
            names.insert(unitKey(registered.text(row, QStringLiteral("CODLO"))),
                         registered.text(row, QStringLiteral("NOME")));
        for (const CarryOverUnit& unit : carryOvers) {
            // Carry-overs not in use, or of an entity the run does not cover, add nothing to the
            // pairs.
            if (!unit.inUse || !context.coversEntity(unit.entity))
                continue;
            // A carry-over whose unit is missing gets an empty name, so it counts as a different
            // pair from any named use of the same code.
            const QString name = unit.unitMissing ? QString() : names.value(unitKey(*unit.code));
            uses[*unit.code].insert({name, unit.entityCourtCode});
        }
    }
    QSet<QString> repeated;
    for (auto use = uses.cbegin(); use != uses.cend(); ++use) {
        // More than one pair means the code is ambiguous; it is stored by unitKey so the row
        // filter below matches it regardless of case.
        if (use->size() > 1)
            repeated.insert(unitKey(use.key()));
    }
    // With no repeated code the result has an empty users table, which duplicateUnitsFound reads
    // as "no problem".
    if (repeated.isEmpty())
        return {};

    // Who uses those units: each unit itself, and the commitments and carry-overs of an entity
    // other than the first one that uses it.
    const QString officer = QStringLiteral(" LEFT JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG");
    // Excludes the entity of the unit's first ficha, by ficha number, so commitment and carry-over
    // rows list only the entities other than the one that owns the unit.
    const QString otherEntity = QStringLiteral(
        " AND E.EMPRESA NOT IN (SELECT FIRST 1 DX.EMPRESA FROM TABUNIDADE TX INNER JOIN DESDIS DX ON "
        "DX.CODLO = "
        "TX.CODLO INNER JOIN TABEMPRESA EX ON EX.EMPRESA = DX.EMPRESA WHERE TX.CODLO = P.CODLO_ANT ORDER BY "
        "DX.FICHA)");
    // Columns shared by the commitment and carry-over selects; their ACAO is 'CORRIGIR', against
    // 'OK' for the unit's own rows.
    const QString columns = QStringLiteral(", P.NEMPG AS EMPENHO, P.DATAE AS DATA, COALESCE(E.EMPRESA, 0) AS "
                                           "ENTIDADE, CAST(E.NOME AS VARCHAR(80)) AS "
                                           "NOME_ENTIDADE, CAST(SUBSTRING(A.CPF FROM 1 FOR 15) AS "
                                           "VARCHAR(15)) AS CPF, CAST('CORRIGIR' AS VARCHAR(8)) "
                                           "AS ACAO");
    // Three unions: each unit's own rows (EMPENHO '0', dated January 1), commitments whose former
    // unit it is, and carry-overs still unpaid as of January 1 on 3211 accounts; the two
    // parameters both take that January date, first for the DATA cast and then for CALCULA_APAGAR,
    // and rows are ordered by code and date.
    const Table users = Table::fromQuery(
        database,
        QStringLiteral("SELECT CAST(T.CODLO AS VARCHAR(8)) AS CODLO, T.CODAUDESP AS UNIDADE, CAST('0' AS "
                       "VARCHAR(12)) AS "
                       "EMPENHO, CAST(? AS DATE) AS DATA, COALESCE(E.EMPRESA, 0) AS ENTIDADE, CAST(E.NOME AS "
                       "VARCHAR(80)) AS "
                       "NOME_ENTIDADE, CAST(SUBSTRING(A.CPF FROM 1 FOR 15) AS VARCHAR(15)) AS CPF, CAST('OK' "
                       "AS VARCHAR(8)) AS "
                       "ACAO FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO INNER JOIN "
                       "TABEMPRESA E ON E.EMPRESA = "
                       "D.EMPRESA LEFT JOIN TCEPI_GESTOR G ON G.UNIDADE = T.CODAUDESP") +
            officer +
            QStringLiteral(
                " WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> '' UNION SELECT P.CODLO_ANT, "
                "T.CODAUDESP") +
            columns +
            QStringLiteral(
                " FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT LEFT JOIN DESDIS D ON "
                "D.FICHA = P.FICHA LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA LEFT JOIN "
                "TCEPI_GESTOR G ON G.UNIDADE = T.CODLO") +
            officer +
            QStringLiteral(" WHERE E.EMPRESA IS NOT NULL AND P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''") +
            otherEntity + QStringLiteral(" UNION SELECT P.CODLO_ANT, T.CODAUDESP") + columns +
            QStringLiteral(
                " FROM CALCULA_APAGAR(?) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA INNER JOIN DESPES P "
                "ON P.PKEMP = C.PKEMP LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT LEFT JOIN "
                "TABEMPRESA E ON E.EMPRESA = D.EMPRESA LEFT JOIN TCEPI_GESTOR G ON G.UNIDADE = T.CODLO") +
            officer +
            QStringLiteral(" WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL AND "
                           "P.CODLO_ANT <> ''") +
            otherEntity + QStringLiteral(" ORDER BY 1, 3"),
        {january, january});
    // The units found twice, kept apart by their codes here rather than by a filter built from them.
    auto onlyRepeated = [&repeated](const Table& table) {
        // The kept table has the same fields as the source, and rows are copied value by value in
        // field order.
        Table kept(table.fields());
        for (int row = 0; row < table.rowCount(); ++row) {
            // Rows whose code is not among the repeated keys are dropped; comparison goes through
            // unitKey like the keys themselves.
            if (!repeated.contains(unitKey(table.text(row, QStringLiteral("CODLO")))))
                continue;
            QVector<QVariant> values;
            for (int field = 0; field < table.fieldCount(); ++field)
                values.append(table.value(row, field));
            kept.appendOriginalRow(values);
        }
        return kept;
    };
    DuplicateUnits found;
    found.users = onlyRepeated(users);
    // When no user row survives the filter, the fichas are not read and the result stays without
    // fichas.
    if (found.users.isEmpty())
        return found;
    // The fichas of non-extra lines, distinct and ordered by code, entity and ficha, are filtered
    // by the same repeated codes.
    found.fichas = onlyRepeated(Table::fromQuery(
        database,
        QStringLiteral(
            "SELECT DISTINCT T.CODAUDESP AS SAGRE, CAST(T.CODLO AS VARCHAR(8)) AS CODLO, E.EMPRESA, "
            "D.FICHA, ") +
            UnitName +
            QStringLiteral(
                " AS ENTIDADE FROM TABUNIDADE T INNER JOIN DESDIS D ON D.CODLO = T.CODLO INNER JOIN "
                "TABEMPRESA E ON E.EMPRESA = D.EMPRESA WHERE D.EXTRA = 'N' ORDER BY 2, 3, 4")));
    return found;
}

// Returns true, after showing the warning and reports, when any user of a repeated unit was found;
// the findings are kept for the object's life, so a later call with another context still sees the
// first reading.
bool ConsistencyChecks::duplicateUnitsFound(const ExportContext& context) {
    // January asks twice; the units are read once.
    if (!m_duplicateUnits)
        m_duplicateUnits = readDuplicateUnits(context);
    const DuplicateUnits& found = *m_duplicateUnits;
    if (found.users.isEmpty())
        return false;
    shell::UserInteraction& ui = m_session.ui();
    ui.inform(
        Attention,
        QStringLiteral(
            "Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à Pagar que possam estar "
            "Em Entidade Diferentes com a Mesma Undiade Orçamentária,\rVerifique Também se não "
            "Existema Mais de Um Agente Político Cadastra para a Mesma Unidade Orçamentária,\rVerifique "
            "se a mesma unidade orçamentária não consta em mais de uma entidade!"),
        MessageIcon::Warning);
    // One header serves both reports so the units and the fichas print under the same client data.
    const db::Record header = m_session.reportHeader();
    reports::Report unitsReport = checks::duplicateUnitsReport(found.users, header, context.workingYear());
    ui.showReport(unitsReport);
    // The fichas report is shown only when there are fichas; the units report is shown on every
    // call that finds users, so both January steps show it.
    if (!found.fichas.isEmpty()) {
        reports::Report fichasReport = checks::unitFichasReport(found.fichas, header, context.workingYear());
        ui.showReport(fichasReport);
    }
    return true;
}

// Only reports: it never stops the run, leaving the decision to the duplicate-unit check that
// follows in the same step.
void ConsistencyChecks::reportCarryOversWithoutUnit(const ExportContext& context) {
    // The commitments still to pay at the start of the year whose former unit is gone, each once,
    // by entity.
    std::set<std::tuple<std::optional<qint64>, QString, QString>> missing;
    for (const CarryOverUnit& unit :
         context.carryOverUnits().on(m_session.yearDatabase(), firstOfJanuary(context))) {
        if (unit.unitMissing)
            missing.insert({unit.lineEntity, unit.commitment, *unit.code});
    }
    if (missing.empty())
        return;
    // The columns are those problemsReport lists, in the same order.
    Table problems({dataset::Field::integer(QStringLiteral("EMPRESA")),
                    dataset::Field::string(QStringLiteral("TIPO"), 60),
                    dataset::Field::string(QStringLiteral("CHAVE"), 30),
                    dataset::Field::string(QStringLiteral("VALOR"), 30),
                    dataset::Field::string(QStringLiteral("ERRO"), 250),
                    dataset::Field::string(QStringLiteral("SOLUCAO"), 250)});
    for (const auto& [entity, commitment, unitCode] : missing) {
        // A carry-over line without an entity gets a null EMPRESA rather than zero.
        problems.appendRow(
            {entity ? QVariant(*entity) : QVariant(), QStringLiteral("EMPENHO"), commitment, unitCode,
             QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
             QStringLiteral("ALTERE O EMPENHO DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE")});
    }
    reports::Report report =
        checks::problemsReport(problems, m_session.reportHeader(), context.workingYear());
    m_session.ui().showReport(report);
}

// Checks the three registries in order; the first empty table stops the run with its own message,
// and the ones after it are not counted.
PreExportChecks::Outcome ConsistencyChecks::registriesPresent() {
    db::Connection& database = m_session.yearDatabase();
    const struct {
        const char* table;
        const char* message;
    } registries[] = {
        {"TCEPI_AGENTEPOLITICO",
         "Não foi Encontrado Nenhum Agente Político Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Agentes Políticos\""},
        {"TCEPI_ORDENADOR", "Não foi Encontrado Nenhum Ordenador de Despesa Cadastro, Cadastre-os antes de "
                            "Continuar!\rAcesse o Menu "
                            "\"Cadastros Auxiliares\" > \"Cadastro de Ordenadores de Despesas\""},
        {"TCEPI_GESTOR",
         "Não foi Encontrado Nenhum Gestor Cadastro, Cadastre-os antes de Continuar!\rAcesse o Menu "
         "\"Cadastros Auxiliares\" > \"Cadastro de Gestores\""},
    };
    for (const auto& registry : registries) {
        // The table name comes only from the fixed list above, inserted into the query text.
        const qint64 count =
            database
                .scalar(
                    QStringLiteral("SELECT COUNT(*) TOT FROM %1").arg(QString::fromLatin1(registry.table)))
                .toLongLong();
        if (count == 0)
            return stop(QString::fromUtf8(registry.message));
    }
    return Outcome::Continue;
}

// Each of the three catalogue files must exist in the suite's TD folder and load; the first that
// is missing or unreadable stops the run.
PreExportChecks::Outcome ConsistencyChecks::cataloguesPresent() {
    const QString folder = m_session.config().suiteFolder(QStringLiteral("TD"));
    for (const QString& file : {CommitmentCatalogues::SubElementFile, ResourceCatalogue::FileName,
                                CommitmentCatalogues::ApplicationFile}) {
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo::exists(path))
            return stop(
                QStringLiteral("Para essa versão do Sagres é necessário um arquivo de parâmetros que não foi "
                               "encontrado!\rAtualize o sistema baixando o módulo: \"VORN - Auxiliares "
                               "(Tabdef)\""));
        // Read once here so that a damaged file stops the run before any file is written.
        try {
            // The loaded table is discarded; only whether loading throws matters here.
            store::loadPacketFile(path);
        } catch (const std::exception& error) {
            // The message names the file with the platform's separators and includes the
            // exception's text.
            return stop(
                QStringLiteral("O arquivo de parâmetros %1 está danificado e não pôde ser lido (%2).\r"
                               "Atualize o sistema baixando o módulo: \"VORN - Auxiliares (Tabdef)\"")
                    .arg(QDir::toNativeSeparators(path), QString::fromUtf8(error.what())));
        }
    }
    return Outcome::Continue;
}

// Lists economic categories without a court code that are used by commitments of non-extra fichas,
// either as their current category or as their former one (CATEC_ANT).
PreExportChecks::Outcome ConsistencyChecks::economicCategoriesRelated() {
    db::ResultSet unrelated = m_session.yearDatabase().query(QStringLiteral(
        "SELECT DISTINCT TABCATEC.CATEC, TABCATEC.ELEMENTO, TABCATEC.DESDOBRO, TABCATEC.NOME, "
        "TABCATEC.COD_TCE FROM "
        "TABCATEC INNER JOIN DESPES ON DESPES.CATEC = TABCATEC.CATEC INNER JOIN DESDIS ON DESDIS.FICHA = "
        "DESPES.FICHA WHERE (DESDIS.EXTRA = 'N') AND ((TABCATEC.COD_TCE IS NULL) OR (TABCATEC.COD_TCE = '')) "
        "UNION "
        "SELECT DISTINCT TABCATEC.CATEC, TABCATEC.ELEMENTO, TABCATEC.DESDOBRO, TABCATEC.NOME, "
        "TABCATEC.COD_TCE FROM "
        "TABCATEC INNER JOIN DESPES ON DESPES.CATEC_ANT = TABCATEC.CATEC INNER JOIN DESDIS ON DESDIS.FICHA = "
        "DESPES.FICHA WHERE (DESDIS.EXTRA = 'N') AND ((TABCATEC.COD_TCE IS NULL) OR (TABCATEC.COD_TCE = '')) "
        "ORDER "
        "BY 1, 2"));
    // Only whether a row exists matters; the rows themselves are not shown.
    if (!unrelated.next())
        return Outcome::Continue;
    // The default answer Yes stops the run; No continues without the relationship.
    const Answer answer = m_session.ui().ask(
        Confirmation,
        QStringLiteral(
            "Para essa versão do Sagres é extramente recomendável \rque seja feito o ralacionamento das "
            "categorias econômicas,\rpara isso acesse nesse módulo o menu \"Relacionamento das Tabelas\" "
            "\rsub item \"Relacionamento das Categorias Econômicas\"\r\rDeseja interromper a Geração dos "
            "Arquivos?"),
        MessageIcon::Question, Buttons::YesNo, Answer::Yes);
    return answer == Answer::Yes ? Outcome::Stop : Outcome::Continue;
}

// Stores the entity's trimmed TIPO for the revenue balance step; an empty type stops the run.
PreExportChecks::Outcome ConsistencyChecks::entityTypeDefined(const ExportContext& context) {
    m_entityType =
        m_session.yearDatabase()
            .scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {context.entity()})
            .toString()
            .trimmed();
    if (m_entityType.isEmpty())
        return stop(court::entityTypeUndefinedMessage());
    return Outcome::Continue;
}

// Finds the units of the run's entities with commitments in the period for which more than one
// officer's term covers the commitment date.
PreExportChecks::Outcome ConsistencyChecks::oneOfficerPerUnit(const ExportContext& context) {
    db::ResultSet units = m_session.yearDatabase().query(
        QStringLiteral(
            "SELECT DISTINCT B.EMPRESA, B.CODLO AS UNIDADE FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = "
            "A.FICHA WHERE A.VADEM > 0 AND B.EXTRA = 'N' AND A.DATAE >= ? AND A.DATAE <= ?") +
            context.entityCondition(QStringLiteral("B.EMPRESA")) +
            QStringLiteral(
                " AND (SELECT COUNT(*) FROM TCEPI_ORDENADOR Z INNER JOIN TCEPI_AGENTEPOLITICO X ON "
                "Z.CODIGO_AG = X.CODIGO WHERE A.DATAE >= Z.DTINI AND A.DATAE <= Z.DTFIM AND Z.UNIDADE = "
                "B.CODLO) > 1"),
        {context.period().firstDay(), context.period().lastDay()});
    // Units are listed as "[01] [02] " in the order read; an empty list means no unit has more
    // than one officer.
    QString list;
    while (units.next())
        list += QLatin1Char('[') + units.text(QStringLiteral("UNIDADE")) + QStringLiteral("] ");
    if (list.isEmpty())
        return Outcome::Continue;
    m_session.ui().inform(
        Attention,
        QStringLiteral("Existem mais de um Ordenador de Despesa para a(s) Unidade(s) listadas "
                       "abaixo:\r\n\r\n") +
            list +
            QStringLiteral("\r\n\r\nCorrija nesse módulo em \"Cadastro\" >\"Ordenadores por Unidade "
                           "Orçamentária\"\r\n\r\nOperação será cancelada!"),
        MessageIcon::Warning);
    // This check never asks: finding any such unit always stops the run.
    return Outcome::Stop;
}

// Lists accounts without classification (ORDEM 1) and cash accounts, those whose BALCO starts with
// 3111, classified as anything but '0' (ORDEM 2), ordered by kind, entity and account.
PreExportChecks::Outcome ConsistencyChecks::bankAccountClassification(const ExportContext& context) {
    const QString entities = context.entityCondition(QStringLiteral("DESCON.EMPRESA"));
    const QString columns = QStringLiteral(
        "DESCON.EMPRESA, DESCON.BANCO, DESCON.AGENCIA, DESCON.CONTA, DESCON.CONTAC, CAST(CASE WHEN "
        "SUBSTRING(DESCON.BALCO FROM 1 FOR 4) = '3111' THEN 'SIM' ELSE 'NAO' END AS VARCHAR(3)) AS CAIXA, "
        "DESCON.CLASSPI FROM DESCON");
    // The run's entities bind to the second alternative of "not classified" only: an account
    // without any type is shown whichever entity it belongs to, since the diary's opening takes
    // every entity's accounts.
    const Table accounts = Table::fromQuery(
        m_session.yearDatabase(),
        QStringLiteral(
            "SELECT 1 AS ORDEM, CAST('CONTA BANCÁRIA SEM CLASSIFICAÇÃO TCE/PI' AS VARCHAR(60)) AS ERRO, ") +
            columns + QStringLiteral(" WHERE DESCON.CLASSPI IS NULL OR DESCON.CLASSPI = ''") + entities +
            QStringLiteral(
                " UNION SELECT 2, CAST('CONTA CAIXA COM CLASSIFICAÇÃO TCE/PI ERRADO' AS VARCHAR(60)), ") +
            columns +
            QStringLiteral(" WHERE DESCON.CLASSPI <> '0' AND SUBSTRING(DESCON.BALCO FROM 1 FOR 4) = '3111'") +
            entities + QStringLiteral(" ORDER BY 1, 3, 6"));
    // With no such account the check passes silently.
    if (accounts.isEmpty())
        return Outcome::Continue;
    shell::UserInteraction& ui = m_session.ui();
    ui.inform(Attention, QStringLiteral("Problemas com a Classificação do TCE/PI para Contas Bancárias"),
              MessageIcon::Warning);
    reports::Report report =
        checks::bankClassificationReport(accounts, m_session.reportHeader(), context.workingYear());
    ui.showReport(report);
    // The default Yes stops the export; No goes on with the accounts as they are.
    const Answer answer =
        ui.ask(Confirmation, QStringLiteral("Deseja interromper a exportação dos Arquivos ?"),
               MessageIcon::Question, Buttons::YesNo, Answer::Yes);
    return answer == Answer::Yes ? Outcome::Stop : Outcome::Continue;
}

// Three stages, each able to end the check: untied apportionment lines stop at once, payment
// orders without apportionment ask the user, and commitments whose apportioned total differs from
// their payments ask the user.
PreExportChecks::Outcome ConsistencyChecks::paymentApportionment(const ExportContext& context) {
    db::Connection& database = m_session.yearDatabase();
    shell::UserInteraction& ui = m_session.ui();
    // The period's first and last day, bound to every query of this check.
    const QVariantList period = {context.period().firstDay(), context.period().lastDay()};
    // Apportionment lines not tied to a commitment.
    db::ResultSet untied = database.query(
        QStringLiteral(
            "SELECT ORDPAG.ORDPG FROM ORDPAG INNER JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG = ORDPAG.ORDPG "
            "WHERE RP.ID IS NULL AND ORDPAG.COMP = 'S' AND ORDPAG.DTPAG >= ? AND ORDPAG.DTPAG <= ?"),
        period);
    // Any untied line stops without asking.
    if (untied.next())
        return stop(QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r") +
                    ApportionmentMenu);

    // The user is asked whether the apportionment is still to be made or was made already; either
    // way the export cannot go on, and closing the dialog lets it go on as it always has.
    const QStringList buttons = {QStringLiteral("&Vou efetuar!"), QStringLiteral("&Já efetuei!")};
    // Choice 0 ("Vou efetuar") stops, choice 1 ("Já efetuei") shows where to look and stops, and
    // any other result continues; the first button is the default.
    auto askDiary = [&](const QString& text, const QString& madeAlready) {
        const int choice =
            ui.choose(QStringLiteral("DIARIO TCE"), text, MessageIcon::Information, buttons, 0);
        if (choice == 0)
            return Outcome::Stop;
        if (choice == 1) {
            ui.inform(Attention, madeAlready, MessageIcon::Warning);
            return Outcome::Stop;
        }
        return Outcome::Continue;
    };
    // Payment orders without any apportionment.
    db::ResultSet orders = database.query(
        QStringLiteral(
            "SELECT ORDPAG.ORDPG, ORDPAG.ORDPGSEQ, ORDPAG.EMPRESA FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO "
            "RP ON RP.ORDPG = ORDPAG.ORDPG WHERE RP.ID IS NULL AND ORDPAG.COMP = 'S' AND ORDPAG.DTPAG >= ? "
            "AND ORDPAG.DTPAG <= ? ORDER BY ORDPAG.ORDPG"),
        period);
    // Only the first order, by ORDPG, is named in the follow-up message.
    if (orders.next()) {
        const Outcome outcome = askDiary(
            QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r") +
                ApportionmentMenu + QLatin1Char('!'),
            QStringLiteral("Se o Rateio já foi efetuado. Então verifique um possível problema com a ORDEM DE "
                           "PAGAMENTO N.") +
                orders.text(QStringLiteral("ORDPGSEQ")) + QStringLiteral(" ENTIDADE:") +
                orders.text(QStringLiteral("EMPRESA")) + QLatin1Char('!'));
        if (outcome == Outcome::Stop)
            return outcome;
    }
    // Commitments whose apportioned total is not what was paid of them in the period; one without
    // any payment in the period has nothing to compare with and passes. The two sums are read
    // apart and compared here: a sub-select per apportioned commitment made the engine scan the
    // period's payments again for each one.
    QHash<qint64, db::Decimal> paid;
    // Paid totals by commitment key over the period; a null sum is left out, so that commitment
    // counts as having no payment.
    db::ResultSet payments = database.query(
        QStringLiteral("SELECT S.PKEMP, CAST(SUM(S.VAPAG) AS NUMERIC(14,2)) FROM DESSUB S WHERE S.DTPAG >= ? "
                       "AND S.DTPAG <= ? AND S.PKEMP IS NOT NULL GROUP BY S.PKEMP"),
        period);
    while (payments.next()) {
        if (!payments.isNull(1))
            paid.insert(payments.value(0).toLongLong(), db::variantToDecimal(payments.value(1)));
    }
    db::ResultSet commitments = database.query(
        QStringLiteral(
            "SELECT B.PKEMP, B.NEMPG, CAST(SUM(B.VALOR) AS NUMERIC(14,2)) AS RATEIO FROM "
            "RATEIO_PAGAMENTO B WHERE B.DTLAN >= ? AND B.DTLAN <= ? AND B.ITEM <> '99999' GROUP BY 1, "
            "2 ORDER BY 1, 2"),
        period);
    // The first mismatch ends the check through askDiary: apportioned 100.00 against paid 90.00
    // asks the user, while a commitment with no payment in the period or a null apportioned sum is
    // skipped; lines of item '99999' are not part of the sum.
    while (commitments.next()) {
        if (commitments.isNull(2))
            continue;
        const auto payment =
            commitments.isNull(0) ? paid.constEnd() : paid.constFind(commitments.value(0).toLongLong());
        if (payment == paid.constEnd() || commitments.decimal(QStringLiteral("RATEIO")) == *payment)
            continue;
        return askDiary(
            QStringLiteral("Foram encontrados alguns Empenhos com problemas no rateio de pagamento!\r") +
                ApportionmentMenu + QLatin1Char('!'),
            QStringLiteral(
                "Se o Rateio já foi efetuado. Então verifique um possível problema com o empenho N.") +
                commitments.text(QStringLiteral("NEMPG")) + QLatin1Char('!'));
    }
    return Outcome::Continue;
}

// Groups the budget's opening lines by entity court code and funding source, lists the groups
// whose revenue (5211 lines) and expense (5221 lines) differ, with the entities as legend, and
// lets the user decide.
PreExportChecks::Outcome ConsistencyChecks::revenueAndExpenseBalanced(const ExportContext& context) {
    db::Connection& database = m_session.yearDatabase();
    const QString revenue = QStringLiteral(
        "CAST(COALESCE(SUM(CASE WHEN C.BALCO LIKE '5211%' AND C.IE = 2 THEN C.DEBIT - C.CREDI END), 0) AS "
        "NUMERIC(15,2))");
    const QString expense = QStringLiteral(
        "CAST(COALESCE(SUM(CASE WHEN C.BALCO LIKE '5221%' AND C.IE = 2 THEN C.DEBIT - C.CREDI END), 0) AS "
        "NUMERIC(15,2))");
    // Only the budget's opening lines of the two accounts count, and a group without any has no
    // difference: reading just those lines (through the account's index) gives the same groups as
    // summing the whole year's journal, in a fraction of the time.
    const Table differences = Table::fromQuery(
        database, QStringLiteral("SELECT T.CODAUDESP, C.FONGRUPO, ") + revenue +
                      QStringLiteral(" AS RECEITA, ") + expense + QStringLiteral(" AS DESPESA, ") + revenue +
                      QStringLiteral(" - ") + expense +
                      QStringLiteral(
                          " AS DIFERENCA FROM CONDIA_TCE C INNER JOIN TABEMPRESA T ON T.EMPRESA = C.UG "
                          "WHERE C.IE = 2 AND (C.BALCO STARTING WITH '5211' OR C.BALCO STARTING WITH '5221') "
                          "GROUP BY T.CODAUDESP, C.FONGRUPO HAVING ") +
                      revenue + QStringLiteral(" - ") + expense +
                      QStringLiteral(" <> 0 ORDER BY T.CODAUDESP, C.FONGRUPO"));
    if (differences.isEmpty())
        return Outcome::Continue;
    // The entities legend is read only when there is a difference to show.
    const Table entities = Table::fromQuery(
        database, QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP FROM TABEMPRESA ORDER BY EMPRESA"));
    reports::Report report =
        checks::revenueExpenseReport(differences, entities, m_session.reportHeader(), context.workingYear());
    shell::UserInteraction& ui = m_session.ui();
    ui.showReport(report);
    // The default No stops the run; Yes generates the files anyway.
    return ui.ask(Confirmation, GoOnAnyway, MessageIcon::Question, Buttons::YesNo, Answer::No) == Answer::No
               ? Outcome::Stop
               : Outcome::Continue;
}

// Only a December period is checked; December needs an entry of kind 33 or 34 dated December 31 of
// the period's year.
PreExportChecks::Outcome ConsistencyChecks::diaryClosed(const ExportContext& context) {
    if (context.period().calendarMonthCode() != QLatin1String("12"))
        return Outcome::Continue;
    db::ResultSet closing = m_session.yearDatabase().query(
        QStringLiteral("SELECT FIRST 1 ID FROM CONDIA_TCE WHERE IE IN (33, 34) AND DATAE = ?"),
        {QDate(context.period().year(), 12, 31)});
    if (closing.next())
        return Outcome::Continue;
    m_session.ui().inform(
        Attention,
        QStringLiteral("Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"),
        MessageIcon::Information);
    return Outcome::Stop;
}

// Looks for any entry in the period, of the run's entities and with an account present in the
// court plan, that has no SAGRES sequence.
PreExportChecks::Outcome ConsistencyChecks::routineEntriesIdentified(const ExportContext& context) {
    const int month = context.period().month();
    // The kinds checked depend on the month: 32 and 33 in the closing month, 34 in the
    // consolidation month, and anything below 32 otherwise.
    const QString kinds = month == court::ClosingMonth         ? QStringLiteral(" AND (A.IE IN (32, 33)) ")
                          : month == court::ConsolidationMonth ? QStringLiteral(" AND (A.IE = 34) ")
                                                               : QStringLiteral(" AND (A.IE < 32) ");
    db::ResultSet unidentified = m_session.yearDatabase().query(
        QStringLiteral(
            "SELECT FIRST 1 A.ID FROM CONDIA_TCE A INNER JOIN CONPLA_TCE P ON P.BALCO = A.BALCO INNER JOIN "
            "TABEMPRESA E ON E.EMPRESA = A.UG WHERE A.DATAE >= ? AND A.DATAE <= ? AND (NOT A.BALCO IS "
            "NULL) AND (A.SEQ_SAGRES IS NULL)") +
            kinds + context.entityCondition(QStringLiteral("E.EMPRESA")),
        {context.period().firstDay(), context.period().lastDay()});
    // A single unidentified entry is enough to stop the run.
    if (!unidentified.next())
        return Outcome::Continue;
    m_session.ui().inform(
        Attention,
        QStringLiteral("Existem Lançamentos de Rotina sem Identificação para o SAGRES, para "
                       "Corrigir...\r\nEfetue Novamente os Lançamentos de Rotina no Módulo "
                       "Diário/Razão para o Perído!\r\n\r\nSe o Problema Persistir Entre em "
                       "Contato com o Suporte"),
        MessageIcon::Warning);
    return Outcome::Stop;
}

// Compares each execution ficha with its budget ficha on six characteristics and on the
// appropriation, merges the mismatches into one table and lets the user decide.
PreExportChecks::Outcome ConsistencyChecks::budgetRecordsConsistent(const ExportContext& context) {
    db::Connection& database = m_session.yearDatabase();
    // Each characteristic the execution's ficha shares with the budget's.
    const struct {
        int seq;
        const char* kind;
        const char* column;
    } characteristics[] = {
        {1, "FUNCAO", "FUNCAO"}, {2, "SUBFUNCAO", "SUBFUNCAO"},       {3, "PROGRAMA", "PROGRAMA"},
        {4, "AÇÃO", "PROJATIV"}, {5, "CATEGORIA ECONOMICA", "CATEC"}, {6, "FONTE", "FONGRUPO"},
    };
    QStringList selects;
    for (const auto& c : characteristics) {
        const QString column = QString::fromLatin1(c.column);
        const auto side = [&](const QString& table) {
            const QString value = table + QLatin1Char('.') + column;
            // The economic category (sequence 5) is compared on its first nine characters on both
            // sides, so a difference only after the ninth character is not listed.
            return c.seq == 5 ? QStringLiteral("SUBSTRING(%1 FROM 1 FOR 9)").arg(value) : value;
        };
        // The integer fills %1 and the three strings fill %2, %3 and %4; %3 and %4 appear twice,
        // in the select list and in the comparison.
        selects.append(
            QStringLiteral("SELECT %1 AS SEQ, CAST('%2' AS VARCHAR(40)) AS TIPO, DESDIS.EMPRESA, "
                           "DESDIS.FICHA, CAST(%3 AS VARCHAR(20)) AS EXECUCAO, CAST(%4 AS VARCHAR(20)) AS "
                           "ORCAMENTO FROM DESDIS INNER JOIN DESORC ON DESORC.FICHA = DESDIS.FICHA WHERE "
                           "%3 <> %4")
                .arg(c.seq)
                .arg(QString::fromUtf8(c.kind), side(QStringLiteral("DESDIS")),
                     side(QStringLiteral("DESORC"))));
    }
    // UNION ALL keeps every mismatch, and ORDER BY puts them by sequence, entity and ficha.
    const Table characteristicsFound = Table::fromQuery(
        database, selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3, 4"));
    // Sequence 7 lists positive execution appropriations that differ from the budget's; sequence 8
    // lists positive ones whose ficha has no budget row.
    const Table appropriations = Table::fromQuery(
        database,
        QStringLiteral(
            "SELECT 7 AS SEQ, CAST('DOTAÇÃO COM VALOR DIFERENTE' AS VARCHAR(40)) AS TIPO, DESDIS.EMPRESA, "
            "DESDIS.FICHA, DESDIS.DOTAC AS EXECUCAO, DESORC.DOTAC AS ORCAMENTO FROM DESDIS INNER JOIN DESORC "
            "ON DESORC.FICHA = DESDIS.FICHA WHERE DESDIS.DOTAC <> DESORC.DOTAC AND DESDIS.DOTAC > 0 UNION "
            "ALL SELECT 8, CAST('DOTAÇÃO NÃO EXISTE NO ORÇAMENTO' AS VARCHAR(40)), DESDIS.EMPRESA, "
            "DESDIS.FICHA, DESDIS.DOTAC, CAST(NULL AS NUMERIC(15,2)) FROM DESDIS LEFT JOIN DESORC ON "
            "DESORC.FICHA = DESDIS.FICHA WHERE DESDIS.DOTAC > 0 AND DESORC.FICHA IS NULL ORDER BY 1, 3, "
            "4"));
    // With no mismatch of either kind the check passes without a report.
    if (characteristicsFound.isEmpty() && appropriations.isEmpty())
        return Outcome::Continue;

    // One table for the report: the appropriations' values in money, with their difference.
    Table rows(
        {dataset::Field::integer(QStringLiteral("SEQ")), dataset::Field::string(QStringLiteral("TIPO"), 40),
         dataset::Field::integer(QStringLiteral("EMPRESA")), dataset::Field::integer(QStringLiteral("FICHA")),
         dataset::Field::string(QStringLiteral("EXECUCAO"), 30),
         dataset::Field::string(QStringLiteral("ORCAMENTO"), 30),
         dataset::Field::fixed(QStringLiteral("DIFERENCA"), 15, 2)});
    // Characteristic rows are copied as read, with no difference.
    for (int row = 0; row < characteristicsFound.rowCount(); ++row) {
        rows.appendOriginalRow({characteristicsFound.value(row, QStringLiteral("SEQ")),
                                characteristicsFound.value(row, QStringLiteral("TIPO")),
                                characteristicsFound.value(row, QStringLiteral("EMPRESA")),
                                characteristicsFound.value(row, QStringLiteral("FICHA")),
                                characteristicsFound.value(row, QStringLiteral("EXECUCAO")),
                                characteristicsFound.value(row, QStringLiteral("ORCAMENTO")), QVariant()});
    }
    // The mask is dereferenced below without a check, so it has to parse.
    const std::optional<reports::NumberMask> money =
        reports::NumberMask::parse(QStringLiteral("$#,0.00;($#,0.00)"));
    for (int row = 0; row < appropriations.rowCount(); ++row) {
        const QVariant execution = appropriations.value(row, QStringLiteral("EXECUCAO"));
        const QVariant budget = appropriations.value(row, QStringLiteral("ORCAMENTO"));
        // A value that is not valid stays empty instead of being formatted.
        const auto shown = [&](const QVariant& value) {
            return value.isValid() ? QVariant(money->format(db::variantToDecimal(value))) : QVariant();
        };
        // Only sequence 7 has a difference, budget minus execution: 1000.00 budgeted against
        // 800.00 executed gives 200.00; sequence 8 has no budget value and leaves it empty.
        const bool different = appropriations.value(row, QStringLiteral("SEQ")).toInt() == 7;
        rows.appendOriginalRow(
            {appropriations.value(row, QStringLiteral("SEQ")),
             appropriations.value(row, QStringLiteral("TIPO")),
             appropriations.value(row, QStringLiteral("EMPRESA")),
             appropriations.value(row, QStringLiteral("FICHA")), shown(execution), shown(budget),
             different ? QVariant::fromValue(db::variantToDecimal(budget) - db::variantToDecimal(execution))
                       : QVariant()});
    }
    reports::Report report =
        checks::budgetRecordsReport(rows, m_session.reportHeader(), context.workingYear());
    shell::UserInteraction& ui = m_session.ui();
    ui.showReport(report);
    // As in the balance check, the default No stops and Yes goes on.
    return ui.ask(Confirmation, GoOnAnyway, MessageIcon::Question, Buttons::YesNo, Answer::No) == Answer::No
               ? Outcome::Stop
               : Outcome::Continue;
}

// Checks every non-extra revenue, except those whose CODRE starts with 9510, against the court's
// revenue catalogue in the TD folder; without that file the check passes silently.
PreExportChecks::Outcome ConsistencyChecks::revenueRelationship(ExportJournal& journal) {
    const QString path = QDir(m_session.config().suiteFolder(QStringLiteral("TD")))
                             .filePath(QStringLiteral("TCEPI_RECEITAORC_2019.XML"));
    if (!QFileInfo::exists(path))
        return Outcome::Continue;
    const Table catalogue = store::loadPacketFile(path);
    QSet<QString> codes;
    // Catalogue codes are stored through catalogueKey, while each revenue's code is compared
    // through digitsOnly.
    for (int row = 0; row < catalogue.rowCount(); ++row)
        codes.insert(court::catalogueKey(catalogue.text(row, QStringLiteral("CODIGO"))));
    db::ResultSet revenues = m_session.yearDatabase().query(QStringLiteral(
        "SELECT RECDIS.COD_TCE, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE, RECDIS.BALCO_TCE, CAST(NULL AS "
        "INTEGER) AS "
        "EMPRESA, RECDIS.EXP_TCE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE "
        "(RECDIS.EXTRA = 'N') AND (SUBSTRING(RECDIS.CODRE FROM 1 FOR 4) <> '9510') ORDER BY RECDIS.CODRE"));
    bool found = false;
    while (revenues.next()) {
        const QString courtCode = revenues.text(QStringLiteral("COD_TCE"));
        if (codes.contains(court::digitsOnly(courtCode)))
            continue;
        // Each revenue not found adds one error to the journal under entity 0 and its court code,
        // so the journal lists all of them even when the run goes on.
        journal.addError(0, QStringLiteral("RELACIONAMENTO RECEITA"), courtCode,
                         QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"),
                         QStringLiteral("INFORME NESSE MODULO NO MENU RELACIONAMENTO SAGRES, RECEITA"));
        found = true;
    }
    if (!found)
        return Outcome::Continue;
    // Asked once, however many revenues failed; the default Yes stops the export.
    const Answer answer = m_session.ui().ask(
        Attention,
        QStringLiteral(
            "Foram Encontrados Erros no Relacionamento da Receita!\r\nDeseja Interromper a Exportação?"),
        MessageIcon::Error, Buttons::YesNo, Answer::Yes);
    return answer == Answer::Yes ? Outcome::Stop : Outcome::Continue;
}

} // namespace tcepi::exportrun
