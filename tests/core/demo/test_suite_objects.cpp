/*
 * Checks that the selectable procedure CALCULA_APAGAR returns exactly what
 * AMOUNTS_TO_PAY_BY_LOOKUPS returns, on a freshly installed demo year database. initTestCase
 * installs that reference procedure from the script below. Both procedures are read through
 * rowsOf, which turns each row into one pipe-joined text, so a single list comparison covers
 * values, nulls and row order at once. One test compares the declared output columns. One runs
 * both procedures over the demo data for a range of dates. The last inserts hand-made commitments
 * inside a transaction, compares the two procedures, checks known amounts on chosen dates and
 * rolls back, so each date starts from the demo data alone.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ResultSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "demo/DemoInstallation.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

namespace {

// CALCULA_APAGAR as it was written first, one look-up per commitment and movement kind: the
// behaviour the faster text in db/suite must keep row for row.
const QString ReferenceProcedure = QStringLiteral(R"(
SET TERM ^ ;
CREATE OR ALTER PROCEDURE AMOUNTS_TO_PAY_BY_LOOKUPS (DATA DATE)
RETURNS (
  FICHA        INTEGER,
  PKEMP        INTEGER,
  NEMPG        VARCHAR(12),
  CATEC        VARCHAR(12),
  CODIF        INTEGER,
  VADEM        NUMERIC(15,2),
  APAGAR       NUMERIC(15,2),
  PROCESSADO   NUMERIC(15,2),
  NPROCESSADO  NUMERIC(15,2))
AS
DECLARE VARIABLE EMPENHADO NUMERIC(18,2);
DECLARE VARIABLE LIQUIDADO NUMERIC(18,2);
DECLARE VARIABLE PAGO NUMERIC(18,2);
BEGIN
  FOR SELECT P.FICHA, P.PKEMP, P.NEMPG, COALESCE(P.CATEC, P.CATEC_ANT, D.CATEC), P.CODIF,
             COALESCE(P.VADEM, 0)
               + COALESCE((SELECT SUM(A.VADEM)
                             FROM DESPES A
                            WHERE A.PKEMPA = P.PKEMP
                              AND A.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(L.VADEM)
                         FROM VIEWLIQ L
                        WHERE L.PKEMP = P.PKEMP
                          AND L.DATAE <= :DATA), 0),
             COALESCE((SELECT SUM(G.VAPAG)
                         FROM VIEWVAPAG G
                        WHERE G.PKEMP = P.PKEMP
                          AND G.DTPAG <= :DATA), 0)
        FROM DESPES P
        LEFT JOIN DESDIS D ON D.FICHA = P.FICHA
       WHERE P.PKEMPA IS NULL
         AND P.DATAE <= :DATA
       ORDER BY P.PKEMP
        INTO :FICHA, :PKEMP, :NEMPG, :CATEC, :CODIF,
             :EMPENHADO, :LIQUIDADO, :PAGO
  DO
  BEGIN
    IF (EMPENHADO - PAGO > 0) THEN
    BEGIN
      VADEM = EMPENHADO;
      APAGAR = EMPENHADO - PAGO;
      PROCESSADO = LIQUIDADO - PAGO;
      IF (PROCESSADO < 0) THEN
        PROCESSADO = 0;
      IF (PROCESSADO > APAGAR) THEN
        PROCESSADO = APAGAR;
      NPROCESSADO = APAGAR - PROCESSADO;
      SUSPEND;
    END
  END
END^
SET TERM ; ^
)");

// Keys far above the demo's, so that the added rows never meet its own.
constexpr int FullyPaid = 990001;
constexpr int Overpaid = 990002;
// Child movements use their parent's key plus 100 or 200, for example 990103 for CancelledInJuly,
// and the orphan movement uses 990998 and 990999; all of these stay above the demo's largest key,
// which initTestCase checks against FullyPaid.
constexpr int CancelledInJuly = 990003;
constexpr int LiquidatedAbovePaid = 990004;
constexpr int LiquidatedAboveCommitted = 990005;
constexpr int PaidAboveLiquidated = 990006;
constexpr int WithoutValue = 990007;
constexpr int CommittedInDecember = 990008;
constexpr int CarriedOver = 990009;
constexpr int ReversedPayment = 990010;
constexpr int CancelledTwice = 990011;
constexpr int OnlyFicha = 990012;

// Every row of a selectable procedure, each value as text, in the procedure's own order.
QStringList rowsOf(db::Connection& connection, const QString& procedure, const QDate& date) {
    // Values become text through db::variantToText and a null becomes "<null>", so a null never
    // compares equal to an empty text or a zero; each row follows the column order of SELECT *,
    // which for the reference is FICHA, PKEMP, NEMPG, CATEC, CODIF, VADEM, APAGAR, PROCESSADO,
    // NPROCESSADO.
    QStringList lines;
    db::ResultSet rows = connection.query(QStringLiteral("SELECT * FROM %1(?)").arg(procedure), {date});
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < rows.columnCount(); ++i)
            values.append(rows.isNull(i) ? QStringLiteral("<null>") : db::variantToText(rows.value(i)));
        lines.append(values.join(u'|'));
    }
    return lines;
}

// The row of one commitment, or an empty text when it is not there.
QString rowOf(const QStringList& rows, int pkemp) {
    // PKEMP is the second column, so it sits between two pipes; NEMPG is "T" plus the key, so
    // "|990004|" cannot match the "|T990004|" of the same row. Only the first matching row is
    // returned.
    const QString key = QStringLiteral("|%1|").arg(pkemp);
    for (const QString& row : rows) {
        if (row.contains(key))
            return row;
    }
    return {};
}

// With a null pkempa the row is a commitment of its own; with pkempa set it is a reinforcement
// (positive) or cancellation (negative) that the reference adds to that commitment when dated on
// or before the asked date. CODIF is always 1 and NEMPG is "T" plus the key; a null value counts
// as zero through COALESCE.
void addCommitment(db::Connection& connection, int pkemp, const QVariant& pkempa, const QDate& date,
                   const QVariant& value, int ficha, const QVariant& catec = {},
                   const QVariant& catecBefore = {}) {
    connection.execute(
        QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, PKEMPA, "
                       "CATEC, CATEC_ANT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {pkemp, QStringLiteral("T%1").arg(pkemp), ficha, 1, date, value, pkempa, catec, catecBefore});
}

// A DESSUB row of kind 'L'; the expected amounts below count it as liquidated, and the reference
// reads liquidated amounts through VIEWLIQ by PKEMP and DATAE.
void addLiquidation(db::Connection& connection, int pkemp, int numsub, const QDate& date,
                    const QString& value) {
    connection.execute(
        QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) VALUES (?, ?, 'L', ?, ?)"),
        {pkemp, numsub, date, value});
}

// A DESSUB row of kind 'P' tied to liquidation numliq; the reference reads paid amounts through
// VIEWVAPAG by PKEMP and DTPAG, so a negative value cancels an earlier payment in the sum.
void addPayment(db::Connection& connection, int pkemp, int numsub, int numliq, const QDate& date,
                const QString& value) {
    connection.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) "
                                      "VALUES (?, ?, 'P', ?, ?, ?)"),
                       {pkemp, numsub, date, value, numliq});
}

} // namespace

// The suite objects of db/suite that were rewritten for speed give what their first texts gave:
// the same columns, and for any date the same rows with the same values in the same order, on the
// demo's data and on rows made to reach the corners of their arithmetic.
class TestSuiteObjects : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void commitmentsOwedHaveTheSameColumns();
    void commitmentsOwedAreTheSame_data();
    void commitmentsOwedAreTheSame();
    void commitmentsOwedAreTheSameAtTheCorners_data();
    void commitmentsOwedAreTheSameAtTheCorners();

private:
    // Inserts through m_year without committing; the caller opens and rolls back the transaction
    // around it.
    void addCorners();

    QTemporaryDir m_root;
    // Opened in initTestCase on the demo's year database and shared by every test.
    std::unique_ptr<db::Connection> m_year;
    // A ficha whose DESDIS row has a category; every corner commitment uses it.
    int m_ficha = 0;
};

void TestSuiteObjects::initTestCase() {
    QVERIFY(m_root.isValid());
    demo::DemoOptions options;
    options.folder = QDir(m_root.path()).filePath(QStringLiteral("demo"));
    demo::DemoSummary summary;
    // A failed install throws DemoError, and QFAIL turns it into a failure that carries the
    // installer's message.
    try {
        summary = demo::DemoInstallation(options).create();
    } catch (const demo::DemoError& error) {
        QFAIL(qPrintable(error.message()));
    }
    db::ConnectionParams params;
    params.database = summary.yearDatabase;
    m_year = std::make_unique<db::Connection>(params);
    // Created in the same database, so both procedures see the same rows; SET TERM in the script
    // lets the semicolons inside the body stand.
    m_year->executeScript(ReferenceProcedure, QStringLiteral("reference procedure"));
    // A commitment with neither CATEC nor CATEC_ANT, such as OnlyFicha, gets its category from
    // this ficha through the third COALESCE argument; zero would mean no ficha has one, and the
    // check below stops the run.
    m_ficha = m_year->scalar(QStringLiteral("SELECT MIN(FICHA) FROM DESDIS WHERE CATEC IS NOT NULL")).toInt();
    QVERIFY(m_ficha > 0);
    // The corners below must not meet the demo's keys.
    QVERIFY(m_year->scalar(QStringLiteral("SELECT MAX(PKEMP) FROM DESPES")).toInt() < FullyPaid);
}

void TestSuiteObjects::cleanupTestCase() {
    // Closes only when initTestCase got as far as opening the connection.
    if (m_year)
        m_year->close();
}

void TestSuiteObjects::commitmentsOwedHaveTheSameColumns() {
    // Both statements take the date parameter, so outputColumns describes them as clients will
    // call them.
    db::Statement rewritten(*m_year, QStringLiteral("SELECT * FROM CALCULA_APAGAR(?)"));
    db::Statement reference(*m_year, QStringLiteral("SELECT * FROM AMOUNTS_TO_PAY_BY_LOOKUPS(?)"));
    const QVector<db::ColumnInfo> ours = rewritten.outputColumns();
    const QVector<db::ColumnInfo> theirs = reference.outputColumns();
    // Sizes are compared first, so the loop reads only indexes that both lists have; matching
    // name, kind, length, scale and nullability means readers by position or by name see one
    // shape.
    QCOMPARE(ours.size(), theirs.size());
    for (int i = 0; i < ours.size(); ++i) {
        QCOMPARE(ours[i].name, theirs[i].name);
        QCOMPARE(ours[i].kind, theirs[i].kind);
        QCOMPARE(ours[i].length, theirs[i].length);
        QCOMPARE(ours[i].scale, theirs[i].scale);
        QCOMPARE(ours[i].nullable, theirs[i].nullable);
    }
}

// Month ends and first days sit on the inclusive <= of every date filter; empty says whether the
// reference itself should return rows.
void TestSuiteObjects::commitmentsOwedAreTheSame_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("empty");
    QTest::newRow("before any commitment") << QDate(1990, 1, 1) << true;
    QTest::newRow("end of the previous year") << QDate(2018, 12, 31) << false;
    QTest::newRow("start of the year") << QDate(2019, 1, 1) << false;
    QTest::newRow("end of January") << QDate(2019, 1, 31) << false;
    QTest::newRow("mid-year") << QDate(2019, 6, 1) << false;
    QTest::newRow("end of June") << QDate(2019, 6, 30) << false;
    QTest::newRow("31 December") << QDate(2019, 12, 31) << false;
    QTest::newRow("next year") << QDate(2020, 3, 1) << false;
}

void TestSuiteObjects::commitmentsOwedAreTheSame() {
    QFETCH(QDate, date);
    QFETCH(bool, empty);
    const QStringList reference = rowsOf(*m_year, QStringLiteral("AMOUNTS_TO_PAY_BY_LOOKUPS"), date);
    // Checking the reference against empty keeps the next comparison from passing on two empty
    // lists when the demo does have commitments.
    QCOMPARE(reference.isEmpty(), empty);
    QCOMPARE(rowsOf(*m_year, QStringLiteral("CALCULA_APAGAR"), date), reference);
}

void TestSuiteObjects::addCorners() {
    db::Connection& c = *m_year;
    // This date is also the "day of the corners" row, so lines dated on it are checked on the very
    // day.
    const QDate jan(2019, 1, 10);
    // Liquidated and paid in full in March.
    addCommitment(c, FullyPaid, {}, jan, QStringLiteral("100.00"), m_ficha);
    addLiquidation(c, FullyPaid, 1, QDate(2019, 2, 1), QStringLiteral("100.00"));
    addPayment(c, FullyPaid, 2, 1, QDate(2019, 3, 1), QStringLiteral("100.00"));
    // Paid above its value: never owed once paid.
    addCommitment(c, Overpaid, {}, jan, QStringLiteral("100.00"), m_ficha);
    // 150 paid against 100 committed leaves EMPENHADO - PAGO at -50 from 1 February on, so no row;
    // on 10 January it owes 100, all of it processed.
    addLiquidation(c, Overpaid, 1, jan, QStringLiteral("100.00"));
    addPayment(c, Overpaid, 2, 1, QDate(2019, 2, 1), QStringLiteral("150.00"));
    // Reduced in July: the full value before, the rest after.
    addCommitment(c, CancelledInJuly, {}, QDate(2019, 3, 1), QStringLiteral("200.00"), m_ficha);
    // A child row pointing at its parent; its -50 counts only from 1 July, which the "day of the
    // cancellation" row checks inclusively.
    addCommitment(c, CancelledInJuly + 100, CancelledInJuly, QDate(2019, 7, 1), QStringLiteral("-50.00"),
                  m_ficha);
    addLiquidation(c, CancelledInJuly, 1, QDate(2019, 3, 2), QStringLiteral("80.00"));
    // Liquidated more than paid: some of it processed, the rest not.
    addCommitment(c, LiquidatedAbovePaid, {}, jan, QStringLiteral("300.00"), m_ficha);
    addLiquidation(c, LiquidatedAbovePaid, 1, jan, QStringLiteral("250.00"));
    addPayment(c, LiquidatedAbovePaid, 2, 1, QDate(2019, 4, 1), QStringLiteral("100.00"));
    // Liquidations above the commitment (a data error): processed capped at what is owed.
    addCommitment(c, LiquidatedAboveCommitted, {}, jan, QStringLiteral("300.00"), m_ficha);
    addLiquidation(c, LiquidatedAboveCommitted, 1, jan, QStringLiteral("250.00"));
    addLiquidation(c, LiquidatedAboveCommitted, 2, QDate(2019, 5, 1), QStringLiteral("200.00"));
    // Payments above the liquidations (a data error): nothing processed.
    addCommitment(c, PaidAboveLiquidated, {}, jan, QStringLiteral("300.00"), m_ficha);
    addLiquidation(c, PaidAboveLiquidated, 1, jan, QStringLiteral("50.00"));
    addPayment(c, PaidAboveLiquidated, 2, 1, QDate(2019, 2, 1), QStringLiteral("120.00"));
    // No value of its own, only a reinforcement.
    addCommitment(c, WithoutValue, {}, jan, {}, m_ficha);
    // The commitment's own value is null and counts as 0, so on 10 January it owes nothing and
    // gives no row; from 1 February the 40 of the reinforcement is all it has.
    addCommitment(c, WithoutValue + 100, WithoutValue, QDate(2019, 2, 1), QStringLiteral("40.00"), m_ficha);
    // Its liquidation and payment are dated before it: they count only once it exists.
    addCommitment(c, CommittedInDecember, {}, QDate(2019, 12, 1), QStringLiteral("70.00"), m_ficha);
    addLiquidation(c, CommittedInDecember, 1, QDate(2019, 6, 1), QStringLiteral("70.00"));
    addPayment(c, CommittedInDecember, 2, 1, QDate(2019, 6, 1), QStringLiteral("10.00"));
    // Carried over from 2017 with its category before the carry-over.
    addCommitment(c, CarriedOver, {}, QDate(2017, 5, 5), QStringLiteral("500.00"), m_ficha, {},
                  QStringLiteral("3.3.90.39"));
    addLiquidation(c, CarriedOver, 1, QDate(2017, 6, 1), QStringLiteral("500.00"));
    addPayment(c, CarriedOver, 2, 1, QDate(2019, 2, 1), QStringLiteral("200.00"));
    // A payment and its reversal.
    addCommitment(c, ReversedPayment, {}, jan, QStringLiteral("90.00"), m_ficha, QStringLiteral("3.3.90.30"));
    addLiquidation(c, ReversedPayment, 1, jan, QStringLiteral("90.00"));
    addPayment(c, ReversedPayment, 2, 1, QDate(2019, 2, 1), QStringLiteral("90.00"));
    // The -90 on 1 August cancels the February payment in the sum, so the commitment is owed again
    // by 31 December.
    addPayment(c, ReversedPayment, 3, 1, QDate(2019, 8, 1), QStringLiteral("-90.00"));
    // Cancelled in full in two steps, the liquidation cancelled too.
    addCommitment(c, CancelledTwice, {}, jan, QStringLiteral("60.00"), m_ficha);
    addCommitment(c, CancelledTwice + 100, CancelledTwice, QDate(2019, 4, 1), QStringLiteral("-20.00"),
                  m_ficha);
    addCommitment(c, CancelledTwice + 200, CancelledTwice, QDate(2019, 9, 1), QStringLiteral("-40.00"),
                  m_ficha);
    addLiquidation(c, CancelledTwice, 1, jan, QStringLiteral("60.00"));
    // The -60 liquidation falls on the same day as the -40 cancellation, 1 September.
    addLiquidation(c, CancelledTwice, 2, QDate(2019, 9, 1), QStringLiteral("-60.00"));
    // No category but its ficha's.
    addCommitment(c, OnlyFicha, {}, jan, QStringLiteral("10.00"), m_ficha);
    // Movements of a commitment that does not exist: never a row.
    addCommitment(c, 990999, 990998, jan, QStringLiteral("-5.00"), m_ficha);
    addLiquidation(c, 990998, 1, jan, QStringLiteral("5.00"));
    addPayment(c, 990998, 2, 1, jan, QStringLiteral("5.00"));
}

void TestSuiteObjects::commitmentsOwedAreTheSameAtTheCorners_data() {
    QTest::addColumn<QDate>("date");
    QTest::newRow("before any commitment") << QDate(1990, 1, 1);
    QTest::newRow("end of the previous year") << QDate(2018, 12, 31);
    QTest::newRow("start of the year") << QDate(2019, 1, 1);
    QTest::newRow("day of the corners") << QDate(2019, 1, 10);
    QTest::newRow("mid-year") << QDate(2019, 6, 1);
    QTest::newRow("end of June") << QDate(2019, 6, 30);
    QTest::newRow("day of the cancellation") << QDate(2019, 7, 1);
    QTest::newRow("31 December") << QDate(2019, 12, 31);
}

void TestSuiteObjects::commitmentsOwedAreTheSameAtTheCorners() {
    QFETCH(QDate, date);
    // Every corner row lives only in this transaction, which is rolled back at the end so the next
    // date inserts the same keys onto the demo's data alone.
    db::Transaction transaction(*m_year);
    addCorners();
    const QStringList reference = rowsOf(*m_year, QStringLiteral("AMOUNTS_TO_PAY_BY_LOOKUPS"), date);
    const QStringList rewritten = rowsOf(*m_year, QStringLiteral("CALCULA_APAGAR"), date);
    QCOMPARE(rewritten, reference);

    // The corners are really there, and where the arithmetic says.
    const auto owed = [&](int pkemp) { return rowOf(rewritten, pkemp).section(u'|', 5); };
    // On 1 June, LiquidatedAbovePaid owes 300 - 100 = 200, with 250 - 100 = 150 processed and 50
    // not. PaidAboveLiquidated owes 180, and 50 - 120 = -70 is raised to 0 processed.
    // LiquidatedAboveCommitted has 250 + 200 = 450 liquidated, cut to the 300 owed. CancelledTwice
    // stands at 60 - 20 = 40 against 60 liquidated.
    if (date == QDate(2019, 6, 1)) {
        // FullyPaid and Overpaid have paid at least their value by then, and ReversedPayment has
        // not yet been reversed, so EMPENHADO - PAGO is not above zero and none of them returns a
        // row.
        QCOMPARE(owed(FullyPaid), QString());
        QCOMPARE(owed(Overpaid), QString());
        QCOMPARE(owed(CancelledInJuly), QStringLiteral("200.00|200.00|80.00|120.00"));
        QCOMPARE(owed(LiquidatedAbovePaid), QStringLiteral("300.00|200.00|150.00|50.00"));
        QCOMPARE(owed(LiquidatedAboveCommitted), QStringLiteral("300.00|300.00|300.00|0.00"));
        QCOMPARE(owed(PaidAboveLiquidated), QStringLiteral("300.00|180.00|0.00|180.00"));
        QCOMPARE(owed(WithoutValue), QStringLiteral("40.00|40.00|0.00|40.00"));
        QCOMPARE(owed(CommittedInDecember), QString());
        // Dated 2017 but still counted: 500 committed, 200 paid in February, so 300 owed; 500 -
        // 200 = 300 liquidated and unpaid makes all of it processed.
        QCOMPARE(owed(CarriedOver), QStringLiteral("500.00|300.00|300.00|0.00"));
        QCOMPARE(owed(ReversedPayment), QString());
        QCOMPARE(owed(CancelledTwice), QStringLiteral("40.00|40.00|40.00|0.00"));
        // Only presence is checked for OnlyFicha, found through its NEMPG column.
        QVERIFY(rowOf(rewritten, OnlyFicha).contains(QStringLiteral("|T%1|").arg(OnlyFicha)));
        QCOMPARE(rowOf(rewritten, 990998), QString());
    }
    // By 31 December, CancelledInJuly is 200 - 50 = 150 with 80 processed. CommittedInDecember now
    // exists: 70 committed and 10 paid gives 60 owed, all processed. ReversedPayment's payments
    // sum to 0. CancelledTwice reaches 60 - 20 - 40 = 0 and drops out.
    if (date == QDate(2019, 12, 31)) {
        QCOMPARE(owed(CancelledInJuly), QStringLiteral("150.00|150.00|80.00|70.00"));
        QCOMPARE(owed(CommittedInDecember), QStringLiteral("70.00|60.00|60.00|0.00"));
        QCOMPARE(owed(ReversedPayment), QStringLiteral("90.00|90.00|90.00|0.00"));
        QCOMPARE(owed(CancelledTwice), QString());
    }
    // On 10 January FullyPaid's liquidation of 1 February does not count yet, so all 100 is owed
    // and none of it is processed.
    if (date == QDate(2019, 1, 10))
        QCOMPARE(owed(FullyPaid), QStringLiteral("100.00|100.00|0.00|100.00"));
    transaction.rollback();
}

QTEST_GUILESS_MAIN(TestSuiteObjects)
#include "test_suite_objects.moc"
