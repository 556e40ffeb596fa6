/*
 * Checks ANEXO VII, the list of a month's commitments, on the demo session and its year database.
 * initTestCase adds a cancellation and a zero-value commitment once, before any test. Every test
 * then reads the same March through march() and compares the rows of commitmentsIssuedRows with
 * counts and sums the test queries itself, through scalar and the MarchCommitments clause. The
 * print test drives printAnnex with scripted answers queued before the call, then reads back the
 * portal PDF and the publication row that the print leaves. The scripted interaction is cleared
 * before each test.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/CommitmentsIssuedAnnex.h"
#include "annexes/ReportSignatures.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO VII on the demo's March: the commitments issued, what was paid on them in the month and
// what remains, checked against sums the test makes from the demo's own tables.
class TestCommitmentsIssuedAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void hidingCancellationsDropsEveryValueAtOrBelowZero();
    void amountsToPay();
    void totalsMatchTheDemoTables();
    void filters_data();
    void filters();
    void printsCopiesAndPublishes();

private:
    // Month 3 of the demo selection; every test uses it, so the annex rows and the reference
    // queries cover the same period.
    AnnexSelection march() const;
    // With TCEPI_SCREENSHOTS set to a folder, the first and the last page as pictures.
    void saveScreenshots(const dataset::Table& rows);
    // Runs sql on the year database and returns its single amount; it serves both sums and
    // COUNT(*), so counts also come back as decimals.
    db::Decimal scalar(const QString& sql, const QVariantList& parameters = {});
    // Total of one column over the annex rows, compared with the sums the database returns.
    static db::Decimal sum(const dataset::Table& rows, const QString& field);

    // Queues answers and records the messages and rendered reports; it is cleared before every
    // test, so answers queued in one test cannot reach another.
    test::ScriptedInteraction m_ui;
    // Owns the demo session; m_session points into it and is valid only while this object lives.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// The commitments of March the annex lists: the kinds it names and the cancellations of them.
const QString MarchCommitments = QStringLiteral(
    "FROM DESPES D INNER JOIN DESDIS F ON F.FICHA = D.FICHA WHERE EXTRACT(MONTH FROM D.DATAE) = 3 AND "
    "(D.TPEM IN ('OR','ES','GL') OR D.PKEMPA IN (SELECT PKEMP FROM DESPES WHERE TPEM IN ('OR','ES','GL')))");

void TestCommitmentsIssuedAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    // The demo's March has no cancellation: add one of the month's first commitment, and a
    // commitment of zero value, as the suite records them.
    db::Connection& connection = m_session->yearDatabase();
    // Both inserts share one transaction, so the second MAX(PKEMP) + 1 sees the first new row and
    // the two added keys differ.
    db::Transaction transaction(connection);
    // Copies the first March 'OR' commitment by NEMPG as a -500.25 row dated 28 March, with PKEMPA
    // pointing back at that commitment's key.
    connection.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, "
                                      "PKEMPA, CATEC, VINGRUPO, VINCODIGO) "
                                      "SELECT FIRST 1 (SELECT MAX(PKEMP) + 1 FROM DESPES), '9001', FICHA, "
                                      "CODIF, DATE '2019-03-28', -500.25, "
                                      "'OR', PKEMP, CATEC, VINGRUPO, VINCODIGO FROM DESPES WHERE "
                                      "EXTRACT(MONTH FROM DATAE) = 3 AND TPEM = 'OR' "
                                      "ORDER BY NEMPG"));
    // A second 'OR' row with value 0 and no PKEMPA. With the cancellation above, it makes the two
    // rows at or below zero that the hiding test counts.
    connection.execute(QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC, VINGRUPO, VINCODIGO) "
        "SELECT FIRST 1 (SELECT MAX(PKEMP) + 1 FROM DESPES), '9002', FICHA, CODIF, DATE '2019-03-29', 0, "
        "'OR', "
        "CATEC, VINGRUPO, VINCODIGO FROM DESPES WHERE EXTRACT(MONTH FROM DATAE) = 3 AND TPEM = 'OR' ORDER BY "
        "NEMPG"));
    // Committed once here, so every test that follows reads both added rows.
    transaction.commit();
}

void TestCommitmentsIssuedAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestCommitmentsIssuedAnnex::march() const {
    return test::demoSelection(3);
}

db::Decimal TestCommitmentsIssuedAnnex::scalar(const QString& sql, const QVariantList& parameters) {
    return test::queryAmount(m_session->yearDatabase(), sql, parameters);
}

db::Decimal TestCommitmentsIssuedAnnex::sum(const dataset::Table& rows, const QString& field) {
    return test::columnTotal(rows, field);
}

// The hide option must keep exactly the rows whose VADEM is positive, so both the -500.25 row and
// the 0 row go.
void TestCommitmentsIssuedAnnex::hidingCancellationsDropsEveryValueAtOrBelowZero() {
    db::Connection& connection = m_session->yearDatabase();
    // The empty options keep every row, and {true} asks for the cancellations to be hidden.
    const dataset::Table all = annexes::commitmentsIssuedRows(connection, march(), {});
    const dataset::Table shown = annexes::commitmentsIssuedRows(connection, march(), {true});
    int positive = 0;
    for (int row = 0; row < all.rowCount(); ++row)
        positive += reports::toDecimal(all.value(row, QStringLiteral("VADEM")))->isPositive() ? 1 : 0;
    // Only the two rows added in initTestCase may be at or below zero; a demo row of that kind
    // would change this count.
    QCOMPARE(positive, all.rowCount() - 2);
    QCOMPARE(shown.rowCount(), positive);
    for (int row = 0; row < shown.rowCount(); ++row)
        QVERIFY(reports::toDecimal(shown.value(row, QStringLiteral("VADEM")))->isPositive());
}

// APAGAR equals VADEM when a row has no payment or a payment that is not positive; otherwise it is
// VADEM minus VAPAG. For example, 1000.00 committed and 400.00 paid leave 600.00.
void TestCommitmentsIssuedAnnex::amountsToPay() {
    const dataset::Table rows = annexes::commitmentsIssuedRows(m_session->yearDatabase(), march(), {});
    bool paidInFull = false;
    bool unpaid = false;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const db::Decimal committed = *reports::toDecimal(rows.value(row, QStringLiteral("VADEM")));
        const db::Decimal toPay = *reports::toDecimal(rows.value(row, QStringLiteral("APAGAR")));
        const std::optional<db::Decimal> paid = reports::toDecimal(rows.value(row, QStringLiteral("VAPAG")));
        if (!paid || !paid->isPositive()) {
            QCOMPARE(toPay, committed);
            // Only a missing VAPAG counts as unpaid; a zero payment passes the comparison above
            // but does not set the flag.
            unpaid = unpaid || !paid;
        } else {
            QCOMPARE(toPay, committed - *paid);
            // Paid in full means VAPAG equals VADEM, which leaves APAGAR at zero.
            paidInFull = paidInFull || (*paid == committed && toPay.isZero());
        }
    }
    // Both flags must be set, so the demo's March exercises each branch above and not just one.
    QVERIFY2(paidInFull, "a commitment of March paid in full prints zero to pay");
    QVERIFY2(unpaid, "a commitment of March without payment prints its whole value");
}

// Recomputes the three column totals from the tables, independently of the annex query.
void TestCommitmentsIssuedAnnex::totalsMatchTheDemoTables() {
    const dataset::Table rows = annexes::commitmentsIssuedRows(m_session->yearDatabase(), march(), {});
    QCOMPARE(sum(rows, QStringLiteral("VADEM")),
             scalar(QStringLiteral("SELECT SUM(D.VADEM) ") + MarchCommitments));
    // Payments are the DESSUB rows of type 'P' dated in March whose commitment is one of
    // MarchCommitments; a March payment on a commitment outside that clause is not counted.
    const db::Decimal paid =
        scalar(QStringLiteral("SELECT SUM(S.VAPAG) FROM DESSUB S WHERE S.TIPO_SUB = 'P' AND "
                              "EXTRACT(MONTH FROM S.DTPAG) = 3 AND S.PKEMP IN (SELECT D.PKEMP ") +
               MarchCommitments + QStringLiteral(")"));
    // A positive sum keeps the next comparisons from passing on an empty set of payments.
    QVERIFY(paid.isPositive());
    QCOMPARE(sum(rows, QStringLiteral("VAPAG")), paid);
    // The APAGAR total is committed minus paid, the same rule that amountsToPay checks row by row.
    QCOMPARE(sum(rows, QStringLiteral("APAGAR")), sum(rows, QStringLiteral("VADEM")) - paid);
}

// Each row gives an annex filter and the clause appended to MarchCommitments that should select
// the same commitments. Each ? in the clause is bound, in order, to the group and then the code
// that the test reads from the database.
void TestCommitmentsIssuedAnnex::filters_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<QString>("condition");
    // Entity "00" stands for every entity and adds no clause, while "01" restricts F.EMPRESA to 1.
    QTest::newRow("every entity, no link") << QStringLiteral("00") << false << false << QString();
    QTest::newRow("entity 1") << QStringLiteral("01") << false << false
                              << QStringLiteral(" AND F.EMPRESA = 1");
    QTest::newRow("link group") << QStringLiteral("00") << true << false
                                << QStringLiteral(" AND D.VINGRUPO = ?");
    QTest::newRow("link group and code")
        << QStringLiteral("00") << true << true << QStringLiteral(" AND D.VINGRUPO = ? AND D.VINCODIGO = ?");
}

void TestCommitmentsIssuedAnnex::filters() {
    QFETCH(QString, entity);
    QFETCH(bool, withGroup);
    QFETCH(bool, withCode);
    QFETCH(QString, condition);
    AnnexSelection selection = march();
    selection.entityCode = entity;
    QVariantList parameters;
    if (withGroup) {
        // The link of the month's first commitment that has one.
        db::ResultSet link = m_session->yearDatabase().query(
            QStringLiteral("SELECT FIRST 1 D.VINGRUPO, D.VINCODIGO ") + MarchCommitments +
            QStringLiteral(" AND D.VINGRUPO IS NOT NULL ORDER BY D.NEMPG"));
        // Fails if no March commitment has a link, since the group rows would then have nothing to
        // filter by.
        QVERIFY(link.next());
        selection.linkGroup = link.value(0).toString();
        // Parameters are appended in the same order as the ? marks in the condition column.
        parameters << selection.linkGroup;
        if (withCode) {
            selection.linkCode = link.value(1).toString();
            parameters << selection.linkCode;
        }
    }
    const dataset::Table rows = annexes::commitmentsIssuedRows(m_session->yearDatabase(), selection, {});
    const db::Decimal expected =
        scalar(QStringLiteral("SELECT COUNT(*) ") + MarchCommitments + condition, parameters);
    // A non-empty result keeps the count comparison from passing when both sides are zero.
    QVERIFY(rows.rowCount() > 0);
    // scalar returns a decimal, so the row count is converted before the comparison.
    QCOMPARE(db::Decimal::fromInteger(rows.rowCount()), expected);
}

// Prints through the catalogue, keeping the cancellations and publishing, then checks the question
// shown, the portal copy, its text and the publication table.
void TestCommitmentsIssuedAnnex::printsCopiesAndPublishes() {
    QTemporaryDir previews;
    // Rendered previews go to a temporary folder that is removed when the test ends.
    m_ui.renderReportsTo(previews.path());
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = QStringLiteral("VII");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                                            QStringLiteral("529.982.247-25"), 1};
    // The centre block has a name but its flag is off; the text check below expects that name to
    // be missing from the PDF.
    signature.blocks[annexes::CentreBlock] = {false, QStringLiteral("NINGUÉM"), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {true, QStringLiteral("ANA LUZ"), QStringLiteral("CONTADORA"),
                                             QStringLiteral("111.444.777-35"), 2};
    // Stored for entity "0" and annex "VII" before printing; the PDF check below expects the left
    // block's name and the right block's CPF.
    annexes::confirmSignature(*m_session, signature);
    // Emptied first, so the single publication row checked at the end comes from this print.
    m_session->yearDatabase().execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB"));

    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO VII"));
    annexes::AnnexContext context{*m_session, march(), shell::PublishingRight{true, {}}};
    // The answers are consumed in call order: the first goes to the hide-cancellations question
    // and the second to the publish question.
    m_ui.answer(shell::Answer::No);  // keep the cancellations
    m_ui.answer(shell::Answer::Yes); // publish
    const annexes::AnnexResult result = annexes::printAnnex(context, row);

    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // The first message shown is the hide-cancellations question, and its caption begins with a
    // space.
    QCOMPARE(m_ui.messages()[0].text, annexes::HideCancellationsQuestion);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral(" Aviso"));
    // Exactly one report went through the scripted renderer.
    QCOMPARE(m_ui.reports().size(), 1);
    QCOMPARE(result.published, shell::PublishOutcome::Published);
    // The portal copy is expected with number 08 and month 03, in a folder named after the year.
    const QFileInfo copy(result.portalPdfPath);
    QCOMPARE(copy.fileName(), QStringLiteral("TCEPI_ANX08_03.PDF"));
    QCOMPARE(copy.dir().dirName(), QStringLiteral("2019"));
    QVERIFY(copy.exists());

    const QString text = test::pdfText(result.portalPdfPath);
    const dataset::Table rows = annexes::commitmentsIssuedRows(m_session->yearDatabase(), march(), {});
    // Each of the three totals, formatted from the annex rows with this mask, must appear
    // somewhere in the extracted text.
    const QString mask = QStringLiteral("#,0.00;-#,0.00");
    for (const QString& expected :
         {QStringLiteral("ANEXO VII"), QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS"),
          QStringLiteral("Referência : Março de 2019"), QStringLiteral("Entidade: Consolidado"),
          QStringLiteral("Anexos - Instrução Normativa nº 9/2018"), QStringLiteral("Total Geral"),
          QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("CPF: 111.444.777-35"),
          reports::formatDecimal(sum(rows, QStringLiteral("VADEM")), mask),
          reports::formatDecimal(sum(rows, QStringLiteral("VAPAG")), mask),
          reports::formatDecimal(sum(rows, QStringLiteral("APAGAR")), mask)})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QVERIFY2(!text.contains(QStringLiteral("NINGUÉM")), "a block without its flag is not printed");
    saveScreenshots(rows);

    // The print must leave exactly one row, holding its code, title, period and groups, and a PDF
    // blob the same size as the portal copy.
    db::ResultSet published = m_session->yearDatabase().query(
        QStringLiteral("SELECT CODIGOREL, RELATORIO, PERIODO, SUBGRUPO, GRUPO, PDF FROM TAB_TRANSP_WEB"));
    QVERIFY(published.next());
    QCOMPARE(published.value(0).toString(), QStringLiteral("ANX8"));
    QCOMPARE(published.value(1).toString(),
             QStringLiteral("TCE-PI - Anexo 08 - Relação de Empenhos Emitidos"));
    QCOMPARE(published.value(2).toString(), QStringLiteral("03 - Março"));
    QCOMPARE(published.value(3).toString(), QStringLiteral("RELPRESTACAO"));
    QCOMPARE(published.value(4).toString(), QStringLiteral("PRESTACAO"));
    QCOMPARE(published.value(5).toByteArray().size(), copy.size());
    QVERIFY(!published.next());
}

// Builds the report straight from the given rows and page rather than through printAnnex; the
// signature blocks are set on the page here, not read from the stored signature.
void TestCommitmentsIssuedAnnex::saveScreenshots(const dataset::Table& rows) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = march();
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    page.signatures.left = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                            QStringLiteral("529.982.247-25")};
    page.signatures.right = {true, QStringLiteral("ANA LUZ"), QStringLiteral("CONTADORA"),
                             QStringLiteral("111.444.777-35")};
    const reports::ReportDocument document(annexes::commitmentsIssuedReport(rows, page));
    // Each save is verified, so a folder that cannot be written fails the test.
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-vii-first-page.png")));
    QVERIFY(reports::renderPage(document, document.pageCount() - 1, 80)
                .save(folder + QStringLiteral("/annex-vii-last-page.png")));
}

QTEST_MAIN(TestCommitmentsIssuedAnnex)
#include "test_commitments_issued_annex.moc"
