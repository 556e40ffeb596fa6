/*
 * Checks the remainders-payable annex (ANEXO XI) for March against hand-written SQL over the same
 * data. initTestCase adds two fichas and two commitments in one committed transaction, so every
 * later test sees them. The tests compare the row count and the APAGAR and VADEM totals of
 * remaindersPayableRows with queries built from MarchRemainders plus a ficha filter. They also
 * check that rows come grouped by VINCULO with matching subtotals, and that the report is laid out
 * as expected. The last test runs the whole print path with a scripted "Yes" answer and reads the
 * text back from the PDF.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/RemaindersPayableAnnex.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QMap>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO XI on the demo's March, with two commitments added: one on an extra-budget ficha of
// 3211... (listed only when every year is asked for) and one on a ficha without a link group.
class TestRemaindersPayableAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void everyYear_data();
    void everyYear();
    void subtotalPerLinkCode();
    void remainderWithoutLinkGroup_data();
    void remainderWithoutLinkGroup();
    void printsWithTheQuestion();

private:
    AnnexSelection march() const;
    // Runs the SQL on the year database and returns a single amount; COUNT results come back as
    // decimals too, which is why row counts are compared with Decimal::fromInteger.
    db::Decimal scalar(const QString& sql, const QVariantList& parameters = {});
    // With TCEPI_SCREENSHOTS set to a folder, the first page as a picture.
    void saveScreenshot(const dataset::Table& rows);
    static db::Decimal sum(const dataset::Table& rows, const QString& field);
    // Returns the index of the first row whose trimmed NEMPG equals the commitment number, or -1;
    // the tests use ">= 0" as "listed".
    static int rowOf(const dataset::Table& rows, const QString& commitment);

    // Supplies queued answers and records every message shown; init clears it, so message 0 in
    // each test is that test's first.
    test::ScriptedInteraction m_ui;
    // Owns the demo session; m_session points into it and is valid only while m_demo is alive.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// What remains to pay at the end of March, joined as the annex joins it.
const QString MarchRemainders = QStringLiteral(
    "FROM CALCULA_APAGAR(DATE '2019-03-31') V INNER JOIN DESDIS F ON F.FICHA = V.FICHA INNER JOIN DESPES E "
    "ON E.PKEMP = V.PKEMP INNER JOIN DESFOR D ON D.CODIF = E.CODIF WHERE ");
// Filter for the "No" answer: budget fichas only, so ficha 90001 (EXTRA 'S') drops out while 90002
// (EXTRA 'N') stays.
const QString BudgetFichas = QStringLiteral("F.EXTRA = 'N'");
// Filter for the "Yes" answer: adds extra-budget fichas whose BALCO starts with 3211, which takes
// in 90001 with BALCO 3211010100.
const QString EveryYearFichas = QStringLiteral("(F.EXTRA = 'N' OR (F.EXTRA = 'S' AND F.BALCO LIKE '3211%'))");

// Runs once for the whole class; the commit makes the added rows visible to every test through the
// year database.
void TestRemaindersPayableAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // Two fichas copied from the first budget ficha: one extra-budget of 3211..., one without a link.
    const QString ficha = QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
        "PROJATIV, CATEC, VINGRUPO, VINCODIGO, EXTRA, BALCO) SELECT FIRST 1 ?, EMPRESA, PODER, ORGAO, "
        "UNIDADE, "
        "CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, ?, ?, ?, ? FROM DESDIS WHERE EXTRA = 'N' AND "
        "EMPRESA = 1 ORDER BY FICHA");
    // Ficha 90001 copies the first budget ficha of EMPRESA 1, with link group and code "001",
    // EXTRA 'S' and a 3211 account.
    connection.execute(ficha, {90001, QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("S"),
                               QStringLiteral("3211010100")});
    // Ficha 90002 has null VINGRUPO and VINCODIGO and is a budget ficha, so it appears under
    // either answer but has no link group.
    connection.execute(ficha,
                       {90002, QVariant(), QVariant(), QStringLiteral("N"), QStringLiteral("3310000000")});
    // PKEMP is computed as MAX+1 on each execute, so the two inserts get consecutive keys; the
    // lowest CODIF is used so the DESFOR join in MarchRemainders finds a creditor, and the date
    // falls before its 2019-03-31 cut-off.
    const QString commitment = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC, VINGRUPO, VINCODIGO) "
        "SELECT (SELECT MAX(PKEMP) + 1 FROM DESPES), ?, ?, (SELECT MIN(CODIF) FROM DESFOR), DATE "
        "'2019-03-05', "
        "?, 'OR', '33903000', ?, ? FROM RDB$DATABASE");
    // Commitment 9201: 123.45 on ficha 90001 with link 001/001.
    connection.execute(commitment, {QStringLiteral("9201"), 90001, QStringLiteral("123.45"),
                                    QStringLiteral("001"), QStringLiteral("001")});
    // Commitment 9202: 67.89 on ficha 90002 with no link group.
    connection.execute(commitment,
                       {QStringLiteral("9202"), 90002, QStringLiteral("67.89"), QVariant(), QVariant()});
    transaction.commit();

    // Stores the mayor's signature before the print path in printsWithTheQuestion runs.
    test::storeMayorSignature(*m_session);
}

void TestRemaindersPayableAnnex::init() {
    m_ui.clear();
}

// The demo selection for month 3, matching the 2019-03-31 date in MarchRemainders.
AnnexSelection TestRemaindersPayableAnnex::march() const {
    return test::demoSelection(3);
}

db::Decimal TestRemaindersPayableAnnex::scalar(const QString& sql, const QVariantList& parameters) {
    return test::queryAmount(m_session->yearDatabase(), sql, parameters);
}

db::Decimal TestRemaindersPayableAnnex::sum(const dataset::Table& rows, const QString& field) {
    return test::columnTotal(rows, field);
}

int TestRemaindersPayableAnnex::rowOf(const dataset::Table& rows, const QString& commitment) {
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("NEMPG")).toString().trimmed() == commitment)
            return row;
    }
    return -1;
}

void TestRemaindersPayableAnnex::everyYear_data() {
    QTest::addColumn<bool>("everyYear");
    QTest::addColumn<QString>("fichas");
    QTest::addColumn<bool>("extraShown");
    QTest::newRow("No: budget fichas") << false << BudgetFichas << false;
    QTest::newRow("Yes: and the extra-budget 3211...") << true << EveryYearFichas << true;
}

// Example for the "No" row: ficha 90001 has EXTRA 'S', so 9201 is absent and rowOf gives -1, which
// matches extraShown false. The count and both totals must equal the same queries run with the
// matching filter.
void TestRemaindersPayableAnnex::everyYear() {
    QFETCH(bool, everyYear);
    QFETCH(QString, fichas);
    QFETCH(bool, extraShown);
    const dataset::Table rows =
        annexes::remaindersPayableRows(m_session->yearDatabase(), march(), {everyYear});
    QCOMPARE(rowOf(rows, QStringLiteral("9201")) >= 0, extraShown);
    QCOMPARE(db::Decimal::fromInteger(rows.rowCount()),
             scalar(QStringLiteral("SELECT COUNT(*) ") + MarchRemainders + fichas));
    QCOMPARE(sum(rows, QStringLiteral("APAGAR")),
             scalar(QStringLiteral("SELECT SUM(V.APAGAR) ") + MarchRemainders + fichas));
    QCOMPARE(sum(rows, QStringLiteral("VADEM")),
             scalar(QStringLiteral("SELECT SUM(V.VADEM) ") + MarchRemainders + fichas));
}

void TestRemaindersPayableAnnex::subtotalPerLinkCode() {
    const dataset::Table rows = annexes::remaindersPayableRows(m_session->yearDatabase(), march(), {true});
    // The rows come grouped: each link's rows together, so that a subtotal closes each link.
    QMap<QString, db::Decimal> perLink;
    QStringList order;
    // A key is appended only when it differs from the previous row's key. If that key was already
    // seen, its rows were not contiguous, and QVERIFY2 fails naming the key.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString link = rows.value(row, QStringLiteral("VINCULO")).toString();
        if (order.isEmpty() || order.last() != link) {
            QVERIFY2(!order.contains(link), qPrintable(link));
            order << link;
        }
        // Dereferencing the optional assumes every APAGAR value converts to a decimal.
        perLink[link] += *reports::toDecimal(rows.value(row, QStringLiteral("APAGAR")));
    }
    // Requires at least two groups, so the grouping check is not met trivially; the added data
    // gives 001.001 from 9201 and a key with an empty group part from 9202.
    QVERIFY(order.size() > 1);
    for (const QString& link : order) {
        // VINCULO reads "group.code": an empty group part becomes IS NULL; otherwise "001.001"
        // becomes VINGRUPO = '001' AND VINCODIGO = '001'.
        const QStringList parts = link.split(u'.');
        const QString condition =
            parts[0].isEmpty()
                ? QStringLiteral(" AND F.VINGRUPO IS NULL")
                : QStringLiteral(" AND F.VINGRUPO = '%1' AND F.VINCODIGO = '%2'").arg(parts[0], parts[1]);
        QCOMPARE(perLink[link], scalar(QStringLiteral("SELECT SUM(V.APAGAR) ") + MarchRemainders +
                                       EveryYearFichas + condition));
    }

    // The report breaks on the same key and prints each subtotal.
    annexes::AnnexPage page;
    page.selection = march();
    const reports::Report report = annexes::remaindersPayableReport(rows, page);
    // Expects one section with a single group that breaks on VINCULO and has a footer for the
    // subtotal, on A4 landscape.
    QCOMPARE(report.sections.size(), 1);
    QCOMPARE(report.sections[0].groups.size(), 1);
    QCOMPARE(report.sections[0].groups[0].keyField, QStringLiteral("VINCULO"));
    QVERIFY(report.sections[0].groups[0].footer.has_value());
    QCOMPARE(report.page.paper, reports::Paper::A4);
    QCOMPARE(report.page.orientation, reports::Orientation::Landscape);
}

void TestRemaindersPayableAnnex::remainderWithoutLinkGroup_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no link chosen") << QString() << true;
    QTest::newRow("link 001 chosen") << QStringLiteral("001") << false;
}

// With no group chosen, 9202 is listed despite its null VINGRUPO. With "001" it is dropped while
// 9201 is kept, and the count must match a STARTING WITH '001' query over every-year fichas.
void TestRemaindersPayableAnnex::remainderWithoutLinkGroup() {
    QFETCH(QString, group);
    QFETCH(bool, shown);
    AnnexSelection selection = march();
    selection.linkGroup = group;
    const dataset::Table rows = annexes::remaindersPayableRows(m_session->yearDatabase(), selection, {true});
    QCOMPARE(rowOf(rows, QStringLiteral("9202")) >= 0, shown);
    if (!group.isEmpty()) {
        QVERIFY(rowOf(rows, QStringLiteral("9201")) >= 0);
        QCOMPARE(db::Decimal::fromInteger(rows.rowCount()),
                 scalar(QStringLiteral("SELECT COUNT(*) ") + MarchRemainders + EveryYearFichas +
                        QStringLiteral(" AND F.VINGRUPO STARTING WITH '001'")));
    }
}

// Queues "Yes" before printing, since the every-year question is the first message. The caption
// has a leading space. The PDF text must contain the titles, both commitment numbers and both
// totals.
void TestRemaindersPayableAnnex::printsWithTheQuestion() {
    // Dereferencing assumes the catalogue has an ANEXO XI entry.
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO XI"));
    annexes::AnnexContext context{*m_session, march(), shell::PublishingRight{}};
    m_ui.answer(shell::Answer::Yes); // every year
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QCOMPARE(m_ui.messages()[0].text, annexes::EveryYearQuestion);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral(" Aviso"));
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX12_03.PDF"));

    const QString text = test::pdfText(result.portalPdfPath);
    // Rows are built with every year set, matching the "Yes" answer given to the print.
    const dataset::Table rows = annexes::remaindersPayableRows(m_session->yearDatabase(), march(), {true});
    // Positive and negative sections, each with grouping and two decimals, so the totals are
    // written as the report would print them.
    const QString mask = QStringLiteral("#,0.00;-#,0.00");
    for (const QString& expected :
         {QStringLiteral("ANEXO XI"), QStringLiteral("RELAÇÃO DE RESTOS A PAGAR"),
          QStringLiteral("Sub Total Geral"), QStringLiteral("Total Geral"), QStringLiteral("Nome do Credor"),
          QStringLiteral("9201"), QStringLiteral("9202"),
          reports::formatDecimal(sum(rows, QStringLiteral("VADEM")), mask),
          reports::formatDecimal(sum(rows, QStringLiteral("APAGAR")), mask)})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    saveScreenshot(rows);
}

// Does nothing unless TCEPI_SCREENSHOTS is set. Otherwise it builds a fuller page with header,
// logo and a left signature, then saves the first and last rendered pages as PNG files; a failed
// save fails the test.
void TestRemaindersPayableAnnex::saveScreenshot(const dataset::Table& rows) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = march();
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    page.signatures.left = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                            QStringLiteral("529.982.247-25")};
    const reports::ReportDocument document(annexes::remaindersPayableReport(rows, page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-xi-first-page.png")));
    QVERIFY(reports::renderPage(document, document.pageCount() - 1, 80)
                .save(folder + QStringLiteral("/annex-xi-last-page.png")));
}

QTEST_MAIN(TestRemaindersPayableAnnex)
#include "test_remainders_payable_annex.moc"
