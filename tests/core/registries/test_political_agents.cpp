/*
 * Exercises the political-agents registry on the demo session. It covers the pre-save validation,
 * which reports one failing field in a fixed order (CPF, then name, then type), and the CPF
 * check-digit rule on its own. It also covers saving, reloading, listing and deleting an agent, a
 * refused save, and importing agents from the previous year's database. Every slot after
 * initTestCase shares one session and its two databases, so agents added by one slot remain for
 * the next. agentCount reads the live row count for before-and-after comparisons.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "db/DbError.h"
#include "registries/PoliticalAgents.h"
#include "shell/SuiteSession.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using registries::AgentField;
using registries::PoliticalAgent;

// Lets QTest carry an optional field in a data column; an empty optional stands for an agent with
// no problem.
Q_DECLARE_METATYPE(std::optional<registries::AgentField>)

// The political agents' registry on the demo's databases: the checks of "&Ok" in their order,
// storing and listing, and the import from the previous year.
class TestPoliticalAgents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void checksInOrder_data();
    void checksInOrder();
    void cpfRule_data();
    void cpfRule();
    void storedAndListed();
    void refusedSaveStoresNothing();
    void importFromThePreviousYear();

private:
    // Counts every row of the agents table in the year database, including rows other slots have
    // added.
    int agentCount();

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestPoliticalAgents::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

int TestPoliticalAgents::agentCount() {
    return m_session->yearDatabase()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO"))
        .toInt();
}

void TestPoliticalAgents::checksInOrder_data() {
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<std::optional<AgentField>>("field");
    QTest::addColumn<QString>("message");
    // Each row fills in just enough to pass the earlier checks and fail the next one, so a wrong
    // order would report the wrong field. With nothing filled, the CPF is reported even though
    // name and type are empty too.
    QTest::newRow("nothing filled") << ""
                                    << ""
                                    << "" << std::optional(AgentField::Cpf)
                                    << "É Obrigatorio Preencher o Campo CPF!";
    // A CPF of only blanks gets the missing-field message, not the invalid-CPF one, so blanks
    // count as empty.
    QTest::newRow("blank CPF") << "   "
                               << "ANA"
                               << "1" << std::optional(AgentField::Cpf)
                               << "É Obrigatorio Preencher o Campo CPF!";
    QTest::newRow("CPF with a wrong check digit")
        << "529.982.247-24"
        << "ANA"
        << "1" << std::optional(AgentField::Cpf) << "CPF do Agente Político Inválido!";
    // Valid CPF with neither name nor type: the name is reported, not the type.
    QTest::newRow("no name") << "529.982.247-25"
                             << ""
                             << "" << std::optional(AgentField::Name)
                             << "É Obrigatorio Preencher o Campo NOME!";
    QTest::newRow("no type") << "529.982.247-25"
                             << "ANA"
                             << "" << std::optional(AgentField::Type)
                             << "É Obrigatorio Preencher o Campo TIPO!";
    // An empty optional here requires agentProblem to return nothing.
    QTest::newRow("complete") << "529.982.247-25"
                              << "ANA"
                              << "3" << std::optional<AgentField>() << "";
}

void TestPoliticalAgents::checksInOrder() {
    QFETCH(QString, cpf);
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(std::optional<AgentField>, field);
    QFETCH(QString, message);
    PoliticalAgent agent;
    agent.cpf = cpf;
    agent.name = name;
    agent.type = type;
    const auto problem = registries::agentProblem(agent);
    // Both sides must first agree on whether there is a problem. field is dereferenced only when a
    // problem exists, and then the row has set it.
    QCOMPARE(problem.has_value(), field.has_value());
    if (problem) {
        QCOMPARE(problem->field, *field);
        QCOMPARE(problem->message, message);
    }
}

void TestPoliticalAgents::cpfRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    // Masked and bare digits pass alike, and surrounding blanks are ignored. A single repeated
    // digit is refused, as are a CNPJ-shaped number and the empty string.
    QTest::newRow("masked") << "529.982.247-25" << true;
    QTest::newRow("digits") << "52998224725" << true;
    QTest::newRow("blanks around") << " 111.444.777-35 " << true;
    QTest::newRow("wrong check digit") << "529.982.247-24" << false;
    QTest::newRow("one repeated digit") << "111.111.111-11" << false;
    QTest::newRow("a CNPJ") << "11.222.333/0001-81" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPoliticalAgents::cpfRule() {
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(registries::agentCpfIsValid(typed), valid);
}

void TestPoliticalAgents::storedAndListed() {
    db::Connection& db = m_session->yearDatabase();
    PoliticalAgent agent;
    agent.cpf = QStringLiteral("529.982.247-25");
    agent.rg = QStringLiteral("1234567890");
    agent.issuer = QStringLiteral("SSP-PI");
    // The name holds a % and an apostrophe so the listing below can show both are matched as plain
    // characters.
    agent.name = QStringLiteral("JOANA 50% D'ARC");
    agent.city = QStringLiteral("TERESINA");
    agent.state = QStringLiteral("PI");
    agent.type = QStringLiteral("6");
    agent.registered = QDate(2019, 4, 2);
    // The agent has no code yet, so saveAgent inserts it and returns the new code, which must be
    // positive.
    const int code = registries::saveAgent(db, agent);
    QVERIFY(code > 0);
    std::optional<PoliticalAgent> stored = registries::loadAgent(db, code);
    QVERIFY(stored);
    QCOMPARE(stored->name, agent.name);
    QCOMPARE(stored->rg, agent.rg);
    QCOMPARE(stored->registered, agent.registered);

    // Saving the loaded agent again must update the same row and return the same code, not insert
    // a second row.
    stored->type = QStringLiteral("5");
    QCOMPARE(registries::saveAgent(db, *stored), code);
    QCOMPARE(registries::loadAgent(db, code)->type, QStringLiteral("5"));

    // By code, by a part of the name (its "%" matched as itself), and a code that is no number.
    dataset::Table list = registries::agentList(db, true, QString::number(code));
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.text(0, QStringLiteral("TIPO_AGENTE")), QStringLiteral("SECRETARIO MUNICIPAL"));
    list = registries::agentList(db, false, QStringLiteral("50% D'"));
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.value(0, QStringLiteral("CODIGO")).toInt(), code);
    // If % were a wildcard, N%A would match JOANA; no rows shows % is taken literally.
    QCOMPARE(registries::agentList(db, false, QStringLiteral("N%A")).rowCount(), 0);
    // Code-search text that is not a number returns no rows instead of widening the query.
    QCOMPARE(registries::agentList(db, true, QStringLiteral("1 OR 1=1")).rowCount(), 0);
    // With no filter, the list holds every agent.
    QCOMPARE(registries::agentList(db).rowCount(), agentCount());

    registries::deleteAgent(db, code);
    QVERIFY(!registries::loadAgent(db, code));
}

void TestPoliticalAgents::refusedSaveStoresNothing() {
    const int before = agentCount();
    PoliticalAgent agent;
    agent.cpf = QStringLiteral("111.444.777-35");
    agent.name = QStringLiteral("RG LONGO DEMAIS");
    agent.type = QStringLiteral("3");
    // An RG one character wider than AgentDocumentWidth makes the database refuse the insert. The
    // checks after it show that no row was kept and no transaction is left open.
    agent.rg = QString(registries::AgentDocumentWidth + 1, u'9');
    QVERIFY_THROWS_EXCEPTION(db::DbError, registries::saveAgent(m_session->yearDatabase(), agent));
    QCOMPARE(agentCount(), before);
    QVERIFY(!m_session->yearDatabase().inTransaction());
}

void TestPoliticalAgents::importFromThePreviousYear() {
    db::Connection& previous = m_session->previousYearDatabase();
    // This CPF is not otherwise set up in the year, so at least this agent must be imported.
    previous.execute(QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME, TIPO, DATA) VALUES "
                                    "(0, '390.533.447-05', 'VEREADORA DE MARÇO', '3', '2018-03-15')"));
    const int before = agentCount();
    // Returns how many agents were brought across; the year's count must grow by exactly that
    // number.
    const int imported = registries::importAgentsFromPreviousYear(m_session->yearDatabase(), previous);
    QVERIFY(imported >= 1);
    QCOMPARE(agentCount(), before + imported);
    QCOMPARE(registries::importMessage(imported),
             QStringLiteral("Foi importado ") + QString::number(imported) + QStringLiteral(" registros!"));
    // The registration date moves one year ahead: 2018-03-15 becomes 2019-03-15.
    QCOMPARE(m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT DATA FROM TCEPI_AGENTEPOLITICO WHERE CPF = '390.533.447-05'"))
                 .toDate(),
             QDate(2019, 3, 15));
    // Everyone is registered now.
    QCOMPARE(registries::importAgentsFromPreviousYear(m_session->yearDatabase(), previous), 0);
    // Zero imports get their own message instead of a count of 0.
    QCOMPARE(registries::importMessage(0), QStringLiteral("Nenhum registro a ser importado!"));
}

QTEST_GUILESS_MAIN(TestPoliticalAgents)
#include "test_political_agents.moc"
