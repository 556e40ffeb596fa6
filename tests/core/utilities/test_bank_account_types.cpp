/*
 * Checks the analysis that compares each bank account's type in DESCON with the CONTA_TIPO of its
 * opening entries in CONDIA_TCE, and the correction that copies the account's type onto them.
 * initTestCase creates a fresh demo installation in a temporary folder and opens one session on it
 * for every slot. Each data row adds one account and its opening entries under entity 77, and
 * keeps only that entity's differences. It checks the one difference listed, corrects it, and
 * checks that nothing is left. cleanup runs after each row and deletes entity 77's rows from both
 * tables, so no row sees another's data.
 */
#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"
#include "utilities/BankAccountTypes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using utilities::BankAccountTypeDifference;

// The bank-account types of the opening entries on the demo's year database, with an account and
// opening entries of the test's own (entity 77): which entries the analysis finds different, and
// their correction.
class TestBankAccountTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void analysisAndCorrection_data();
    void analysisAndCorrection();
    void analysisMessages_data();
    void analysisMessages();

private:
    // Used both as DESCON's EMPRESA and as CONDIA_TCE's UG, so cleanup and differencesOfTheEntity
    // reach only the rows the test added.
    static constexpr int Entity = 77;
    db::Connection& database() { return m_session->yearDatabase(); }
    void addAccount(const QString& agency, const QString& account, const QString& type);
    void addOpeningEntry(const QString& agency, const QString& account, const QString& digit,
                         const QVariant& type);
    QVector<BankAccountTypeDifference> differencesOfTheEntity();

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

// Builds the demo installation under the temporary folder, then opens a session configured from
// the VORN.INI inside it.
void TestBankAccountTypes::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
}

// Both deletes key on the entity, so the demo's own accounts and entries stay as they were.
void TestBankAccountTypes::cleanup() {
    database().execute(QStringLiteral("DELETE FROM DESCON WHERE EMPRESA = ?"), {Entity});
    database().execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE UG = ?"), {Entity});
}

// The bank is always '001'. An empty type is bound as a null QVariant, so CLASSPI is stored as
// NULL rather than as an empty text.
void TestBankAccountTypes::addAccount(const QString& agency, const QString& account, const QString& type) {
    database().execute(
        QStringLiteral(
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, EMPRESA, CLASSPI) VALUES (?, '001', ?, ?, ?)"),
        {account, agency, Entity, type.isEmpty() ? QVariant() : QVariant(type)});
}

// Unlike DESCON's CONTA, which holds the number, a dash and the digit, an opening entry keeps the
// agency, the number and the check digit in separate columns. The type is passed as a QVariant, so
// a null one is stored as NULL.
void TestBankAccountTypes::addOpeningEntry(const QString& agency, const QString& account,
                                           const QString& digit, const QVariant& type) {
    database().execute(
        QStringLiteral("INSERT INTO CONDIA_TCE (UG, IE, BALCO, BANCO, AGENCIA, CONTA_XML, "
                       "DVCONTA_XML, CONTA_TIPO) VALUES (?, 1, '111111901', '001', ?, ?, ?, ?)"),
        {Entity, agency, account, digit, type});
}

// The analysis runs over the whole database, so differences found in the demo's own data are
// filtered out before any counts are checked.
QVector<BankAccountTypeDifference> TestBankAccountTypes::differencesOfTheEntity() {
    QVector<BankAccountTypeDifference> differences;
    for (const BankAccountTypeDifference& difference : utilities::bankAccountTypeDifferences(database())) {
        if (difference.entity == Entity)
            differences.append(difference);
    }
    return differences;
}

void TestBankAccountTypes::analysisAndCorrection_data() {
    QTest::addColumn<QString>("accountAgency");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("accountType");
    QTest::addColumn<QString>("entryAgency");
    QTest::addColumn<QString>("entryAccount");
    QTest::addColumn<QString>("entryDigit");
    QTest::addColumn<QVariant>("entryType");
    QTest::addColumn<QString>("listedType"); // empty: not listed
    const QVariant none;
    // Worked case: agency "1234-5" becomes 01234 and matches the entry's 01234. Account "77001-2"
    // matches entry 77001 with digit 2. The types are 2 against 1, so the entry is listed with
    // type "1".
    QTest::newRow("agency 1234-5 compared as 01234") << "1234-5"
                                                     << "77001-2"
                                                     << "2"
                                                     << "01234"
                                                     << "77001"
                                                     << "2" << QVariant("1") << "1";
    // An entry agency of "1234" still matches, so the entry's side is padded to five digits as
    // well.
    QTest::newRow("entry agency written without the padding") << "1234-5"
                                                              << "77001-2"
                                                              << "2"
                                                              << "1234"
                                                              << "77001"
                                                              << "2" << QVariant("1") << "1";
    // A different agency or account number means the entry belongs to no account, and nothing is
    // listed.
    QTest::newRow("another agency is another account") << "1234-5"
                                                       << "77001-2"
                                                       << "2"
                                                       << "01235"
                                                       << "77001"
                                                       << "2" << QVariant("1") << "";
    QTest::newRow("another account") << "1234-5"
                                     << "77001-2"
                                     << "2"
                                     << "01234"
                                     << "77002"
                                     << "2" << QVariant("1") << "";
    QTest::newRow("the same type") << "1234-5"
                                   << "77001-2"
                                   << "2"
                                   << "01234"
                                   << "77001"
                                   << "2" << QVariant("2") << "";
    // The account's "2 " and the entry's "2" are equal once trimmed, so nothing is listed.
    QTest::newRow("types compared trimmed") << "1234-5"
                                            << "77001-2"
                                            << "2 "
                                            << "01234"
                                            << "77001"
                                            << "2" << QVariant("2") << "";
    // A NULL entry type is read as "1". Against account type 2 it is listed, and against type 1 in
    // the next row it agrees.
    QTest::newRow("null diary type compared as 1") << "1234-5"
                                                   << "77001-2"
                                                   << "2"
                                                   << "01234"
                                                   << "77001"
                                                   << "2" << none << "1";
    QTest::newRow("null diary type agrees with type 1") << "1234-5"
                                                        << "77001-2"
                                                        << "1"
                                                        << "01234"
                                                        << "77001"
                                                        << "2" << none << "";
    // The account's "5500-x" matches the entry's digit "X", so the digits are compared in
    // capitals. Agency "0987-1" becomes 00987.
    QTest::newRow("check digit in capitals") << "0987-1"
                                             << "5500-x"
                                             << "3"
                                             << "00987"
                                             << "5500"
                                             << "X" << QVariant("1") << "1";
}

void TestBankAccountTypes::analysisAndCorrection() {
    QFETCH(QString, accountAgency);
    QFETCH(QString, account);
    QFETCH(QString, accountType);
    QFETCH(QString, entryAgency);
    QFETCH(QString, entryAccount);
    QFETCH(QString, entryDigit);
    QFETCH(QVariant, entryType);
    QFETCH(QString, listedType);
    addAccount(accountAgency, account, accountType);
    // Two opening entries of the account: both are corrected and counted.
    addOpeningEntry(entryAgency, entryAccount, entryDigit, entryType);
    addOpeningEntry(entryAgency, entryAccount, entryDigit, entryType);

    const QVector<BankAccountTypeDifference> differences = differencesOfTheEntity();
    // An empty listedType means the entry agrees with its account, and the analysis must return
    // nothing.
    if (listedType.isEmpty()) {
        QVERIFY(differences.isEmpty());
        return;
    }
    // The two identical entries are reported as a single difference.
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences[0].bank, QStringLiteral("001"));
    // The agency is reported as '0' followed by the first four characters of the account's agency,
    // so "1234-5" gives 01234.
    QCOMPARE(differences[0].agency, QString(u'0' + accountAgency.left(4)));
    QCOMPARE(differences[0].accountType, accountType);
    QCOMPARE(differences[0].entryAccount, entryAccount);
    QCOMPARE(differences[0].entryType, listedType);

    // Correction returns the number of entries it updated. That count is 2 here, because it covers
    // both opening entries behind the one difference. Afterwards the analysis finds nothing, and
    // both entries carry the account's type.
    QCOMPARE(utilities::correctBankAccountTypes(database(), differences), 2);
    QVERIFY(differencesOfTheEntity().isEmpty());
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = ? AND CONTA_TIPO = ?"),
                         {Entity, accountType})
                 .toInt(),
             2);
}

void TestBankAccountTypes::analysisMessages_data() {
    QTest::addColumn<bool>("withDifference");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing to correct") << false << "Nenhuma Conta Bancária Listada para Correção!";
    QTest::newRow("differences listed") << true << "Analise Concluída com Sucesso, Veja as Diferênças!";
}

// Each row expects its own message, picked by whether any difference is left in the list.
void TestBankAccountTypes::analysisMessages() {
    QFETCH(bool, withDifference);
    QFETCH(QString, message);
    // The demo's own differences corrected first.
    utilities::correctBankAccountTypes(database(), utilities::bankAccountTypeDifferences(database()));
    if (withDifference) {
        // Types 2 against 1 give exactly one listed difference for the second row.
        addAccount(QStringLiteral("1234-5"), QStringLiteral("77001-2"), QStringLiteral("2"));
        addOpeningEntry(QStringLiteral("01234"), QStringLiteral("77001"), QStringLiteral("2"),
                        QStringLiteral("1"));
    }
    QCOMPARE(utilities::analysisMessage(utilities::bankAccountTypeDifferences(database())), message);
}

QTEST_MAIN(TestBankAccountTypes)
#include "test_bank_account_types.moc"
