/*
 * Checks the payments-made annex, ANEXO VIII, against the demo database's March. initTestCase adds
 * a few payments in one committed transaction, and every test then reads them. Each test calls
 * paymentsMadeRows or printAnnexWithOptions and compares the row count or a column sum with SQL
 * written directly over RATEIO_PAGAMENTO joined to commitments, fichas and suppliers.
 * MarchPayments holds the shared FROM and WHERE text, and tests append their own conditions to it.
 * init clears the scripted interaction before each test, so the messages and reports checked are
 * only the current test's own.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/AnnexOptions.h"
#include "annexes/PaymentsMadeAnnex.h"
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

// ANEXO VIII on the demo's March, with a few payments added: one never split among commitments,
// two documents of one commitment (one of them a discount document), one on an extra-budget ficha
// and one on a commitment without a link group.
class TestPaymentsMadeAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void unsplitPaymentWarnsAndPrintingGoesOn();
    void discountDocumentsCarryNoDiscount_data();
    void discountDocumentsCarryNoDiscount();
    void kinds_data();
    void kinds();
    void paymentWithoutLinkGroup_data();
    void paymentWithoutLinkGroup();
    void entity();
    void totalsMatchTheSplitPayments();

private:
    AnnexSelection march() const;
    db::Decimal scalar(const QString& sql, const QVariantList& parameters = {});
    // With TCEPI_SCREENSHOTS set to a folder, the first page as a picture.
    void saveScreenshot(const dataset::Table& rows);
    static db::Decimal sum(const dataset::Table& rows, const QString& field);
    // The first row whose document number is `document`, or -1.
    static int rowOf(const dataset::Table& rows, const QString& document);

    // Records the messages and reports the code under test produces, and answers its questions;
    // cleared in init before every test.
    test::ScriptedInteraction m_ui;
    // Owns the demo session; m_session points into it and stays valid only while m_demo lives.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// The month's split payments as the annex groups them, with the ficha as DD for the conditions.
const QString MarchPayments =
    QStringLiteral("FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP ON DP.PKEMP = RP.PKEMP INNER JOIN DESDIS "
                   "DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE RP.DTLAN "
                   "BETWEEN DATE '2019-03-01' AND DATE '2019-03-31'");

// A failed QVERIFY here stops the whole run, because Qt Test skips every test function when
// initTestCase fails. The added rows are committed together and shared by all tests.
void TestPaymentsMadeAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // A payment of March recorded on a commitment but never split: the warning's case.
    connection.execute(QStringLiteral(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG) SELECT FIRST 1 D.PKEMP, 901, 'P', "
        "DATE '2019-03-22', 1.00 FROM DESPES D WHERE EXTRACT(MONTH FROM D.DATAE) = 3 ORDER BY D.NEMPG"));
    // Parameters in order: document number (CHEQN), amount paid (VALOR), discount (DESCO) and the
    // commitment's PKEMP. The ID is MAX(ID) + 1, taken again at each insert, so successive
    // payments get successive IDs. CONTA 'MARCADOR' marks the added rows, and DTLAN falls inside
    // the March range of MarchPayments.
    const QString payment = QStringLiteral(
        "INSERT INTO RATEIO_PAGAMENTO (ID, ITEM, PKEMP, NEMPG, NUMSUB, DTLAN, CONTA, CHEQN, VALOR, DESCO) "
        "SELECT (SELECT MAX(ID) + 1 FROM RATEIO_PAGAMENTO), '00001', PKEMP, NEMPG, 902, DATE '2019-03-25', "
        "'MARCADOR', ?, ?, ? FROM DESPES WHERE PKEMP = ?");
    // Two documents of one budget commitment: a discount document and an ordinary one, each with a
    // discount recorded.
    const qlonglong budgetCommitment =
        connection
            .scalar(QStringLiteral("SELECT FIRST 1 D.PKEMP FROM DESPES D INNER JOIN DESDIS F ON F.FICHA = "
                                   "D.FICHA WHERE F.EXTRA = 'N' AND D.VINGRUPO IS NOT NULL AND EXTRACT(MONTH "
                                   "FROM D.DATAE) = 3 ORDER BY D.NEMPG"))
            .toLongLong();
    // A March budget commitment with a link group is required, or the two documents below would
    // have nothing to attach to.
    QVERIFY(budgetCommitment > 0);
    // Lower-case 'descon 7' stores a discount of 3.21 that the annex is expected to drop, which
    // shows the discount-document test ignores case.
    connection.execute(payment, {QStringLiteral("descon 7"), QStringLiteral("10.00"), QStringLiteral("3.21"),
                                 budgetCommitment});
    connection.execute(payment, {QStringLiteral("DOC 8"), QStringLiteral("20.00"), QStringLiteral("1.11"),
                                 budgetCommitment});
    // A commitment on an extra-budget ficha, and one without a link group, each paid in March.
    const QString commitment = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEC, VINGRUPO, VINCODIGO) "
        "SELECT FIRST 1 (SELECT MAX(PKEMP) + 1 FROM DESPES), ?, F.FICHA, (SELECT MIN(CODIF) FROM DESFOR), "
        "DATE '2019-03-05', 500.00, 'OR', F.CATEC, ?, ? FROM DESDIS F WHERE F.EXTRA = ? ORDER BY F.FICHA");
    // Read right after each commitment insert, so each payment attaches to the commitment just
    // created.
    const QString newest = QStringLiteral("SELECT MAX(PKEMP) FROM DESPES");
    // Commitment 9101 goes on the first extra-budget ficha (EXTRA = 'S') with link group and code
    // '001'.
    connection.execute(commitment, {QStringLiteral("9101"), QStringLiteral("001"), QStringLiteral("001"),
                                    QStringLiteral("S")});
    connection.execute(payment, {QStringLiteral("EXTRA 9"), QStringLiteral("40.00"), QStringLiteral("0"),
                                 connection.scalar(newest)});
    // Commitment 9102 goes on a budget ficha with NULL VINGRUPO and VINCODIGO, the case
    // paymentWithoutLinkGroup checks.
    connection.execute(commitment, {QStringLiteral("9102"), QVariant(), QVariant(), QStringLiteral("N")});
    connection.execute(payment, {QStringLiteral("SEMVINC 10"), QStringLiteral("50.00"), QStringLiteral("0"),
                                 connection.scalar(newest)});
    transaction.commit();

    // The entity's signature row, so that the annex prints without asking.
    test::storeMayorSignature(*m_session);
}

void TestPaymentsMadeAnnex::init() {
    m_ui.clear();
}

// The demo's selection for month 3, on which every added payment falls.
AnnexSelection TestPaymentsMadeAnnex::march() const {
    return test::demoSelection(3);
}

db::Decimal TestPaymentsMadeAnnex::scalar(const QString& sql, const QVariantList& parameters) {
    return test::queryAmount(m_session->yearDatabase(), sql, parameters);
}

db::Decimal TestPaymentsMadeAnnex::sum(const dataset::Table& rows, const QString& field) {
    return test::columnTotal(rows, field);
}

// CHEQN is trimmed before the comparison, so padding in the stored value does not hide a match.
// Only the first matching row is returned.
int TestPaymentsMadeAnnex::rowOf(const dataset::Table& rows, const QString& document) {
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("NROCHEQUE")).toString().trimmed() == document)
            return row;
    }
    return -1;
}

// The unsplit DESSUB row is dated in March, so only March reports unsplit payments. April serves
// as the contrast.
void TestPaymentsMadeAnnex::unsplitPaymentWarnsAndPrintingGoesOn() {
    QVERIFY(annexes::hasUnsplitPayments(m_session->yearDatabase(), march()));
    AnnexSelection april = march();
    april.month = 4;
    QVERIFY(!annexes::hasUnsplitPayments(m_session->yearDatabase(), april));

    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO VIII"));
    QCOMPARE(row.signatureCode, QStringLiteral("VIII"));
    QVector<bool> waits;
    annexes::AnnexContext context{*m_session, march(), shell::PublishingRight{}};
    // Records each change of the wait indicator. The expected list {true, false} means it is
    // turned on once and off once around printing.
    context.preparing = [&waits](bool on) { waits << on; };
    annexes::AnnexOptions options;
    const annexes::AnnexResult result = annexes::printAnnexWithOptions(context, row, options);

    // The warning does not stop the annex: the outcome is still Printed and one report is
    // produced.
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QVERIFY(!m_ui.messages().isEmpty());
    QCOMPARE(m_ui.messages()[0].text, annexes::UnsplitPaymentsMessage);
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no "
                            "módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                            "\"6-Efetuar Rateio dos cheques p/ empenhos\"!"));
    QCOMPARE(m_ui.reports().size(), 1);
    QCOMPARE(waits, (QVector<bool>{true, false}));
    // The portal PDF name combines the annex number 09 with month 03.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX09_03.PDF"));

    const QString text = test::pdfText(result.portalPdfPath);
    // The rows are computed again with default options, and their totals must appear in the PDF as
    // formatted text.
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), march(), {});
    // Group separators with two decimals. The part after ';' formats negative amounts with a
    // leading minus.
    const QString mask = QStringLiteral("#,0.00;-#,0.00");
    for (const QString& expected :
         {QStringLiteral("ANEXO VIII"), QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS"),
          QStringLiteral("ORÇAMENTÁRIA"), QStringLiteral("Total Geral"), QStringLiteral("Conta"),
          QStringLiteral("Pagadora"), QStringLiteral("Descontos"), QStringLiteral("Credor"),
          reports::formatDecimal(sum(rows, QStringLiteral("VAPAG")), mask),
          reports::formatDecimal(sum(rows, QStringLiteral("DESCO")), mask)})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Does nothing unless TCEPI_SCREENSHOTS is set.
    saveScreenshot(rows);
}

// 'descon 7' is stored with a discount of 3.21 but must show 0.00. 'DOC 8' on the same commitment
// keeps its 1.11.
void TestPaymentsMadeAnnex::discountDocumentsCarryNoDiscount_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("discount");
    QTest::newRow("discount document, lower case") << "descon 7"
                                                   << "10.00"
                                                   << "0.00";
    QTest::newRow("ordinary document") << "DOC 8"
                                       << "20.00"
                                       << "1.11";
}

void TestPaymentsMadeAnnex::discountDocumentsCarryNoDiscount() {
    QFETCH(QString, document);
    QFETCH(QString, paid);
    QFETCH(QString, discount);
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), march(), {});
    const int row = rowOf(rows, document);
    QVERIFY(row >= 0);
    // value_or(-1) turns a cell that is not a decimal into -1, which matches no expected amount,
    // so the comparison fails rather than reading an empty optional.
    QCOMPARE(
        reports::toDecimal(rows.value(row, QStringLiteral("VAPAG"))).value_or(db::Decimal::fromInteger(-1)),
        db::Decimal::fromString(paid));
    QCOMPARE(
        reports::toDecimal(rows.value(row, QStringLiteral("DESCO"))).value_or(db::Decimal::fromInteger(-1)),
        db::Decimal::fromString(discount));
    // Confirms the matched row is one of the payments added in initTestCase.
    QCOMPARE(rows.value(row, QStringLiteral("CONTA")).toString().trimmed(), QStringLiteral("MARCADOR"));
}

// Each row gives the two options, the SQL condition that selects the same fichas, the label the
// annex prints, and whether the budget payment 'DOC 8' and the extra-budget payment 'EXTRA 9'
// should appear.
void TestPaymentsMadeAnnex::kinds_data() {
    QTest::addColumn<bool>("budget");
    QTest::addColumn<bool>("extraBudget");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("budgetShown");
    QTest::addColumn<bool>("extraShown");
    QTest::newRow("ORÇAMENTÁRIA") << true << false << " AND DD.EXTRA = 'N'"
                                  << "ORÇAMENTÁRIA" << true << false;
    QTest::newRow("EXTRA-ORÇAMENTÁRIA") << false << true << " AND DD.EXTRA = 'S'"
                                        << "EXTRA ORÇAMENTÁRIA" << false << true;
    QTest::newRow("both") << true << true << ""
                          << "" << true << true;
    // With both boxes cleared the annex behaves as if both were ticked: no label, and both kinds
    // appear.
    QTest::newRow("neither, as both") << false << false << ""
                                      << "" << true << true;
}

void TestPaymentsMadeAnnex::kinds() {
    QFETCH(bool, budget);
    QFETCH(bool, extraBudget);
    QFETCH(QString, condition);
    QFETCH(QString, label);
    QFETCH(bool, budgetShown);
    QFETCH(bool, extraShown);
    // Aggregate order is budget first, then extra-budget.
    const annexes::PaymentsMadeOptions options{budget, extraBudget};
    QCOMPARE(annexes::paymentKindLabel(options), label);
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), march(), options);
    QCOMPARE(rowOf(rows, QStringLiteral("DOC 8")) >= 0, budgetShown);
    QCOMPARE(rowOf(rows, QStringLiteral("EXTRA 9")) >= 0, extraShown);
    QCOMPARE(sum(rows, QStringLiteral("VAPAG")),
             scalar(QStringLiteral("SELECT SUM(RP.VALOR) ") + MarchPayments + condition));
    // The annex prints one row per group of these seven columns. For example, 'descon 7' and 'DOC
    // 8' share a commitment but remain two rows because their CHEQN differs.
    QCOMPARE(db::Decimal::fromInteger(rows.rowCount()),
             scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DP.NEMPG ") + MarchPayments + condition +
                    QStringLiteral(" GROUP BY DP.NEMPG, DP.DATAE, RP.DTLAN, RP.CONTA, RP.CHEQN, DP.PROC, "
                                   "DF.NOME)")));
}

void TestPaymentsMadeAnnex::paymentWithoutLinkGroup_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("shown");
    // Without a chosen link group the commitment with NULL VINGRUPO still shows. Choosing '001'
    // excludes it.
    QTest::newRow("no link chosen") << QString() << true;
    QTest::newRow("link 001 chosen") << QStringLiteral("001") << false;
}

void TestPaymentsMadeAnnex::paymentWithoutLinkGroup() {
    QFETCH(QString, group);
    QFETCH(bool, shown);
    AnnexSelection selection = march();
    selection.linkGroup = group;
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), selection, {true, true});
    QCOMPARE(rowOf(rows, QStringLiteral("SEMVINC 10")) >= 0, shown);
    // With a group chosen, 'EXTRA 9', whose VINGRUPO is '001', must remain. The row count must
    // match a prefix filter on VINGRUPO.
    if (!group.isEmpty()) {
        QCOMPARE(rowOf(rows, QStringLiteral("EXTRA 9")) >= 0, true);
        QCOMPARE(db::Decimal::fromInteger(rows.rowCount()),
                 scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DP.NEMPG ") + MarchPayments +
                        QStringLiteral(" AND DP.VINGRUPO STARTING WITH '001' GROUP BY DP.NEMPG, DP.DATAE, "
                                       "RP.DTLAN, RP.CONTA, RP.CHEQN, DP.PROC, DF.NOME)")));
    }
}

void TestPaymentsMadeAnnex::entity() {
    AnnexSelection selection = march();
    // Entity code "01" is expected to select the fichas whose DD.EMPRESA is 1.
    selection.entityCode = QStringLiteral("01");
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), selection, {true, true});
    QVERIFY(rows.rowCount() > 0);
    QCOMPARE(sum(rows, QStringLiteral("VAPAG")),
             scalar(QStringLiteral("SELECT SUM(RP.VALOR) ") + MarchPayments +
                    QStringLiteral(" AND DD.EMPRESA = 1")));
}

void TestPaymentsMadeAnnex::totalsMatchTheSplitPayments() {
    const dataset::Table rows = annexes::paymentsMadeRows(m_session->yearDatabase(), march(), {true, true});
    // More than four rows: the four added payments each form their own group, plus at least one of
    // the demo's own.
    QVERIFY(rows.rowCount() > 4);
    // Amounts paid are summed over every split payment of the month, with no kind or group filter.
    QCOMPARE(sum(rows, QStringLiteral("VAPAG")),
             scalar(QStringLiteral("SELECT SUM(RP.VALOR) ") + MarchPayments));
    // Every discount counts but the discount document's own.
    QCOMPARE(sum(rows, QStringLiteral("DESCO")),
             scalar(QStringLiteral("SELECT COALESCE(SUM(RP.DESCO), 0) ") + MarchPayments +
                    QStringLiteral(" AND UPPER(RP.CHEQN) NOT LIKE 'DESCON%'")));
}

// Renders the annex's first and last pages to PNG files, for looking at by eye.
void TestPaymentsMadeAnnex::saveScreenshot(const dataset::Table& rows) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = march();
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    // A fixed left signature, so the rendered signature block is filled.
    page.signatures.left = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                            QStringLiteral("529.982.247-25")};
    const reports::ReportDocument document(
        annexes::paymentsMadeReport(rows, QStringLiteral("ORÇAMENTÁRIA"), page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-viii-first-page.png")));
    QVERIFY(reports::renderPage(document, document.pageCount() - 1, 80)
                .save(folder + QStringLiteral("/annex-viii-last-page.png")));
}

QTEST_MAIN(TestPaymentsMadeAnnex)
#include "test_payments_made_annex.moc"
