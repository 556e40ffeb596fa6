/*
 * Checks the bank reconciliation rows and the cash book built from the demo year's database
 * against sums the test works out with its own SQL on the same tables. initTestCase opens one demo
 * session for every test function. It picks the lowest CONTA whose BANCO is not '000' and commits
 * a pending deposit and a March discount for that account. reconciliationFilters later clears the
 * same account's VINGRUPO and commits that too. QtTest runs the slots in the order they are
 * declared, so later tests see that database state. The helpers build a 2019 selection, fetch one
 * amount by SQL, and read a report cell as a decimal.
 */
#include "AmountQueries.h"
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/BankReconciliationAnnex.h"
#include "annexes/CashAccountAnnex.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QSet>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO I and ANEXO VI on the demo: the reconciliation beside the day before's balances, and the
// cash book, each checked against sums the test makes from the demo's own tables.
class TestTreasuryAnnexes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void reconciliationOpensWithTheDayBefore_data();
    void reconciliationOpensWithTheDayBefore();
    void reconciliationFilters_data();
    void reconciliationFilters();
    void cashBookBalances_data();
    void cashBookBalances();
    void cashBookWithoutMovementsHasOneLine();
    void cashOnlyAndDiscounts();

private:
    // Builds a selection for the given month of 2019, leaving every other field at its default;
    // periodStart() and periodEnd() are taken from it.
    AnnexSelection month(int number) const;
    // Runs the SQL on the year database through test::queryAmount with the parameters bound, and
    // returns the single amount it yields.
    db::Decimal scalar(const QString& sql, const QVariantList& parameters = {});
    // Reads a cell through reports::toDecimal; a cell that does not convert becomes a default
    // Decimal, the value the tests compare against for "nothing".
    static db::Decimal decimal(const dataset::Table& rows, int row, const char* field);

    // Scripted interaction handed to the demo session; it answers anything the session would ask
    // the user.
    test::ScriptedInteraction m_ui;
    // Owned here and created in initTestCase, so every slot shares the one demo database.
    std::unique_ptr<test::DemoSession> m_demo;
    // Non-owning pointer into m_demo, valid from initTestCase on.
    shell::SuiteSession* m_session = nullptr;
    QString m_pendingAccount; // the bank account given a pending deposit from February
};

void TestTreasuryAnnexes::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // The chosen account carries the pending deposit, the test discount and the NULL link group,
    // so several tests depend on this choice.
    m_pendingAccount =
        connection
            .scalar(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON WHERE BANCO <> '000' ORDER BY CONTA"))
            .toString();
    // Both inserts share one transaction; nothing is visible to the annex queries until the commit
    // at the end.
    db::Transaction transaction(connection);
    // A deposit of 20 February the bank credits only in April: pending on both reconciliations.
    connection.execute(
        QStringLiteral("INSERT INTO CONCILIA_PENDENTE (ID, CONTA, GRUPO, DTLAN, CHEQN, NOME, CREDI, "
                       "DTBAIXA) VALUES ((SELECT COALESCE(MAX(ID), 0) + 1 FROM CONCILIA_PENDENTE), "
                       "?, 1, DATE '2019-02-20', '7001', 'DEPÓSITO EM TRÂNSITO', 321.09, "
                       "DATE '2019-04-02')"),
        {m_pendingAccount});
    // A discount kept in the cash book in March.
    connection.execute(
        QStringLiteral("INSERT INTO ORDCAI (ORDCAI, CONTA, DTLAN, CHEQN, NOME, DEBIT, CREDI) VALUES "
                       "(0, ?, DATE '2019-03-15', 'DESCON', 'DESCONTO DE TESTE', 12.34, 0)"),
        {m_pendingAccount});
    // Committed once here; the rows stay for every later test function.
    transaction.commit();
}

AnnexSelection TestTreasuryAnnexes::month(int number) const {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = number;
    return selection;
}

db::Decimal TestTreasuryAnnexes::scalar(const QString& sql, const QVariantList& parameters) {
    return test::queryAmount(m_session->yearDatabase(), sql, parameters);
}

// value_or turns an empty or non-numeric cell into a default Decimal instead of failing the
// conversion.
db::Decimal TestTreasuryAnnexes::decimal(const dataset::Table& rows, int row, const char* field) {
    return reports::toDecimal(rows.value(row, QString::fromLatin1(field))).value_or(db::Decimal());
}

void TestTreasuryAnnexes::reconciliationOpensWithTheDayBefore_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("dayBefore");
    QTest::newRow("January: the balances of 1 January") << 1 << QDate(2019, 1, 1);
    QTest::newRow("March: the balances of 28 February") << 3 << QDate(2019, 2, 28);
}

void TestTreasuryAnnexes::reconciliationOpensWithTheDayBefore() {
    QFETCH(int, month);
    QFETCH(QDate, dayBefore);
    // this-> is needed because the fetched int named month hides the member function month().
    const AnnexSelection selection = this->month(month);
    // Default options choose no single account, so every account's groups are listed.
    const dataset::Table rows = annexes::bankReconciliationRows(m_session->yearDatabase(), selection,
                                                                annexes::BankReconciliationOptions{});
    // Guards against an empty or nearly empty table before the per-row checks, which would
    // otherwise pass trivially.
    QVERIFY(rows.rowCount() > 10);
    QSet<QString> accounts;
    bool pendingSeen = false;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString account = rows.text(row, QStringLiteral("CONTA"));
        const int group = rows.value(row, QStringLiteral("GRUPO")).toInt();
        accounts.insert(account);
        // Each group-1 row is checked against CONCILIACAO run for the day before, for the same
        // account.
        if (group == 1) {
            // The bank's balance line opens with the same line of the day before.
            QCOMPARE(decimal(rows, row, "SALDOINICIAL"),
                     scalar(QStringLiteral("SELECT SALDO FROM CONCILIACAO(?) WHERE CONTA = ? AND GRUPO = 1"),
                            {dayBefore, account}));
            // On the bank line VALOR and SALDO must carry the same amount.
            QCOMPARE(decimal(rows, row, "VALOR"), decimal(rows, row, "SALDO"));
            QCOMPARE(rows.text(row, QStringLiteral("GRUPONOME")), QStringLiteral("Banco"));
        }
        // Group 6 is compared with the running sum of CREDI - DEBIT in ORDCAI up to periodEnd()
        // for the same account.
        if (group == 6) {
            // The ledger's balance: every movement to the month's end, the year's opening once.
            QCOMPARE(
                decimal(rows, row, "SALDO"),
                scalar(QStringLiteral("SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE CONTA = ? "
                                      "AND DTLAN <= ?"),
                       {account, selection.periodEnd()}));
            QCOMPARE(rows.text(row, QStringLiteral("GRUPONOME")), QStringLiteral("Contabilidade"));
        }
        // The deposit inserted in initTestCase is picked out by its cheque number 7001 among the
        // group-2 rows.
        if (group == 2 && rows.text(row, QStringLiteral("CHEQUE")) == QLatin1String("7001")) {
            pendingSeen = true;
            // VALOR is the CREDI amount inserted, 321.09.
            QCOMPARE(decimal(rows, row, "VALOR"), db::Decimal::fromString(QStringLiteral("321.09")));
            // Pending on the day before too in March; not yet made in January.
            QCOMPARE(decimal(rows, row, "SALDOINICIAL"),
                     month == 3 ? db::Decimal::fromString(QStringLiteral("321.09")) : db::Decimal());
        }
    }
    // Made 20 February and cleared 2 April, the deposit is still open at the end of March but does
    // not exist yet by the end of January. So it is listed only for month 3.
    QCOMPARE(pendingSeen, month == 3);
    // Every DESCON account must appear on at least one row: the count of distinct CONTA values
    // equals the table's row count.
    QCOMPARE(db::Decimal::fromInteger(accounts.size()),
             scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON")));
}

// Each row gives the entity code, account and link group to filter by. It also gives a DESCON
// condition whose accounts must match the listed ones exactly; '@' in account or condition is
// replaced by m_pendingAccount at run time.
void TestTreasuryAnnexes::reconciliationFilters_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("linkGroup");
    QTest::addColumn<QString>("expected"); // the accounts' condition in DESCON
    QTest::newRow("every account, those without a link too") << "00"
                                                             << ""
                                                             << ""
                                                             << "1 = 1";
    QTest::newRow("one account") << "00"
                                 << "@"
                                 << ""
                                 << "CONTA = '@'";
    QTest::newRow("one entity, compared as a number") << "02"
                                                      << ""
                                                      << ""
                                                      << "EMPRESA = 2";
    QTest::newRow("a link group") << "00"
                                  << ""
                                  << "130"
                                  << "VINGRUPO STARTING WITH '130'";
}

// Lists March's reconciliation under each filter and compares the set of accounts with those the
// expected condition selects from DESCON.
void TestTreasuryAnnexes::reconciliationFilters() {
    QFETCH(QString, entity);
    QFETCH(QString, account);
    QFETCH(QString, linkGroup);
    QFETCH(QString, expected);
    db::Connection& connection = m_session->yearDatabase();
    {
        // One account without a link group: listed when no link is chosen.
        db::Transaction transaction(connection);
        // Runs for every data row; it sets the same NULL each time, and the commit keeps it for
        // the cash book tests that follow.
        connection.execute(QStringLiteral("UPDATE DESCON SET VINGRUPO = NULL WHERE CONTA = ?"),
                           {m_pendingAccount});
        transaction.commit();
    }
    AnnexSelection selection = month(3);
    selection.entityCode = entity;
    selection.linkGroup = linkGroup;
    if (account == QLatin1String("@"))
        account = m_pendingAccount;
    // Replaces the '@' in the condition so the query names the same account passed in the options.
    expected.replace(QLatin1Char('@'), m_pendingAccount);
    // The account goes in BankReconciliationOptions, while the entity and link group travel in the
    // selection.
    const dataset::Table rows =
        annexes::bankReconciliationRows(connection, selection, annexes::BankReconciliationOptions{account});
    QSet<QString> listed;
    for (int row = 0; row < rows.rowCount(); ++row)
        listed.insert(rows.text(row, QStringLiteral("CONTA")));
    QSet<QString> wanted;
    // The condition from the data table is appended to the SQL as text; only conditions written in
    // reconciliationFilters_data reach it.
    db::ResultSet accounts = connection.query(QStringLiteral("SELECT CONTA FROM DESCON WHERE ") + expected);
    while (accounts.next())
        wanted.insert(accounts.text(0));
    // Without this, an empty report and a condition matching nothing would compare equal and pass.
    QVERIFY(!wanted.isEmpty());
    QCOMPARE(listed, wanted);
}

void TestTreasuryAnnexes::cashBookBalances_data() {
    QTest::addColumn<int>("month");
    QTest::newRow("January: the year's opening before the 2nd") << 1;
    QTest::newRow("March") << 3;
}

// Checks the opening, the closing and every running balance of the cash book over all accounts for
// the month.
void TestTreasuryAnnexes::cashBookBalances() {
    QFETCH(int, month);
    const AnnexSelection selection = this->month(month);
    // Default options: neither limited to cash accounts nor hiding discounts.
    const annexes::CashBook book =
        annexes::cashBook(m_session->yearDatabase(), selection, annexes::CashAccountOptions{});
    // The opening is every ORDCAI movement dated before the month's first day, summed over all
    // accounts.
    const db::Decimal opening =
        scalar(QStringLiteral("SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN < ?"),
               {selection.periodStart()});
    QCOMPARE(book.opening, opening);
    // For January the opening must be at least the accounts' summed SALDOINICIAL in DESCON.
    if (month == 1)
        QVERIFY(book.opening >= scalar(QStringLiteral("SELECT SUM(SALDOINICIAL) FROM DESCON")));
    // The closing is the opening plus the month's own CREDI - DEBIT, from periodStart() to
    // periodEnd() inclusive.
    QCOMPARE(book.closing,
             opening +
                 scalar(QStringLiteral("SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN >= ? "
                                       "AND DTLAN <= ?"),
                        {selection.periodStart(), selection.periodEnd()}));
    // Numbered from 1, each balance the one before less what went out and plus what came in.
    db::Decimal balance = opening;
    for (int row = 0; row < book.rows.rowCount(); ++row) {
        QCOMPARE(book.rows.value(row, QStringLiteral("REG")).toInt(), row + 1);
        // The book's DEBITO adds and its CREDITO subtracts. For example, a running balance of 100
        // with CREDITO 30 and DEBITO 5 becomes 75.
        balance = balance - decimal(book.rows, row, "CREDITO") + decimal(book.rows, row, "DEBITO");
        QCOMPARE(decimal(book.rows, row, "SALDO"), balance);
    }
    // With no rows the balance stays at the opening, so the closing must then equal the opening.
    QCOMPARE(balance, book.closing);
}

void TestTreasuryAnnexes::cashBookWithoutMovementsHasOneLine() {
    // A link no account has: nothing moves, the book shows its one line.
    AnnexSelection selection = month(3);
    // Link group "999" is set so the selection matches no movement at all.
    selection.linkGroup = QStringLiteral("999");
    const annexes::CashBook book =
        annexes::cashBook(m_session->yearDatabase(), selection, annexes::CashAccountOptions{});
    QCOMPARE(book.opening, db::Decimal());
    // An empty book still yields exactly one line, with blank-like values rather than no rows.
    QCOMPARE(book.rows.rowCount(), 1);
    QCOMPARE(book.rows.text(0, QStringLiteral("CHEQN")), QStringLiteral("-"));
    QCOMPARE(book.rows.text(0, QStringLiteral("HISTORICO")), QStringLiteral("-"));
    QCOMPARE(book.rows.text(0, QStringLiteral("BCO")), QStringLiteral("000"));
    // The placeholder line is dated the last day of the selected month, here 31 March.
    QCOMPARE(book.rows.value(0, QStringLiteral("DTLAN")).toDate(), QDate(2019, 3, 31));
    // The account shown is the first DESCON row with BANCO '000' that this query returns.
    QCOMPARE(book.rows.text(0, QStringLiteral("CONTA")),
             m_session->yearDatabase()
                 .scalar(QStringLiteral("select first 1 conta from descon where banco = '000'"))
                 .toString());
    // The placeholder's balance, like the opening and closing, is a default Decimal.
    QCOMPARE(decimal(book.rows, 0, "SALDO"), db::Decimal());
    QCOMPARE(book.closing, db::Decimal());
}

// Checks the cash-only option against the cash accounts in DESCON. It also checks that hiding
// discounts removes exactly the month's CHEQN 'DESCON' movements from the book's change.
void TestTreasuryAnnexes::cashOnlyAndDiscounts() {
    db::Connection& connection = m_session->yearDatabase();
    const AnnexSelection selection = month(3);
    // The first option limits the book to cash accounts and the second hides discounts, as the
    // checks below require.
    const annexes::CashBook cash = annexes::cashBook(connection, selection, {true, false});
    // Cash accounts are those whose BALCO begins with '3111' or whose BANCO is '000'; the same
    // condition is reused in both checks.
    const QString cashAccounts =
        QStringLiteral("(SELECT CONTA FROM DESCON WHERE BALCO LIKE '3111%' OR BANCO = '000')");
    // The cash-only opening sums only the movements of those accounts before the month.
    QCOMPARE(cash.opening,
             scalar(QStringLiteral("SELECT COALESCE(SUM(CREDI - DEBIT), 0) FROM ORDCAI WHERE DTLAN < ? "
                                   "AND CONTA IN ") +
                        cashAccounts,
                    {selection.periodStart()}));
    QSet<QString> listed;
    for (int row = 0; row < cash.rows.rowCount(); ++row)
        listed.insert(cash.rows.text(row, QStringLiteral("CONTA")));
    QVERIFY(!listed.isEmpty());
    // Each account listed must be one DESCON row meeting the cash condition, so a non-cash account
    // makes the count 0.
    for (const QString& account : listed)
        QCOMPARE(
            scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE CONTA = ? AND (BALCO LIKE '3111%' OR "
                                  "BANCO = '000')"),
                   {account}),
            db::Decimal::fromInteger(1));
    // The discount of the 15th is a line of the book unless discounts are hidden.
    auto hasDiscount = [](const annexes::CashBook& book) {
        for (int row = 0; row < book.rows.rowCount(); ++row) {
            if (book.rows.text(row, QStringLiteral("HISTORICO")) == QLatin1String("DESCONTO DE TESTE"))
                return true;
        }
        return false;
    };
    const annexes::CashBook all = annexes::cashBook(connection, selection, {false, false});
    const annexes::CashBook hidden = annexes::cashBook(connection, selection, {false, true});
    QVERIFY(hasDiscount(all));
    QVERIFY(!hasDiscount(hidden));
    // SUM without COALESCE relies on at least one such row, which initTestCase's insert of 15
    // March provides.
    const db::Decimal discounts =
        scalar(QStringLiteral(
                   "SELECT SUM(CREDI - DEBIT) FROM ORDCAI WHERE CHEQN = 'DESCON' AND DTLAN >= ? AND DTLAN "
                   "<= ?"),
               {selection.periodStart(), selection.periodEnd()});
    // The test discount has DEBIT 12.34 and so adds -12.34 to the discounts. If it were the only
    // one, the hidden book's change would be 12.34 higher than the full book's.
    QCOMPARE(hidden.closing - hidden.opening, all.closing - all.opening - discounts);
}

// Runs the tests with a GUI-less application object.
QTEST_GUILESS_MAIN(TestTreasuryAnnexes)
#include "test_treasury_annexes.moc"
