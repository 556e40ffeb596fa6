/*
 * Checks pcasp::PcaspRules, which picks state keys, code masks, accounting rules and
 * current-account field lists for a state and year. Most slots build it through rules() over
 * FakeDataAccess. Its answers map a statement prefix to a prepared table, and its logs record each
 * read with its parameters, so a test can steer what the rules object sees and check the SQL and
 * values it sent. piauiListsPrepareAgainstTheSchema and the last three slots use real
 * installations. There, generated field lists are prepared against the year database,
 * pcasp::SuiteChartData must open and close databases around each read, and shell::SuiteSession
 * must create the rules object at start-up or stop on an unknown state.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "pcasp/PcaspRules.h"
#include "pcasp/SuiteChartData.h"
#include "shell/SuiteSession.h"

#include <QTest>

using namespace tcepi;
using dataset::Field;
using dataset::Table;
using pcasp::PcaspRules;

namespace {

// Answers the rules object's reads from prepared tables, keyed by the start of the statement,
// and records every read with its parameters.
class FakeDataAccess : public pcasp::ChartDataAccess {
public:
    // Keys are matched with a case-sensitive startsWith in QHash order, which is unspecified, so
    // two keys that both start one statement would make the answer arbitrary.
    QHash<QString, Table> answers; // statement prefix -> rows
    QStringList rulesReads;
    // Reads sent to the year database, kept apart from the rules-database reads.
    QStringList baseReads;
    // Parameters of both kinds of read in the order they happened, so an index here follows the
    // interleaved sequence, not rulesReads or baseReads alone.
    QList<QVariantList> parameters;

    Table queryRulesDatabase(const QString& sql, const QVariantList& params) override {
        rulesReads.append(sql);
        parameters.append(params);
        return answer(sql);
    }
    Table queryYearDatabase(const QString& sql, const QVariantList& params) override {
        baseReads.append(sql);
        parameters.append(params);
        return answer(sql);
    }

    // Answers the client read with one row holding the given PCASP flag.
    void setClient(const QString& pcaspFlag) {
        Table client({Field::string(QStringLiteral("PCASP"), 1)});
        client.appendOriginalRow({pcaspFlag});
        answers.insert(QStringLiteral("select pcasp from cadcli"), client);
    }
    // Answers the state-flags read with one row; the arguments come in revenue, expense, chart
    // order, matching the columns.
    void setFlags(const QString& revenue, const QString& expense, const QString& chart) {
        Table flags({Field::string(QStringLiteral("UTILIZA_RECEITA_PADRAO"), 1),
                     Field::string(QStringLiteral("UTILIZA_DESPESA_PADRAO"), 1),
                     Field::string(QStringLiteral("UTILIZA_PLANO_PADRAO"), 1)});
        flags.appendOriginalRow({revenue, expense, chart});
        answers.insert(QStringLiteral("select UTILIZA_RECEITA_PADRAO"), flags);
    }
    // Counts over both logs; the prefix match is case-sensitive.
    int readsStartingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& sql : rulesReads + baseReads)
            n += sql.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    Table answer(const QString& sql) const {
        for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
            if (sql.startsWith(it.key()))
                return it.value();
        }
        // A read nobody prepared gets a table with no rows, so the rules object sees a missing
        // answer as empty.
        return Table({Field::string(QStringLiteral("X"), 1)});
    }
};

// The test keeps its own shared_ptr to the fake, so it can inspect the logs after the rules object
// has read through it.
std::unique_ptr<PcaspRules> rules(const QString& state, const QString& year,
                                  std::shared_ptr<FakeDataAccess> access) {
    return std::make_unique<PcaspRules>(state, year, access);
}

} // namespace

class TestPcasp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stateKeys_data();
    void stateKeys();
    void maranhaoDoesNotReadTheFlags();
    void unknownStateIsRefused_data();
    void unknownStateIsRefused();
    void stateOrdinals();
    void economicCategory_data();
    void economicCategory();
    void revenueCode_data();
    void revenueCode();
    void revenueLevelsAndMasks_data();
    void revenueLevelsAndMasks();
    void partnerAccountOfEvent81322_data();
    void partnerAccountOfEvent81322();
    void pcaspInForceIsAskedOnce();
    void pcaspInForceWithoutAsking();
    void expenseRuleBindsItsValues();
    void expenseRuleFallsBackToTheSuiteForRioGrandeDoSul();
    void revenueRule();
    void currentAccountFields_data();
    void currentAccountFields();
    void fallbackFieldsForOtherPlans();
    void piauiListsPrepareAgainstTheSchema_data();
    void piauiListsPrepareAgainstTheSchema();
    void realRulesDatabase();
    void startUpCreatesTheRulesObject();
    void startUpRefusesAnUnknownState();
};

void TestPcasp::stateKeys_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("standardPlan");
    // Keys are compared in revenue, expense, chart order. PI 2013 is standard throughout even with
    // every flag N.
    QTest::newRow("PI 2013 standard whatever the flags")
        << "PI"
        << "2013" << QStringList{"N", "N", "N"} << QStringList{"SP", "SP", "SP"} << true;
    // Flags S,N,N switch only the revenue list to the standard key SP; usesStandardChart stays
    // false because the chart flag is N.
    QTest::newRow("PI 2019 own plan")
        << "PI"
        << "2019" << QStringList{"S", "N", "N"} << QStringList{"SP", "PI", "PI"} << false;
    // Empty flags count as not S.
    QTest::newRow("PI 2019 plan flag empty")
        << "PI"
        << "2019" << QStringList{"", "", ""} << QStringList{"PI", "PI", "PI"} << false;
    QTest::newRow("PI 2019 all standard")
        << "PI"
        << "2019" << QStringList{"S", "S", "S"} << QStringList{"SP", "SP", "SP"} << true;
    // PE 2013 keeps its own revenue and expense lists while the chart is the standard one.
    QTest::newRow("PE 2013 standard plan, own lists")
        << "PE"
        << "2013" << QStringList{"N", "N", "N"} << QStringList{"PE", "PE", "SP"} << true;
    QTest::newRow("RR 2014 own") << "RR"
                                 << "2014" << QStringList{"N", "N", "N"} << QStringList{"RR", "RR", "RR"}
                                 << false;
    // Only an upper-case S turns a flag on.
    QTest::newRow("RS 2019 lower-case flag is not S")
        << "RS"
        << "2019" << QStringList{"s", "N", "N"} << QStringList{"RS", "RS", "RS"} << false;
}

void TestPcasp::stateKeys() {
    QFETCH(QString, state);
    QFETCH(QString, year);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, keys);
    QFETCH(bool, standardPlan);
    auto access = std::make_shared<FakeDataAccess>();
    // Each row builds a fresh fake and marks the client with PCASP S, so no row's answers leak
    // into another.
    access->setClient(QStringLiteral("S"));
    access->setFlags(flags[0], flags[1], flags[2]);
    const auto object = rules(state, year, access);
    QCOMPARE(QStringList({object->revenueStateKey(), object->expenseStateKey(), object->chartStateKey()}),
             keys);
    QCOMPARE(object->usesStandardChart(), standardPlan);
}

// For MA the year alone decides: with every flag S, 2020 still gives MA and no standard chart,
// 2019 gives SP and the standard chart, and the flags are never read.
void TestPcasp::maranhaoDoesNotReadTheFlags() {
    for (const auto& [year, key, standard] :
         {std::tuple{"2020", "MA", false}, std::tuple{"2019", "SP", true}}) {
        auto access = std::make_shared<FakeDataAccess>();
        access->setFlags(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"));
        const auto object = rules(QStringLiteral("MA"), QString::fromLatin1(year), access);
        QCOMPARE(object->revenueStateKey(), QString::fromLatin1(key));
        QCOMPARE(object->expenseStateKey(), QString::fromLatin1(key));
        QCOMPARE(object->chartStateKey(), QString::fromLatin1(key));
        QCOMPARE(object->usesStandardChart(), standard);
        QCOMPARE(access->readsStartingWith(QStringLiteral("select UTILIZA_RECEITA_PADRAO")), 0);
    }
}

void TestPcasp::unknownStateIsRefused_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("unknown") << "XX";
    // The state is matched case-sensitively, so lower-case pi is refused.
    QTest::newRow("lower case") << "pi";
    QTest::newRow("empty") << "";
}

void TestPcasp::unknownStateIsRefused() {
    QFETCH(QString, state);
    auto access = std::make_shared<FakeDataAccess>();
    try {
        // The constructor is what throws; the object is never kept.
        rules(state, QStringLiteral("2019"), access);
        QFAIL("an unknown state was accepted");
    } catch (const pcasp::UnknownStateError& error) {
        // The message must quote the state, and an empty state shows as a bare pair of quotes.
        QVERIFY2(error.message().contains(QStringLiteral("\"") + state + QStringLiteral("\"")),
                 qPrintable(error.message()));
    }
    // The refusal comes before any read of the rules database.
    QVERIFY(access->rulesReads.isEmpty());
}

void TestPcasp::stateOrdinals() {
    QCOMPARE(pcasp::stateOrdinal(QStringLiteral("AC")), 0);
    QCOMPARE(pcasp::stateOrdinal(QStringLiteral("PI")), 16);
    QCOMPARE(pcasp::stateOrdinal(QStringLiteral("RS")), 22);
    QCOMPARE(pcasp::stateOrdinal(QStringLiteral("TO")), 26);
    // An unknown code gives -1; the tests below cast ordinals to pcasp::State only for known
    // codes.
    QCOMPARE(pcasp::stateOrdinal(QStringLiteral("XX")), -1);
}

void TestPcasp::economicCategory_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("keyed");
    QTest::addColumn<QString>("detail");
    // For Piauí the key is the parts without dots, 339039, padded with 00 to 8 characters.
    QTest::newRow("element, Piauí") << "3.3.90.39"
                                    << "PI"
                                    << "3.3.90.39"
                                    << "33903900"
                                    << "";
    // For Alagoas the same element is padded to 14 characters.
    QTest::newRow("element, Alagoas") << "3.3.90.39"
                                      << "AL"
                                      << "3.3.90.39"
                                      << "33903900000000"
                                      << "";
    // Five parts give 33903901 plus 00, 10 characters in all.
    QTest::newRow("sub-element") << "3.3.90.39.01"
                                 << "PI"
                                 << "3.3.90.39.01"
                                 << "3390390100"
                                 << "";
    // The sixth and seventh parts are joined into one, 0203, which is also the sub-element detail;
    // the key is the 12 digits with no padding.
    QTest::newRow("sixth and seventh parts") << "3.3.90.39.01.02.03"
                                             << "PI"
                                             << "3.3.90.39.01.0203"
                                             << "339039010203"
                                             << "0203";
    // An empty code still prints four empty parts joined by dots, and its key is 00.
    QTest::newRow("empty") << ""
                           << "PI"
                           << "..."
                           << "00"
                           << "";
}

void TestPcasp::economicCategory() {
    QFETCH(QString, code);
    QFETCH(QString, state);
    QFETCH(QString, plain);
    QFETCH(QString, keyed);
    QFETCH(QString, detail);
    const pcasp::EconomicCategory category(code);
    QCOMPARE(category.toString(), plain);
    QCOMPARE(category.listKey(static_cast<pcasp::State>(pcasp::stateOrdinal(state))), keyed);
    QCOMPARE(category.subElementDetail(), detail);
}

void TestPcasp::revenueCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("keyed");
    // Keys are the digits without dots, cut to a length set by state and year: 1, 1, 1, 2, 50, 0,
    // 1 gives 11125001.
    QTest::newRow("Piauí") << "1.1.1.2.50.0.1"
                           << "PI"
                           << "2019"
                           << "11125001";
    // The older code shape, 1112500100, cut to 8 characters gives the same key.
    QTest::newRow("Piauí 2017") << "1112.50.01.00"
                                << "PI"
                                << "2017"
                                << "11125001";
    // The digits 11125001100 are cut to 8 characters in 2018 and to 10, 1112500110, in 2019.
    QTest::newRow("São Paulo 2018") << "1.1.1.2.50.0.1.1.00"
                                    << "SP"
                                    << "2018"
                                    << "11125001";
    QTest::newRow("São Paulo 2019") << "1.1.1.2.50.0.1.1.00"
                                    << "SP"
                                    << "2019"
                                    << "1112500110";
    // Bahia goes from 8 characters in 2017 to 12 in 2018: 1112500110001 cut to 111250011000.
    QTest::newRow("Bahia 2018") << "1.1.1.2.50.0.1.1.00.01"
                                << "BA"
                                << "2018"
                                << "111250011000";
    QTest::newRow("Bahia 2017") << "1.1.1.2.50.0.1.1.00.01"
                                << "BA"
                                << "2017"
                                << "11125001";
    // A code shorter than the cut is kept whole.
    QTest::newRow("shorter than the length") << "1.1.1"
                                             << "RS"
                                             << "2019"
                                             << "111";
}

void TestPcasp::revenueCode() {
    QFETCH(QString, code);
    QFETCH(QString, state);
    QFETCH(QString, year);
    QFETCH(QString, keyed);
    // The year changes only the cut length, not the digits taken.
    QCOMPARE(pcasp::RevenueCode(code).listKey(static_cast<pcasp::State>(pcasp::stateOrdinal(state)), year),
             keyed);
}

void TestPcasp::revenueLevelsAndMasks_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("mask");
    // In these masks each 0 is a digit place and an escaped dot separates groups; the ;1;_ tail is
    // the same in every row.
    QTest::newRow("PI 2019") << "PI"
                             << "2019" << QStringList{"N", "N", "N"} << 8 << "0000\\.00\\.0\\.0\\.00;1;_";
    // Same state and year as the row above: the standard revenue list adds one level and one .00
    // group.
    QTest::newRow("PI 2019 standard revenue list")
        << "PI"
        << "2019" << QStringList{"S", "N", "N"} << 9 << "0000\\.00\\.0\\.0\\.00\\.00;1;_";
    QTest::newRow("PI 2017") << "PI"
                             << "2017" << QStringList{"N", "N", "N"} << 7 << "0000\\.00\\.00\\.00;1;_";
    QTest::newRow("RS 2019") << "RS"
                             << "2019" << QStringList{"N", "N", "N"} << 11
                             << "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_";
    QTest::newRow("RS 2017") << "RS"
                             << "2017" << QStringList{"N", "N", "N"} << 10
                             << "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_";
    // TO in 2018 still uses the older groups, with no single-digit ones, unlike the 2019 rows.
    QTest::newRow("TO 2018 keeps the old structure")
        << "TO"
        << "2018" << QStringList{"N", "N", "N"} << 11 << "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_";
    QTest::newRow("BA 2019") << "BA"
                             << "2019" << QStringList{"N", "N", "N"} << 10
                             << "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_";
    QTest::newRow("PA 2016") << "PA"
                             << "2016" << QStringList{"N", "N", "N"} << 8 << "0000\\.00\\.00\\.00\\.00;1;_";
}

void TestPcasp::revenueLevelsAndMasks() {
    QFETCH(QString, state);
    QFETCH(QString, year);
    QFETCH(QStringList, flags);
    QFETCH(int, levels);
    QFETCH(QString, mask);
    auto access = std::make_shared<FakeDataAccess>();
    // No client is prepared here, so the client read gets the empty default.
    access->setFlags(flags[0], flags[1], flags[2]);
    const auto object = rules(state, year, access);
    QCOMPARE(object->revenueCodeLevels(), levels);
    QCOMPARE(object->revenueCodeMask(), mask);
}

void TestPcasp::partnerAccountOfEvent81322_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("partner");
    // Row order matters: a C account's partner is the account on the next row.
    QTest::newRow("credit account: the next row's") << "211110101"
                                                    << "211110102";
    QTest::newRow("debit account: none") << "211110102"
                                         << "";
    // The last row has no next row, so even a C account gets no partner.
    QTest::newRow("last row: no partner") << "211110103"
                                          << "";
    QTest::newRow("absent") << "299999999"
                            << "";
}

void TestPcasp::partnerAccountOfEvent81322() {
    QFETCH(QString, account);
    QFETCH(QString, partner);
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    Table group({Field::integer(QStringLiteral("GRUPO")), Field::string(QStringLiteral("CONTA"), 20),
                 Field::string(QStringLiteral("D_C"), 1)});
    group.appendOriginalRow({1, QStringLiteral("211110101"), QStringLiteral("C")});
    group.appendOriginalRow({2, QStringLiteral("211110102"), QStringLiteral("D")});
    group.appendOriginalRow({3, QStringLiteral("211110103"), QStringLiteral("C")});
    // The three rows answer the group read for this event.
    access->answers.insert(QStringLiteral("select GRUPO,CONTA,D_C from GRUPO"), group);
    const auto object = rules(QStringLiteral("PI"), QStringLiteral("2019"), access);
    QCOMPARE(object->partnerAccountOfEvent81322(account), partner);
    // The year before and the plan key travel as parameters.
    QCOMPARE(access->parameters.last(), QVariantList({QStringLiteral("2018"), QStringLiteral("PI")}));
    QVERIFY(!access->rulesReads.last().contains(QStringLiteral("2018")));
}

void TestPcasp::pcaspInForceIsAskedOnce() {
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    Table start({Field::string(QStringLiteral("EXERC_INICIAL"), 4)});
    start.appendOriginalRow({QStringLiteral("2014")});
    // A starting year of 2014, with 2019 as the working year, puts the PCASP in force.
    access->answers.insert(QStringLiteral("select exerc_inicial"), start);
    const auto object = rules(QStringLiteral("PI"), QStringLiteral("2019"), access);
    QVERIFY(object->pcaspInForce());
    // The second call must be answered from the stored result, as the read count below checks.
    QVERIFY(object->pcaspInForce());
    QVERIFY(!object->statePcaspInForce());
    QCOMPARE(access->readsStartingWith(QStringLiteral("select exerc_inicial")), 1);
    // parameters interleaves both logs, so the +1 steps over the one year-database read the test
    // expects ahead of this rule read; the only parameter is the state.
    QCOMPARE(access->parameters[access->rulesReads.indexOf(
                                    QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ?")) +
                                1],
             QVariantList{QStringLiteral("PI")});
}

void TestPcasp::pcaspInForceWithoutAsking() {
    auto access = std::make_shared<FakeDataAccess>();
    access->setClient(QStringLiteral("S"));
    // PA 2014 with the client's PCASP flag S is in force for both without reading the starting
    // year. No flags are prepared, so the flags read gets the empty default.
    const auto object = rules(QStringLiteral("PA"), QStringLiteral("2014"), access);
    QVERIFY(object->pcaspInForce());
    QVERIFY(object->statePcaspInForce());
    QCOMPARE(access->readsStartingWith(QStringLiteral("select exerc_inicial")), 0);
}

void TestPcasp::expenseRuleBindsItsValues() {
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    Table rule({Field::string(QStringLiteral("EMPENHO_DEBITO"), 200),
                Field::string(QStringLiteral("EMPENHO_CREDITO"), 200),
                Field::string(QStringLiteral("CONTA_VARIACAO"), 20),
                Field::string(QStringLiteral("CONTA_COMPETEN"), 20)});
    rule.appendOriginalRow({QStringLiteral("/*CONTA*/ LIKE '3%'"), QStringLiteral("/*CONTA*/ = /*CONTA*/"),
                            QStringLiteral("331110100"), QStringLiteral("213110400")});
    access->answers.insert(QStringLiteral("select * from TABCATEC"), rule);
    const auto object = rules(QStringLiteral("PI"), QStringLiteral("2019"), access);
    // The code carries a quote; the exact SQL comparison below shows it reaches the database only
    // as a bound value.
    const auto result = object->expenseAccounts(QStringLiteral("3.3.90.39' OR '1'='1"));
    QCOMPARE(result.debitFilter, QStringLiteral("BALCO LIKE '3%'"));
    QCOMPARE(result.creditFilter, QStringLiteral("BALCO = BALCO"));
    QCOMPARE(result.debitAccount, QStringLiteral("331110100"));
    QCOMPARE(result.creditAccount, QStringLiteral("213110400"));
    // The trailing space is part of the expected text; state and year are the second and third
    // parameters.
    QCOMPARE(access->rulesReads.last(),
             QStringLiteral("select * from TABCATEC where CATEC = ? and uf = ? and ano = ? "));
    QCOMPARE(access->parameters.last().value(1).toString(), QStringLiteral("PI"));
    QCOMPARE(access->parameters.last().value(2).toString(), QStringLiteral("2019"));
}

void TestPcasp::expenseRuleFallsBackToTheSuiteForRioGrandeDoSul() {
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    Table empty({Field::string(QStringLiteral("CATEC"), 20)});
    // An empty TABCATEC answer sends RS to the suite's sub-rule table. That read starts in lower
    // case, so it does not match this upper-case key and gets the empty default.
    access->answers.insert(QStringLiteral("select * from TABCATEC"), empty);
    const auto object = rules(QStringLiteral("RS"), QStringLiteral("2019"), access);
    const auto result = object->expenseAccounts(QStringLiteral("3.3.90.39.01"));
    QCOMPARE(access->readsStartingWith(QStringLiteral("select * from tabcatec_sub")), 1);
    // The full code is the single parameter, and an empty answer leaves the debit account empty.
    QCOMPARE(access->parameters.last(), QVariantList{QStringLiteral("3.3.90.39.01")});
    QVERIFY(result.debitAccount.isEmpty());
    // Other states do not look further.
    auto piaui = std::make_shared<FakeDataAccess>();
    piaui->answers.insert(QStringLiteral("select * from TABCATEC"), empty);
    rules(QStringLiteral("PI"), QStringLiteral("2019"), piaui)
        ->expenseAccounts(QStringLiteral("3.3.90.39.01"));
    QCOMPARE(piaui->readsStartingWith(QStringLiteral("select * from tabcatec_sub")), 0);
}

void TestPcasp::revenueRule() {
    auto access = std::make_shared<FakeDataAccess>();
    // Revenue flag S makes the state key SP, and the code is bound in its keyed form 11125001.
    access->setFlags(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"));
    const auto object = rules(QStringLiteral("PI"), QStringLiteral("2019"), access);
    object->revenueAccounts(QStringLiteral("1.1.1.2.50.0.1"));
    QCOMPARE(access->rulesReads.last(),
             QStringLiteral("select * from tabreceita where codre = ? and uf = ? and ano = ? "));
    QCOMPARE(access->parameters.last(),
             QVariantList({QStringLiteral("11125001"), QStringLiteral("SP"), QStringLiteral("2019")}));
}

void TestPcasp::currentAccountFields_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QVariant>("expected");
    // Mode A gives a list of names, S a select list and G a group-by list; a combination with no
    // list gives an invalid QVariant. For type 9, A names ANO_DOC although S does not select it.
    QTest::newRow("type 9 names carry ANO_DOC")
        << 9 << "2019"
        << "A" << QVariant(QStringList{"UG", "BALCO", "CODLO", "UO", "NDOC", "ANO_DOC"});
    QTest::newRow("type 9 select does not")
        << 9 << "2019"
        << "S"
        << QVariant(QStringLiteral(
               "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.UO, CONDIA_TCE.NDOC "));
    // NUMLIQ joins type 11 from 2016.
    QTest::newRow("type 11 up to 2015")
        << 11 << "2015"
        << "S"
        << QVariant(QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.UO, "
                                   "CONDIA_TCE.DATA_XML, CONDIA_TCE.NDOC "));
    QTest::newRow("type 11 from 2016")
        << 11 << "2016"
        << "S"
        << QVariant(QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.UO, "
                                   "CONDIA_TCE.DATA_XML, CONDIA_TCE.NDOC, CONDIA_TCE.NUMLIQ "));
    // Type 20 selects ANO_DOC twice and, through COALESCE, takes ISF from the plan when the diary
    // row has none.
    QTest::newRow("type 20 keeps ANO_DOC twice and carries the consignment kind")
        << 20 << "2019"
        << "S"
        << QVariant(QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                   "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_TCE.NDOC, "
                                   "CONDIA_TCE.ANO_DOC, CONDIA_TCE.CODLO, CONDIA_TCE.ANO_DOC, "
                                   "CONDIA_TCE.DATA_XML, CONDIA_TCE.NUMLIQ, CONDIA_TCE.IE, "
                                   "CONDIA_TCE.TIPOMOVIMENTO"));
    QTest::newRow("type 0 group list is unassigned") << 0 << "2019"
                                                     << "G" << QVariant();
    QTest::newRow("type 22 is unassigned") << 22 << "2019"
                                           << "S" << QVariant();
    QTest::newRow("mode X is unassigned") << 1 << "2019"
                                          << "X" << QVariant();
    QTest::newRow("type 13 group equals select")
        << 13 << "2019"
        << "G"
        << QVariant(QStringLiteral(
               "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.UO, CONDIA_TCE.DTREF, "
               "CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC_TIPO, CONDIA_TCE.NUMLIQ "));
}

void TestPcasp::currentAccountFields() {
    QFETCH(int, type);
    QFETCH(QString, year);
    QFETCH(QString, mode);
    QFETCH(QVariant, expected);
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    const QVariant result = rules(QStringLiteral("PI"), year, access)->currentAccountFields(type, mode);
    // Validity is compared first, so a row with no list passes only when the result is invalid
    // too; values are compared only when one is expected.
    QCOMPARE(result.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(result, expected);
}

void TestPcasp::fallbackFieldsForOtherPlans() {
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"),
                     QStringLiteral("S")); // Piauí on the standard plan
    const auto object = rules(QStringLiteral("PI"), QStringLiteral("2019"), access);
    // Every type tried, including 0 and 35, falls back to UG, BALCO and ISF once the chart flag is
    // S.
    for (const int type : {0, 2, 13, 21, 35}) {
        QCOMPARE(object->currentAccountFields(type, QStringLiteral("A")),
                 QVariant(QStringList{"UG", "BALCO", "ISF"}));
        QCOMPARE(object->currentAccountFields(type, QStringLiteral("S")).toString(),
                 QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "));
        // The group form joins the same three with || into one expression.
        QCOMPARE(object->currentAccountFields(type, QStringLiteral("G")).toString(),
                 QStringLiteral("CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, "
                                "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"));
    }
}

void TestPcasp::piauiListsPrepareAgainstTheSchema_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("year");
    // Types 1 to 21 for 2019, plus the year-dependent types 11, 15 and 16 again for 2015.
    for (int type = 1; type <= 21; ++type) {
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type << "2019";
        if (type == 11 || type == 15 || type == 16)
            QTest::newRow(qPrintable(QStringLiteral("type %1 up to 2015").arg(type))) << type << "2015";
    }
}

void TestPcasp::piauiListsPrepareAgainstTheSchema() {
    QFETCH(int, type);
    QFETCH(QString, year);
    auto access = std::make_shared<FakeDataAccess>();
    access->setFlags(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    const auto object = rules(QStringLiteral("PI"), year, access);
    const QString select = object->currentAccountFields(type, QStringLiteral("S")).toString();
    const QVariant group = object->currentAccountFields(type, QStringLiteral("G"));
    QVERIFY(!select.isEmpty());
    // The select list must fit this join of the diary and plan tables; the group list is added
    // only when the type has one.
    QString sql =
        QStringLiteral("SELECT ") + select +
        QStringLiteral(" FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO");
    if (group.isValid())
        sql += QStringLiteral(" GROUP BY ") + group.toString();
    // The shared installation's year database gives the real schema; preparing the statement
    // raises db::DbError for any column the list names wrongly.
    db::Connection connection(test::TestInstallation::shared().yearParams());
    try {
        db::Statement statement(connection, sql);
        // Every name the type declares, but for the two it names without selecting, is a column.
        QVERIFY(statement.outputColumns().size() >= 2);
    } catch (const db::DbError& error) {
        // The failure message carries the database error and the SQL that was tried.
        QFAIL(qPrintable(error.message() + QStringLiteral("\n") + sql));
    }
}

void TestPcasp::realRulesDatabase() {
    // A fresh installation, so the rows written here stay out of other tests.
    auto installation = test::TestInstallation::create();
    {
        // The inner scope closes this connection before the session opens the same database.
        db::ConnectionParams params;
        params.database = installation->rulesDatabase();
        db::Connection rulesDb(params);
        // PI with only the expense flag S and a starting year of 2014.
        rulesDb.execute(
            QStringLiteral("INSERT INTO ESTADOS_PCASP (UF, UTILIZA_RECEITA_PADRAO, UTILIZA_DESPESA_PADRAO, "
                           "UTILIZA_PLANO_PADRAO, EXERC_INICIAL) VALUES ('PI', 'N', 'S', 'N', '2014')"));
        // An auxiliary file stored under an upper-case name, its bytes passed as a bound
        // parameter.
        rulesDb.execute(
            QStringLiteral("INSERT INTO ARQ_AUX (NOMEARQ, CODIGO, DADOS) VALUES ('TABELA.TXT', 1, ?)"),
            {QByteArray("conteúdo")});
    }
    test::ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    auto access = std::make_shared<pcasp::SuiteChartData>(session.rulesDatabase(), session.yearDatabase());
    // The session starts with both databases closed.
    QVERIFY(!session.yearDatabase().isOpen());
    PcaspRules object(QStringLiteral("PI"), QStringLiteral("2019"), access);
    // The base reads leave the year's database as they found it: closed.
    QVERIFY(!session.yearDatabase().isOpen());
    QCOMPARE(object.chartStateKey(), QStringLiteral("PI"));
    // Expense flag S gives SP while the chart stays PI.
    QCOMPARE(object.expenseStateKey(), QStringLiteral("SP"));
    QVERIFY(!session.rulesDatabase().isOpen());
    // Two reads in a row: each attaches the rules database and leaves it detached.
    QVERIFY(object.pcaspInForce());
    QVERIFY(!session.rulesDatabase().isOpen());
    // The file name is matched regardless of case and the content comes back as stored; a name not
    // stored gives an invalid QVariant.
    QCOMPARE(object.auxiliaryFile(QStringLiteral("tabela.txt")).toByteArray(), QByteArray("conteúdo"));
    QVERIFY(!session.rulesDatabase().isOpen());
    QVERIFY(!object.auxiliaryFile(QStringLiteral("outra.txt")).isValid());
    // A read on an open year's database leaves it open.
    session.yearDatabase().open();
    access->queryYearDatabase(QStringLiteral("select pcasp from cadcli"));
    QVERIFY(session.yearDatabase().isOpen());
    // A failing read still detaches, and its error reaches the caller.
    QVERIFY_THROWS_EXCEPTION(db::DbError, access->queryRulesDatabase(QStringLiteral("select * from NOPE")));
    QVERIFY(!session.rulesDatabase().isOpen());
    // An empty result still describes its columns.
    const Table none =
        access->queryRulesDatabase(QStringLiteral("select GRUPO, CONTA from GRUPO where 1 = 0"));
    QCOMPARE(none.rowCount(), 0);
    QCOMPARE(none.fieldCount(), 2);
    // None of these reads put a message in front of the user.
    QVERIFY(ui.messages().isEmpty());
}

void TestPcasp::startUpCreatesTheRulesObject() {
    test::ScriptedInteraction ui;
    // Uses the shared installation, which this slot only reads.
    shell::SuiteSession session(test::TestInstallation::shared().config(), ui);
    // No rules object exists before open.
    QVERIFY(!session.chartRules());
    session.open();
    QVERIFY(session.chartRules());
    // The shared installation's client is in PI, and type 2's select list for Piauí names
    // CONTA_TIPO.
    QCOMPARE(session.chartRules()->chartStateKey(), QStringLiteral("PI"));
    QVERIFY(session.chartRules()
                ->currentAccountFields(2, QStringLiteral("S"))
                .toString()
                .contains(QStringLiteral("CONTA_TIPO")));
}

void TestPcasp::startUpRefusesAnUnknownState() {
    // A fresh installation, since the client's state is changed below.
    auto installation = test::TestInstallation::create();
    {
        db::Connection connection(installation->yearParams());
        // A state code the rules object refuses.
        connection.execute(QStringLiteral("UPDATE CADCLI SET EST = 'ZZ'"));
    }
    test::ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    // open ends the program through ProgramTermination after telling the user exactly once.
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, session.open());
    QCOMPARE(ui.messages().size(), 1);
    // The single message quotes the refused state and carries an error icon.
    QVERIFY(ui.messages()[0].text.contains(QStringLiteral("\"ZZ\"")));
    QCOMPARE(ui.messages()[0].icon, shell::MessageIcon::Error);
}

QTEST_GUILESS_MAIN(TestPcasp)
#include "test_pcasp.moc"
