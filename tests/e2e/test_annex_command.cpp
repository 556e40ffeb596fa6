/*
 * Runs the suite's command-line program as a separate process, with its annex subcommand, against
 * a demo installation built once in a temporary folder. initTestCase stores signatures for annexes
 * I, II and VI of entity 1, adds a small warehouse to the year database and closes its session.
 * Every later test only starts the program and inspects the exit code, standard error, standard
 * output and the PDFs written. Where the demo decides the amounts, sum queries its database
 * directly and money formats the result as the annex prints it, so the two texts can be compared.
 * All tests share one demo, so what one run writes, such as published rows, is seen by the runs
 * after it.
 */
#include "AmountQueries.h"
#include "PdfText.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "SmallDisk.h"
#include "annexes/ReportSignatures.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "demo/DemoInstallation.h"
#include "reports/Masks.h"
#include "shell/LaunchArguments.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex` on a demo installation: an annex printed without a display, its portal
// copy, its questions answered by --answer, publishing only with --publish and a login allowed to.
class TestAnnexCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void usage_data();
    void usage();
    void printsTheAnnexAndItsPortalCopy();
    void publishesOnlyWhenAskedAndAllowed_data();
    void publishesOnlyWhenAskedAndAllowed();
    void rowsOfOtherModulesSaySo();
    void fullDiskSaysSo();
    void bankReconciliationOfMarch();
    void cashAccountOfMarch_data();
    void cashAccountOfMarch();
    void warehouseFlowOfMarch();

private:
    test::CommandResult annex(const QStringList& options);
    int publishedRows();
    db::Decimal sum(const QString& sql, const QVariantList& parameters = {});
    // The portal copy of an annex of March, as text laid out as printed.
    static QString portalText(const QString& folder, const QString& number);

    // Holds the demo, the logs and out folders, and the TCEPI.INI path given to each run.
    QTemporaryDir m_dir;
    // The demo installation's folder, which holds VORN.INI, ARQ2019 and PORTAL.
    QString m_folder;
};

void TestAnnexCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    // Created before any run, since each run's environment names this folder for its logs.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    // The city hall's signatures of the treasury and warehouse annexes, stored as the signature
    // window stores them.
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    for (const char* code : {"I", "II", "VI"}) {
        annexes::ReportSignature signature;
        signature.entity = QStringLiteral("1");
        signature.annex = QString::fromLatin1(code);
        signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("MARIA DO TESOURO"),
                                                QStringLiteral("TESOUREIRA"),
                                                QStringLiteral("529.982.247-25"), 0};
        // The centre block's first field is false where the other two blocks have true, and
        // SignatureTexts expects only the left and right texts.
        signature.blocks[annexes::CentreBlock] = {false, QString(), QString(), QString(), 0};
        signature.blocks[annexes::RightBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                                 QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"),
                                                 0};
        annexes::confirmSignature(session, signature);
    }
    // The demo keeps no warehouse: two items, two destinations of the city hall, requisitions in
    // February and March.
    db::Connection& connection = session.yearDatabase();
    db::Transaction transaction(connection);
    // Requisitions 9001 and 9003 are flagged ENTR = 'S' and carry QUAN1, while 9002 and 9004 are
    // flagged SAID = 'S' and carry QUAN2. The warehouse test reads these as quantities in and out.
    for (const char* sql : {
             "INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000101', 'SECRETARIA DE "
             "ADMINISTRACAO', "
             "'ANA', 1)",
             "INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000102', 'SECRETARIA DE OBRAS', "
             "'RUI', 1)",
             "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (101, 'ALMOXARIFADO CENTRAL', "
             "'000000101')",
             "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (102, 'CANTEIRO DE OBRAS', "
             "'000000102')",
             "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('A1', 'CANETA AZUL', 'UN')",
             "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('A2', 'CADERNO', 'UN')",
             "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (9001, DATE '2019-02-05', 'S', 'N')",
             "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (9002, DATE '2019-02-15', 'N', 'S')",
             "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (9003, DATE '2019-03-05', 'S', 'N')",
             "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (9004, DATE '2019-03-20', 'N', 'S')",
             "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (9001, 'A1', 101, "
             "100, 0, 250)",
             "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (9002, 'A1', 101, "
             "0, 30, 0)",
             "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (9003, 'A1', 101, "
             "20, 0, 60)",
             "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (9003, 'A2', 102, "
             "10, 0, "
             "35.50)",
             "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (9004, 'A1', 102, "
             "0, 15, 0)",
         })
        connection.execute(QString::fromUtf8(sql));
    // All the warehouse rows are committed together, once, after the last insert.
    transaction.commit();
    // Ends this session before any test starts the program, which opens the demo on its own.
    session.closeAll();
}

// Delegates to demoAmount on this demo's folder, so expected values come from the same database
// the program reads.
db::Decimal TestAnnexCommand::sum(const QString& sql, const QVariantList& parameters) {
    return test::demoAmount(m_folder, sql, parameters);
}

// The file name takes a two-digit number that is not the annex's numeral: the tests read 01 for I,
// 02 for II, 07 for VI and 08 for VII. Only the March file of 2019 is read.
QString TestAnnexCommand::portalText(const QString& folder, const QString& number) {
    return test::pdfLayoutText(
        QDir(folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX%1_03.PDF").arg(number)));
}

// Every run gets the demo's VORN.INI and the temporary out folder ahead of the test's own options.
// It also gets an environment naming the temporary logs folder and TCEPI.INI.
test::CommandResult TestAnnexCommand::annex(const QStringList& options) {
    const QStringList arguments =
        QStringList{QStringLiteral("annex"), QStringLiteral("--ini"), m_folder + QStringLiteral("/VORN.INI"),
                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("out"))} +
        options;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

// Opens its own connection to the year database file and counts TAB_TRANSP_WEB. Nothing here
// clears that table, so the count builds up across the runs of the whole test case.
int TestAnnexCommand::publishedRows() {
    db::ConnectionParams params;
    params.database = m_folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    db::Connection connection(params);
    db::ResultSet rows = connection.query(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB"));
    rows.next();
    return rows.value(0).toInt();
}

// Each bad invocation must end with exit code 2 and name its fault in standard error. A link must
// have the digit form used elsewhere, such as 110.001, so 1'0 is refused.
void TestAnnexCommand::usage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no month") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII")}
                              << QStringLiteral("falta a opção --month");
    QTest::newRow("month 13") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                             QStringLiteral("--month"), QStringLiteral("13")}
                              << QStringLiteral("mês inválido: 13 (01 a 12)");
    QTest::newRow("unknown annex") << QStringList{QStringLiteral("--annex"), QStringLiteral("XXX"),
                                                  QStringLiteral("--month"), QStringLiteral("03")}
                                   << QStringLiteral("anexo desconhecido: XXX");
    QTest::newRow("link of letters") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                                    QStringLiteral("--month"), QStringLiteral("03"),
                                                    QStringLiteral("--link"),  QStringLiteral("1'0")}
                                     << QStringLiteral("vínculo inválido: 1'0");
    QTest::newRow("publish without login")
        << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"), QStringLiteral("--month"),
                       QStringLiteral("03"), QStringLiteral("--publish")}
        << QStringLiteral("--publish precisa de --login");
}

void TestAnnexCommand::usage() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const test::CommandResult result = annex(options);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

// --annex accepts the full title ANEXO VII as well as VII. With --answer no, each question asked
// is echoed to standard error with its answer after an arrow.
void TestAnnexCommand::printsTheAnnexAndItsPortalCopy() {
    const test::CommandResult result = annex(
        {QStringLiteral("--annex"), QStringLiteral("ANEXO VII"), QStringLiteral("--month"),
         QStringLiteral("03"), QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--link"),
         QStringLiteral("110.001"), QStringLiteral("--answer"), QStringLiteral("no")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Without signatures, "no" prints without them; the cancellations stay.
    QVERIFY(result.err.contains(QStringLiteral("[Definir Assinaturas?]")));
    QVERIFY(
        result.err.contains(QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?\n  -> não")));
    // Annex VII's portal copy is numbered 08, and standard output names its path with the
    // platform's separators.
    const QString portalCopy = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX08_03.PDF"));
    QVERIFY2(result.out.contains(QDir::toNativeSeparators(portalCopy)), qPrintable(result.out));
    const QString text = test::pdfText(portalCopy);
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
    // The link 110.001 reaches the report split at the dot, as group 110 and code 001.
    QVERIFY(text.contains(QStringLiteral("VINGRUPO = 110 VINCODIGO = 001")));
    QVERIFY(text.contains(QStringLiteral("Total Geral")));
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// The rows run in order on the shared demo. The first two publish nothing, so the developer's run
// is the one that leaves exactly one row in TAB_TRANSP_WEB. Exit code 7 marks a request to publish
// that was not carried out.
void TestAnnexCommand::publishesOnlyWhenAskedAndAllowed_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("published");
    QTest::addColumn<QString>("message");
    QTest::newRow("not asked") << QStringList{} << 0 << 0 << QString();
    // The demo's client does not publish: a user's right is never read then, and asked to
    // publish, the command says it did not.
    QTest::newRow("a user, client not publishing")
        << QStringList{QStringLiteral("--publish"), QStringLiteral("--login"), QStringLiteral("ADMIN")} << 7
        << 0
        << QStringLiteral(
               "O cliente não publica relatórios no Portal da Transparência (CADCLI.TRANSP_WEB não é S): "
               "nada foi publicado.");
    // The developer's word is read from the module settings in the folder of the built program.
    // With it the command publishes even though the client does not, and it echoes the question
    // answered yes.
    QTest::newRow("developer")
        << QStringList{QStringLiteral("--publish"), QStringLiteral("--login"),
                       shell::developerWord(shell::ModuleSettings(
                           QFileInfo(QStringLiteral(TCEPI_SAGRES_PATH)).absolutePath()))}
        << 0 << 1
        << QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da "
                          "Transparência?\n  -> sim");
}

void TestAnnexCommand::publishesOnlyWhenAskedAndAllowed() {
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(int, published);
    QFETCH(QString, message);
    // Every row prints annex VII of March with nothing else set, so only the publishing options
    // differ between rows.
    const test::CommandResult result = annex(QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                                         QStringLiteral("--month"), QStringLiteral("03")} +
                                             options);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    QCOMPARE(publishedRows(), published);
    if (!message.isEmpty())
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

// The annex's PDF does not fit on the disk: the command says the disk is full, in Portuguese,
// and keeps the older PDF.
void TestAnnexCommand::fullDiskSaysSo() {
    // Where the small volume cannot be mounted, the test is skipped with the reason rather than
    // failed.
    test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.reason()));
    // Fills the volume so the annex's PDF cannot be written to it.
    disk.fill(QStringLiteral("enchimento"));
    // The same arguments annex would build, except that --out points at the full volume.
    const QStringList arguments = {QStringLiteral("annex"),
                                   QStringLiteral("--ini"),
                                   m_folder + QStringLiteral("/VORN.INI"),
                                   QStringLiteral("--out"),
                                   disk.path(),
                                   QStringLiteral("--annex"),
                                   QStringLiteral("VII"),
                                   QStringLiteral("--month"),
                                   QStringLiteral("03")};
    const test::CommandResult result =
        test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                           m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    // Exit code 4 and a Portuguese message, with no Unknown error text in standard error.
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains(QStringLiteral("o disco está cheio")), qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Unknown error")), qPrintable(result.err));
}

// Annex X is printed by another module: the command exits with 6 and says where in that module's
// menu to print it.
void TestAnnexCommand::rowsOfOtherModulesSaySo() {
    const test::CommandResult result = annex(
        {QStringLiteral("--annex"), QStringLiteral("X"), QStringLiteral("--month"), QStringLiteral("03")});
    QCOMPARE(result.exitCode, 6);
    QVERIFY2(result.err.contains(QStringLiteral("[Relatórios] Emitir Relatório pelo Módulo ::CONTAS::\n"
                                                "Menu Relatórios> Opção> 17. Relação de Adiantamentos")),
             qPrintable(result.err));
}

namespace {

// Formats an amount with the pattern used here: two decimals, grouped thousands and a leading
// minus for negatives. A queried amount can then be compared with the PDF's text, where decimals
// show after a comma, as in 3,00.
QString money(const db::Decimal& value) {
    return reports::formatDecimal(value, QStringLiteral("#,0.00;-#,0.00"));
}

// The names and roles of the left and right blocks stored in initTestCase; annexes I, II and VI
// must print all four.
const QStringList SignatureTexts{QStringLiteral("MARIA DO TESOURO"), QStringLiteral("TESOUREIRA"),
                                 QStringLiteral("JOÃO CONTADOR"), QStringLiteral("CONTADOR")};

} // namespace

void TestAnnexCommand::bankReconciliationOfMarch() {
    const test::CommandResult result = annex(
        {QStringLiteral("--annex"), QStringLiteral("I"), QStringLiteral("--month"), QStringLiteral("03"),
         QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--answer"), QStringLiteral("no")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    const QString text = portalText(m_folder, QStringLiteral("01"));
    for (const QString& expected : QStringList{"ANEXO I", "CONCILIAÇÃO BANCÁRIA",
                                               "Referência : Março de 2019", "Banco", "Contabilidade"} +
                                       SignatureTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Each account opens with its bank line of 28 February and closes with its book on 31 March.
    static const QRegularExpression opening(
        QStringLiteral("Nº DA CONTA / BANCO: (\\S+) / .*SALDO INICIAL:\\s+(\\S+)"));
    static const QRegularExpression closing(QStringLiteral("SALDO FINAL:\\s+(\\S+)"));
    // account holds the last account opened, so each SALDO FINAL line is checked against the
    // account whose opening line came before it.
    QStringList accounts;
    QString account;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch match = opening.match(line); match.hasMatch()) {
            account = match.captured(1);
            accounts.append(account);
            // The opening balance must be CONCILIACAO's balance on 28 February for that account in
            // group 1.
            QCOMPARE(match.captured(2),
                     money(sum(QStringLiteral(
                                   "SELECT SALDO FROM CONCILIACAO(DATE '2019-02-28') WHERE CONTA = ? AND "
                                   "GRUPO = 1"),
                               {account})));
        } else if (const QRegularExpressionMatch end = closing.match(line); end.hasMatch()) {
            // The closing balance must be the book's credits less debits up to and including 31
            // March.
            QCOMPARE(end.captured(1),
                     money(sum(QStringLiteral("SELECT SUM(CREDI - DEBIT) FROM ORDCAI WHERE CONTA = "
                                              "? AND DTLAN <= DATE '2019-03-31'"),
                               {account})));
        }
    }
    // There must be as many opening lines as entity 1 has accounts in DESCON.
    QCOMPARE(db::Decimal::fromInteger(accounts.size()),
             sum(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE EMPRESA = 1")));
}

void TestAnnexCommand::cashAccountOfMarch_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("accounts"); // the accounts' condition in DESCON
    QTest::newRow("cash and banks") << QStringList{} << QStringLiteral("EMPRESA = 1");
    // With --cash-only, the expected accounts narrow to those whose BALCO starts with 3111 or
    // whose BANCO is 000.
    QTest::newRow("cash only") << QStringList{QStringLiteral("--cash-only")}
                               << QStringLiteral("EMPRESA = 1 AND (BALCO LIKE '3111%' OR BANCO = '000')");
}

void TestAnnexCommand::cashAccountOfMarch() {
    QFETCH(QStringList, options);
    QFETCH(QString, accounts);
    const test::CommandResult result =
        annex(QStringList{QStringLiteral("--annex"), QStringLiteral("VI"), QStringLiteral("--month"),
                          QStringLiteral("03"), QStringLiteral("--entity"), QStringLiteral("1"),
                          QStringLiteral("--answer"), QStringLiteral("no")} +
              options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString text = portalText(m_folder, QStringLiteral("07"));
    for (const QString& expected :
         QStringList{"ANEXO VI", "DEMONSTRATIVO DA CONTA CAIXA", "Saldo Anterior", "Saldo Atual"} +
             SignatureTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The opening: the accounts' opening balances and their movements of January and February, the
    // year's opening counted once though the book also keeps it as a movement of 1 January.
    const QString of = QStringLiteral(" (SELECT CONTA FROM DESCON WHERE ") + accounts + QStringLiteral(")");
    // COALESCE makes a period with no movements count as zero. The movements of 1 January are
    // summed on their own so that the row named SALDO DO EXERCÍCIO ANTERIOR can be left out of
    // them.
    const db::Decimal opening =
        sum(QStringLiteral("SELECT SUM(SALDOINICIAL) FROM DESCON WHERE ") + accounts) +
        sum(QStringLiteral(
                "SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN > DATE '2019-01-01' AND "
                "DTLAN < DATE '2019-03-01' AND CONTA IN") +
            of) +
        sum(QStringLiteral(
                "SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN = DATE '2019-01-01' AND "
                "NOME <> 'SALDO DO EXERCÍCIO ANTERIOR' AND CONTA IN") +
            of);
    // The movements from 1 to 31 March inclusive; Saldo Atual must equal the opening plus these.
    const db::Decimal march = sum(
        QStringLiteral(
            "SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN >= DATE '2019-03-01' AND DTLAN "
            "<= DATE '2019-03-31' AND CONTA IN") +
        of);
    // match takes the first occurrence in the whole text, so only the first Saldo Anterior and the
    // first Saldo Atual are compared.
    static const QRegularExpression previous(QStringLiteral("Saldo Anterior\\s+(\\S+)"));
    static const QRegularExpression current(QStringLiteral("Saldo Atual\\s+(\\S+)"));
    QCOMPARE(previous.match(text).captured(1), money(opening));
    QCOMPARE(current.match(text).captured(1), money(opening + march));
}

void TestAnnexCommand::warehouseFlowOfMarch() {
    const test::CommandResult result =
        annex({QStringLiteral("--annex"), QStringLiteral("II"), QStringLiteral("--month"),
               QStringLiteral("03"), QStringLiteral("--entity"), QStringLiteral("1"),
               QStringLiteral("--by-entity"), QStringLiteral("--answer"), QStringLiteral("no")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString text = portalText(m_folder, QStringLiteral("02"));
    for (const QString& expected :
         QStringList{"ANEXO II", "DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO", "Custo Total"} + SignatureTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The pen: 70 before March (100 in, 30 out), 20 in at 3,00 each, then 15 out at the works;
    // the notebook: none before, 10 in at 3,55 each. A destination's name wraps in its column:
    // its first line is enough.
    const auto line = [&text](const QString& item, const QString& destination) {
        for (const QString& candidate : text.split(QLatin1Char('\n'))) {
            if (candidate.contains(item) && candidate.contains(destination))
                return candidate.simplified();
        }
        return QString();
    };
    // At the store: 70 + 20 - 0 = 90, and the unit cost is 60,00 / 20 = 3,00.
    QCOMPARE(line(QStringLiteral("CANETA AZUL"), QStringLiteral("ALMOXARIFADO")),
             QStringLiteral("CANETA AZUL UN 70 20 0 90 3,00 60,00 ALMOXARIFADO"));
    // The works' row opens at 90, where the store's row ended, so the balance carries over between
    // destinations of the same item. It closes at 90 - 15 = 75 and shows no cost, since nothing
    // entered there.
    QCOMPARE(line(QStringLiteral("CANETA AZUL"), QStringLiteral("CANTEIRO")),
             QStringLiteral("CANETA AZUL UN 90 0 15 75 CANTEIRO DE"));
    // The notebook opens at 0, and its unit cost is 35,50 / 10 = 3,55.
    QCOMPARE(line(QStringLiteral("CADERNO"), QStringLiteral("CANTEIRO")),
             QStringLiteral("CADERNO UN 0 10 0 10 3,55 35,50 CANTEIRO DE"));
}

QTEST_MAIN(TestAnnexCommand)
#include "test_annex_command.moc"
