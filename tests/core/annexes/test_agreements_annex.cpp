/*
 * Adds three agreements, one amendment and three receipts to the demo data, then checks which
 * agreements annexes::agreementsRows lists for a month and entity, and how much each had received
 * by the month's end. The demo's own agreement, 001/2019, is written as "demo" in the expected
 * lists. Its values are read from the database when the test runs. Another test shows that the
 * amendment amount is carried in the rows but bound to no printed element. The last test prints
 * ANEXO XIV through the catalogue and checks the portal PDF.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AgreementsAnnex.h"
#include "annexes/AnnexCatalogue.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO XIV on the demo's agreement and a few added: which agreements a month lists and what
// they had received by its end.
class TestAgreementsAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void agreements_data();
    void agreements();
    void amendmentsAreReadNotPrinted();
    void printsCopiesTheAnnex();

private:
    static AnnexSelection selection(int month, const QString& entity = QStringLiteral("00"));
    db::Decimal scalar(const QString& sql);

    // Declared before m_demo, so it is destroyed after the session built on it.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Points into m_demo and is set in initTestCase.
    shell::SuiteSession* m_session = nullptr;
};

void TestAgreementsAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // The inserts commit once, and every test below reads them.
    db::Transaction transaction(connection);
    // Each receipt takes the lowest ficha in RECDIS, since only the agreement it names matters
    // here. The 31 March receipt shows that the month's last day counts.
    for (
        const char* sql : {
            // Signed in April.
            "INSERT INTO CADCONV (CONVENIO, ANO, DATA, CODIF_CONC, ESPECIF, VALOR, VALORCONTRAPARTIDA, "
            "EMPRESA) "
            "VALUES ('002/2019', '2019', DATE '2019-04-10', NULL, 'REFORMA DA ESCOLA', 5000, 250, 1)",
            // Signed the year before, cancelled on 15 February.
            "INSERT INTO CADCONV (CONVENIO, ANO, DATA, ESPECIF, VALOR, VALORCONTRAPARTIDA, DATA_ANU, "
            "EMPRESA) "
            "VALUES ('003/2018', '2018', DATE '2018-11-01', 'AQUISIÇÃO DE AMBULÂNCIA', 900, 0, "
            "DATE '2019-02-15', 1)",
            // Entity 2's, without amounts, received in February, March and May, amended once.
            "INSERT INTO CADCONV (CONVENIO, ANO, DATA, ESPECIF, EMPRESA) "
            "VALUES ('004/2019', '2019', DATE '2019-01-20', 'CAMPANHA DE VACINAÇÃO', 2)",
            "INSERT INTO CADCONVADITAMENTO (CONVENIO, DATA, VALOR) VALUES ('004/2019', DATE '2019-02-01', "
            "25)",
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONVENIO) SELECT FIRST 1 FICHA, DATE '2019-02-10', "
            "100, "
            "'004/2019' FROM RECDIS ORDER BY FICHA",
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONVENIO) SELECT FIRST 1 FICHA, DATE '2019-03-31', 40, "
            "'004/2019' FROM RECDIS ORDER BY FICHA",
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONVENIO) SELECT FIRST 1 FICHA, DATE '2019-05-02', 60, "
            "'004/2019' FROM RECDIS ORDER BY FICHA",
        })
        connection.execute(QString::fromUtf8(sql));
    transaction.commit();
}

// Clears the scripted messages and answers so each test sees only its own.
void TestAgreementsAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestAgreementsAnnex::selection(int month, const QString& entity) {
    return test::demoSelection(month, entity);
}

db::Decimal TestAgreementsAnnex::scalar(const QString& sql) {
    return test::queryAmount(m_session->yearDatabase(), sql);
}

void TestAgreementsAnnex::agreements_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("entity");
    // Each line: agreement | value | counterpart | received; "demo" stands for the demo's
    // agreement, whose receipts the test sums itself.
    QTest::addColumn<QStringList>("lines");
    // In January 003/2018 is still in force, since its cancellation comes on 15 February.
    // 004/2019, inserted without amounts, shows 0.00 for value and counterpart and has received
    // nothing yet.
    QTest::newRow("January") << 1 << QStringLiteral("00")
                             << QStringList{"003/2018|900.00|0.00|0.00", "004/2019|0.00|0.00|0.00"};
    // 003/2018 is cancelled by then; the demo's is signed on 5 March; 004's May receipt waits.
    QTest::newRow("March") << 3 << QStringLiteral("00") << QStringList{"004/2019|0.00|0.00|140.00", "demo"};
    // Entity 2 sees only its own agreement: 100 + 40 received by 31 March, with the 2 May receipt
    // still to come.
    QTest::newRow("March, entity 2") << 3 << QStringLiteral("02") << QStringList{"004/2019|0.00|0.00|140.00"};
    // Lines follow the signing dates: 004 on 20 January, the demo's on 5 March, then 002 on 10
    // April, which has received nothing.
    QTest::newRow("April") << 4 << QStringLiteral("00")
                           << QStringList{"004/2019|0.00|0.00|140.00", "demo",
                                          "002/2019|5000.00|250.00|0.00"};
    // 004/2019 belongs to entity 2, so the city hall's May list drops it along with its May
    // receipt.
    QTest::newRow("May, city hall") << 5 << QStringLiteral("01")
                                    << QStringList{"demo", "002/2019|5000.00|250.00|0.00"};
}

void TestAgreementsAnnex::agreements() {
    QFETCH(int, month);
    QFETCH(QString, entity);
    QFETCH(QStringList, lines);
    const AnnexSelection chosen = selection(month, entity);
    const dataset::Table rows = annexes::agreementsRows(m_session->yearDatabase(), chosen);
    QStringList expected;
    // Plain lines pass through unchanged; each "demo" line is rebuilt from the database.
    for (const QString& line : lines) {
        if (line != QLatin1String("demo")) {
            expected << line;
            continue;
        }
        // Receipts are summed up to and including the selection's period end, the same cut that
        // counts 004's 31 March receipt; COALESCE turns no receipts into 0.
        const QString end = chosen.periodEnd().toString(Qt::ISODate);
        expected << QStringLiteral("001/2019|%1|%2|%3")
                        .arg(scalar(QStringLiteral("SELECT VALOR FROM CADCONV WHERE CONVENIO = '001/2019'"))
                                 .toString(2),
                             scalar(QStringLiteral(
                                        "SELECT VALORCONTRAPARTIDA FROM CADCONV WHERE CONVENIO = '001/2019'"))
                                 .toString(2),
                             scalar(
                                 QStringLiteral("SELECT COALESCE(SUM(VAREC), 0) FROM RECEIT WHERE CONVENIO = "
                                                "'001/2019' AND DTREC <= DATE '%1'")
                                     .arg(end))
                                 .toString(2));
    }
    QStringList got;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList line{rows.text(row, QStringLiteral("CONVENIO"))};
        // Each of the three columns must convert to a decimal, even 004/2019's value and
        // counterpart inserted empty, which come out as 0.00.
        for (const char* field : {"VALOR", "VALORCONTRAPARTIDA", "RECEBIDO"})
            line << reports::toDecimal(rows.value(row, QString::fromLatin1(field)))->toString(2);
        got << line.join(QLatin1Char('|'));
    }
    QCOMPARE(got, expected);
}

void TestAgreementsAnnex::amendmentsAreReadNotPrinted() {
    const dataset::Table rows =
        annexes::agreementsRows(m_session->yearDatabase(), selection(3, QStringLiteral("02")));
    // March for entity 2 lists 004/2019 alone.
    QCOMPARE(rows.rowCount(), 1);
    // The single amendment of 25 reaches the rows under ADITAMENTO.
    QCOMPARE(reports::toDecimal(rows.value(0, QStringLiteral("ADITAMENTO")))->toString(2),
             QStringLiteral("25.00"));
    // A default page is enough, because only the report's layout is inspected.
    const reports::Report report = annexes::agreementsReport(rows, annexes::AnnexPage{});
    // No detail element of the first section is bound to ADITAMENTO, so the amount never reaches
    // the printed page.
    for (const reports::Element& element : report.sections[0].detail->elements)
        QVERIFY(element.fieldName != QLatin1String("ADITAMENTO"));
}

void TestAgreementsAnnex::printsCopiesTheAnnex() {
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO XIV"));
    annexes::AnnexContext context{*m_session, selection(3), shell::PublishingRight{false, {}}};
    m_ui.answer(shell::Answer::No); // print without signatures
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // The portal copy of ANEXO XIV is numbered 15 and carries March as 03.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX15_03.PDF"));
    const QString text = test::pdfText(result.portalPdfPath);
    for (const QString& expected :
         {QStringLiteral("ANEXO XIV"), QStringLiteral("RELAÇÃO DE CONVÊNIOS FIRMADOS"),
          QStringLiteral("Convênio"), QStringLiteral("Convenente"), QStringLiteral("Objeto"),
          QStringLiteral("Valor Total R$"), QStringLiteral("Contrapartida"), QStringLiteral("no Exercício"),
          QStringLiteral("CAMPANHA DE VACINAÇÃO"), QStringLiteral("Total Geral"), QStringLiteral("140,00")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // 002/2019 is signed in April, so the March print must not show it.
    QVERIFY(!text.contains(QStringLiteral("REFORMA DA ESCOLA")));

    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    // The image uses April, which lists 004, the demo's agreement and 002.
    page.selection = selection(4);
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    const reports::ReportDocument document(
        annexes::agreementsReport(annexes::agreementsRows(m_session->yearDatabase(), selection(4)), page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-xiv-first-page.png")));
}

QTEST_MAIN(TestAgreementsAnnex)
#include "test_agreements_annex.moc"
