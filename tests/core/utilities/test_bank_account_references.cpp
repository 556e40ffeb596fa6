/*
 * Checks the utilities behind bank-account reference dates: the court's text for an account,
 * setting one date on every row, and listing, saving and exporting accounts on the demo's year
 * database. The two slots declared first need no database; the rest share the demo session that
 * initTestCase builds once. They run in declaration order on that same database, so the reference
 * referenceDecidesTheExportMonth saves stays stored for any slot added after it. registriesFileOf
 * runs a full export for one month and returns its auxiliary-registries file, so an account's
 * number can be looked for in each month's file.
 */
#include "DemoSession.h"
#include "FileContents.h"
#include "ScriptedInteraction.h"
#include "court/Formatting.h"
#include "db/DbError.h"
#include "export/ExportRun.h"
#include "shell/SuiteSession.h"
#include "utilities/BankAccountReferences.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using utilities::BankAccountReference;

// The bank accounts' reference dates on the demo's database: the list and its filters, "Alterar
// Todas", the save, the court's numbering of an account, and the month the export sends it in.
class TestBankAccountReferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void courtNumbering_data();
    void courtNumbering();
    void everyReferenceNeedsADate();

    void initTestCase();
    void listAndFilters();
    void refusedSaveStoresNothing();
    void referenceDecidesTheExportMonth();

private:
    QString registriesFileOf(int month);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// Each row gives an account and agency as typed and the text expected back. For "12345-6" and
// "1234-5", the agency's part before the dash is padded to five digits as 01234. The account
// splits at the dash into CONTA_XML 12345 and DIGITO 6. The lines are joined by carriage returns,
// with an empty line after CONTA.
void TestBankAccountReferences::courtNumbering_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("agency");
    QTest::addColumn<QString>("text");
    QTest::newRow("account and agency with their digits")
        << "12345-6"
        << "1234-5"
        << "CONTA: 12345-6\r\rAGENCIA: 01234\rCONTA_XML: 12345\rDIGITO: 6";
    // Agency "12" has no dash and pads to 00012, and the digit "x" comes back upper-cased as X.
    QTest::newRow("a letter for a check digit")
        << "98765-x"
        << "12"
        << "CONTA: 98765-x\r\rAGENCIA: 00012\rCONTA_XML: 98765\rDIGITO: X";
    // With no dash in "4321 ", the expected CONTA_XML is empty and DIGITO holds a single space,
    // while agency "0001" still pads to 00001.
    QTest::newRow("no check digit typed") << "4321 "
                                          << "0001"
                                          << "CONTA: 4321 \r\rAGENCIA: 00001\rCONTA_XML: \rDIGITO:  ";
}

void TestBankAccountReferences::courtNumbering() {
    QFETCH(QString, account);
    QFETCH(QString, agency);
    QFETCH(QString, text);
    QCOMPARE(utilities::accountAsTheCourtNumbersIt(account, agency), text);
}

// A null date is refused as a whole: the call returns false and row 0 keeps its 2 January 2019. A
// valid date is then written to every row, and the row counts as changed once its reference is
// set.
void TestBankAccountReferences::everyReferenceNeedsADate() {
    QVector<BankAccountReference> accounts(2);
    accounts[0].reference = QDate(2019, 1, 2);
    QVERIFY(!utilities::setEveryReference(accounts, QDate()));
    QCOMPARE(accounts[0].reference, QDate(2019, 1, 2));
    QCOMPARE(utilities::invalidDateMessage(), QStringLiteral("Data Inválida!"));
    QVERIFY(utilities::setEveryReference(accounts, QDate(2019, 3, 1)));
    QCOMPARE(accounts[1].reference, QDate(2019, 3, 1));
    QVERIFY(accounts[1].changed());
}

// The log folder is created and named in the environment before the demo session is built, so it
// is in place when the session starts.
void TestBankAccountReferences::initTestCase() {
    QVERIFY(m_dir.isValid());
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    // The pointer refers into m_demo and stays usable only while m_demo holds the demo session.
    m_session = &m_demo->session();
}

void TestBankAccountReferences::listAndFilters() {
    db::Connection& db = m_session->yearDatabase();
    // "00 - CONSOLIDADO": every entity's accounts.
    const QVector<BankAccountReference> all = utilities::bankAccountReferences(db);
    // The unfiltered list must match the inner join, so only accounts whose entity is in
    // TABEMPRESA are listed.
    QCOMPARE(all.size(), db.scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON C INNER JOIN TABEMPRESA E ON "
                                                  "E.EMPRESA = C.EMPRESA"))
                             .toInt());
    QSet<int> entities;
    for (const BankAccountReference& account : all)
        entities.insert(account.entity);
    // More than one entity must appear, or the entity filter below would show nothing.
    QVERIFY(entities.size() > 1);
    // One entity's.
    for (const BankAccountReference& account : utilities::bankAccountReferences(db, QString(), 2))
        QCOMPARE(account.entity, 2);
    // A part of the number; LIKE's own characters are only text.
    const QString part = all.first().account.left(3);
    for (const BankAccountReference& account : utilities::bankAccountReferences(db, part))
        QVERIFY(account.account.contains(part));
    // The test expects "%" to match nothing, because it is searched for as a literal character
    // rather than a wildcard.
    QVERIFY(utilities::bankAccountReferences(db, QStringLiteral("%")).isEmpty());
}

void TestBankAccountReferences::refusedSaveStoresNothing() {
    db::Connection& db = m_session->yearDatabase();
    QVector<BankAccountReference> accounts = utilities::bankAccountReferences(db);
    QVERIFY(accounts.size() >= 2);
    // The value read from the database is kept, so it can be compared after the failed save.
    const QDate before = accounts[0].storedReference;
    accounts[0].reference = QDate(2019, 7, 1);
    accounts[1].account = QString(13, u'9'); // wider than the key: the database refuses the statement
    accounts[1].reference = QDate(2019, 7, 1);
    // The second row makes the statement fail with DbError. No transaction may stay open, and the
    // first row's stored date must be unchanged, so a save is all or nothing.
    QVERIFY_THROWS_EXCEPTION(db::DbError, utilities::saveBankAccountReferences(db, accounts));
    QVERIFY(!db.inTransaction());
    QCOMPARE(utilities::bankAccountReferences(db, accounts[0].account).first().reference, before);
}

// Runs a complete export for one month with no pre-export checks into its own sagres-<month>
// folder, and returns <month>/contabil/CadastrosAuxiliares.xml as UTF-8 text.
QString TestBankAccountReferences::registriesFileOf(int month) {
    exportrun::NoPreExportChecks checks;
    exportrun::ExportRun run(*m_session, checks, false);
    const exportrun::ExportRequest request =
        test::demoCityHallRequest(*m_session, month, m_dir.filePath(QStringLiteral("sagres-%1").arg(month)));
    run.run(request);
    return QString::fromUtf8(
        test::fileContents(request.outputFolder + QStringLiteral("/%1/contabil/"
                                                                 "CadastrosAuxiliares.xml")
                                                      .arg(month)));
}

void TestBankAccountReferences::referenceDecidesTheExportMonth() {
    db::Connection& db = m_session->yearDatabase();
    QVector<BankAccountReference> accounts = utilities::bankAccountReferences(db, QString(), 1);
    int moved = -1;
    // Picks the first row of entity 1 whose number formatBankAccount turns into a non-empty value,
    // so that the account can appear in the export.
    for (int row = 0; row < accounts.size() && moved < 0; ++row) {
        if (!court::formatBankAccount(accounts[row].account).isEmpty())
            moved = row;
    }
    QVERIFY(moved >= 0);
    // A date in March. The save returns 1 because only this row's reference now differs from what
    // is stored.
    accounts[moved].reference = QDate(2019, 3, 12);
    QCOMPARE(utilities::saveBankAccountReferences(db, accounts), 1);
    // The fragment the export writes for this account: the tail of the opening tag followed by its
    // number formatted by formatCode to width 12.
    const QString number = QStringLiteral("numeroContBancaria>") +
                           court::formatCode(court::formatBankAccount(accounts[moved].account), 12);
    // February's file still lists accounts, but not this one. March's file does, so the month of
    // the reference date decides which month's export carries the account.
    const QString february = registriesFileOf(2);
    QVERIFY(february.contains(QStringLiteral("numeroContBancaria>")));
    QVERIFY(!february.contains(number));
    const QString march = registriesFileOf(3);
    QVERIFY2(march.contains(number), qPrintable(number));
}

QTEST_GUILESS_MAIN(TestBankAccountReferences)
#include "test_bank_account_references.moc"
