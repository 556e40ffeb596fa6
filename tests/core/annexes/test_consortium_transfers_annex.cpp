/*
 * Checks ANEXO XII, the transfers received from consortium members, on the demo session.
 * initTestCase adds two transfer fichas and five members with their receipts once. members passes
 * a month, entity and link from its data table to consortiumTransfersRows. It then compares each
 * row's name, month value and accumulated value, in order, with the expected lines.
 * printsCopiesTheAnnex prints March through the catalogue without publishing and looks for the
 * headings and both grand totals in the portal PDF.
 */
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/ConsortiumTransfersAnnex.h"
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

// ANEXO XII on the demo with a consortium's members added: who is listed in a month, with what
// they transferred in it and up to its end.
class TestConsortiumTransfersAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void members_data();
    void members();
    void printsCopiesTheAnnex();

private:
    // Wraps the demo selection; the default entity "00" stands for every entity.
    static AnnexSelection selection(int month, const QString& entity = QStringLiteral("00"));

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestConsortiumTransfersAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // All setup inserts run in this one transaction and are committed at the end, so every test
    // sees the same members and receipts.
    db::Transaction transaction(connection);
    // A current transfer ficha of the city hall, linked 150.001, and a capital one of entity 2.
    for (const char* sql : {
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, VINGRUPO, VINCODIGO) VALUES "
             "(99001, 1, '1738.02.1.01', 'N', 1000, '150', '001')",
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, VINGRUPO, VINCODIGO) VALUES "
             "(99002, 2, '2438.01.0.01', 'N', 1000, '170', '002')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99001, 'MUNICÍPIO DE ALFA')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99002, 'MUNICÍPIO DE BETA')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99003, 'MUNICÍPIO DE GAMA')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99004, 'MUNICÍPIO DE DELTA')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99005, 'MUNICÍPIO DE ÉPSILON')",
             // Alfa: February, March and April; Beta: January only (and March on another ficha);
             // Gama: May only; Delta: a receipt and its reversal; Épsilon: March, capital.
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-02-11', 200, 99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-03-01', 120.50, "
             "99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-03-31', 179.50, "
             "99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-04-01', 50, 99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-01-15', 150, 99002)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) SELECT FIRST 1 FICHA, DATE '2019-03-10', 77, "
             "99002 "
             "FROM RECDIS WHERE CODRE NOT STARTING WITH '1738' AND CODRE NOT STARTING WITH '2438' ORDER BY "
             "FICHA",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-05-20', 90, 99003)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-02-03', 60, 99004)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99001, DATE '2019-02-04', -60, 99004)",
             "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CODIF) VALUES (99002, DATE '2019-03-15', 80, 99005)",
         })
        connection.execute(QString::fromUtf8(sql));
    transaction.commit();
}

void TestConsortiumTransfersAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestConsortiumTransfersAnnex::selection(int month, const QString& entity) {
    return test::demoSelection(month, entity);
}

// The expected lines follow the receipts of initTestCase. In March, Alfa's 120.50 + 179.50 make
// 300.00, which with February's 200.00 accumulates 500.00. Beta's 77.00 of 10 March goes to a demo
// ficha outside both receipt codes and counts for nothing.
void TestConsortiumTransfersAnnex::members_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("lines"); // name | month | accumulated
    // In January, only Beta's 150.00 of 15 January falls in or before the month.
    QTest::newRow("January") << 1 << QStringLiteral("00") << QString() << QString()
                             << QStringList{"MUNICÍPIO DE BETA|150.00|150.00"};
    // Beta received nothing in March, but its January still counts; Gama nothing yet; Delta's
    // receipt and reversal leave nothing.
    QTest::newRow("March") << 3 << QStringLiteral("00") << QString() << QString()
                           << QStringList{"MUNICÍPIO DE ALFA|300.00|500.00", "MUNICÍPIO DE BETA|0.00|150.00",
                                          "MUNICÍPIO DE ÉPSILON|80.00|80.00"};
    // The city hall is entity 01 and owns ficha 99001, so Épsilon, received on entity 2's ficha
    // 99002, drops out.
    QTest::newRow("March, city hall")
        << 3 << QStringLiteral("01") << QString() << QString()
        << QStringList{"MUNICÍPIO DE ALFA|300.00|500.00", "MUNICÍPIO DE BETA|0.00|150.00"};
    // Entity 2 keeps only Épsilon, whose receipt went to ficha 99002.
    QTest::newRow("March, entity 2") << 3 << QStringLiteral("02") << QString() << QString()
                                     << QStringList{"MUNICÍPIO DE ÉPSILON|80.00|80.00"};
    // Link group 170 belongs only to ficha 99002.
    QTest::newRow("March, link 170") << 3 << QStringLiteral("00") << QStringLiteral("170") << QString()
                                     << QStringList{"MUNICÍPIO DE ÉPSILON|80.00|80.00"};
    // Ficha 99001 is linked 150.001, so code 002 matches no ficha and no member is listed.
    QTest::newRow("March, link 150.002")
        << 3 << QStringLiteral("00") << QStringLiteral("150") << QStringLiteral("002") << QStringList{};
    // In April, Alfa's 50.00 of 1 April on top of 500.00 gives 550.00. Beta and Épsilon stay
    // listed with nothing in the month because of their earlier receipts.
    QTest::newRow("April") << 4 << QStringLiteral("00") << QString() << QString()
                           << QStringList{"MUNICÍPIO DE ALFA|50.00|550.00", "MUNICÍPIO DE BETA|0.00|150.00",
                                          "MUNICÍPIO DE ÉPSILON|0.00|80.00"};
}

// Builds one name|month|accumulated line per row, with two decimals, and compares the whole list,
// so both the members listed and their order must match.
void TestConsortiumTransfersAnnex::members() {
    QFETCH(int, month);
    QFETCH(QString, entity);
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(QStringList, lines);
    AnnexSelection chosen = selection(month, entity);
    // An empty group and code leave the link filter unset.
    chosen.linkGroup = group;
    chosen.linkCode = code;
    const dataset::Table rows = annexes::consortiumTransfersRows(m_session->yearDatabase(), chosen);
    QStringList got;
    for (int row = 0; row < rows.rowCount(); ++row)
        got << rows.text(row, QStringLiteral("NOME")) + QLatin1Char('|') +
                   reports::toDecimal(rows.value(row, QStringLiteral("MES")))->toString(2) +
                   QLatin1Char('|') +
                   reports::toDecimal(rows.value(row, QStringLiteral("ACUMULADO")))->toString(2);
    QCOMPARE(got, lines);
}

// Prints March for every entity through the catalogue, with the publishing right off and a single
// scripted answer.
void TestConsortiumTransfersAnnex::printsCopiesTheAnnex() {
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO XII"));
    annexes::AnnexContext context{*m_session, selection(3), shell::PublishingRight{false, {}}};
    m_ui.answer(shell::Answer::No); // print without signatures
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // The portal copy for this annex is expected as ANX13 for month 03.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX13_03.PDF"));
    const QString text = test::pdfText(result.portalPdfPath);
    // The grand totals are March's 300.00 + 0.00 + 80.00 = 380,00 and the accumulated 500.00 +
    // 150.00 + 80.00 = 730,00, printed with a decimal comma.
    for (const QString& expected :
         {QStringLiteral("ANEXO XII"),
          // The title wraps in the portrait header.
          QStringLiteral("DEMONSTRATIVO DAS TRANSFERÊNCIAS RECEBIDAS DOS ENTES"),
          QStringLiteral("CONSORCIADOS"), QStringLiteral("Nome do Município Participante"),
          QStringLiteral("VALOR RECEBIDO - R$"), QStringLiteral("No mês"), QStringLiteral("Acumulado"),
          QStringLiteral("MUNICÍPIO DE BETA"), QStringLiteral("Total Geral"), QStringLiteral("380,00"),
          QStringLiteral("730,00")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

    // The screenshot is taken only when TCEPI_SCREENSHOTS names a folder, and only of the first
    // page.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = selection(3);
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    // The rows are read again for March over every entity, the same selection that was printed
    // above.
    const reports::ReportDocument document(annexes::consortiumTransfersReport(
        annexes::consortiumTransfersRows(m_session->yearDatabase(), selection(3)), page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-xii-first-page.png")));
}

QTEST_MAIN(TestConsortiumTransfersAnnex)
#include "test_consortium_transfers_annex.moc"
