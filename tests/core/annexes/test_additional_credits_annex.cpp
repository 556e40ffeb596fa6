/*
 * Builds four decrees and ten budget changes on three fichas taken from the demo database, then
 * checks what annexes::additionalCredits derives from them: the per-decree rows split by source,
 * the total supplemented under the law in PARAMORC with its percentage, and the authorised amount.
 * The fixture is committed once in initTestCase and every test reads it. Tests that alter
 * allocations or the percentage do so inside a transaction they roll back, so the tests after them
 * see the fixture unchanged. The last test prints the annex through the catalogue and checks the
 * portal PDF's file name and text.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AdditionalCreditsAnnex.h"
#include "annexes/AnnexCatalogue.h"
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

// ANEXO IX on a small set of decrees put in place of the demo's: which budget changes count as
// supplemented under the budget law, the decrees' four sources and their sum, and the percentage
// taken on the allocation of every entity.
class TestAdditionalCreditsAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void decreeLines_data();
    void decreeLines();
    void supplemented_data();
    void supplemented();
    void percentageOfOneEntityIsOnEveryAllocation();
    void zeroAllocationPrintsZeroPercent();
    void authorisedAmountIsRoundedToCents();
    void printsCopiesTheAnnex();

private:
    static AnnexSelection selection(int month, const QString& entity = QStringLiteral("00"));
    db::Decimal scalar(const QString& sql);

    // Declared before m_demo so that it is destroyed after it; the demo session is built on this
    // object and must not outlive it.
    test::ScriptedInteraction m_ui;
    // Created in initTestCase, so every test in the class shares one demo database and one
    // session.
    std::unique_ptr<test::DemoSession> m_demo;
    // Points into m_demo and is set only once initTestCase has run; the class never owns it.
    shell::SuiteSession* m_session = nullptr;
};

void TestAdditionalCreditsAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // Two fichas of the city hall (1) and one of entity 2, with an allocation.
    QVector<int> fichas;
    // Entity 1, the city hall, gives its first two fichas with an allocation and entity 2 gives
    // its first one, in ficha order, so a and b belong to the city hall and c to entity 2. The row
    // count is spliced into the SQL with arg, while the entity is bound as a parameter.
    for (const auto& [entity, count] : {std::pair{1, 2}, std::pair{2, 1}}) {
        db::ResultSet rows = connection.query(
            QStringLiteral("SELECT FIRST %1 FICHA FROM DESDIS WHERE EMPRESA = ? AND DOTAC > 0 ORDER BY FICHA")
                .arg(count),
            {entity});
        while (rows.next())
            fichas << rows.value(0).toInt();
    }
    // QCOMPARE returns from initTestCase on failure, so with too few allocated fichas the
    // transaction below is never opened and nothing is deleted.
    QCOMPARE(fichas.size(), 3);
    // Kept as QVariant because they are only ever bound as query parameters.
    const QVariant a = fichas[0];
    const QVariant b = fichas[1];
    const QVariant c = fichas[2];
    // The three deletes and all the inserts commit together at the end; every later test reads
    // exactly these decrees, these changes and this one law row.
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("DELETE FROM DESALD"));
    connection.execute(QStringLiteral("DELETE FROM CADDECRETO"));
    connection.execute(QStringLiteral("DELETE FROM PARAMORC"));
    // Law 1318 is the law that law.law reports, and its decrees are the ones counted as
    // supplemented. PERCE 30 stays in force until authorisedAmountIsRoundedToCents changes it
    // inside its own rolled-back transaction.
    connection.execute(QStringLiteral("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('1318', ?, 30)"),
                       {QDate(2018, 12, 18)});
    // Every decree gets the same law date; only the number, the law and the launch date differ,
    // and the launch date decides which months include a decree.
    const auto decree = [&connection](int key, const QString& number, const QString& law, const QDate& date) {
        connection.execute(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLEI, DTLAN) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {key, number, law, QDate(2018, 12, 18), date});
    };
    // Keys run out of step with the numbers: 904 is 09/2019, the earliest, yet the expected lines
    // list it first, so the rows follow decree number and date, not key.
    decree(904, QStringLiteral("09/2019"), QStringLiteral("1318"), QDate(2019, 3, 2));
    decree(901, QStringLiteral("10/2019"), QStringLiteral("1318"), QDate(2019, 4, 10));
    decree(902, QStringLiteral("11/2019"), QStringLiteral("1402"), QDate(2019, 5, 10));
    decree(903, QStringLiteral("12/2019"), QStringLiteral("1318"), QDate(2019, 8, 20));
    // Amounts are parsed from text into decimals so the cents stay exact; the kind goes into IE
    // and each change is tied to its decree's key.
    const auto change = [&connection](const QVariant& ficha, const QDate& date, const char* value, int kind,
                                      int key) {
        connection.execute(
            QStringLiteral("INSERT INTO DESALD (FICHA, DTLAN, VALOR, IE, DECRETO) VALUES (?, ?, ?, ?, ?)"),
            {ficha, date, QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(value))), kind,
             key});
    };
    // March's only change, on entity 2's ficha c and of kind 1, so March's single line shows it
    // under ANULACAO.
    change(c, QDate(2019, 3, 2), "10.00", 1, 904);
    // Decree 901's April changes, traced into its June line: kinds 3 and 5 (300.25 + 50.00) give
    // SUPERAVIT 350.25, kind 2 gives EXCESSOARR 200.50, the positive kind 1 gives ANULACAO
    // 1000.00, kind 4 gives OPERACAO 75.10, and VALOR sums them to 1625.85.
    change(a, QDate(2019, 4, 10), "1000.00", 1, 901);
    change(b, QDate(2019, 4, 10), "-1000.00", 1, 901); // the reduction that pays for it
    change(a, QDate(2019, 4, 10), "200.50", 2, 901);
    change(c, QDate(2019, 4, 10), "300.25", 3, 901);
    change(a, QDate(2019, 4, 10), "50.00", 5, 901);
    change(a, QDate(2019, 4, 10), "75.10", 4, 901);
    change(a, QDate(2019, 4, 10), "999.99", 6, 901); // not an additional credit
    change(a, QDate(2019, 5, 10), "400.00", 2, 902); // under another law
    // Dated in August, so among the rows only December includes this decree.
    change(a, QDate(2019, 8, 20), "123.45", 1, 903);
    transaction.commit();
}

// Drops the messages and queued answers left by the previous test function, so each test sees only
// its own dialogs.
void TestAdditionalCreditsAnnex::init() {
    m_ui.clear();
}

// The entity code "00" is the consolidated choice covering every entity.
AnnexSelection TestAdditionalCreditsAnnex::selection(int month, const QString& entity) {
    return test::demoSelection(month, entity);
}

// Used to build expected values from the demo's own data instead of fixed numbers.
db::Decimal TestAdditionalCreditsAnnex::scalar(const QString& sql) {
    return test::queryAmount(m_session->yearDatabase(), sql);
}

void TestAdditionalCreditsAnnex::decreeLines_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("entity");
    // Each line: decree | SUPERAVIT | EXCESSOARR | ANULACAO | OPERACAO | VALOR ("" for none).
    QTest::addColumn<QStringList>("lines");
    // February comes before every decree, so the table is empty rather than holding lines of
    // zeros.
    QTest::newRow("February: none") << 2 << QStringLiteral("00") << QStringList{};
    QTest::newRow("March") << 3 << QStringLiteral("00") << QStringList{"09/2019|||10.00||10.00"};
    QTest::newRow("June, every entity")
        << 6 << QStringLiteral("00")
        << QStringList{"09/2019|||10.00||10.00", "10/2019|350.25|200.50|1000.00|75.10|1625.85",
                       "11/2019||400.00|||400.00"};
    // With the city hall alone, 09/2019 is still listed with VALOR 0.00 although its only change
    // is on entity 2's ficha. 10/2019 keeps only ficha a's kind 5 (50.00) under SUPERAVIT, and
    // 50.00 + 200.50 + 1000.00 + 75.10 = 1325.60.
    QTest::newRow("June, city hall") << 6 << QStringLiteral("01")
                                     << QStringList{"09/2019|||||0.00",
                                                    "10/2019|50.00|200.50|1000.00|75.10|1325.60",
                                                    "11/2019||400.00|||400.00"};
    // December adds 12/2019. 11/2019 is listed from May on even though it falls under law 1402.
    QTest::newRow("December") << 12 << QStringLiteral("00")
                              << QStringList{"09/2019|||10.00||10.00",
                                             "10/2019|350.25|200.50|1000.00|75.10|1625.85",
                                             "11/2019||400.00|||400.00", "12/2019|||123.45||123.45"};
}

void TestAdditionalCreditsAnnex::decreeLines() {
    QFETCH(int, month);
    QFETCH(QString, entity);
    QFETCH(QStringList, lines);
    // Only .decrees, the per-decree table, is read here.
    const dataset::Table rows =
        annexes::additionalCredits(m_session->yearDatabase(), selection(month, entity)).decrees;
    QStringList got;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList line{rows.text(row, QStringLiteral("DECRETO"))};
        for (const char* field : {"SUPERAVIT", "EXCESSOARR", "ANULACAO", "OPERACAO", "VALOR"}) {
            // Each source column is converted to a decimal; a column with no value prints as an
            // empty field, which lets the expected lines tell an empty source from 0.00.
            const std::optional<db::Decimal> value =
                reports::toDecimal(rows.value(row, QString::fromLatin1(field)));
            line << (value ? value->toString(2) : QString());
        }
        got << line.join(QLatin1Char('|'));
    }
    QCOMPARE(got, lines);
}

void TestAdditionalCreditsAnnex::supplemented_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("amount"); // "" for nothing supplemented
    QTest::newRow("February: nothing") << 2 << QStringLiteral("00") << QString();
    QTest::newRow("March") << 3 << QStringLiteral("00") << QStringLiteral("10.00");
    // Kind 6, the reduction and the decree under another law do not count.
    QTest::newRow("June") << 6 << QStringLiteral("00") << QStringLiteral("1635.85");
    // 1000.00 + 200.50 + 50.00 + 75.10 = 1325.60, the same as the city hall's 10/2019 line; ficha
    // b's -1000.00 is left out.
    QTest::newRow("June, city hall") << 6 << QStringLiteral("01") << QStringLiteral("1325.60");
    // Entity 2 owns only ficha c: March's 10.00 plus its kind 3 change of 300.25 gives 310.25.
    QTest::newRow("June, entity 2") << 6 << QStringLiteral("02") << QStringLiteral("310.25");
    // Entity 3 has no changed ficha, so supplemented stays empty instead of zero.
    QTest::newRow("June, entity 3") << 6 << QStringLiteral("03") << QString();
    // June is 10.00 + 1625.85 = 1635.85, and December adds 12/2019's 123.45 for 1759.30.
    QTest::newRow("December") << 12 << QStringLiteral("00") << QStringLiteral("1759.30");
}

void TestAdditionalCreditsAnnex::supplemented() {
    QFETCH(int, month);
    QFETCH(QString, entity);
    QFETCH(QString, amount);
    // .authorisation holds the law, its date, the revenue, the authorised and supplemented amounts
    // and the percentage; supplemented is empty when no change counts.
    const annexes::BudgetAuthorisation law =
        annexes::additionalCredits(m_session->yearDatabase(), selection(month, entity)).authorisation;
    QCOMPARE(law.supplemented ? law.supplemented->toString(2) : QString(), amount);
    // With nothing supplemented there is no percentage either, yet the text still prints both as
    // 0,00 with the decimal comma.
    if (amount.isEmpty()) {
        QVERIFY(!law.supplementedPercentage);
        QCOMPARE(annexes::supplementedText(law),
                 QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,00% )"));
    } else {
        // Only the start is compared, because the percentage depends on the demo's allocations,
        // which this test leaves as they are.
        QVERIFY(annexes::supplementedText(law).startsWith(
            QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ") +
            reports::formatDecimal(*law.supplemented, QStringLiteral("##,##0.00")) + QStringLiteral("  ( ")));
    }
}

void TestAdditionalCreditsAnnex::percentageOfOneEntityIsOnEveryAllocation() {
    // The allocation cut down to the changed fichas: 2.000,00 for the city hall's, 2.000,00 for
    // entity 2's. The city hall's 1.325,60 is 33,14 % of the 4.000,00 of every entity (66,28 %
    // of its own).
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // Fichas a and b, the city hall's changed fichas, get 1000 each and entity 2's ficha c gets
    // 2000, while every other ficha drops to 0; that gives the 4000.00 checked next.
    connection.execute(
        QStringLiteral("UPDATE DESDIS SET DOTAC = CASE WHEN FICHA IN (SELECT FICHA FROM DESALD) "
                       "THEN CASE WHEN EMPRESA = 2 THEN 2000 ELSE 1000 END ELSE 0 END"));
    // Confirms the denominator before the percentage is computed.
    QCOMPARE(scalar(QStringLiteral("SELECT SUM(DOTAC) FROM DESDIS")), db::Decimal::fromString(u"4000.00"));
    const annexes::BudgetAuthorisation law =
        annexes::additionalCredits(connection, selection(6, QStringLiteral("01"))).authorisation;
    QVERIFY(law.supplementedPercentage);
    // 1325.60 / 4000.00 = 0.3314, shown as 33.14: the numerator is one entity's, the denominator
    // every entity's.
    QCOMPARE(law.supplementedPercentage->toString(2), QStringLiteral("33.14"));
    QCOMPARE(annexes::supplementedText(law),
             QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.325,60  ( 33,14% )"));
    // Puts the demo's allocations back for the tests that follow.
    transaction.rollback();
}

void TestAdditionalCreditsAnnex::zeroAllocationPrintsZeroPercent() {
    // No allocation anywhere, the fichas still budgeted ones: what was supplemented prints, its
    // percentage is 0,00.
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // Zero allocations and every ficha set to CREDITO 'OR', so the supplemented 1635.85 is
    // unchanged while the percentage has nothing to divide by.
    connection.execute(QStringLiteral("UPDATE DESDIS SET DOTAC = 0, CREDITO = 'OR'"));
    const annexes::BudgetAuthorisation law =
        annexes::additionalCredits(connection, selection(6)).authorisation;
    // A zero allocation yields an empty percentage, not a zero one, and the text prints that as
    // 0,00%.
    QVERIFY(!law.supplementedPercentage);
    QCOMPARE(annexes::supplementedText(law),
             QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.635,85  ( 0,00% )"));
    transaction.rollback();
}

void TestAdditionalCreditsAnnex::authorisedAmountIsRoundedToCents() {
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // Two decimals in the percentage make the product need rounding.
    connection.execute(QStringLiteral("UPDATE PARAMORC SET PERCE = 12.35"));
    const annexes::BudgetAuthorisation law =
        annexes::additionalCredits(connection, selection(6, QStringLiteral("01"))).authorisation;
    // The revenue is the sum of TOTOR for entity 1 only, the same entity the selection names.
    const db::Decimal revenue = scalar(QStringLiteral("SELECT SUM(TOTOR) FROM RECDIS WHERE EMPRESA = 1"));
    QCOMPARE(law.budgetedRevenue, revenue);
    QCOMPARE(law.law, QStringLiteral("1318"));
    QCOMPARE(law.lawDate, QDate(2018, 12, 18));
    // 12,35 % of the revenue, half a cent and more up.
    const db::Decimal exact = db::Decimal::fromString(u"12.35") * revenue;
    // Adding two to the scale of the exact product divides 12.35 × revenue by 100 with no digits
    // lost; rounded(2) then gives cents, so the comparison can be exact.
    const db::Decimal expected = db::Decimal(exact.units(), exact.scale() + 2).rounded(2);
    QCOMPARE(law.authorised, expected);
    // The percentage prints with a comma and three spaces before the authorised amount in
    // parentheses.
    QCOMPARE(annexes::authorisedText(law), QStringLiteral("12,35%   ( ") +
                                               reports::formatDecimal(expected, QStringLiteral("##,##0.00")) +
                                               QStringLiteral(" )"));
    transaction.rollback();
}

void TestAdditionalCreditsAnnex::printsCopiesTheAnnex() {
    // The lookup result is dereferenced directly, so ANEXO IX must be in the catalogue.
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO IX"));
    // June, consolidated, with the publishing right turned off.
    annexes::AnnexContext context{*m_session, selection(6), shell::PublishingRight{false, {}}};
    // Queued before printAnnex so the scripted interaction already holds the answer when the print
    // asks.
    m_ui.answer(shell::Answer::No); // print without signatures
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // The portal copy of ANEXO IX is numbered 10 and carries June as 06.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX10_06.PDF"));
    const QString text = test::pdfText(result.portalPdfPath);
    // 2.035,85 is June's three decrees together, 10.00 + 1625.85 + 400.00. This total includes
    // 11/2019, which the supplemented figure leaves out.
    for (const QString& expected :
         {QStringLiteral("ANEXO IX"), QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"),
          QStringLiteral("LEI ORÇAMENTÁRIA Nº 1318 DE 18/12/2018"), QStringLiteral("RECEITA PREVISTA:"),
          QStringLiteral("SUPLEMENTAÇÃO:"), QStringLiteral("AUTORIZAÇÃO"),
          QStringLiteral("CRÉDITOS ADICIONAIS"), QStringLiteral("FONTE DE RECURSO - R$"),
          QStringLiteral("ARRECADAÇÃO"), QStringLiteral("TOTAIS"), QStringLiteral("2.035,85"),
          QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.635,85 (")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

    // The page image is written only when this variable names a folder; otherwise the test ends
    // after the text checks.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = selection(6);
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    // Builds the report straight from the annex data, not through printAnnex, and renders its
    // first page, index 0.
    const reports::ReportDocument document(annexes::additionalCreditsReport(
        annexes::additionalCredits(m_session->yearDatabase(), selection(6)), page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-ix-first-page.png")));
}

QTEST_MAIN(TestAdditionalCreditsAnnex)
#include "test_additional_credits_annex.moc"
