/*
 * Tests the account search of the annexes against a test installation seeded with seven DESCON
 * accounts in entities 1, 2 and 11, plus a few link groups and codes. Data-driven pairs check the
 * exact SQL text and bound parameters that accountSearchQuery builds, then which accounts
 * findAccounts returns in RECUR order, including LIKE characters, apostrophes, over-long text and
 * text the database cannot store. Further tests check exact decimal amounts, the kinds listed per
 * entity, the caption suffix, the warnings on leaving the link boxes and the remembered last
 * account. Every test only reads the rows seeded once in initTestCase through one shared
 * connection.
 */
#include "TestInstallation.h"
#include "annexes/AccountLookup.h"
#include "db/Connection.h"
#include "db/Decimal.h"

#include <QTest>

using namespace tcepi;
using annexes::AccountSearch;

// Registering AccountSearch lets it be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(tcepi::annexes::AccountSearch)

// "Pesquisa de contas" on a few accounts of three entities: what each box finds, the kinds and the
// caption, and the warnings given on leaving the link boxes.
class TestAccountLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void searchText_data();
    void searchText();
    void finds_data();
    void finds();
    void amountsAreExact();
    void kinds_data();
    void kinds();
    void captionSuffix_data();
    void captionSuffix();
    void leavingTheLinkBoxes_data();
    void leavingTheLinkBoxes();
    void lastChosenAccount();

private:
    db::Connection& database() { return *m_connection; }
    static QStringList accountsOf(const dataset::Table& rows);

    // Declared before the connection, so it is destroyed after it.
    std::unique_ptr<test::TestInstallation> m_installation;
    std::unique_ptr<db::Connection> m_connection;
};

void TestAccountLookup::initTestCase() {
    m_installation = test::TestInstallation::create();
    m_connection = std::make_unique<db::Connection>(m_installation->yearParams());
    // CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, VINGRUPO, VINCODIGO, DEBIT, CREDI, SALDO.
    const QStringList accounts = {
        "('1001-1', '001', 'SAUDE FUNDO MUN', '311201', 1, 'CV', '120', '001', 1500.10, 200.05, 1300.05)",
        "('1002-2', '104', 'SAUDE BASICA', '311202', 1, 'CM', '121', '001', 10.00, 0, 10.00)",
        "('1003-3', '001', 'FUNDO SAUDE', '311203', 1, NULL, '120', '002', 0, 0, 0)",
        "('3001-4', '000', 'CAIXA', '311101', 1, NULL, '100', '001', 5, 5, 0)",
        "('2001-5', '001', 'CAMARA MOV', '311204', 2, 'CM', '100', '001', 0, 0, 0)",
        "('1101-6', '237', 'SAUDE ESPECIAL', '311205', 11, 'AP', '110', '003', 0, 0, 0)",
        "('1_0%-7', '104', 'LIVRE 50%', '311206', 1, 'AP', '191', '001', 0, 0, 0)",
    };
    for (const QString& row : accounts)
        database().execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, "
                                          "VINGRUPO, VINCODIGO, DEBIT, CREDI, SALDO) VALUES ") +
                           row);
    // Only groups 120 and 100, with codes 001 and 002 under 120 and 001 under 100, are registered;
    // this gives the missing-link warnings tested below.
    database().execute(
        QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('120', 'FUNDEB')"));
    database().execute(
        QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('100', 'RECURSOS LIVRES')"));
    database().execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('120', '001', 'FUNDEB 60%')"));
    database().execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('120', '002', 'FUNDEB 40%')"));
    database().execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('100', '001', 'LIVRES')"));
}

// CONTA is collected in row order, so each comparison also checks the ORDER BY RECUR.
QStringList TestAccountLookup::accountsOf(const dataset::Table& rows) {
    QStringList accounts;
    for (int row = 0; row < rows.rowCount(); ++row)
        accounts.append(rows.text(row, QStringLiteral("CONTA")));
    return accounts;
}

void TestAccountLookup::searchText_data() {
    QTest::addColumn<AccountSearch>("search");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("parameters");

    // Empty and blank-only boxes add no condition and no parameter.
    QTest::newRow("nothing typed, every entity")
        << AccountSearch{} << QStringLiteral("SELECT * FROM DESCON ORDER BY RECUR") << QVariantList{};
    AccountSearch blanks;
    blanks.account = QStringLiteral("  ");
    blanks.bank = QStringLiteral(" ");
    blanks.linkGroup = QStringLiteral("   ");
    QTest::newRow("blank boxes") << blanks << QStringLiteral("SELECT * FROM DESCON ORDER BY RECUR")
                                 << QVariantList{};
    AccountSearch entity;
    entity.entityCode = QStringLiteral("01");
    // The entity code is bound as the number 1, not the text "01".
    QTest::newRow("the entity by its number")
        << entity << QStringLiteral("SELECT * FROM DESCON WHERE DESCON.EMPRESA = ? ORDER BY RECUR")
        << QVariantList{1};

    AccountSearch every;
    every.entityCode = QStringLiteral("02");
    every.account = QStringLiteral("10");
    every.resource = QStringLiteral("saude;fundo");
    every.bank = QStringLiteral("001");
    every.kinds = QStringList{QStringLiteral("CV"), QString()};
    every.linkGroup = QStringLiteral("1 0");
    every.linkCode = QStringLiteral("0%");
    every.ledgerCode = QStringLiteral("3112");
    // Traces each box: account "10" binds "10%"; resource "saude;fundo" is upper-cased and split
    // at the semicolon into the beginning "SAUDE%" and the word anywhere "%FUNDO%"; bank binds
    // exactly; the empty kind becomes "or DESCON.TIPO IS NULL"; group "1 0" binds "1_0%", the
    // blank becoming a one-character wildcard; code "0%" escapes its percent and adds a trailing
    // one; ledger "3112" binds "3112%".
    QTest::newRow("every box, in order")
        << every
        << QStringLiteral(
               "SELECT * FROM DESCON WHERE DESCON.EMPRESA = ? AND  (Upper(CAST(DESCON.CONTA AS "
               "VARCHAR(300))) "
               "like ? escape '\\') AND  (Upper(CAST(DESCON.RECUR AS VARCHAR(300))) like ? escape '\\') AND  "
               "(Upper(CAST(DESCON.RECUR AS VARCHAR(300))) like ? escape '\\') AND DESCON.BANCO = CAST(? AS "
               "VARCHAR(300)) AND (DESCON.TIPO = CAST(? AS VARCHAR(300)) or DESCON.TIPO IS NULL) AND "
               "DESCON.VINGRUPO LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\' AND DESCON.VINCODIGO LIKE CAST(? AS "
               "VARCHAR(300)) ESCAPE '\\' AND DESCON.BALCO LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\' ORDER BY "
               "RECUR")
        << QVariantList{2,
                        QStringLiteral("10%"),
                        QStringLiteral("SAUDE%"),
                        QStringLiteral("%FUNDO%"),
                        QStringLiteral("001"),
                        QStringLiteral("CV"),
                        QStringLiteral("1_0%"),
                        QStringLiteral("0\\%%"),
                        QStringLiteral("3112%")};
}

// Only the built text and parameters are compared; nothing is run.
void TestAccountLookup::searchText() {
    QFETCH(AccountSearch, search);
    QFETCH(QString, sql);
    QFETCH(QVariantList, parameters);
    const annexes::SqlCondition query = annexes::accountSearchQuery(search);
    QCOMPARE(query.text, sql);
    QCOMPARE(query.parameters, parameters);
}

void TestAccountLookup::finds_data() {
    QTest::addColumn<AccountSearch>("search");
    QTest::addColumn<QStringList>("accounts"); // CONTA, in the order of RECUR

    // Builds a search with only the fields the given lambda sets.
    const auto typed = [](auto set) {
        AccountSearch search;
        set(search);
        return search;
    };
    // RECUR order: CAIXA, CAMARA MOV, FUNDO SAUDE, LIVRE 50%, SAUDE BASICA, SAUDE ESPECIAL, SAUDE
    // FUNDO MUN.
    const QStringList everyAccount = {"3001-4", "2001-5", "1003-3", "1_0%-7", "1002-2", "1101-6", "1001-1"};
    QTest::newRow("nothing typed: every account, by resource") << AccountSearch{} << everyAccount;
    // RECUR must begin with SAUDE and contain FUNDO: only SAUDE FUNDO MUN; FUNDO SAUDE fails the
    // beginning.
    QTest::newRow("resource: a beginning and a word")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral("SAUDE;FUNDO"); })
        << QStringList{"1001-1"};
    QTest::newRow("resource: lower case, the beginning")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral("saude"); })
        << QStringList{"1002-2", "1101-6", "1001-1"};
    // An empty beginning leaves only the word: FUNDO SAUDE and SAUDE FUNDO MUN.
    QTest::newRow("resource: a word anywhere")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral(";fundo"); })
        << QStringList{"1003-3", "1001-1"};
    QTest::newRow("resource: the percent sign is text")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral("livre 50%"); }) << QStringList{"1_0%-7"};
    // "100" begins 1001-1, 1002-2 and 1003-3 but neither 1_0%-7 nor 1101-6.
    QTest::newRow("account: the beginning")
        << typed([](AccountSearch& s) { s.account = QStringLiteral("100"); })
        << QStringList{"1003-3", "1002-2", "1001-1"};
    // Taken literally, "1_0" begins only 1_0%-7; as a wildcard it would also match 1001-1, 1002-2
    // and 1003-3.
    QTest::newRow("account: LIKE characters are text")
        << typed([](AccountSearch& s) { s.account = QStringLiteral("1_0"); }) << QStringList{"1_0%-7"};
    QTest::newRow("bank: the whole number") << typed([](AccountSearch& s) { s.bank = QStringLiteral("001"); })
                                            << QStringList{"2001-5", "1003-3", "1001-1"};
    // Banks match whole, so "00" finds nothing although "000" and "001" begin with it.
    QTest::newRow("bank: no beginning")
        << typed([](AccountSearch& s) { s.bank = QStringLiteral("00"); }) << QStringList{};
    QTest::newRow("kinds: one") << typed([](AccountSearch& s) {
        s.kinds = QStringList{QStringLiteral("CM")};
    }) << QStringList{"2001-5", "1002-2"};
    // CV gives 1001-1 and the empty kind adds the NULL rows 1003-3 and 3001-4.
    QTest::newRow("kinds: one and none") << typed([](AccountSearch& s) {
        s.kinds = QStringList{QStringLiteral("CV"), QString()};
    }) << QStringList{"3001-4", "1003-3", "1001-1"};
    // "1_0%" matches groups 120, 100 and 110 and rejects 121 and 191.
    QTest::newRow("group: a blank is any character")
        << typed([](AccountSearch& s) { s.linkGroup = QStringLiteral("1 0"); })
        << QStringList{"3001-4", "2001-5", "1003-3", "1101-6", "1001-1"};
    // Group "12" allows 120 and 121; code "0_1%" keeps 001 and drops 1003-3's 002.
    QTest::newRow("group and code") << typed([](AccountSearch& s) {
        s.linkGroup = QStringLiteral("12");
        s.linkCode = QStringLiteral("0 1");
    }) << QStringList{"1002-2", "1001-1"};
    QTest::newRow("group: the percent sign is text")
        << typed([](AccountSearch& s) { s.linkGroup = QStringLiteral("1%"); }) << QStringList{};
    // "3112%" leaves out only CAIXA, whose ledger code is 311101.
    QTest::newRow("ledger code: the beginning")
        << typed([](AccountSearch& s) { s.ledgerCode = QStringLiteral("3112"); })
        << QStringList{"2001-5", "1003-3", "1_0%-7", "1002-2", "1101-6", "1001-1"};
    QTest::newRow("ledger code: typed in full")
        << typed([](AccountSearch& s) { s.ledgerCode = QStringLiteral("311101"); }) << QStringList{"3001-4"};
    // "01" is bound as 1, so entity 11's 1101-6 is not included.
    QTest::newRow("entity 01 is entity 1")
        << typed([](AccountSearch& s) { s.entityCode = QStringLiteral("01"); })
        << QStringList{"3001-4", "1003-3", "1_0%-7", "1002-2", "1001-1"};
    QTest::newRow("entity 11 alone") << typed([](AccountSearch& s) { s.entityCode = QStringLiteral("11"); })
                                     << QStringList{"1101-6"};
    // "00" adds no entity condition, giving the same list as no entity at all.
    QTest::newRow("entity 00: every entity")
        << typed([](AccountSearch& s) { s.entityCode = QStringLiteral("00"); }) << everyAccount;
    // Entity 1 drops 1101-6 from the three SAUDE accounts.
    QTest::newRow("entity and resource") << typed([](AccountSearch& s) {
        s.entityCode = QStringLiteral("01");
        s.resource = QStringLiteral("saude");
    }) << QStringList{"1002-2", "1001-1"};

    // Odd texts find nothing and are no error.
    const QString apostrophe = QStringLiteral("1'0");
    QTest::newRow("apostrophe: account")
        << typed([&](AccountSearch& s) { s.account = apostrophe; }) << QStringList{};
    QTest::newRow("apostrophe: resource")
        << typed([&](AccountSearch& s) { s.resource = QStringLiteral("SAUDE'"); }) << QStringList{};
    QTest::newRow("apostrophe: bank")
        << typed([&](AccountSearch& s) { s.bank = QStringLiteral("'"); }) << QStringList{};
    QTest::newRow("apostrophe: ledger code")
        << typed([&](AccountSearch& s) { s.ledgerCode = QStringLiteral("31'"); }) << QStringList{};
    QTest::newRow("apostrophe: group")
        << typed([&](AccountSearch& s) { s.linkGroup = apostrophe; }) << QStringList{};
    QTest::newRow("apostrophe: code")
        << typed([&](AccountSearch& s) { s.linkCode = apostrophe; }) << QStringList{};
    QTest::newRow("apostrophe: kind")
        << typed([&](AccountSearch& s) { s.kinds = QStringList{QStringLiteral("'")}; }) << QStringList{};
    // No CONTA begins with this text, and the query must still run and give no rows.
    QTest::newRow("account longer than its column")
        << typed([](AccountSearch& s) { s.account = QStringLiteral("1001-1 E OUTRA"); }) << QStringList{};
    QTest::newRow("resource longer than its column")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral("SAUDE FUNDO MUNICIPAL"); })
        << QStringList{};
    QTest::newRow("each box longer than its column") << typed([](AccountSearch& s) {
        s.bank = QStringLiteral("0011");
        s.ledgerCode = QStringLiteral("3112011");
        s.linkGroup = QStringLiteral("1200");
        s.linkCode = QStringLiteral("0011");
        s.kinds = QStringList{QStringLiteral("CVX")};
    }) << QStringList{};
    // A resource with characters outside the database's character set is expected to give an empty
    // result.
    QTest::newRow("characters the database has no letter for")
        << typed([](AccountSearch& s) { s.resource = QStringLiteral("SAÚDE \u4e2d\u6587"); })
        << QStringList{};
}

void TestAccountLookup::finds() {
    QFETCH(AccountSearch, search);
    QFETCH(QStringList, accounts);
    QCOMPARE(accountsOf(annexes::findAccounts(database(), search)), accounts);
}

// Amounts are compared as db::Decimal built from text, so 1500.10, 200.05 and 1300.05 must come
// back exact; every column of accountLookupColumns must also be present.
void TestAccountLookup::amountsAreExact() {
    AccountSearch search;
    search.account = QStringLiteral("1001-1");
    const dataset::Table rows = annexes::findAccounts(database(), search);
    QCOMPARE(rows.rowCount(), 1);
    for (const QString& column : annexes::accountLookupColumns())
        QVERIFY2(rows.hasField(column), qPrintable(column));
    QCOMPARE(rows.value(0, QStringLiteral("DEBIT")).value<db::Decimal>(),
             db::Decimal::fromString(u"1500.10"));
    QCOMPARE(rows.value(0, QStringLiteral("CREDI")).value<db::Decimal>(), db::Decimal::fromString(u"200.05"));
    QCOMPARE(rows.value(0, QStringLiteral("SALDO")).value<db::Decimal>(),
             db::Decimal::fromString(u"1300.05"));
}

// Kinds are the distinct TIPO values in ascending order, the missing kind first as an empty
// string; "00" and "01" agree because entity 1 alone holds NULL, AP, CM and CV.
void TestAccountLookup::kinds_data() {
    QTest::addColumn<QString>("entityCode");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("every entity") << QStringLiteral("00")
                                  << QStringList{QString(), QStringLiteral("AP"), QStringLiteral("CM"),
                                                 QStringLiteral("CV")};
    QTest::newRow("entity 01") << QStringLiteral("01")
                               << QStringList{QString(), QStringLiteral("AP"), QStringLiteral("CM"),
                                              QStringLiteral("CV")};
    QTest::newRow("entity 02") << QStringLiteral("02") << QStringList{QStringLiteral("CM")};
    QTest::newRow("entity without accounts") << QStringLiteral("05") << QStringList{};
}

void TestAccountLookup::kinds() {
    QFETCH(QString, entityCode);
    QFETCH(QStringList, kinds);
    QCOMPARE(annexes::accountKinds(database(), entityCode), kinds);
}

void TestAccountLookup::captionSuffix_data() {
    QTest::addColumn<QString>("entityCode");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("every entity") << QStringLiteral("00")
                                  << QStringLiteral("    Conta Bancária - (Consolidado)");
    QTest::newRow("one entity") << QStringLiteral("01")
                                << QStringLiteral("    Conta Bancária - (Empresa: 01)");
    QTest::newRow("two digits") << QStringLiteral("11")
                                << QStringLiteral("    Conta Bancária - (Empresa: 11)");
}

void TestAccountLookup::captionSuffix() {
    QFETCH(QString, entityCode);
    QFETCH(QString, suffix);
    QCOMPARE(annexes::accountLookupCaptionSuffix(entityCode), suffix);
    QCOMPARE(annexes::AccountLookupCaption, QStringLiteral("Pesquisa de contas"));
}

// An empty warning means the function returned nothing; value_or turns that into an empty string
// for the comparison.
void TestAccountLookup::leavingTheLinkBoxes_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("groupWarning"); // empty: none
    QTest::addColumn<QString>("codeWarning");
    QTest::newRow("nothing typed") << QString() << QString() << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral(" ") << QString() << QString();
    QTest::newRow("a group and a code that exist")
        << QStringLiteral("120") << QStringLiteral("002") << QString() << QString();
    // "1" and "0" begin registered group 120 and its codes 001 and 002.
    QTest::newRow("beginnings that exist")
        << QStringLiteral("1") << QStringLiteral("0") << QString() << QString();
    // With no group, a code alone raises no warning.
    QTest::newRow("a code without a group") << QString() << QStringLiteral("002") << QString() << QString();
    QTest::newRow("a group that is not registered")
        << QStringLiteral("9") << QStringLiteral("001")
        << QStringLiteral("Não existem vinculos iniciando com 9")
        << QStringLiteral(
               "Não existem vinculos iniciando com grupo \"9\" and subgrupo iniciando com \"001\"");
    // Group 100 is registered but holds only code 001, so only the code warning appears.
    QTest::newRow("a code that is not in the group")
        << QStringLiteral("100") << QStringLiteral("002") << QString()
        << QStringLiteral("Não existem vinculos iniciando com grupo \"100\" and subgrupo iniciando com "
                          "\"002\"");
    QTest::newRow("an apostrophe")
        << QStringLiteral("1'") << QStringLiteral("'")
        << QStringLiteral("Não existem vinculos iniciando com 1'")
        << QStringLiteral("Não existem vinculos iniciando com grupo \"1'\" and subgrupo iniciando com \"'\"");
    // The percent sign is text, so no group or code begins with it.
    QTest::newRow("a percent sign")
        << QStringLiteral("%") << QStringLiteral("%")
        << QStringLiteral("Não existem vinculos iniciando com %")
        << QStringLiteral("Não existem vinculos iniciando com grupo \"%\" and subgrupo iniciando com \"%\"");
    // "1200" is longer than "120", so no registered group begins with it.
    QTest::newRow("longer than the columns")
        << QStringLiteral("1200") << QStringLiteral("0011")
        << QStringLiteral("Não existem vinculos iniciando com 1200")
        << QStringLiteral("Não existem vinculos iniciando com grupo \"1200\" and subgrupo iniciando com "
                          "\"0011\"");
}

void TestAccountLookup::leavingTheLinkBoxes() {
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(QString, groupWarning);
    QFETCH(QString, codeWarning);
    QCOMPARE(annexes::missingLinkGroup(database(), group).value_or(QString()), groupWarning);
    QCOMPARE(annexes::missingLinkCode(database(), group, code).value_or(QString()), codeWarning);
    QCOMPARE(annexes::MissingLinkCaption, QStringLiteral("Atenção"));
}

// The first check expects nothing chosen yet in this run; each later call replaces the remembered
// account.
void TestAccountLookup::lastChosenAccount() {
    QCOMPARE(annexes::lastChosenAccount(), QString());
    annexes::rememberChosenAccount(QStringLiteral("1002-2"));
    QCOMPARE(annexes::lastChosenAccount(), QStringLiteral("1002-2"));
    annexes::rememberChosenAccount(QStringLiteral("3001-4"));
    QCOMPARE(annexes::lastChosenAccount(), QStringLiteral("3001-4"));
}

QTEST_MAIN(TestAccountLookup)
#include "test_account_lookup.moc"
