/*
 * Writes the auxiliary registries XML file: an envelope whose root receives one child element per
 * record, filled by a fixed sequence of writers. Each writer opens a Section, queries the year's
 * database, lists data problems in the section while still writing the record, and then closes the
 * section. m_root exists only while write() runs, and write() resets it on every exit, so
 * addRecord is usable only from the writers it drives. The budget units in use are read once and
 * shared by two writers. Closing and consolidation periods write only the bank reconciliation.
 */
#include "RegistriesFile.h"

#include "BudgetUnitsInUse.h"
#include "RegistriesBookkeeping.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "export/files/Envelope.h"
#include "shell/SuiteSession.h"

#include <QSet>

namespace tcepi::exportrun {

using namespace court;
using dataset::Table;

// Used both as the saved file's name and as the file label of every section.
const QString RegistriesFile::BaseName = QStringLiteral("CadastrosAuxiliares");

namespace {

QString text(const Table& table, int row, const char* column) {
    return table.text(row, QString::fromLatin1(column));
}

// A null column throws instead of sending zero. In SQL a SUM over no rows is null, so an empty
// source table stops the whole file.
db::Decimal amount(const Table& table, int row, const char* column) {
    const QVariant value = table.value(row, QString::fromLatin1(column));
    if (!value.isValid())
        throw db::DbError(QStringLiteral("Valor vazio em %1: o arquivo não pode ser gerado sem ele.")
                              .arg(QString::fromLatin1(column)));
    return db::variantToDecimal(value);
}

// Writes a nested element holding the number and the year as two children.
void numberAndYear(XmlElement parent, const QString& element, const QString& number, const QString& year) {
    XmlElement group = parent.child(element);
    group.text(QStringLiteral("gen:numero"), number);
    group.text(QStringLiteral("gen:ano"), year);
}

} // namespace

// Keeps references only: the context, journal and session must outlive the object.
RegistriesFile::RegistriesFile(const ExportContext& context, ExportJournal& journal,
                               shell::SuiteSession& session)
    : m_context(context), m_journal(journal), m_session(session) {}

// The first call reads the units and keeps them, an empty list included; later calls reuse that
// list.
const QVector<BudgetUnitInUse>& RegistriesFile::unitsInUse() {
    if (!m_unitsInUse)
        m_unitsInUse = readBudgetUnitsInUse(m_session.yearDatabase(), m_context);
    return *m_unitsInUse;
}

// Dereferences m_root, which is set only while write() runs.
XmlElement RegistriesFile::addRecord(const QString& kind) {
    return m_root->child(kind);
}

// The tree is local to this call, and the file is saved only after every writer has returned.
void RegistriesFile::write() {
    m_journal.setCaption(QStringLiteral("CADASTROS AUXILIARES"));
    XmlTree tree;
    m_root = writeEnvelope(tree, m_context, QStringLiteral("aux:CadastrosAuxiliares"),
                           QStringLiteral("cadastrosAuxiliares"), QString());
    try {
        // Records appear in the file in the order these writers run.
        if (!m_context.period().isClosingOrConsolidation()) {
            writeBudget();
            writeBudgetUnits();
            writePrograms();
            writeActions();
            writeBankAccounts();
            writeDecrees();
            writeBankReconciliation();
            writeCreditors();
            writePoliticalAgents();
            writeAuthorizingOfficers();
            writeUnitManagers();
        } else {
            writeBankReconciliation();
        }
        tree.save(m_context.filesFolder() + BaseName + QStringLiteral(".xml"));
    } catch (...) {
        m_root.reset();
        throw;
    }
    m_root.reset();
}

// Only January sends the budget; every other month closes the section as nothing found.
void RegistriesFile::writeBudget() {
    Section section(m_journal, QStringLiteral("Orcamento"), BaseName, QStringLiteral("1. ORCAMENTO"));
    if (!m_context.period().isJanuary()) {
        section.finishNothingFound();
        return;
    }
    // The outer query yields one row per new PPA entry; every other value comes from a scalar
    // subquery.
    const Table rows =
        Table::fromQuery(m_session.yearDatabase(),
                         QStringLiteral("SELECT (SELECT C.MEXER FROM CADCLI C) AS ANO, (SELECT P.DTPUBL FROM "
                                        "PPA_CADASTRO P WHERE P.TIPO_LANC = "
                                        "'NV' AND P.MODULO = 'PPA') AS DTPUBLICA_LOA, (SELECT O.PERCE FROM "
                                        "PARAMORC O ) AS PERC_LOA, (SELECT "
                                        "C.LEI FROM PARAMORC C) AS NUMEO_LOA, (SELECT P.DTPUBL FROM "
                                        "PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND "
                                        "P.MODULO = 'LDO') AS DTPUBLICA_LDO, (SELECT P.LEI FROM PPA_CADASTRO "
                                        "P WHERE P.TIPO_LANC = 'NV' AND "
                                        "P.MODULO = 'LDO') AS LEI_LDO, P.LEI AS LEI_PPA, P.DTPUBL AS "
                                        "DTPUBLICA_PPA, (SELECT FIRST 1 P.LEI FROM "
                                        "PPA_CADASTRO P WHERE P.TIPO_LANC = 'AL' AND P.MODULO = 'ALT') AS "
                                        "ALT_LEI_PPA, (SELECT FIRST 1 P.DTPUBL "
                                        "FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'AL' AND P.MODULO = 'ALT') "
                                        "AS ALT_DTPUBLICA_PPA, (SELECT "
                                        "SUM(D.DOTAC) FROM DESDIS D) AS DESPESA_FIXADA, (SELECT SUM(R.TOTOR) "
                                        "FROM RECDIS R) AS RECEITA_PREVISTA "
                                        "FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA'"));
    // This error goes straight to the journal, not through the section.
    if (rows.isEmpty()) {
        m_journal.addError(1, QStringLiteral("ORÇAMENTO"), QStringLiteral("0"),
                           QStringLiteral("CADASTRO NÃO ENCONTRADO"),
                           QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
    }
    // The section decides from the row count whether to go on.
    if (!section.beginRows(rows.rowCount()))
        return;
    const QString kind = QStringLiteral("ORÇAMENTO");
    // Budget problems carry no key, and their texts are read as UTF-8.
    auto check = [&](bool failed, const char* problem, const char* solution) {
        if (failed)
            section.error(1, kind, QString(), QString::fromUtf8(problem), QString::fromUtf8(solution));
    };
    // Only the first row is read; any further PPA rows are ignored.
    const QVariant loa = rows.value(0, QStringLiteral("DTPUBLICA_LOA"));
    const QVariant ldo = rows.value(0, QStringLiteral("DTPUBLICA_LDO"));
    const QVariant ppa = rows.value(0, QStringLiteral("DTPUBLICA_PPA"));
    const QVariant altPpa = rows.value(0, QStringLiteral("ALT_DTPUBLICA_PPA"));
    check(!isDateSet(loa), "DATA DA PUBLICAÇÃO DA LOA",
          "INFORME NO MODULO PPA/LDO MENU LEI DO PPA, DATA DA LEI");
    check(text(rows, 0, "PERC_LOA").isEmpty(), "PERCENTUAL AUTORIZADO PARA SUPLEMENTAÇÃO DA LOA INVALIDO",
          "INFORME NO MODULO ORÇAMENTO MENU PARAMETROS, Nº DA LEI");
    check(text(rows, 0, "NUMEO_LOA").isEmpty(), "NUMERO DA LOA INVALIDO",
          "INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    check(!isDateSet(ldo), "DATA DE PUBLICAÇÃO DA LDO INVALIDA",
          "INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
    check(text(rows, 0, "LEI_LDO").isEmpty(), "NUMERO DA LDO INVALIDO",
          "INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO");
    check(text(rows, 0, "LEI_PPA").isEmpty(), "NUMERO DA LEI ORCAMENTARIA INVALIDO",
          "INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    check(!isDateSet(ppa), "DATA DE PUBLICAÇÃO DO PPA INVALIDA",
          "INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA");
    check(text(rows, 0, "ALT_LEI_PPA").isEmpty(), "NUMERO DA LEI DE ALTERAÇÃO DO PPA INVALIDO",
          "INFORME NO MODULO PPA/LDO MENU ALTERAÇÕES");
    check(!isDateSet(altPpa), "DATA DE PUBLICAÇÃO DA ALTERAÇÃO DO PPA INVALIDA",
          "INFORME NO MODULO PPA/LDO MENU ALTERAÇÕES");

    // The LOA number is its six-wide code with the working year appended in one text, while the
    // LDO and PPA numbers put number and year in separate children.
    const QString year = m_context.workingYear();
    XmlElement record = addRecord(QStringLiteral("Orcamento"));
    record.text(QStringLiteral("anoVigeLoa"), text(rows, 0, "ANO"));
    record.text(QStringLiteral("dataPublLoa"), formatDate(loa));
    // A missing percentage is listed above and goes out as 0, as a number field without value reads.
    record.number(QStringLiteral("percentualAutoSuplLoa"),
                  db::variantToDecimal(rows.value(0, QStringLiteral("PERC_LOA"))));
    record.text(QStringLiteral("numeroLoa"), formatCode(text(rows, 0, "NUMEO_LOA"), 6) + year);
    record.text(QStringLiteral("dataPublLdo"), formatDate(ldo));
    numberAndYear(record, QStringLiteral("numeroLdo"), formatCode(text(rows, 0, "LEI_LDO"), 6), year);
    numberAndYear(record, QStringLiteral("numeroLeiPpa"), formatCode(text(rows, 0, "LEI_PPA"), 6), year);
    record.text(QStringLiteral("dataPublPpa"), formatDate(ppa));
    numberAndYear(record, QStringLiteral("numeroLeiAltePpa"), formatCode(text(rows, 0, "ALT_LEI_PPA"), 6),
                  year);
    record.text(QStringLiteral("dataPublAltePpa"), formatDate(altPpa));
    record.text(QStringLiteral("valorRecePrevista"), formatAmount(amount(rows, 0, "RECEITA_PREVISTA"), 16));
    record.text(QStringLiteral("valorDespFixada"), formatAmount(amount(rows, 0, "DESPESA_FIXADA"), 16));
    // Each fiscal target is read from ANEXO_RREO_06, first bimester, under its own code.
    for (const auto& [element, code] :
         {std::pair{"metaResuPrimEmValoCorrente", 57}, std::pair{"metaResuNomiEmValoCorrente", 61}}) {
        const Table target = Table::fromQuery(
            m_session.yearDatabase(),
            QStringLiteral(
                "SELECT DESCRICAO, COALESCE(VALOR,0) AS VALOR FROM ANEXO_RREO_06 WHERE BIMESTRE = 1 AND "
                "CODIGO IN (%1)")
                .arg(code));
        // A missing target goes out as the integer 0.
        if (target.isEmpty()) {
            record.integer(QString::fromLatin1(element), 0);
            continue;
        }
        // COALESCE keeps VALOR non-null, so this read does not throw; only the first row counts.
        const db::Decimal value = amount(target, 0, "VALOR");
        record.text(QString::fromLatin1(element), formatAmount(value, 16));
        // The layout writes amounts without a sign: a negative target reaches the court as its
        // absolute value, which the accountant must know.
        if (value.isNegative())
            section.error(1, QStringLiteral("ORÇAMENTO"), QString::fromLatin1(element),
                          QStringLiteral("META FISCAL NEGATIVA (%1) ENVIADA SEM O SINAL: O LEIAUTE DO SAGRES "
                                         "NÃO ADMITE VALOR NEGATIVO")
                              .arg(fixedDecimals(value, 2)),
                          QStringLiteral("CONFIRA A META NO ANEXO DE METAS FISCAIS (ANEXO_RREO_06, 1º BIMESTRE, "
                                         "CÓDIGO %1); O TCE-PI RECEBE O VALOR %2")
                              .arg(code)
                              .arg(formatAmount(value, 16)));
    }
    // The budget is always exactly one record.
    section.recordWritten();
    section.finish();
}

// Unit codes are written six wide and names cut to 50 characters.
void RegistriesFile::writeBudgetUnits() {
    Section section(m_journal, QStringLiteral("UnidadeOrcamentaria"), BaseName,
                    QStringLiteral("2. UNIDADE ORCAMENTARIA"));
    // January sends every unit in use, the entities' court units among them; a later month those
    // registered within it.
    const bool january = m_context.period().isJanuary();
    QVector<BudgetUnitInUse> rows;
    for (const BudgetUnitInUse& unit : unitsInUse()) {
        // Budget units are always candidates, while the entities' court units are candidates only
        // in January and only when registered.
        const bool listed = unit.ofBudget || (january && unit.ofEntity && unit.registered);
        // After January a unit goes out only if it is registered and was inserted in the period.
        // In March, for example, a unit of the budget registered in February is skipped.
        if (listed && (january || (unit.registered && unit.insertedInPeriod)))
            rows.append(unit);
    }
    if (!section.beginRows(static_cast<int>(rows.size())))
        return;
    const QString kind = QStringLiteral("UNIDADE ORCAMENTARIA");
    for (const BudgetUnitInUse& unit : rows) {
        const QString unitCode = unit.code;
        if (unitCode.isEmpty())
            section.error(
                2, kind, unitCode, QStringLiteral("CODIGO DA UNIDADE ORCAMENTARIA INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        // An unregistered unit is listed as a problem but still written.
        if (!unit.registered)
            section.error(
                2, kind, unitCode,
                QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
                QStringLiteral("ALTERE OS EMPENHOS DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE"));
        XmlElement record = addRecord(QStringLiteral("UnidadeOrcamentaria"));
        record.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(unitCode, 6));
        record.text(QStringLiteral("nomeUnidOrcamentaria"), cleanText(unit.name).left(50));
        section.recordWritten();
    }
    section.finish();
}

// January sends every programme; later months only those inserted in the period.
void RegistriesFile::writePrograms() {
    Section section(m_journal, QStringLiteral("Programas"), BaseName, QStringLiteral("3. PROGRAMAS"));
    QString sql =
        QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS FROM TABPROGRAMA A LEFT JOIN "
                       "PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA ");
    if (!m_context.period().isJanuary())
        sql += QStringLiteral(" WHERE ") + m_context.period().dateCondition(QStringLiteral("A.DT_INSERIR"));
    const Table rows = Table::fromQuery(m_session.yearDatabase(), sql);
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString programme = text(rows, row, "PROGRAMA");
        const QString name = text(rows, row, "NOME");
        if (name.isEmpty())
            section.error(3, QStringLiteral("PROGRAMAS"), programme,
                          QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"),
                          QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS"));
        // An empty objective is sent as "NADA INFORMADO" rather than left blank.
        QString objectives = text(rows, row, "OBJETIVOS");
        if (objectives.isEmpty())
            objectives = QStringLiteral("NADA INFORMADO");
        XmlElement record = addRecord(QStringLiteral("Programa"));
        record.text(QStringLiteral("codigoPrograma"), formatCode(programme, 4));
        // Line breaks are removed before cutting, so the limit of 69 counts characters on one
        // line.
        record.text(QStringLiteral("denominacaoPrograma"), withoutLineBreaks(cleanText(name)).left(69));
        record.text(QStringLiteral("descricaoObjePrograma"),
                    withoutLineBreaks(cleanText(objectives)).left(149));
        section.recordWritten();
    }
    section.finish();
}

// The query maps TIPO '1' to '1', '2' to '2', and '3' or '4' to '0'; any other type gives null and
// an empty tipoAcao.
void RegistriesFile::writeActions() {
    Section section(m_journal, QStringLiteral("Acao"), BaseName, QStringLiteral("4. AÇÃO"));
    QString sql = QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME,  CASE  WHEN "
                                 "TABPROJATIV.TIPO = '1' THEN '1'  WHEN "
                                 "TABPROJATIV.TIPO = '2' THEN '2'  WHEN TABPROJATIV.TIPO IN ('3', '4') THEN "
                                 "'0'  END AS TIPO  FROM TABPROJATIV "
                                 " LEFT JOIN DESORC ON DESORC.PROJATIV = TABPROJATIV.PROJATIV ");
    if (!m_context.period().isJanuary())
        sql += QStringLiteral(" WHERE ") +
               m_context.period().dateCondition(QStringLiteral("TABPROJATIV.DT_INSERIR"));
    const Table rows = Table::fromQuery(m_session.yearDatabase(), sql);
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString action = text(rows, row, "PROJATIV");
        const QString name = text(rows, row, "NOME");
        if (name.isEmpty())
            section.error(
                4, QStringLiteral("ACAO"), action, QStringLiteral("DENOMINACAO DA ACAO INVALIDA"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        XmlElement record = addRecord(QStringLiteral("Acao"));
        record.text(QStringLiteral("codigoAcao"), formatCode(action, 4));
        record.text(QStringLiteral("denominacaoAcao"), withoutLineBreaks(cleanText(name)).left(69));
        record.text(QStringLiteral("tipoAcao"), text(rows, row, "TIPO"));
        section.recordWritten();
    }
    section.finish();
}

// A cash account whose CLASSPI is not 0 is listed and may stop the run. Then every other account
// due this month is written, followed in January by one constant cash line.
void RegistriesFile::writeBankAccounts() {
    Section section(m_journal, QStringLiteral("CadastroContaBancaria"), BaseName,
                    QStringLiteral("5. CADASTRO DE CONTA BANCÁRIA"));
    const QString kind = QStringLiteral("CADASTRO DE CONTA BANCARIA");

    // The cash account must carry the court's type 0: otherwise the diary was made with a wrong
    // type and must be redone.
    const Table cash = Table::fromQuery(
        m_session.yearDatabase(),
        QStringLiteral("SELECT DESCON.CONTA, DESCON.RECUR, DESCON.EMPRESA, DESCON.CLASSPI from DESCON "
                       "where DESCON.BALCO_TCE LIKE '111110100%' AND DESCON.CLASSPI <> 0 ") +
            m_context.entityCondition(QStringLiteral("DESCON.EMPRESA")));
    // Each wrong cash account is listed with its entity.
    for (int row = 0; row < cash.rowCount(); ++row) {
        section.error(
            5, kind, text(cash, row, "CONTA"),
            QStringLiteral("CLASSIF. PI INVÁLIDA PARA CONTA CAIXA, ENTIDADE [") + text(cash, row, "EMPRESA") +
                QStringLiteral("]"),
            QStringLiteral("NO CONTAS, CONTAS CORRENTES, MANUTENCAO, MUDE PARA O TIPO \"CONTA PADRÃO\", "
                           "ATENÇÃO: SERÁ NECESSÁRIO REFAZER OS LANÇAMENTOS DO DIÁRIO/RAZÃO."));
    }
    // The question defaults to No; answering Yes throws ExportCancelled, which ends the whole run.
    if (!cash.isEmpty()) {
        const shell::Answer answer = m_session.ui().ask(
            QStringLiteral(" Aviso"),
            QStringLiteral(
                "Erro na Classificação da Conta Caixa, Será Necessário Corrigir e Relançar o Diário.\r\r"
                "Deseja Interromper a Geração dos Arquivos?"),
            shell::MessageIcon::Question, shell::Buttons::YesNo, shell::Answer::No);
        if (answer == shell::Answer::Yes)
            throw ExportCancelled();
    }

    // Each account goes out once, in the month its sending date (DT_INSERIR_PIAUI) falls in:
    // January takes those of January and before, and those without a date; and the cash line,
    // one constant line whatever cash accounts there are, goes out in January only.
    const bool january = m_context.period().isJanuary();
    // Real cash accounts are left out; the cash line is added separately below.
    QString where = QStringLiteral(" WHERE DESCON.BALCO_TCE NOT LIKE '111110100%' ");
    const bool cashLine = january;
    if (january)
        where += QStringLiteral("AND (DESCON.DT_INSERIR_PIAUI IS NULL OR DESCON.DT_INSERIR_PIAUI <= ") +
                 m_context.period().lastDayLiteral() + QStringLiteral(")");
    else
        where += QStringLiteral("AND ") + m_context.period().dateCondition(QStringLiteral("DESCON.DT_INSERIR_PIAUI"));
    QString sql =
        QStringLiteral("SELECT   DESCON.CONTA,   DESCON.BANCO,   DESCON.AGENCIA,   DESCON.RECUR,   "
                       "DESCON.BALCO_TCE,   DESCON.EMPRESA,   DESCON.CONTAC,   DESCON.CLASSPI FROM DESCON ") +
        where + m_context.entityCondition(QStringLiteral("DESCON.EMPRESA"));
    // UNION drops duplicate rows, so CADCLI's rows yield a single cash line carrying the run's
    // entity.
    if (cashLine) {
        sql += QStringLiteral(
                   " UNION SELECT '000000000000' AS CONTA, '000' AS BANCO, '000000' AS AGENCIA, 'CONTA "
                   "CAIXA' AS RECUR, '111110100' AS BALCO_TCE, ") +
               QString::number(m_context.entity()) +
               QStringLiteral(" AS EMPRESA, '000000000000' AS CONTAC, '0' AS CLASSPI FROM CADCLI ");
    }
    const Table rows = Table::fromQuery(m_session.yearDatabase(), sql);
    if (!section.beginRows(rows.rowCount()))
        return;
    const QString solution = QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString account = text(rows, row, "CONTA");
        const QString bank = text(rows, row, "BANCO");
        const QString title = text(rows, row, "RECUR");
        // The bank checks apply to every line except the constant cash line.
        if (digitsOnly(text(rows, row, "BALCO_TCE")) != QLatin1String("111110100")) {
            const QString bankDigits = digitsOnly(bank);
            // A bank code whose digits are all zeros, such as "000", is listed; a code with no
            // digits at all is not.
            if (!bankDigits.isEmpty() && bankDigits.toLongLong() == 0)
                section.error(5, kind, account, QStringLiteral("NUMERO DO BANCO INVALIDO"), solution);
            if (text(rows, row, "AGENCIA").isEmpty())
                section.error(5, kind, account, QStringLiteral("NUMERO DA AGENCIA INVALIDO"), solution);
            // Titles shorter than five characters are listed; the empty check is already covered
            // by the length check.
            if (title.isEmpty() || title.size() < 5)
                section.error(5, kind, account, QStringLiteral("TITULO DA CONTA INVALIDO"), solution);
            if (text(rows, row, "CLASSPI").isEmpty())
                section.error(5, kind, account, QStringLiteral("CLASSIF. PI NÃO INFORMADA"), solution);
        }
        // Applies to every line, the cash line included.
        if (account.size() < 2)
            section.error(5, kind, account, QStringLiteral("CONTA INVÁLIDA, DEVE TER MAIS DE 1 DIGITO"),
                          solution);
        XmlElement record = addRecord(QStringLiteral("CadastroContaBancaria"));
        record.text(QStringLiteral("codigoBanco"), formatCode(bank, 3));
        record.text(QStringLiteral("codigoAgencia"), formatCode(formatAgency(text(rows, row, "AGENCIA")), 6));
        record.text(QStringLiteral("numeroContBancaria"), formatCode(formatBankAccount(account), 12));
        record.text(QStringLiteral("tipoContBancaria"), text(rows, row, "CLASSPI"));
        record.text(QStringLiteral("descricaoContBancaria"), cleanText(title));
        section.recordWritten();
    }
    section.finish();
}

// Decrees dated in the period; a decree without a law falls back to the first law in PARAMORC.
void RegistriesFile::writeDecrees() {
    Section section(m_journal, QStringLiteral("Decreto"), BaseName, QStringLiteral("6. DECRETOS"));
    const Table rows = Table::fromQuery(
        m_session.yearDatabase(),
        QStringLiteral("SELECT DECRETONUM AS DECRETO, COALESCE(LEI, (SELECT FIRST 1 PARAMORC.LEI FROM "
                       "PARAMORC)) AS LEI, DTLAN, DATAPUB FROM CADDECRETO WHERE (DTLAN >= ") +
            m_context.period().firstDayLiteral() + QStringLiteral(" AND DTLAN <= ") +
            m_context.period().lastDayLiteral() + QStringLiteral(")"));
    if (!section.beginRows(rows.rowCount()))
        return;
    const QString kind = QStringLiteral("DECRETOS");
    const QString solution =
        QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 5-MONUTENCAO DE DOTACAO, 1-SUPLEMENTACAO");
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString decree = text(rows, row, "DECRETO");
        if (text(rows, row, "LEI").isEmpty())
            section.error(6, kind, decree, QStringLiteral("NUMERO DA LEI INVALIDO"), solution);
        // Null dates are listed, but the record is still written.
        if (rows.isNull(row, QStringLiteral("DTLAN")))
            section.error(6, kind, decree, QStringLiteral("DATA DO DECRETO INVALIDA"), solution);
        if (rows.isNull(row, QStringLiteral("DATAPUB")))
            section.error(6, kind, decree, QStringLiteral("DATA DA PUBLICAÇÃO DO DECRETO INVALIDA"),
                          solution);
        XmlElement record = addRecord(QStringLiteral("Decreto"));
        numberAndYear(record, QStringLiteral("numeroDecreto"), formatCode(decree, 6),
                      m_context.workingYear());
        numberAndYear(record, QStringLiteral("numeroLeiQueAutorizou"), formatCode(text(rows, row, "LEI"), 6),
                      m_context.workingYear());
        record.text(QStringLiteral("dataDecreto"), formatDate(rows.value(row, QStringLiteral("DTLAN"))));
        record.text(QStringLiteral("dataPublDecreto"),
                    formatDate(rows.value(row, QStringLiteral("DATAPUB"))));
        // The publication type is always 1.
        record.integer(QStringLiteral("tipoPublicacao"), 1);
        section.recordWritten();
    }
    section.finish();
}

// January sends every agent registered up to the period's end, and later months only those
// registered within the period. Agents without a type are left out of the query.
void RegistriesFile::writePoliticalAgents() {
    Section section(m_journal, QStringLiteral("AgentePolitico"), BaseName,
                    QStringLiteral("11. AGENTE POLITICO"));
    const bool january = m_context.period().isJanuary();
    const QString filter =
        january
            ? QStringLiteral(" AND (DATA <= ") + m_context.period().lastDayLiteral() + QStringLiteral(")")
            : QStringLiteral(" AND (DATA >= ") + m_context.period().firstDayLiteral() +
                  QStringLiteral(" AND DATA <= ") + m_context.period().lastDayLiteral() + QStringLiteral(")");
    const Table rows =
        Table::fromQuery(m_session.yearDatabase(),
                         QStringLiteral("SELECT CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, "
                                        "TIPO, DATA FROM TCEPI_AGENTEPOLITICO WHERE (NOT TIPO IS NULL) ") +
                             filter);
    const QString kind = QStringLiteral("AGENTE POLITICO");
    const QString solution =
        QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");
    // An empty result is a problem only in January; other months simply close the section.
    if (rows.isEmpty()) {
        if (january) {
            m_journal.addError(11, kind, QString(),
                               QStringLiteral("NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!"),
                               solution);
            section.nothingFound();
        }
        section.finish();
        return;
    }
    // Begins the section directly, because the empty case was handled above.
    section.begin(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString cpf = text(rows, row, "CPF");
        const QString agentType = text(rows, row, "TIPO");
        // Type '6' is listed as invalid, as is an empty type.
        if (agentType.isEmpty() || agentType == QLatin1String("6"))
            section.error(11, kind, cpf, QStringLiteral("TIPO INVÁLIDO OU NÃO INFORMADO"), solution);
        if (rows.isNull(row, QStringLiteral("DATA")))
            section.error(11, kind, cpf, QStringLiteral("DATA DE CADASTRO INVALIDA"), solution);
        if (text(rows, row, "EMAIL").isEmpty())
            section.error(11, kind, cpf, QStringLiteral("EMAIL NO CADASTRO INVALIDA"), solution);
        // The CPF is checked after trimming, but is sent as read.
        if (!isValidCpf(cpf.trimmed()))
            section.error(11, kind, cpf, QStringLiteral("CPF AGENTE POLITICO INVALIDO"), solution);
        if (text(rows, row, "RG").isEmpty())
            section.error(11, kind, cpf, QStringLiteral("RG NO CADASTRO INVALIDA"), solution);
        if (text(rows, row, "ORGAO").isEmpty())
            section.error(11, kind, cpf, QStringLiteral("ORGAO EXPEDITOR NO CADASTRO INVALIDA"), solution);
        XmlElement record = addRecord(QStringLiteral("AgentePolitico"));
        record.text(QStringLiteral("cpfAgenPolitico"), formatCode(cpf, 11));
        record.text(QStringLiteral("numeroRgAgenPolitico"), formatCode(text(rows, row, "RG"), 11));
        record.text(QStringLiteral("orgaoExpedidor"), cleanText(text(rows, row, "ORGAO")));
        record.text(QStringLiteral("nome"), cleanText(text(rows, row, "NOME")));
        record.text(QStringLiteral("email"), cleanText(text(rows, row, "EMAIL")));
        record.text(QStringLiteral("tipoAgenPolitico"), agentType);
        section.recordWritten();
    }
    section.finish();
}

// Officers whose term starts or ends in the period, restricted to the budget units in use.
void RegistriesFile::writeAuthorizingOfficers() {
    Section section(m_journal, QStringLiteral("Ordenador"), BaseName, QStringLiteral("12. ORDENADOR"));
    // The unit codes go to the query as parameters: they are data, and a code holding a quote
    // or a parenthesis must not change the statement.
    QStringList markers;
    QVariantList params;
    for (const BudgetUnitInUse& unit : unitsInUse()) {
        markers.append(QStringLiteral("?"));
        params.append(unit.code);
    }
    // Without units the IN list would be empty, so the section ends as nothing found.
    if (markers.isEmpty()) {
        section.finishNothingFound();
        return;
    }
    // One template serves both halves: %1 is the date column, %2 the type, %3 and %4 the period's
    // bounds, and %5 the markers.
    const QString select = QStringLiteral("SELECT DISTINCT O.UNIDADE AS UNIDADE, A.CPF, O.%1 AS DATA, '%2' "
                                          "AS TIPO FROM TCEPI_ORDENADOR O INNER JOIN "
                                          "TCEPI_AGENTEPOLITICO A ON A.CODIGO = O.CODIGO_AG INNER JOIN "
                                          "TABUNIDADE T ON T.CODLO = O.UNIDADE LEFT JOIN "
                                          "TABEMPRESA ON TABEMPRESA.CODLO_TCE = T.CODLO WHERE (O.%1 >= %3 "
                                          "AND O.%1 <= %4) AND O.UNIDADE IN (%5)");
    const QString in = markers.join(QStringLiteral(","));
    const QString sql =
        select.arg(QStringLiteral("DTFIM"), QStringLiteral("2"), m_context.period().firstDayLiteral(),
                   m_context.period().lastDayLiteral(), in) +
        QStringLiteral(" UNION ALL ") +
        select.arg(QStringLiteral("DTINI"), QStringLiteral("1"), m_context.period().firstDayLiteral(),
                   m_context.period().lastDayLiteral(), in) +
        QStringLiteral(" ORDER by 3, 4");
    // Each half holds its own IN list, so the unit codes are bound twice, in order. The ORDER BY
    // sorts by DATA and then TIPO.
    const Table rows = Table::fromQuery(m_session.yearDatabase(), sql, params + params);
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        XmlElement record = addRecord(QStringLiteral("Ordenador"));
        record.text(QStringLiteral("cpfAgenPolitico"), formatCode(text(rows, row, "CPF"), 11));
        record.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(text(rows, row, "UNIDADE"), 6));
        // The act number is always 000001 of the working year.
        numberAndYear(record, QStringLiteral("numeroAtoQueNomeOrdenador"), QStringLiteral("000001"),
                      m_context.workingYear());
        record.text(QStringLiteral("dataInicOuFimVigencia"),
                    formatDate(rows.value(row, QStringLiteral("DATA"))));
        record.text(QStringLiteral("tipoDataVigencia"), text(rows, row, "TIPO"));
        section.recordWritten();
    }
    section.finish();
}

// A manager yields a start line when DTINI falls in the month and an end line when DTFIM does;
// both come out when both dates fall in it. The match compares the month number only.
void RegistriesFile::writeUnitManagers() {
    Section section(m_journal, QStringLiteral("Gestor"), BaseName, QStringLiteral("13. GESTOR"));
    const QString month = m_context.period().calendarMonthCode();
    const Table rows = Table::fromQuery(
        m_session.yearDatabase(),
        QStringLiteral(
            "SELECT A.CPF, G.UNIDADE, G.DTINI AS DATA_ATO, G.DTINI AS DATA, '1' AS TIPO FROM TCEPI_GESTOR "
            "G INNER JOIN TCEPI_AGENTEPOLITICO A ON G.CODIGO_AG = A.CODIGO LEFT JOIN TABEMPRESA ON "
            "TABEMPRESA.CODLO_TCE = G.UNIDADE WHERE (EXTRACT(MONTH FROM G.DTINI)) = ") +
            month +
            QStringLiteral(
                " UNION ALL SELECT A.CPF, G.UNIDADE, G.DTINI AS DATA_ATO, G.DTFIM AS DATA, '2' AS TIPO FROM "
                "TCEPI_GESTOR G INNER JOIN TCEPI_AGENTEPOLITICO A ON G.CODIGO_AG = A.CODIGO LEFT JOIN "
                "TABEMPRESA ON TABEMPRESA.CODLO_TCE = G.UNIDADE WHERE (EXTRACT(MONTH FROM G.DTFIM)) = ") +
            month + QStringLiteral(" ORDER by  2, 4"));
    // Rows are ordered by unit and then by date.
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        XmlElement record = addRecord(QStringLiteral("Gestor"));
        record.text(QStringLiteral("cpfAgenPolitico"), formatCode(text(rows, row, "CPF"), 11));
        record.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(text(rows, row, "UNIDADE"), 6));
        numberAndYear(record, QStringLiteral("numeroAtoQueNomeGestor"), QStringLiteral("000001"),
                      m_context.workingYear());
        record.text(QStringLiteral("tipoDataVigencia"), text(rows, row, "TIPO"));
        record.text(QStringLiteral("dataInicOuFimVigencia"),
                    formatDate(rows.value(row, QStringLiteral("DATA"))));
        section.recordWritten();
    }
    section.finish();
}

} // namespace tcepi::exportrun
