/*
 * Tests the managers' and officers' term registries directly on connections to a freshly created
 * demo installation, with no session. initTestCase creates the installation's year and
 * previous-year databases in a temporary folder and adds four test agents, 901 to 904, that later
 * slots rely on. Most slots run once per term kind through addKinds. All slots share the
 * databases, so terms saved, imported or deleted by one slot stay for the next. deleteAll, which
 * expects terms to exist, therefore depends on the slots declared before it.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "demo/DemoInstallation.h"
#include "registries/AgentSearch.h"
#include "registries/PoliticalAgents.h"
#include "registries/UnitTerms.h"
#include "registries/UnitsInUse.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using registries::SearchOption;
using registries::TermKind;
using registries::UnitTerm;

Q_DECLARE_METATYPE(tcepi::registries::TermKind)
Q_DECLARE_METATYPE(tcepi::registries::SearchOption)

// The managers' and officers' registries on the demo installation and its previous year: the
// agent field, storing and refusing terms, the previous year's import and the assignment of one
// agent to every unit in use.
class TestUnitTerms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void agentOfTheField_data();
    void agentOfTheField();
    void agentSearch_data();
    void agentSearch();

    void storedTermComesBack_data();
    void storedTermComesBack();
    void refusedTermStoresNothing_data();
    void refusedTermStoresNothing();

    void importBringsTheTermsOnce_data();
    void importBringsTheTermsOnce();
    void importLeavesOverlappingTermsOut_data();
    void importLeavesOverlappingTermsOut();
    void importMessage_data();
    void importMessage();

    void assignmentRefusal_data();
    void assignmentRefusal();
    void assignmentWritesOneTermPerUnit_data();
    void assignmentWritesOneTermPerUnit();

    void deleteAll_data();
    void deleteAll();

private:
    // Counts the rows of the table that termKindTexts gives for the kind, in the year database.
    int count(TermKind kind);
    // Adds one kind column with a row per term kind, so each slot whose _data calls it runs once
    // for managers and once for officers.
    static void addKinds();

    // Holds the demo installation's folder for the run; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Both connections are owned here and live for the whole run; every slot uses them directly.
    std::unique_ptr<db::Connection> m_year;
    std::unique_ptr<db::Connection> m_previous;
};

void TestUnitTerms::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    // Creates the demo databases under the temporary folder; the summary names the year and
    // previous-year databases to connect to.
    const demo::DemoSummary summary = demo::DemoInstallation(options).create();
    db::ConnectionParams params;
    // Only the database name changes between the two connections; every other parameter keeps its
    // default.
    params.database = summary.yearDatabase;
    m_year = std::make_unique<db::Connection>(params);
    params.database = summary.previousYearDatabase;
    m_previous = std::make_unique<db::Connection>(params);
    // 901 has type 0 and 902 has no type. 903 and 904 have type 5, and their names share the start
    // JOSÉ 100, with a % following only in 903, for the literal-% searches.
    const QString agent =
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME, TIPO) VALUES (?, ?, ?, ?)");
    m_year->execute(agent, {901, QStringLiteral("000.000.001-91"), QStringLiteral("CONTADOR DE TESTE"),
                            QStringLiteral("0")});
    m_year->execute(agent,
                    {902, QStringLiteral("000.000.002-72"), QStringLiteral("SEM TIPO DE TESTE"), QVariant()});
    m_year->execute(agent, {903, QStringLiteral("000.000.003-53"), QStringLiteral("JOSÉ 100% DE TESTE"),
                            QStringLiteral("5")});
    m_year->execute(agent, {904, QStringLiteral("000.000.004-34"), QStringLiteral("JOSÉ 1000 DE TESTE"),
                            QStringLiteral("5")});
}

int TestUnitTerms::count(TermKind kind) {
    return m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + registries::termKindTexts(kind).table)
        .toInt();
}

void TestUnitTerms::addKinds() {
    QTest::addColumn<TermKind>("kind");
    QTest::newRow("managers") << TermKind::Manager;
    QTest::newRow("officers") << TermKind::Officer;
}

void TestUnitTerms::agentOfTheField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // empty: none
    // Only 903 is returned. 901 (type 0), 902 (no type), an unknown code, a non-number and a blank
    // all give nothing. The typed text is trimmed before being read as a code.
    QTest::newRow("an agent with a type") << " 903 "
                                          << "JOSÉ 100% DE TESTE";
    QTest::newRow("the accountant") << "901"
                                    << "";
    QTest::newRow("without a type") << "902"
                                    << "";
    QTest::newRow("unknown") << "9999"
                             << "";
    QTest::newRow("not a code") << "9o3"
                                << "";
    QTest::newRow("blank") << ""
                           << "";
}

void TestUnitTerms::agentOfTheField() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    const std::optional<registries::AgentChoice> agent = registries::agentWithCode(*m_year, typed);
    // A name is expected exactly when an agent is returned.
    QCOMPARE(agent.has_value(), !name.isEmpty());
    if (agent) {
        QCOMPARE(agent->code, typed.trimmed().toInt());
        QCOMPARE(agent->name, name);
        // Only 903 can be returned, so its CPF is compared directly.
        QCOMPARE(agent->cpf, QStringLiteral("000.000.003-53"));
    }
}

void TestUnitTerms::agentSearch_data() {
    QTest::addColumn<SearchOption>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // Only 903 qualifies by code. A starts-with search ignores case and takes % literally, so josé
    // 100% finds 903 but not 904. A contains search splits at ; into words that must all appear,
    // so teste together with 0% leaves out 904, which has no %. The lists are compared in order.
    QTest::newRow("code") << SearchOption::Code << "903" << QStringList{"903"};
    QTest::newRow("code of the accountant") << SearchOption::Code << "901" << QStringList{};
    QTest::newRow("not a code") << SearchOption::Code << "90x" << QStringList{};
    QTest::newRow("name begins, % literal") << SearchOption::StartsWith << "josé 100%" << QStringList{"903"};
    QTest::newRow("name begins") << SearchOption::StartsWith << "josé 100" << QStringList{"903", "904"};
    QTest::newRow("name contains") << SearchOption::Contains << "1000 de" << QStringList{"904"};
    QTest::newRow("words") << SearchOption::Contains << "teste;0%" << QStringList{"903"};
}

void TestUnitTerms::agentSearch() {
    QFETCH(SearchOption, option);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    const dataset::Table agents = registries::searchAgents(*m_year, {option, text});
    QStringList found;
    for (int row = 0; row < agents.rowCount(); ++row) {
        found.append(agents.text(row, QStringLiteral("CODIGO")));
        // Each row must show type 5 with its description, which is why 901 and 902 never appear.
        QCOMPARE(agents.text(row, QStringLiteral("TIPO_AGENTE")), QStringLiteral("SECRETARIO MUNICIPAL"));
    }
    QCOMPARE(found, codes);
    // The CPF and name columns must exist even when no row was found.
    QVERIFY(agents.hasField(QStringLiteral("CPF")));
    QVERIFY(agents.hasField(QStringLiteral("NOME")));
}

void TestUnitTerms::storedTermComesBack_data() {
    addKinds();
}

void TestUnitTerms::storedTermComesBack() {
    QFETCH(TermKind, kind);
    UnitTerm term;
    term.agent = 903;
    // Unit 02003 exists in the demo, so the term loads back with the unit's name and with the
    // agent's CPF and name filled in.
    term.unit = QStringLiteral("02003");
    term.start = QDate(2019, 3, 1);
    const int code = registries::saveUnitTerm(*m_year, kind, term);
    QVERIFY(code > 0);
    std::optional<UnitTerm> stored = registries::loadUnitTerm(*m_year, kind, code);
    QVERIFY(stored);
    QCOMPARE(stored->agent, std::optional<int>(903));
    QCOMPARE(stored->agentCpf, QStringLiteral("000.000.003-53"));
    QCOMPARE(stored->agentName, QStringLiteral("JOSÉ 100% DE TESTE"));
    QCOMPARE(stored->unitName, QStringLiteral("SECRETARIA MUNICIPAL DE FINANÇAS"));
    QCOMPARE(stored->start, QDate(2019, 3, 1));
    // A term saved without an end keeps a null end date.
    QVERIFY(stored->end.isNull());

    // Saving the edited, loaded term keeps its code and updates only the end.
    stored->end = QDate(2019, 9, 30);
    QCOMPARE(registries::saveUnitTerm(*m_year, kind, *stored), code);
    QCOMPARE(registries::loadUnitTerm(*m_year, kind, code)->end, QDate(2019, 9, 30));

    const dataset::Table list = registries::unitTermList(*m_year, kind);
    // locate gives a negative row when the code is absent, so the new term must be in the list.
    const int row = list.locate(QStringLiteral("CODIGO"), code);
    QVERIFY(row >= 0);
    QCOMPARE(list.text(row, QStringLiteral("NOME_UNIDADE")),
             QStringLiteral("SECRETARIA MUNICIPAL DE FINANÇAS"));
    // For managers only, the TIPO column stays null for a term saved this way, and the list is in
    // ascending unit order.
    if (kind == TermKind::Manager) {
        QVERIFY(m_year->scalar(QStringLiteral("SELECT TIPO FROM TCEPI_GESTOR WHERE CODIGO = ?"), {code})
                    .isNull());
        for (int r = 1; r < list.rowCount(); ++r)
            QVERIFY(list.text(r - 1, QStringLiteral("UNIDADE")) <= list.text(r, QStringLiteral("UNIDADE")));
    }

    registries::deleteUnitTerm(*m_year, kind, code);
    QVERIFY(!registries::loadUnitTerm(*m_year, kind, code));
}

void TestUnitTerms::refusedTermStoresNothing_data() {
    addKinds();
}

void TestUnitTerms::refusedTermStoresNothing() {
    QFETCH(TermKind, kind);
    const int before = count(kind);
    UnitTerm term;
    term.agent = 903;
    term.unit = QStringLiteral("02003020030"); // wider than the column
    term.start = QDate(2019, 1, 1);
    // A unit too wide for its column is refused, and so is an agent code with no agent row.
    // Neither failure may leave a row or an open transaction.
    QVERIFY_THROWS_EXCEPTION(db::DbError, registries::saveUnitTerm(*m_year, kind, term));
    term.unit = QStringLiteral("02003");
    term.agent = 9999; // no such agent
    QVERIFY_THROWS_EXCEPTION(db::DbError, registries::saveUnitTerm(*m_year, kind, term));
    QCOMPARE(count(kind), before);
    QVERIFY(!m_year->inTransaction());
}

void TestUnitTerms::importBringsTheTermsOnce_data() {
    addKinds();
}

void TestUnitTerms::importBringsTheTermsOnce() {
    QFETCH(TermKind, kind);
    // The kind's table name, used to write straight into both databases.
    const QString table = registries::termKindTexts(kind).table;
    // A term of an agent who left: the year does not know the CPF, so it is not brought.
    const QVariant departed = m_previous->scalar(QStringLiteral(
        "SELECT FIRST 1 CODIGO FROM TCEPI_AGENTEPOLITICO WHERE NOME = 'EDVALDO PEREIRA DA ROCHA'"));
    // The departed agent must exist in the previous year's demo for its unimportable term to be
    // set up.
    QVERIFY(departed.isValid());
    m_previous->execute(
        QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (0, ?, '02002', '2018-01-01')"),
        {departed});
    // One with an open end, which must stay open.
    m_previous->execute(
        QStringLiteral("INSERT INTO ") + table +
        QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (0, 1, '02009', '2018-02-03')"));
    // Counted after the two inserts, so it includes both.
    const int previousTerms = m_previous->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();

    // The year's terms are cleared so nothing can overlap; every term except the departed agent's
    // must come in, giving previousTerms - 1.
    registries::deleteAllUnitTerms(*m_year, kind);
    const int imported = registries::importUnitTermsFromPreviousYear(*m_year, *m_previous, kind).imported;
    QCOMPARE(imported, previousTerms - 1);
    QCOMPARE(count(kind), imported);
    // A second import brings nothing. Every term now in the year overlaps the term it came from,
    // so overlapping equals the first import's count.
    const registries::TermImport again =
        registries::importUnitTermsFromPreviousYear(*m_year, *m_previous, kind);
    QCOMPARE(again.imported, 0);
    QCOMPARE(again.overlapping, imported);
    QCOMPARE(count(kind), imported);

    // The year's code for the previous year's agent 1 is found through the CPF; the test does not
    // assume the two databases use the same codes.
    const QString mayorCpf =
        m_previous->scalar(QStringLiteral("SELECT CPF FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 1"))
            .toString();
    const QVariant mayor =
        m_year->scalar(QStringLiteral("SELECT CODIGO FROM TCEPI_AGENTEPOLITICO WHERE CPF = ?"), {mayorCpf});
    // The open term of 2018-02-03 arrives as 2019-02-03, still with DTFIM NULL, under the year's
    // code for the same CPF.
    QCOMPARE(
        m_year
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                         QStringLiteral(" WHERE CODIGO_AG = ? AND UNIDADE = '02009' AND DTINI = '2019-02-03' "
                                        "AND DTFIM IS NULL"),
                     {mayor})
            .toInt(),
        1);
    // Every term moved a year ahead: the previous year's dates, one year later.
    const QDate firstStart = m_previous->scalar(QStringLiteral("SELECT MIN(DTINI) FROM ") + table).toDate();
    QCOMPARE(m_year->scalar(QStringLiteral("SELECT MIN(DTINI) FROM ") + table).toDate(),
             firstStart.addYears(1));
    const QDate lastEnd = m_previous->scalar(QStringLiteral("SELECT MAX(DTFIM) FROM ") + table).toDate();
    QCOMPARE(m_year->scalar(QStringLiteral("SELECT MAX(DTFIM) FROM ") + table).toDate(), lastEnd.addYears(1));
}

// The demo's mayor and chamber president hold terms of several years, registered in both years:
// moved a year ahead, the previous year's overlap this year's and are not brought, nor is a term
// that shares a single day with one here; a term of the same agent after this year's ends is.
void TestUnitTerms::importLeavesOverlappingTermsOut_data() {
    addKinds();
}

void TestUnitTerms::importLeavesOverlappingTermsOut() {
    QFETCH(TermKind, kind);
    const QString table = registries::termKindTexts(kind).table;
    // The mayor's term of the previous year ran 2017-2020 at 02001; this year's registry has it
    // too. Beside it, terms of the mayor at 02011 that end on the day this year's starts, and that
    // start the day after it ends.
    const QString mayorCpf =
        m_previous->scalar(QStringLiteral("SELECT CPF FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 1"))
            .toString();
    const QVariant mayor =
        m_year->scalar(QStringLiteral("SELECT CODIGO FROM TCEPI_AGENTEPOLITICO WHERE CPF = ?"), {mayorCpf});
    QVERIFY(mayor.isValid());
    // Clears the year's terms so only the two inserted below are there to overlap.
    registries::deleteAllUnitTerms(*m_year, kind);
    // The mayor's multi-year term at 02001, the same one the previous year holds.
    m_year->execute(QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (0, ?, '02001', "
                                       "'2017-01-01', '2020-12-31')"),
                    {mayor});
    // This year's 02011 term, running from 2019-03-01 to 2019-06-30.
    m_year->execute(QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (0, ?, '02011', "
                                       "'2019-03-01', '2019-06-30')"),
                    {mayor});
    // Moved a year ahead, these become 2018-05-01 to 2019-03-01 and 2019-07-01 to 2019-12-31. The
    // first ends on the day this year's term starts, shares that day and is left out. The second
    // starts the day after it ends and is brought.
    for (const char* term : {"'2017-05-01', '2018-03-01'", "'2018-07-01', '2018-12-31'"})
        m_previous->execute(
            QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (0, 1, '02011', ") +
            QString::fromLatin1(term) + QStringLiteral(")"));
    const registries::TermImport result =
        registries::importUnitTermsFromPreviousYear(*m_year, *m_previous, kind);
    // At least the 02001 term and the first 02011 term are left out. The self-join below counts
    // pairs of one agent's terms at one unit whose days meet, meaning each end, or an open end, is
    // on or after the other's start. B is coded after A so each pair counts once.
    QVERIFY(result.overlapping >= 2);
    // No agent has two terms at one unit that share a day.
    QCOMPARE(
        m_year
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" A INNER JOIN ") + table +
                QStringLiteral(" B ON B.CODIGO_AG = A.CODIGO_AG AND B.UNIDADE = A.UNIDADE AND B.CODIGO > "
                               "A.CODIGO WHERE (A.DTFIM IS NULL OR A.DTFIM >= B.DTINI) AND (B.DTFIM IS "
                               "NULL OR B.DTFIM >= A.DTINI)"))
            .toInt(),
        0);
    // Lists the mayor's terms at a unit, ordered by start, as start/end joined by commas, with an
    // open end shown empty.
    const auto terms = [&](const QString& unit) {
        return m_year
            ->scalar(
                QStringLiteral("SELECT LIST(DTINI || '/' || COALESCE(DTFIM, ''), ',') FROM (SELECT DTINI, "
                               "DTFIM FROM ") +
                    table + QStringLiteral(" WHERE CODIGO_AG = ? AND UNIDADE = ? ORDER BY DTINI)"),
                {mayor, unit})
            .toString();
    };
    // The previous year's 02001 term was not added beside this year's.
    QCOMPARE(terms(QStringLiteral("02001")), QStringLiteral("2017-01-01/2020-12-31"));
    // At 02011 the term ending 2019-03-01 was left out, and the one starting 2019-07-01 came in
    // after this year's.
    QCOMPARE(terms(QStringLiteral("02011")), QStringLiteral("2019-03-01/2019-06-30,2019-07-01/2019-12-31"));
    // The message reports the left-out terms with this sentence.
    QVERIFY(registries::termImportMessage(result).contains(
        QStringLiteral(" do exercício anterior não foi(ram) importado(s): o mesmo agente já tem, na mesma "
                       "unidade, um período que coincide com ele.")));
    // Removes the previous year's 02011 terms so later imports of this kind do not meet them.
    m_previous->execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE UNIDADE = '02011'"));
}

void TestUnitTerms::importMessage_data() {
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("overlapping");
    QTest::addColumn<QString>("message");
    // Zero imports keep the plain nothing-to-import text, and a count is shown as it is, even 1.
    // When terms were left out, a blank line and their count follow, also after zero imports.
    QTest::newRow("none") << 0 << 0 << "Nenhum registro a ser importado!";
    QTest::newRow("one") << 1 << 0 << "Foi importado 1 registros!";
    QTest::newRow("many") << 12 << 0 << "Foi importado 12 registros!";
    QTest::newRow("some left out")
        << 10 << 2
        << "Foi importado 10 registros!\r\n\r\n2 período(s) do exercício anterior não foi(ram) importado(s): "
           "o "
           "mesmo agente já tem, na mesma unidade, um período que coincide com ele.";
    QTest::newRow("all left out")
        << 0 << 3
        << "Nenhum registro a ser importado!\r\n\r\n3 período(s) do exercício anterior não foi(ram) "
           "importado(s): o mesmo agente já tem, na mesma unidade, um período que coincide com ele.";
}

void TestUnitTerms::importMessage() {
    QFETCH(int, imported);
    QFETCH(int, overlapping);
    QFETCH(QString, message);
    // TermImport is built from the two counts, imported first.
    QCOMPARE(registries::termImportMessage({imported, overlapping}), message);
}

void TestUnitTerms::assignmentRefusal_data() {
    QTest::addColumn<bool>("withAgent");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("refusal");
    // The agent is checked before the start date, so with neither only the missing agent is
    // reported. An empty refusal lets the assignment go on.
    QTest::newRow("no agent") << false << QDate(2019, 1, 1)
                              << "Selecione um Agente Político Antes de Continuar!, Operação Cancelada.";
    QTest::newRow("no agent, no start")
        << false << QDate() << "Selecione um Agente Político Antes de Continuar!, Operação Cancelada.";
    QTest::newRow("no start") << true << QDate() << "Data Inicial não pode Ser Vázia!, Operação Cancelada.";
    QTest::newRow("both") << true << QDate(2019, 1, 1) << "";
}

void TestUnitTerms::assignmentRefusal() {
    QFETCH(bool, withAgent);
    QFETCH(QDate, start);
    QFETCH(QString, refusal);
    UnitTerm term;
    // The agent stays empty when withAgent is false.
    if (withAgent)
        term.agent = 903;
    term.start = start;
    QCOMPARE(registries::assignmentRefusal(term), refusal);
}

void TestUnitTerms::assignmentWritesOneTermPerUnit_data() {
    addKinds();
}

void TestUnitTerms::assignmentWritesOneTermPerUnit() {
    QFETCH(TermKind, kind);
    // The units in use as listed for assignment; more than one is needed for the per-unit counts
    // to test anything.
    const dataset::Table units = registries::unitsInUse(*m_year, registries::UnitListForm::Assignment);
    QVERIFY(units.rowCount() > 1);

    // A new term on screen: one term per unit.
    UnitTerm fresh;
    // A term with no code: assigning it inserts one new term per listed unit and returns that
    // number.
    fresh.agent = 904;
    fresh.start = QDate(2019, 4, 1);
    int before = count(kind);
    QCOMPARE(registries::assignToEveryUnit(*m_year, kind, fresh), units.rowCount());
    QCOMPARE(count(kind), before + units.rowCount());
    const QString table = registries::termKindTexts(kind).table;
    // Each unit now holds exactly one open term of 904 starting 2019-04-01.
    QCOMPARE(m_year
                 ->scalar(QStringLiteral("SELECT COUNT(DISTINCT UNIDADE) FROM ") + table +
                          QStringLiteral(" WHERE CODIGO_AG = 904 AND DTINI = '2019-04-01' AND DTFIM IS NULL"))
                 .toInt(),
             units.rowCount());

    // A stored term on screen, edited: it moves, as edited, to the first unit, and every other
    // unit gets a new one; no unit ends with two terms of the agent.
    UnitTerm existing;
    existing.agent = 903;
    existing.unit = QStringLiteral("02012");
    existing.start = QDate(2019, 7, 1);
    // Saved at 02012 first so it has a code; the end is then changed only in memory.
    existing.code = registries::saveUnitTerm(*m_year, kind, existing);
    existing.end = QDate(2019, 12, 31);
    // The agent's new terms may have put an entity's unit in the assignment.
    const dataset::Table assigned = registries::unitsInUse(*m_year, registries::UnitListForm::Assignment);
    before = count(kind);
    // The return counts every listed unit, but the table grows by one fewer. The stored term moves
    // to the first unit instead of a new row being added there.
    QCOMPARE(registries::assignToEveryUnit(*m_year, kind, existing), assigned.rowCount());
    QCOMPARE(count(kind), before + assigned.rowCount() - 1);
    const std::optional<UnitTerm> stored = registries::loadUnitTerm(*m_year, kind, existing.code);
    QVERIFY(stored);
    // The stored term now sits at the first listed unit and carries the edited end.
    QCOMPARE(stored->unit, assigned.text(0, QStringLiteral("UNIDADE")));
    QCOMPARE(stored->end, QDate(2019, 12, 31));
    // No unit has two terms of 903 starting 2019-07-01, including 02012, where it was first saved.
    QCOMPARE(m_year
                 ->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT UNIDADE FROM ") + table +
                          QStringLiteral(" WHERE CODIGO_AG = 903 AND DTINI = '2019-07-01' GROUP BY UNIDADE "
                                         "HAVING COUNT(*) > 1)"))
                 .toInt(),
             0);
}

void TestUnitTerms::deleteAll_data() {
    addKinds();
}

void TestUnitTerms::deleteAll() {
    QFETCH(TermKind, kind);
    // Terms are expected here from the slots above, so this check depends on the slots' run order.
    QVERIFY(count(kind) > 0);
    registries::deleteAllUnitTerms(*m_year, kind);
    QCOMPARE(count(kind), 0);
    // Once the table is empty, the listing is empty too.
    QVERIFY(registries::unitTermList(*m_year, kind).isEmpty());
}

QTEST_MAIN(TestUnitTerms)
#include "test_unit_terms.moc"
