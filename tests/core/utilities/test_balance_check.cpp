/*
 * Drives checkBalance, which sums a ledger account's journal entries month by month for one entity
 * or for its whole management unit. It runs against a demo installation built in a temporary
 * folder, plus the few entities and entries that initTestCase adds. Requests are built by the
 * request helper, and results are compared as text through line; tellBalanceOutcome turns a result
 * into the single message the user sees. One test recomputes the months with its own SQL on the
 * journal, another checks how an entity picked in a search becomes request fields, and the last
 * two print the report through the scripted interaction.
 */
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"
#include "utilities/BalanceCheck.h"
#include "utilities/BalanceCheckReport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using db::Decimal;
using utilities::BalanceCheckField;
using utilities::BalanceCheckRequest;
using utilities::BalanceRow;

// Lets BalanceCheckField be a data column and a QFETCH type in messagesInOrder.
Q_DECLARE_METATYPE(utilities::BalanceCheckField)

namespace {

// Entities and an account of the test's own beside the demo's: a consolidating entity (801) and
// a chamber (802) in management unit 8800, an entity without type (803), and one of another
// unit (804). The accounts begin with 7999999, which the demo's chart never uses.
const QString Account = QStringLiteral("799999901");
// The account followed by two more digits; the check lists it as a row of its own under month 3.
const QString SubAccount = QStringLiteral("79999990102");

Decimal money(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// A row as the tests compare it: month (or "-"), account, debit, credit and balance.
QString line(const BalanceRow& row) {
    // The account is trimmed because the total row's account is "TOTAL " with a trailing space. A
    // row without a month, such as the total, shows "-".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(row.month ? QString::number(*row.month) : QStringLiteral("-"), row.account.trimmed(),
             row.debit.toString(), row.credit.toString(), row.balance.toString());
}

QStringList lines(const QVector<BalanceRow>& rows) {
    QStringList list;
    for (const BalanceRow& row : rows)
        list.append(line(row));
    return list;
}

} // namespace

// The month-by-month balance check of a ledger account on the demo's databases: the refusals in
// their order, the months the entry kinds count in, the entities summed, the sums against the
// journal's own, and the report.
class TestBalanceCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messagesInOrder_data();
    void messagesInOrder();
    void monthsAndEntities_data();
    void monthsAndEntities();
    void bankAccountMatchesTheJournal_data();
    void bankAccountMatchesTheJournal();
    void entityFromTheSearch_data();
    void entityFromTheSearch();
    void reportShowsTitleColumnsAndTotal();
    void nothingToPrint();

private:
    // Fills a request. The account defaults to the test account and consolidation defaults to on,
    // which is what the messages and report tests use.
    BalanceCheckRequest request(const QString& entity, const QString& unit, const QString& account = Account,
                                bool consolidated = true) const;
    void addEntry(const QVariant& entity, const QDate& date, const QVariant& kind, const QString& account,
                  const char* debit, const char* credit);

    // Holds the demo installation for the whole test case; it is removed only when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    // Declared before m_session, so the session, which is built on a reference to it, is destroyed
    // first.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

// Builds and opens one demo installation shared by every test, then adds the test's entities and
// chart entry. Entities 801 to 803 share unit 8800: 801 has type 1, 802 has type 2 and 803 has no
// type. Entity 804 has type 2 but belongs to unit 8801.
void TestBalanceCheck::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();

    db::Connection& database = m_session->yearDatabase();
    const QString entity =
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (?, ?, ?, ?)");
    database.execute(entity, {801, QStringLiteral("PREFEITURA DE TESTE"), QStringLiteral("1"), 8800});
    database.execute(entity, {802, QStringLiteral("CAMARA DE TESTE"), QStringLiteral("2"), 8800});
    database.execute(entity, {803, QStringLiteral("ENTIDADE SEM TIPO"), QVariant(), 8800});
    database.execute(entity, {804, QStringLiteral("OUTRA UNIDADE"), QStringLiteral("2"), 8801});
    database.execute(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES (?, ?)"),
                     {Account, QStringLiteral("CONTA DE TESTE DO DIARIO")});

    // The chamber's entries, one per kind of month; the sub-account has no title in the chart.
    addEntry(802, QDate(2019, 1, 15), 5, Account, "100.00", "0.00");
    addEntry(802, QDate(2019, 1, 20), 9, Account, "0.00", "30.50");
    // Kind 31 is below 32, so this entry counts in the month of its date, March, just as kinds 5
    // and 9 count in January.
    addEntry(802, QDate(2019, 3, 10), 31, SubAccount, "10.00", "0.00");
    // Kinds 32 and 33 land in month 13 and kind 34 in month 14, whatever their date; kind 35 and
    // the entry with no kind land in month 0.
    addEntry(802, QDate(2019, 12, 31), 32, Account, "0.00", "5.00");
    addEntry(802, QDate(2019, 12, 31), 33, Account, "7.25", "0.00");
    addEntry(802, QDate(2019, 12, 31), 34, Account, "1.00", "2.00");
    addEntry(802, QDate(2019, 6, 1), 35, Account, "3.00", "0.00");
    addEntry(802, QDate(2019, 6, 1), QVariant(), Account, "0.00", "4.00");
    // Without an entity, of the consolidating entity, of entity 0, of another unit.
    addEntry(QVariant(), QDate(2019, 2, 1), 5, Account, "50.00", "0.00");
    addEntry(801, QDate(2019, 2, 1), 5, Account, "0.00", "20.00");
    addEntry(0, QDate(2019, 4, 1), 5, Account, "9.00", "0.00");
    // Entry of unit 8801: its 1000.00 appears in none of the expected rows for unit 8800.
    addEntry(804, QDate(2019, 5, 1), 5, Account, "1000.00", "0.00");
}

void TestBalanceCheck::addEntry(const QVariant& entity, const QDate& date, const QVariant& kind,
                                const QString& account, const char* debit, const char* credit) {
    // An empty QVariant passed as entity or kind leaves that column without a value, as the rows
    // without an entity or kind need.
    m_session->yearDatabase().execute(
        QStringLiteral(
            "INSERT INTO CONDIA_TCE (ID, UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (0, ?, ?, ?, ?, ?, ?)"),
        {entity, date, kind, account, QVariant::fromValue(money(debit)), QVariant::fromValue(money(credit))});
}

BalanceCheckRequest TestBalanceCheck::request(const QString& entity, const QString& unit,
                                              const QString& account, bool consolidated) const {
    BalanceCheckRequest request;
    request.entity = entity;
    request.unit = unit;
    request.account = account;
    request.consolidated = consolidated;
    return request;
}

void TestBalanceCheck::messagesInOrder_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BalanceCheckField>("problem");
    QTest::addColumn<bool>("rows");

    const QString attention = QStringLiteral("Atenção");
    // The rows show which check wins when several fields are wrong. A blank or spaces-only entity
    // is reported before an empty unit or account, and an empty unit is reported before a
    // four-digit account.
    QTest::newRow("nothing filled") << ""
                                    << ""
                                    << "" << attention << "Entidade Contábil, Não Pode Ficar Vázio!"
                                    << BalanceCheckField::Entity << false;
    QTest::newRow("blank entity") << "  "
                                  << "8800" << Account << attention
                                  << "Entidade Contábil, Não Pode Ficar Vázio!" << BalanceCheckField::Entity
                                  << false;
    QTest::newRow("no unit, short account") << "802"
                                            << ""
                                            << "7999" << attention << "Unidade Gestora, Não Pode Ficar Vázio!"
                                            << BalanceCheckField::Unit << false;
    QTest::newRow("eight digits") << "802"
                                  << "8800"
                                  << "79999990" << attention << "Preenha a Conta Contábel por completo!"
                                  << BalanceCheckField::Account << false;
    // Points are not counted as digits, so this account also has eight digits and is refused in
    // the same way as the row above.
    QTest::newRow("eight digits with points")
        << "802"
        << "8800"
        << "7.9.9.9.9.99.0" << attention << "Preenha a Conta Contábel por completo!"
        << BalanceCheckField::Account << false;
    QTest::newRow("entity not a number")
        << "80x"
        << "8800" << Account << attention << "Entidade Contábil Inválida: 80x" << BalanceCheckField::Entity
        << false;
    QTest::newRow("unit not a number") << "802"
                                       << "88'00" << Account << attention << "Unidade Gestora Inválida: 88'00"
                                       << BalanceCheckField::Unit << false;
    // An entity with no type and an entity that is not registered at all give the same message and
    // interrupt the check.
    QTest::newRow("entity without type")
        << "803"
        << "8800" << Account << "Lançamento interrompido!!!"
        << "Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro Auxiliares\" - "
           "\"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""
        << BalanceCheckField::Entity << false;
    QTest::newRow("entity not registered")
        << "899"
        << "8800" << Account << "Lançamento interrompido!!!"
        << "Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro Auxiliares\" - "
           "\"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""
        << BalanceCheckField::Entity << false;
    // Unit 8899 has no registered entity, so entity 801 is refused on its unit.
    QTest::newRow("unit without entities")
        << "801"
        << "8899" << Account << attention << "Nenhuma Entidade Encontrada para a Unidade Gestora: 8899"
        << BalanceCheckField::Unit << false;
    // An account with no entries is refused with no field to point at.
    QTest::newRow("account without entries")
        << "802"
        << "8800"
        << "799999999" << attention << "Nenhum Item Encontrado para a Conta: 799999999"
        << BalanceCheckField::None << false;
    QTest::newRow("found") << "802"
                           << "8800" << Account << "Informação"
                           << "Resultado Apurado com Sucesso!" << BalanceCheckField::None << true;
}

void TestBalanceCheck::messagesInOrder() {
    QFETCH(QString, entity);
    QFETCH(QString, unit);
    QFETCH(QString, account);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(BalanceCheckField, problem);
    QFETCH(bool, rows);
    // Messages are cleared first, so the single message counted belongs to this row, whichever of
    // the two calls showed it.
    m_ui.clear();
    const utilities::BalanceCheckRequest asked = request(entity, unit, account);
    const utilities::BalanceCheckResult result =
        utilities::checkBalance(m_session->yearDatabase(), m_ui, asked);
    utilities::tellBalanceOutcome(m_ui, asked, result);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages().first().caption, caption);
    QCOMPARE(m_ui.messages().first().text, text);
    QCOMPARE(result.problem, problem);
    QCOMPARE(!result.rows.isEmpty(), rows);
}

void TestBalanceCheck::monthsAndEntities_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<bool>("consolidated");
    QTest::addColumn<QStringList>("rows");

    // Balance is credit minus debit. Month 0 sums kind 35 (debit 3.00) and the entry with no kind
    // (credit 4.00), giving 1.00. January gives 100.00 − 30.50 = −69.50, and month 13 sums kinds
    // 32 and 33 (debit 7.25, credit 5.00) to −2.25. The total is debit 121.25, credit 41.50 and
    // balance −79.75.
    const QStringList chamber = {"0 799999901 3.00 4.00 1.00",      "1 799999901 100.00 30.50 -69.50",
                                 "3 79999990102 10.00 0.00 -10.00", "13 799999901 7.25 5.00 -2.25",
                                 "14 799999901 1.00 2.00 1.00",     "- TOTAL 121.25 41.50 -79.75"};
    QTest::newRow("entity alone") << "802" << false << chamber;
    // Only a consolidating entity sums its unit.
    QTest::newRow("entity alone, box ticked") << "802" << true << chamber;
    // Consolidating entity 801 takes in all of unit 8800 and the entries with no entity. Those add
    // month 2 (debit 50.00, credit 20.00) and raise the totals by the same amounts. The entries of
    // entity 0 and of unit 8801 are left out.
    QTest::newRow("unit with the entries of no entity")
        << "801" << true << QStringList{"0 799999901 3.00 4.00 1.00",     "1 799999901 100.00 30.50 -69.50",
                                        "2 799999901 50.00 20.00 -30.00", "3 79999990102 10.00 0.00 -10.00",
                                        "13 799999901 7.25 5.00 -2.25",   "14 799999901 1.00 2.00 1.00",
                                        "- TOTAL 171.25 61.50 -109.75"};
    // With the box clear, entity 801's rows are its own February credit of 20.00 and the April
    // debit of 9.00 entered for entity 0. The entry with no entity is left out.
    QTest::newRow("consolidating entity, box clear")
        << "801" << false
        << QStringList{"2 799999901 0.00 20.00 20.00", "4 799999901 9.00 0.00 -9.00",
                       "- TOTAL 9.00 20.00 11.00"};
}

void TestBalanceCheck::monthsAndEntities() {
    QFETCH(QString, entity);
    QFETCH(bool, consolidated);
    QFETCH(QStringList, rows);
    m_ui.clear();
    const utilities::BalanceCheckResult result = utilities::checkBalance(
        m_session->yearDatabase(), m_ui, request(entity, QStringLiteral("8800"), Account, consolidated));
    QCOMPARE(lines(result.rows), rows);
    // The last row is the total, and the first row carries the account's title from the chart.
    QCOMPARE(result.rows.last().group, utilities::BalanceRowGroup::Total);
    QCOMPARE(result.rows.last().account, QStringLiteral("TOTAL "));
    QCOMPARE(result.rows.first().title, QStringLiteral("CONTA DE TESTE DO DIARIO"));
}

// Entity 2 alone, and entity 1 summed over its whole unit, each on an account taken from the
// demo's data.
void TestBalanceCheck::bankAccountMatchesTheJournal_data() {
    QTest::addColumn<int>("entity");
    QTest::addColumn<bool>("wholeUnit");
    QTest::newRow("chamber") << 2 << false;
    QTest::newRow("city hall and its unit") << 1 << true;
}

// The check's months against sums of the journal copy taken here, kind by kind.
void TestBalanceCheck::bankAccountMatchesTheJournal() {
    QFETCH(int, entity);
    QFETCH(bool, wholeUnit);
    db::Connection& database = m_session->yearDatabase();
    // Picks the first of the entity's DESCON accounts that has journal entries for that entity, so
    // the check has rows to compare.
    const QString account =
        database
            .scalar(QStringLiteral("SELECT FIRST 1 D.BALCO_TCE FROM DESCON D WHERE D.EMPRESA = ? AND "
                                   "EXISTS (SELECT 1 FROM CONDIA_TCE C WHERE C.BALCO = D.BALCO_TCE AND "
                                   "C.UG = ?) ORDER BY D.CONTA"),
                    {entity, entity})
            .toString();
    QVERIFY(!account.isEmpty());
    const QString unit =
        database.scalar(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), {entity})
            .toString();
    // The entities the check should sum: the whole unit plus the entries with no entity, or the
    // entity alone.
    const QString entities =
        wholeUnit
            ? QStringLiteral("(UG IN (SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = %1) OR UG IS NULL)")
                  .arg(unit)
            : QStringLiteral("UG = %1").arg(entity);

    m_ui.clear();
    const utilities::BalanceCheckResult result = utilities::checkBalance(
        database, m_ui, request(QString::number(entity), unit, account.left(9), wholeUnit));
    QVERIFY(result.rows.size() > 1);
    QMap<int, QPair<Decimal, Decimal>> checked;
    // Only account rows are added up, month by month; the total row is compared separately below.
    for (const BalanceRow& row : result.rows) {
        if (row.group == utilities::BalanceRowGroup::Account) {
            checked[*row.month].first += row.debit;
            checked[*row.month].second += row.credit;
        }
    }
    // Sums one slice of the journal, rounded to cents, or returns nothing when the slice has no
    // entries. Months with no entries are therefore expected to be absent from the check as well.
    auto journal = [&](const QString& kinds) {
        db::ResultSet sums = database.query(
            QStringLiteral(
                "SELECT SUM(DEBIT), SUM(CREDI), COUNT(*) FROM CONDIA_TCE WHERE BALCO STARTING WITH ? AND ") +
                entities + QStringLiteral(" AND ") + kinds,
            {account.left(9)});
        sums.next();
        return sums.value(2).toLongLong() == 0
                   ? std::optional<QPair<Decimal, Decimal>>()
                   : std::optional(qMakePair(db::variantToDecimal(sums.value(0)).rounded(2),
                                             db::variantToDecimal(sums.value(1)).rounded(2)));
    };
    QMap<int, QPair<Decimal, Decimal>> expected;
    // The month buckets as the check should form them: kinds below 32 by the month of their date,
    // 32 and 33 as month 13, 34 as month 14, and higher or missing kinds as month 0.
    for (int month = 1; month <= 12; ++month) {
        if (auto sums = journal(QStringLiteral("IE < 32 AND EXTRACT(MONTH FROM DATAE) = %1").arg(month)))
            expected[month] = *sums;
    }
    if (auto sums = journal(QStringLiteral("IE IN (32, 33)")))
        expected[13] = *sums;
    if (auto sums = journal(QStringLiteral("IE = 34")))
        expected[14] = *sums;
    if (auto sums = journal(QStringLiteral("(IE > 34 OR IE IS NULL)")))
        expected[0] = *sums;
    QCOMPARE(checked, expected);

    const auto total = journal(QStringLiteral("1 = 1"));
    QVERIFY(total);
    QCOMPARE(result.rows.last().debit, total->first);
    QCOMPARE(result.rows.last().credit, total->second);
    // The total's balance is credit minus debit, the same as on every other row.
    QCOMPARE(result.rows.last().balance, total->second - total->first);
}

void TestBalanceCheck::entityFromTheSearch_data() {
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QVariant>("unit");
    QTest::addColumn<QString>("expectedUnit");
    QTest::addColumn<bool>("consolidated");
    // Only type 1 turns consolidation on. A missing unit becomes an empty string, and a missing
    // type leaves consolidation off.
    QTest::newRow("consolidating") << QVariant(QStringLiteral("1")) << QVariant(117) << "117" << true;
    QTest::newRow("chamber") << QVariant(QStringLiteral("2")) << QVariant(118) << "118" << false;
    QTest::newRow("without unit") << QVariant(QStringLiteral("1")) << QVariant() << "" << true;
    QTest::newRow("without type") << QVariant() << QVariant(117) << "117" << false;
}

void TestBalanceCheck::entityFromTheSearch() {
    QFETCH(QVariant, type);
    QFETCH(QVariant, unit);
    QFETCH(QString, expectedUnit);
    QFETCH(bool, consolidated);
    db::Record chosen;
    // EMPRESA 5 is expected back as the text "5".
    chosen.set(QStringLiteral("EMPRESA"), 5, db::ColumnKind::Integer);
    chosen.set(QStringLiteral("NOME"), QStringLiteral("FUNDO"));
    chosen.set(QStringLiteral("CODAUDESP"), unit, db::ColumnKind::Integer);
    chosen.set(QStringLiteral("TIPO"), type);
    const utilities::BalanceCheckEntity entity = utilities::balanceCheckEntity(chosen);
    QCOMPARE(entity.entity, QStringLiteral("5"));
    QCOMPARE(entity.name, QStringLiteral("FUNDO"));
    QCOMPARE(entity.unit, expectedUnit);
    QCOMPARE(entity.consolidated, consolidated);
}

void TestBalanceCheck::reportShowsTitleColumnsAndTotal() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    m_ui.clear();
    // Reports are rendered to PDF in this folder so their text can be read. The count taken before
    // the call shows that exactly one report was added.
    m_ui.renderReportsTo(folder.path());
    const qsizetype shown = m_ui.reports().size();
    const utilities::BalanceCheckResult result = utilities::checkBalance(
        m_session->yearDatabase(), m_ui, request(QStringLiteral("801"), QStringLiteral("8800")));
    utilities::showBalanceCheckReport(m_ui, result.rows);
    QCOMPARE(m_ui.reports().size(), shown + 1);
    const test::ScriptedInteraction::ReportCall call = m_ui.reports().last();
    // Entity 801 over unit 8800 gives the rows of the consolidated case, which are expected on one
    // page with amounts written with a decimal comma.
    QCOMPARE(call.pageCount, 1);
    const QString text = test::pdfText(call.pdfPath);
    for (const char* expected :
         {"ANÁLISE DA CONTA CONTÁBIL MÊS A MÊS CONFORME DIÁRIO/RAZÃO", "CONTA:", "CONTA DE TESTE DO DIARIO",
          "Movimento", "Conta Contábel", "Total Débito", "Total Crédito", "Saldo", "TOTAL", "171,25", "61,50",
          "-109,75", "79999990102"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // Stops rendering into the temporary folder, which is removed when this test returns.
    m_ui.renderReportsTo(QString());
}

void TestBalanceCheck::nothingToPrint() {
    m_ui.clear();
    const qsizetype shown = m_ui.reports().size();
    // An empty row list prints nothing and shows one warning instead.
    utilities::showBalanceCheckReport(m_ui, {});
    QCOMPARE(m_ui.reports().size(), shown);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages().first().caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages().first().text, QStringLiteral("Nenhuma Informação para ser Impresso!"));
}

QTEST_MAIN(TestBalanceCheck)
#include "test_balance_check.moc"
