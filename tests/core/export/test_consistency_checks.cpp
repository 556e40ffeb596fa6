/*
 * Drives each pre-export step of ConsistencyChecks against one shared test installation. Rows are
 * seeded with SQL, and the user's answers and button choices are scripted through
 * ScriptedInteraction. initTestCase inserts the entities, unit, supplier and catalogue files that
 * every test shares, and init empties the per-test tables before each test function and re-adds
 * one ficha of unit 02001. Each test calls check(), which opens a session, runs the chosen step
 * and collects its outcome, messages, rendered PDF reports and journal errors for comparison.
 * Tests that add entity 0 or rename a catalogue file undo that themselves, because init touches
 * neither.
 */
#include "CityHallRequest.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "export/ExportJournal.h"
#include "export/checks/ConsistencyChecks.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::ConsistencyChecks;
using exportrun::PreExportChecks;
using shell::Answer;
using shell::MessageIcon;
using Step = PreExportChecks::Step;
using Outcome = PreExportChecks::Outcome;

// Registers Outcome with Qt's meta-type system so that QTest::addColumn<Outcome> and QFETCH can
// carry it in orderWithoutApportionment's data table.
Q_DECLARE_METATYPE(Outcome)

// Each consistency check on a small database made for it: passing, and failing with its exact
// message, its question and both answers, and the report of the offending rows where it prints
// one.
class TestConsistencyChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests and seeds rows and catalogue files that init never deletes.
    void initTestCase();
    // QtTest calls this before every test function and before every data row, so each row starts
    // from the same table contents.
    void init();

    // Each row gives how many of the three registries are filled, in the order agent, officer,
    // manager, together with the warning expected; an empty message means the step passes without
    // showing anything.
    void registriesPresent_data();
    void registriesPresent();
    void cataloguesPresent();
    void economicCategoriesRelated();
    void entityTypeDefined();
    void oneOfficerPerUnit();
    void bankAccountClassification();
    void paymentWithoutCommitment();
    void orderWithoutApportionment_data();
    void orderWithoutApportionment();
    void apportionmentDifferentFromPayments();
    void revenueAndExpenseBalanced();
    void diaryClosed_data();
    void diaryClosed();
    void routineEntriesIdentified();
    void budgetRecordsConsistent();
    void revenueRelationship();
    void duplicateUnits();
    void carryOverWithoutUnitIsReported();
    void carryOversOfTwoEntitiesShareAUnit();

private:
    // What one call of check() observed: the step's outcome, every message and report the scripted
    // UI received during that call, and the journal errors.
    struct Checked {
        // Continue is the default, so a step that is never reached still reads as not stopping.
        Outcome outcome = Outcome::Continue;
        QList<test::ScriptedInteraction::Message> messages;
        QList<test::ScriptedInteraction::ReportCall> reports;
        // Each entry joins SEQ, TIPO, ID and ERRO with '|', so a single QStringList comparison
        // checks whole journal rows, in order.
        QStringList errors;
    };
    // Runs one step (after the entity-type check, which the balance check needs), with the
    // answers and choices given.
    Checked check(Step step, int month = 6, const QList<Answer>& answers = {},
                  const QList<int>& choices = {});
    // Runs one statement on a new connection to the year's database, binding values to its ?
    // placeholders in the order given.
    void execute(const QString& sql, const QVariantList& values = {});
    // The folder of the rules database. The catalogue XML files are written there, and tests
    // rename them to make the checks fail.
    QString catalogueFolder() const;

    // Created once in initTestCase and shared by every test. Its year database keeps rows across
    // tests, except those in the tables init deletes.
    std::unique_ptr<test::TestInstallation> m_installation;
    // Holds the journal file, the rendered reports and the export context's output path; the
    // folder is removed together with the test object.
    QTemporaryDir m_output;
};

namespace {

// The caption the tests expect on the messages of steps that stop the run outright.
const QString Interrupted = QStringLiteral("Lançamento interrompido!!!");

// The report's words on one line: titles and cells wrap where their columns end.
QString reportText(const test::ScriptedInteraction::ReportCall& report) {
    // simplified() collapses the line breaks and repeated spaces that wrapping leaves inside
    // titles and cells, so contains() can match whole phrases.
    return test::pdfText(report.pdfPath).simplified();
}

} // namespace

// These rows sit in tables init never empties, so every test sees entities 1 and 2, unit 02001 and
// supplier 1.
void TestConsistencyChecks::initTestCase() {
    m_installation = test::TestInstallation::create();
    // Every later temporary path comes from m_output. A failure in initTestCase makes QtTest skip
    // every test function.
    QVERIFY(m_output.isValid());
    // Entity 1 carries court code 101, the same as unit 02001's CODAUDESP, and is restored to type
    // '1' by init before each test.
    execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA "
                           "MUNICIPAL', '1', 101)"));
    // Entity 2 has type '2' and a different court code, so reports can list an entity outside the
    // city hall's run.
    execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CAMARA "
                           "MUNICIPAL', '2', 202)"));
    // The unit's court code '101' equals entity 1's. The duplicate-unit tests later add entity 0
    // under code 303 to make the unit ambiguous.
    execute(QStringLiteral(
        "INSERT INTO TABUNIDADE (CODLO, NOME, CODAUDESP) VALUES ('02001', 'GABINETE', '101')"));
    // Supplier 1, which every DESPES row below references through CODIF.
    execute(
        QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'FORNECEDOR LTDA', '02', "
                       "'11.222.333/0001-81')"));
    // The checks look for the catalogues next to the rules database, so they are written there.
    const QString folder = catalogueFolder();
    // Each of the three expense catalogues holds the single code 001. cataloguesPresent passes
    // while they exist and load, and stops when the resources file is moved away or cut short.
    for (const char* file :
         {"TCEPI_SUBELEMDESP_2019.XML", "TCEPI_FONTE_RECURSO_2019.XML", "TCEPI_CODIGO_APLICACAO_2019.XML"}) {
        dataset::Table catalogue({dataset::Field::string(QStringLiteral("CODIGO"), 25)});
        catalogue.appendRow({QStringLiteral("001")});
        store::savePacketFile(catalogue, folder + QLatin1Char('/') + QString::fromLatin1(file));
    }
    // The revenue catalogue lists only 11120101. In revenueRelationship, COD_TCE '1112.01.01'
    // passes and '17219999', which is absent from it, is reported.
    dataset::Table revenues({dataset::Field::string(QStringLiteral("CODIGO"), 256)});
    revenues.appendRow({QStringLiteral("11120101")});
    store::savePacketFile(revenues, folder + QStringLiteral("/TCEPI_RECEITAORC_2019.XML"));
}

// Empties every table a test writes to, so rows of one test or data row never reach the next.
// TABEMPRESA, TABUNIDADE and DESFOR keep initTestCase's rows.
void TestConsistencyChecks::init() {
    for (const char* table : {"DESPES", "DESDIS", "DESORC", "DESSUB", "ORDPAG", "RATEIO_PAGAMENTO",
                              "CONDIA_TCE", "TCEPI_ORDENADOR", "TCEPI_GESTOR", "TCEPI_AGENTEPOLITICO",
                              "DESCON", "TABCATEC", "RECDIS", "RECTAB", "CONPLA_TCE"})
        execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // entityTypeDefined blanks entity 1's type and revenueAndExpenseBalanced sets it to '2'.
    // Restoring '1' here keeps those changes from leaking into later tests.
    execute(QStringLiteral("UPDATE TABEMPRESA SET TIPO = '1' WHERE EMPRESA = 1"));
    // The city hall's ficha of unit 02001.
    execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                       "CATEC, FONGRUPO, EXTRA, DOTAC) VALUES (1, 1, '02001', '04', '122', '0002', '2002', "
                       "'3.3.90.39.00', '001', 'N', 1000)"));
}

QString TestConsistencyChecks::catalogueFolder() const {
    return QFileInfo(m_installation->rulesDatabase()).absolutePath();
}

void TestConsistencyChecks::execute(const QString& sql, const QVariantList& values) {
    db::Connection connection(m_installation->yearParams());
    connection.execute(sql, values);
}

// Answers are queued for the step's yes/no questions and choices for its button dialogs. For
// example, bankAccountClassification's single {Answer::Yes} answers the question that follows the
// warning.
TestConsistencyChecks::Checked
TestConsistencyChecks::check(Step step, int month, const QList<Answer>& answers, const QList<int>& choices) {
    test::ScriptedInteraction ui;
    const QString reports = m_output.filePath(QStringLiteral("reports"));
    // The folder is recreated empty on every call, so reports rendered by earlier calls do not
    // remain beside this call's PDFs.
    QDir(reports).removeRecursively();
    QDir().mkpath(reports);
    ui.renderReportsTo(reports);
    for (const Answer answer : answers)
        ui.answer(answer);
    for (const int choice : choices)
        ui.chooseButton(choice);
    // A new session per call reads the database exactly as the test's execute() calls left it just
    // before.
    shell::SuiteSession session(m_installation->config(), ui);
    session.open();
    exportrun::ExportJournal journal(ui, m_output.filePath(QStringLiteral("LOG_ERROS.XML")), false);
    const exportrun::ExportContext context = test::cityHallContext(month, m_output.path() + QLatin1Char('/'));
    ConsistencyChecks checks(session);
    Checked checked;
    // When the step is EntityTypeDefined it runs only once, so its stop message appears a single
    // time. For other steps the entity-type outcome is ignored, but anything it shows is also
    // recorded in checked.messages.
    if (step != Step::EntityTypeDefined)
        checks.run(Step::EntityTypeDefined, context, journal);
    checked.outcome = checks.run(step, context, journal);
    checked.messages = ui.messages();
    checked.reports = ui.reports();
    // One journal serves both runs. Its rows are flattened here in table order, as in
    // revenueRelationship's single entry with SEQ 0.
    const dataset::Table& errors = journal.errors();
    for (int row = 0; row < errors.rowCount(); ++row)
        checked.errors.append(errors.text(row, QStringLiteral("SEQ")) + QLatin1Char('|') +
                              errors.text(row, QStringLiteral("TIPO")) + QLatin1Char('|') +
                              errors.text(row, QStringLiteral("ID")) + QLatin1Char('|') +
                              errors.text(row, QStringLiteral("ERRO")));
    return checked;
}

void TestConsistencyChecks::registriesPresent_data() {
    QTest::addColumn<int>("registered");
    QTest::addColumn<QString>("message");
    QTest::newRow("no agent") << 0
                              << "Não foi Encontrado Nenhum Agente Político Cadastro, Cadastre-os antes de "
                                 "Continuar!\rAcesse o Menu \"Cadastros Auxiliares\" > \"Cadastro de Agentes "
                                 "Políticos\"";
    QTest::newRow("no officer")
        << 1
        << "Não foi Encontrado Nenhum Ordenador de Despesa Cadastro, Cadastre-os antes de "
           "Continuar!\rAcesse o Menu \"Cadastros Auxiliares\" > \"Cadastro de Ordenadores "
           "de Despesas\"";
    QTest::newRow("no manager")
        << 2
        << "Não foi Encontrado Nenhum Gestor Cadastro, Cadastre-os antes de "
           "Continuar!\rAcesse o Menu \"Cadastros Auxiliares\" > \"Cadastro de Gestores\"";
    // With all three registered, the empty message marks the case where the step must continue
    // silently.
    QTest::newRow("all three") << 3 << "";
}

// Registries are filled cumulatively: the agent from 1, the officer from 2, the manager from 3.
// Each row therefore leaves one first registry missing, and only that registry's warning is
// expected.
void TestConsistencyChecks::registriesPresent() {
    QFETCH(int, registered);
    QFETCH(QString, message);
    if (registered >= 1)
        execute(QStringLiteral(
            "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '328.045.453-00', "
            "'JOSE')"));
    if (registered >= 2)
        execute(QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE) VALUES (1, '02001')"));
    if (registered >= 3)
        execute(QStringLiteral("INSERT INTO TCEPI_GESTOR (CODIGO_AG, UNIDADE) VALUES (1, '02001')"));
    const Checked checked = check(Step::RegistriesPresent);
    // An empty message means full registries: Continue and no message at all.
    if (message.isEmpty()) {
        QCOMPARE(checked.outcome, Outcome::Continue);
        QVERIFY(checked.messages.isEmpty());
        return;
    }
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(checked.messages.size(), 1);
    QCOMPARE(checked.messages[0].caption, Interrupted);
    QCOMPARE(checked.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(checked.messages[0].text, message);
}

// Covers three states of the resources catalogue: present, moved away, and truncated to half its
// bytes.
void TestConsistencyChecks::cataloguesPresent() {
    QCOMPARE(check(Step::CataloguesPresent).outcome, Outcome::Continue);

    QDir folder(catalogueFolder());
    const QString resources = QStringLiteral("TCEPI_FONTE_RECURSO_2019.XML");
    // The .away copy keeps the original bytes, both to cut from and to restore afterwards.
    QVERIFY(folder.rename(resources, resources + QStringLiteral(".away")));
    const Checked missing = check(Step::CataloguesPresent);
    QCOMPARE(missing.outcome, Outcome::Stop);
    QCOMPARE(
        missing.messages.value(0).text,
        QStringLiteral("Para essa versão do Sagres é necessário um arquivo de parâmetros que não foi "
                       "encontrado!\rAtualize o sistema baixando o módulo: \"VORN - Auxiliares (Tabdef)\""));

    // A damaged catalogue (cut short by a failed download) stops too, naming the file.
    QFile original(folder.filePath(resources + QStringLiteral(".away")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Only the first half of the saved packet is written, so the file exists but cannot be read as
    // a whole table.
    const QByteArray whole = original.readAll();
    {
        QFile cut(folder.filePath(resources));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.size() / 2));
    }
    // The damaged case puts the original back before comparing, so its failure leaves the folder
    // as initTestCase made it.
    const Checked damaged = check(Step::CataloguesPresent);
    QVERIFY(QFile::remove(folder.filePath(resources)));
    QVERIFY(folder.rename(resources + QStringLiteral(".away"), resources));
    QCOMPARE(damaged.outcome, Outcome::Stop);
    QCOMPARE(damaged.messages.value(0).caption, Interrupted);
    // Only the start of the message and the file name are fixed. QVERIFY2 prints the full text
    // when either is missing.
    QVERIFY2(damaged.messages.value(0).text.startsWith(QStringLiteral("O arquivo de parâmetros ")) &&
                 damaged.messages.value(0).text.contains(resources),
             qPrintable(damaged.messages.value(0).text));
}

void TestConsistencyChecks::economicCategoriesRelated() {
    // Category 3.3.90.39.01 has a NULL COD_TCE, and the June commitment below uses it.
    execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, COD_TCE) VALUES ('3.3.90.39.01', NULL)"));
    execute(QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CATEC) VALUES (1, '1', 1, "
        "1, '2019-06-10', 10, '3.3.90.39.01')"));
    const QString question = QStringLiteral(
        "Para essa versão do Sagres é extramente recomendável \rque seja feito o ralacionamento das "
        "categorias "
        "econômicas,\rpara isso acesse nesse módulo o menu \"Relacionamento das Tabelas\" \rsub item "
        "\"Relacionamento das Categorias Econômicas\"\r\rDeseja interromper a Geração dos Arquivos?");
    // The question asks whether to interrupt, so Yes stops and No continues.
    const Checked yes = check(Step::EconomicCategoriesRelated, 6, {Answer::Yes});
    QCOMPARE(yes.outcome, Outcome::Stop);
    QCOMPARE(yes.messages.value(0).text, question);
    QCOMPARE(check(Step::EconomicCategoriesRelated, 6, {Answer::No}).outcome, Outcome::Continue);
    // Without a WHERE clause this gives every category a COD_TCE, and the step then asks nothing.
    execute(QStringLiteral("UPDATE TABCATEC SET COD_TCE = '3.3.90.39.001'"));
    QVERIFY(check(Step::EconomicCategoriesRelated).messages.isEmpty());
}

void TestConsistencyChecks::entityTypeDefined() {
    // Entity 1 has type '1' from init, which passes.
    QCOMPARE(check(Step::EntityTypeDefined).outcome, Outcome::Continue);
    // A single blank in TIPO makes the step stop with the message below.
    execute(QStringLiteral("UPDATE TABEMPRESA SET TIPO = ' ' WHERE EMPRESA = 1"));
    const Checked checked = check(Step::EntityTypeDefined);
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(checked.messages.value(0).text,
             QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro "
                            "Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""));
}

// Two agents give two possible officers for unit 02001 during the default month, June.
void TestConsistencyChecks::oneOfficerPerUnit() {
    execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '328.045.453-00', "
                       "'JOSE')"));
    execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '111.444.777-35', "
                       "'MARIA')"));
    execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, '02001', "
                       "'2019-01-01', '2019-12-31')"));
    execute(
        QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM) VALUES (1, '1', 1, 1, "
                       "'2019-06-10', 10)"));
    // Officer 1 alone covers 02001 from 2019-01-01 to 2019-12-31, so June has one officer and the
    // step continues.
    QCOMPARE(check(Step::OneOfficerPerUnit).outcome, Outcome::Continue);
    // Officer 2's term from 2019-06-01 to 2019-06-30 overlaps officer 1's. June then has two
    // officers for 02001, and the message lists the unit as [02001].
    execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (2, '02001', "
                       "'2019-06-01', '2019-06-30')"));
    const Checked checked = check(Step::OneOfficerPerUnit);
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(
        checked.messages.value(0).text,
        QStringLiteral("Existem mais de um Ordenador de Despesa para a(s) Unidade(s) listadas abaixo:\r\n\r\n"
                       "[02001] \r\n\r\nCorrija nesse módulo em \"Cadastro\" >\"Ordenadores por Unidade "
                       "Orçamentária\"\r\n\r\nOperação será cancelada!"));
    // The step stops with a Warning icon and offers no question.
    QCOMPARE(checked.messages.value(0).icon, MessageIcon::Warning);
}

void TestConsistencyChecks::bankAccountClassification() {
    // Account 5501 of entity 1 has CLASSPI '3', and nothing is reported for it.
    execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, EMPRESA, CLASSPI) VALUES "
                       "('5501', '001', '1234', 'BB 5501-X', '111115', 1, '3')"));
    // The chamber's account with an empty type is the chamber's business; one without any type is
    // shown whatever its entity, as the run's entities bind to the empty type only.
    execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, EMPRESA, CLASSPI) VALUES "
                       "('7701', '104', '0001', 'CEF 7701-0', '111115', 2, '')"));
    // With only 5501 and the chamber's empty-type 7701 present, no message and no report appear.
    QVERIFY(check(Step::BankAccountClassification).messages.isEmpty());
    // 7702 belongs to the chamber but has NULL CLASSPI. As the comment above says, it is listed
    // even though entity 2 is outside the run.
    execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, EMPRESA, CLASSPI) VALUES "
                       "('7702', '104', '0001', 'CEF 7702-9', '111115', 2, NULL)"));
    // Answering No to the interrupt question lets the run continue after the report.
    const Checked other = check(Step::BankAccountClassification, 6, {Answer::No});
    QCOMPARE(other.outcome, Outcome::Continue);
    QCOMPARE(other.reports.size(), 1);
    QVERIFY(reportText(other.reports[0]).contains(QStringLiteral("CEF 7702-9")));
    // Removed so that the following case reports only entity 1's problem accounts.
    execute(QStringLiteral("DELETE FROM DESCON WHERE CONTA = '7702'"));

    // 6601 of entity 1 has no classification and is expected under the heading for accounts
    // without one.
    execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, EMPRESA, CLASSPI) VALUES "
                       "('6601', '001', '1234', 'BB APLICACAO 6601-2', '111115', 1, NULL)"));
    // CX, with BALCO 311101 and CLASSPI '2', is expected under the heading for cash accounts with
    // the wrong classification.
    execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, EMPRESA, CLASSPI) VALUES "
                       "('CX', '000', '0000', 'CAIXA GERAL', '311101', 1, '2')"));
    // The messages come in order: the warning first, then the interrupt question, which is
    // answered Yes and stops.
    const Checked yes = check(Step::BankAccountClassification, 6, {Answer::Yes});
    QCOMPARE(yes.outcome, Outcome::Stop);
    QCOMPARE(yes.messages.value(0).text,
             QStringLiteral("Problemas com a Classificação do TCE/PI para Contas Bancárias"));
    QCOMPARE(yes.messages.value(1).text, QStringLiteral("Deseja interromper a exportação dos Arquivos ?"));
    QCOMPARE(yes.reports.size(), 1);
    const QString text = reportText(yes.reports[0]);
    for (const char* expected :
         {"INCONSISTÊNCIA NO CADASTRO DAS CONTAS", "CONTA BANCÁRIA SEM CLASSIFICAÇÃO TCE/PI",
          "BB APLICACAO 6601-2", "CONTA CAIXA COM CLASSIFICAÇÃO TCE/PI ERRADO", "CAIXA GERAL",
          "Exercício: 2019"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
    // The chamber's empty-type account stays out of the report, as the comment above requires.
    QVERIFY(!text.contains(QStringLiteral("CEF 7701-0")));
    QCOMPARE(check(Step::BankAccountClassification, 6, {Answer::No}).outcome, Outcome::Continue);
}

void TestConsistencyChecks::paymentWithoutCommitment() {
    // Order 7 is paid in June, and its apportionment row below has a NULL PKEMP.
    execute(
        QStringLiteral("INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DTPAG) VALUES (7, 12, 1, 'S', "
                       "'2019-06-15')"));
    execute(
        QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, VALOR) VALUES (NULL, 7, NULL, 10)"));
    // No choice is scripted. This case stops outright with a single warning instead of the
    // two-button dialog.
    const Checked checked = check(Step::PaymentApportionment);
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(checked.messages.size(), 1);
    QCOMPARE(checked.messages[0].caption, Interrupted);
    QCOMPARE(checked.messages[0].text,
             QStringLiteral(
                 "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo "
                 "contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos "
                 "cheques p/ empenhos\""));
}

// button is the index clicked in the two-button dialog, with -1 for the row named closed. then is
// the follow-up message expected, empty when there is none.
void TestConsistencyChecks::orderWithoutApportionment_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("then");
    QTest::newRow("Vou efetuar!") << 0 << Outcome::Stop << "";
    // The second button adds a follow-up naming the order's ORDPGSEQ 12 and entity 1 of the row
    // inserted below, not its ORDPG 7.
    QTest::newRow("Já efetuei!")
        << 1 << Outcome::Stop
        << "Se o Rateio já foi efetuado. Então verifique um possível problema com a ORDEM "
           "DE PAGAMENTO N.12 ENTIDADE:1!";
    // Closing the dialog lets the run continue, while either button stops it.
    QTest::newRow("closed") << -1 << Outcome::Continue << "";
}

// Order 7 has no RATEIO_PAGAMENTO row at all here, because init emptied that table.
void TestConsistencyChecks::orderWithoutApportionment() {
    QFETCH(int, button);
    QFETCH(Outcome, outcome);
    QFETCH(QString, then);
    execute(
        QStringLiteral("INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DTPAG) VALUES (7, 12, 1, 'S', "
                       "'2019-06-15')"));
    const Checked checked = check(Step::PaymentApportionment, 6, {}, {button});
    QCOMPARE(checked.outcome, outcome);
    QCOMPARE(checked.messages.value(0).kind, test::ScriptedInteraction::Kind::Choose);
    QCOMPARE(checked.messages.value(0).caption, QStringLiteral("DIARIO TCE"));
    // The '&' marks each button's keyboard accelerator.
    QCOMPARE(checked.messages.value(0).buttons, QStringList({"&Vou efetuar!", "&Já efetuei!"}));
    QCOMPARE(checked.messages.value(0).text,
             QStringLiteral(
                 "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo "
                 "contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos "
                 "cheques p/ empenhos\"!"));
    // Only the second button produces a second message.
    QCOMPARE(checked.messages.size(), then.isEmpty() ? 1 : 2);
    if (!then.isEmpty())
        QCOMPARE(checked.messages[1].text, then);
}

void TestConsistencyChecks::apportionmentDifferentFromPayments() {
    // Commitment 1 paid 100.00 in June, apportioned 90.00; its order is apportioned.
    execute(QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM) VALUES (1, '00031', 1, 1, "
        "'2019-06-10', 100)"));
    execute(QStringLiteral(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (1, 2, 'P', "
        "'2019-06-15', 100, 1)"));
    execute(
        QStringLiteral("INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DTPAG) VALUES (7, 12, 1, 'S', "
                       "'2019-06-15')"));
    execute(QStringLiteral(
        "INSERT INTO RATEIO_PAGAMENTO (ID, ITEM, ORDPG, PKEMP, NEMPG, DTLAN, VALOR) VALUES (1, "
        "'1', 7, 1, '00031', '2019-06-15', 90)"));
    // Choice 1 is the second button. Its follow-up names commitment N.00031, whose 100.00 paid
    // differs from the 90.00 apportioned.
    const Checked checked = check(Step::PaymentApportionment, 6, {}, {1});
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(
        checked.messages.value(0).text,
        QStringLiteral("Foram encontrados alguns Empenhos com problemas no rateio de pagamento!\rEntre no "
                       "módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - \"6-Efetuar "
                       "Rateio dos cheques p/ empenhos\"!"));
    QCOMPARE(checked.messages.value(1).text,
             QStringLiteral("Se o Rateio já foi efetuado. Então verifique um possível problema com o empenho "
                            "N.00031!"));
    // Apportioning the full 100 removes the difference, and with no choice scripted the step shows
    // nothing.
    execute(QStringLiteral("UPDATE RATEIO_PAGAMENTO SET VALOR = 100"));
    QVERIFY(check(Step::PaymentApportionment).messages.isEmpty());
    // Commitment 2 apportioned in June with nothing paid of it in June: nothing to compare with.
    execute(QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM) VALUES (2, '00032', 1, 1, "
        "'2019-06-10', 40)"));
    execute(QStringLiteral(
        "INSERT INTO RATEIO_PAGAMENTO (ID, ITEM, ORDPG, PKEMP, NEMPG, DTLAN, VALOR) VALUES (2, "
        "'1', 7, 2, '00032', '2019-06-15', 40)"));
    // Commitment 2 has 40 apportioned and no June payment, so it is skipped instead of being
    // compared against zero.
    QVERIFY(check(Step::PaymentApportionment).messages.isEmpty());
    // Paid in June, less than apportioned: it differs.
    execute(QStringLiteral(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) VALUES (2, 2, 'P', "
        "'2019-06-20', 30, 1)"));
    // With 30 paid against 40 apportioned, the difference of 10 makes the follow-up name N.00032.
    const Checked underpaid = check(Step::PaymentApportionment, 6, {}, {1});
    QCOMPARE(underpaid.outcome, Outcome::Stop);
    QCOMPARE(underpaid.messages.value(1).text,
             QStringLiteral("Se o Rateio já foi efetuado. Então verifique um possível problema com o empenho "
                            "N.00032!"));
}

void TestConsistencyChecks::revenueAndExpenseBalanced() {
    // Each line binds BALCO and DEBIT, with date 2019-01-01, IE 2 and FONGRUPO '001' fixed.
    const QString line = QStringLiteral("INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI, IE, "
                                        "FONGRUPO) VALUES (1, '2019-01-01', ?, ?, 0, "
                                        "2, '001')");
    // Opening lines of 1000 on each of the two accounts balance each other.
    execute(line, {QStringLiteral("521110000"), 1000});
    execute(line, {QStringLiteral("522110000"), 1000});
    // Only the budget's opening lines count: a movement of the year on the same account does not.
    execute(QStringLiteral("INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI, IE, FONGRUPO) VALUES (1, "
                           "'2019-03-01', '521110000', 700, 0, 1, '001')"));
    // The March line with IE 1 adds 700 to 521110000 but does not unbalance the totals, as the
    // comment above requires.
    QVERIFY(check(Step::RevenueAndExpenseBalanced).messages.isEmpty());
    // A second opening line of 250 on 522110000 makes the totals 1000 and 1250. The report shows
    // R$ 1.000,00, R$ 1.250,00 and the difference as (R$ 250,00).
    execute(line, {QStringLiteral("522110000"), 250});
    // The question asks whether to generate anyway, so No stops and Yes continues: the reverse of
    // the interrupt questions.
    const Checked no = check(Step::RevenueAndExpenseBalanced, 6, {Answer::No});
    QCOMPARE(no.outcome, Outcome::Stop);
    QCOMPARE(no.messages.value(0).text, QStringLiteral("Deseja Gerar os Arquivos mesmo Assim?"));
    QCOMPARE(no.reports.size(), 1);
    const QString text = reportText(no.reports[0]);
    for (const char* expected :
         {"VIOLAÇÃO DA REGRA 1.5.1 - SAGRES/PI", "DIFERENÇAS ENCONTRADAS:", "R$ 1.000,00", "R$ 1.250,00",
          "(R$ 250,00)", "PREFEITURA MUNICIPAL", "CAMARA MUNICIPAL"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
    QCOMPARE(check(Step::RevenueAndExpenseBalanced, 6, {Answer::Yes}).outcome, Outcome::Continue);
    // A chamber has nothing of its own to balance.
    execute(QStringLiteral("UPDATE TABEMPRESA SET TIPO = '2' WHERE EMPRESA = 1"));
    // Entity 1 now has the chamber's type '2', and the same unbalanced lines pass without any
    // message.
    QVERIFY(check(Step::RevenueAndExpenseBalanced).messages.isEmpty());
}

// Month 13 is the row named closing and month 14 consolidation. November is not checked at all,
// and December and the closing month stop while no closing line exists.
void TestConsistencyChecks::diaryClosed_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("stops");
    QTest::newRow("November: not asked") << 11 << false << false;
    QTest::newRow("December, open") << 12 << false << true;
    QTest::newRow("closing, open") << 13 << false << true;
    QTest::newRow("consolidation, closed") << 14 << true << false;
}

void TestConsistencyChecks::diaryClosed() {
    QFETCH(int, month);
    QFETCH(bool, closed);
    QFETCH(bool, stops);
    // This single line dated 2019-12-31 is what lets month 14 continue in the closed row.
    if (closed)
        execute(QStringLiteral(
            "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI, IE) VALUES (1, '2019-12-31', "
            "'621200000', 0, 5, 33)"));
    const Checked checked = check(Step::DiaryClosed, month);
    QCOMPARE(checked.outcome, stops ? Outcome::Stop : Outcome::Continue);
    if (stops) {
        QCOMPARE(
            checked.messages.value(0).text,
            QStringLiteral("Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!"));
        // The step's stop message uses the Information icon, not Warning.
        QCOMPARE(checked.messages.value(0).icon, MessageIcon::Information);
    }
}

void TestConsistencyChecks::routineEntriesIdentified() {
    // The plan account 111110100 used by every diary line below.
    execute(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES ('111110100', 'CAIXA')"));
    // Each line binds SEQ_SAGRES, the date and IE. A null SEQ_SAGRES leaves the line unidentified.
    const QString line =
        QStringLiteral("INSERT INTO CONDIA_TCE (UG, SEQ_SAGRES, DATAE, BALCO, DEBIT, CREDI, IE) "
                       "VALUES (1, ?, ?, '111110100', 5, 0, ?)");
    // The June line has SEQ_SAGRES 1, so it is identified.
    execute(line, {1, QDate(2019, 6, 10), 5});
    // Lines of the closing do not count in June, nor June's in the closing.
    execute(line, {QVariant(), QDate(2019, 12, 31), 32});
    // June sees only its own identified line and continues.
    QCOMPARE(check(Step::RoutineEntriesIdentified).outcome, Outcome::Continue);
    // Month 13 sees the unidentified 2019-12-31 line and stops with the message below.
    const Checked closing = check(Step::RoutineEntriesIdentified, 13);
    QCOMPARE(closing.outcome, Outcome::Stop);
    QCOMPARE(closing.messages.value(0).text,
             QStringLiteral(
                 "Existem Lançamentos de Rotina sem Identificação para o SAGRES, para Corrigir...\r\n"
                 "Efetue Novamente os Lançamentos de Rotina no Módulo Diário/Razão para o Perído!\r\n\r\n"
                 "Se o Problema Persistir Entre em Contato com o Suporte"));
    // An unidentified June line makes June stop as well.
    execute(line, {QVariant(), QDate(2019, 6, 11), 5});
    QCOMPARE(check(Step::RoutineEntriesIdentified).outcome, Outcome::Stop);
}

void TestConsistencyChecks::budgetRecordsConsistent() {
    // This DESORC row for ficha 1 has the same FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC,
    // FONGRUPO and DOTAC as init's DESDIS row, so nothing is reported.
    execute(QStringLiteral(
        "INSERT INTO DESORC (FICHA, EMPRESA, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
        "FONGRUPO, DOTAC) VALUES (1, 1, '04', '122', '0002', '2002', '3.3.90.39.00', '001', 1000)"));
    QVERIFY(check(Step::BudgetRecordsConsistent).messages.isEmpty());
    // FUNCAO 10 against 04, and DOTAC 1200 against 1000, give a characteristics difference and a
    // gap of R$ 200,00.
    execute(QStringLiteral("UPDATE DESORC SET FUNCAO = '10', DOTAC = 1200"));
    // Ficha 2, with 300, exists only in DESDIS and is reported as missing from the budget.
    execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA, DOTAC) VALUES (2, 1, '02001', 'N', "
                       "300)"));
    // The question asks whether to generate anyway, so No stops and Yes continues.
    const Checked no = check(Step::BudgetRecordsConsistent, 6, {Answer::No});
    QCOMPARE(no.outcome, Outcome::Stop);
    QCOMPARE(no.messages.value(0).text, QStringLiteral("Deseja Gerar os Arquivos mesmo Assim?"));
    QCOMPARE(no.reports.size(), 1);
    const QString text = reportText(no.reports[0]);
    for (const char* expected :
         {"INCONSISTÊNCIA NAS CARACTERISTICAS DA FICHA", "FUNCAO", "DOTAÇÃO COM VALOR DIFERENTE",
          "R$ 1.000,00", "R$ 1.200,00", "R$ 200,00", "DOTAÇÃO NÃO EXISTE NO ORÇAMENTO", "R$ 300,00"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
    QCOMPARE(check(Step::BudgetRecordsConsistent, 6, {Answer::Yes}).outcome, Outcome::Continue);
}

void TestConsistencyChecks::revenueRelationship() {
    execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.01.01.00', 'IPTU')"));
    execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721.99.00.00', 'OUTRAS')"));
    // Ficha 1's COD_TCE '1112.01.01' passes against the revenue catalogue's 11120101, so the step
    // shows nothing.
    execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, COD_TCE) VALUES (1, 1, "
                           "'1112.01.01.00', 'N', '1112.01.01')"));
    QVERIFY(check(Step::RevenueRelationship).messages.isEmpty());
    // Ficha 2's COD_TCE '17219999' is not in the catalogue.
    execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, COD_TCE) VALUES (2, 1, "
                           "'1721.99.00.00', 'N', '17219999')"));
    // Yes to the interrupt question stops. The journal holds exactly one error with ID 17219999,
    // and the message uses the Error icon.
    const Checked yes = check(Step::RevenueRelationship, 6, {Answer::Yes});
    QCOMPARE(yes.outcome, Outcome::Stop);
    QCOMPARE(yes.errors,
             QStringList({"0|RELACIONAMENTO RECEITA|17219999|RECEITA NÃO ENCONTRA OU INEXISTENTE"}));
    QCOMPARE(yes.messages.value(0).text,
             QStringLiteral("Foram Encontrados Erros no Relacionamento da Receita!\r\nDeseja Interromper a "
                            "Exportação?"));
    QCOMPARE(yes.messages.value(0).icon, MessageIcon::Error);
    QCOMPARE(check(Step::RevenueRelationship, 6, {Answer::No}).outcome, Outcome::Continue);
    // Without the catalogue nothing is verified.
    QDir folder(catalogueFolder());
    const QString file = QStringLiteral("TCEPI_RECEITAORC_2019.XML");
    QVERIFY(folder.rename(file, file + QStringLiteral(".away")));
    // The catalogue is renamed back before comparing, so a failure leaves it in place for later
    // tests.
    const Checked without = check(Step::RevenueRelationship);
    QVERIFY(folder.rename(file + QStringLiteral(".away"), file));
    QVERIFY(without.messages.isEmpty());
    QVERIFY(without.errors.isEmpty());
}

void TestConsistencyChecks::duplicateUnits() {
    // Both forms show this same text: the first form asks afterwards, the second does not.
    const QString message = QStringLiteral(
        "Existem Unidade Orçamentárias Duplicadas,\rVerifique os Restos à Pagar que possam estar Em Entidade "
        "Diferentes com a Mesma Undiade Orçamentária,\rVerifique Também se não Existema Mais de Um Agente "
        "Político "
        "Cadastra para a Mesma Unidade Orçamentária,\rVerifique se a mesma unidade orçamentária não consta "
        "em mais "
        "de uma entidade!");
    // The chamber's use of unit 02001 is outside the city hall's run.
    execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (2, 2, '02001', 'N')"));
    // With 02001 used only by entities 1 and 2, the step shows nothing.
    QVERIFY(check(Step::CarryOverUnitsAndDuplicateUnits).messages.isEmpty());
    // The rows common to every entity (entity 0) use it too, under another court code.
    execute(QStringLiteral(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (0, 'COMUM', '1', 303)"));
    // Entity 0's ficha 4 uses unit 02001 under court code 303, while the unit's own code is 101.
    execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (4, 0, '02001', 'N')"));
    // January: shown, asked, and answered No the run goes on to the second form, which shows it all
    // again and stops without asking.
    const Checked first = check(Step::DuplicateUnitsFirstForm, 1, {Answer::No});
    const Checked second = check(Step::CarryOverUnitsAndDuplicateUnits, 1);
    // Yes on the first form's question stops.
    const Checked yes = check(Step::DuplicateUnitsFirstForm, 1, {Answer::Yes});
    // Entity 0 is removed before any comparison, because init never clears TABEMPRESA and a
    // failure below must not leave it behind.
    execute(QStringLiteral("DELETE FROM DESDIS WHERE EMPRESA = 0"));
    execute(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 0"));
    QCOMPARE(first.outcome, Outcome::Continue);
    QCOMPARE(first.messages.size(), 2);
    QCOMPARE(first.messages[0].text, message);
    QCOMPARE(first.messages[1].text,
             QStringLiteral("Foi Encontrado Problemas com as Unidades Orçamentárias!, Deseja Interromper a "
                            "Exportação?"));
    // Two reports, in order: the unit relation listing each entity, then the fichas per unit,
    // naming GABINETE.
    QCOMPARE(first.reports.size(), 2);
    const QString units = reportText(first.reports[0]);
    for (const char* expected : {"RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE", "02001", "COMUM",
                                 "PREFEITURA MUNICIPAL", "CAMARA MUNICIPAL", "OK"})
        QVERIFY2(units.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + units));
    const QString fichas = reportText(first.reports[1]);
    for (const char* expected : {"RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA ENTIDADE",
                                 "LISTA DE FICHAS PARA UNIDADE:", "GABINETE"})
        QVERIFY2(fichas.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + fichas));
    QCOMPARE(second.outcome, Outcome::Stop);
    QCOMPARE(second.messages.size(), 1);
    QCOMPARE(second.messages[0].text, message);
    // The second form shows both reports again but asks no question, so no answer is scripted.
    QCOMPARE(second.reports.size(), 2);
    QCOMPARE(yes.outcome, Outcome::Stop);
}

void TestConsistencyChecks::carryOverWithoutUnitIsReported() {
    // A commitment of 2018 still to pay, whose unit 02077 no longer exists.
    execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA, BALCO) VALUES (3, 1, '02001', 'N', "
                       "'321100000')"));
    execute(
        QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES (1, "
                       "'401', 3, 1, '2018-10-10', 500, '02077')"));
    // With no question scripted and the default month, the step still continues and renders
    // exactly one report.
    const Checked checked = check(Step::CarryOverUnitsAndDuplicateUnits);
    QCOMPARE(checked.outcome, Outcome::Continue);
    QCOMPARE(checked.reports.size(), 1);
    const QString text = reportText(checked.reports[0]);
    for (const char* expected : {"RELAÇÃO DE PROBLEMAS ENCONTRADOS", "401", "02077",
                                 "CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
}

void TestConsistencyChecks::carryOversOfTwoEntitiesShareAUnit() {
    // Unit 02077 is gone, and the city hall and the rows common to all (entity 0, another court
    // code) each still owe a carry-over of it: the unit is ambiguous. Unit 02078's carry-over of
    // entity 0 is paid off, so only the city hall uses it.
    execute(QStringLiteral(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (0, 'COMUM', '1', 303)"));
    // Ficha 3 of entity 1 and ficha 4 of entity 0 both have EXTRA 'S' and no CODLO.
    execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (3, 1, 'S', '321100000')"));
    execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (4, 0, 'S', '321100000')"));
    execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES "
                           "(1, '401', 3, 1, '2018-10-10', 500, '02077')"));
    execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES "
                           "(2, '402', 4, 1, '2018-10-11', 80, '02077')"));
    // Commitment 403 of entity 1 owes 70 on 02078, while 404 of entity 0 on 02078 has VADEM 0 and
    // does not count as a user.
    execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES "
                           "(3, '403', 3, 1, '2018-10-12', 70, '02078')"));
    execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES "
                           "(4, '404', 4, 1, '2018-10-13', 0, '02078')"));
    // Entity 0 is removed right after the run, before any comparison can fail.
    const Checked checked = check(Step::CarryOverUnitsAndDuplicateUnits);
    execute(QStringLiteral("DELETE FROM DESDIS WHERE EMPRESA = 0"));
    execute(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 0"));
    QCOMPARE(checked.outcome, Outcome::Stop);
    QCOMPARE(checked.messages.size(), 1);
    QVERIFY(checked.messages[0].text.startsWith(QStringLiteral("Existem Unidade Orçamentárias Duplicadas")));
    // The carry-overs whose unit is gone, then the users of the ambiguous unit.
    QCOMPARE(checked.reports.size(), 2);
    const QString problems = reportText(checked.reports[0]);
    // All three carry-overs with a nonzero value on vanished units appear in the first report,
    // including 403 on 02078, which is not ambiguous.
    for (const char* expected : {"401", "402", "403", "02077", "02078"})
        QVERIFY2(problems.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + problems));
    const QString users = reportText(checked.reports[1]);
    QVERIFY2(users.contains(QStringLiteral("02077")) && users.contains(QStringLiteral("COMUM")),
             qPrintable(users));
    // 02078 is used by the city hall alone and stays out of the users report.
    QVERIFY2(!users.contains(QStringLiteral("02078")), qPrintable(users));
}

// Generates main(), which creates the application object QtTest needs and runs every private slot
// in declaration order.
QTEST_MAIN(TestConsistencyChecks)
#include "test_consistency_checks.moc"
