/*
 * Drives the political agents' window on a demo session, with a scripted interaction that records
 * each message the window raises and answers its questions from a script. All tests share the
 * session and its year database that initTestCase builds, so an agent saved by one test is still
 * there for the tests after it. deleteAsksFirst removes its own agent when the answer is no. Each
 * test clears the recorded messages just before the step it checks, then compares their texts,
 * captions or kinds in the order they were raised.
 */
#include "DemoSession.h"
#include "FileContents.h"
#include "ScriptedInteraction.h"
#include "export/ExportRun.h"
#include "registries/PoliticalAgentWindow.h"
#include "registries/PoliticalAgents.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// Lets shell::Answer serve as a column type in deleteAsksFirst_data and be read back with QFETCH.
Q_DECLARE_METATYPE(tcepi::shell::Answer)

// The political agents' window on the demo installation, driven as the user does: a new agent
// through its checks, the list and its search, the import, and the agent in the next export.
class TestPoliticalAgentWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newAgentThroughTheChecks();
    void searchByCodeNeedsACode();
    void invalidCpfRefusedByOk();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void importFromThePreviousYear();
    void screenshot();

private:
    // Holds the log folder and the export output; QTemporaryDir removes it when the test object
    // goes.
    QTemporaryDir m_dir;
    // The demo session is built on this interaction, so the window's messages and questions land
    // here and not on screen.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Borrowed from m_demo and valid only while m_demo lives.
    shell::SuiteSession* m_session = nullptr;
};

void TestPoliticalAgentWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    // Set before the demo session is built on the next line, so the session sees the variable from
    // its start.
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestPoliticalAgentWindow::newAgentThroughTheChecks() {
    ui::PoliticalAgentWindow window(*m_session);
    // The row count before the insert; the save must raise it by exactly one.
    const int listed = window.list()->rowCount();
    QVERIFY(listed > 0);
    // The label follows the row count: twelve rows read ".: 12 Registros encontrados.".
    QCOMPARE(window.countLabel()->text(), QStringLiteral(".: %1 Registros encontrados.").arg(listed));
    // Outside insert mode the fields are read-only; insert() unlocks them.
    QVERIFY(window.nameEdit()->isReadOnly());

    window.insert();
    QVERIFY(window.isEditing());
    QVERIFY(!window.nameEdit()->isReadOnly());
    // The month of this date picks the export file the agent lands in, checked at the end of the
    // test.
    window.registeredEdit()->setDate(QDate(2019, 4, 10));
    // An invalid CPF keeps the focus on its field; Enter does not move on.
    m_ui.clear();
    window.cpfEdit()->setText(QStringLiteral("52998224724"));
    QTest::keyClick(window.cpfEdit(), Qt::Key_Return);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("CPF do Agente Político Inválido!")});
    // "&Ok" checks the CPF, then the name, then the type.
    window.cpfEdit()->clear();
    m_ui.clear();
    window.confirm();
    // The same digits as the CPF refused above except the last; this one passes, so the next
    // confirm stops at the name.
    window.cpfEdit()->setText(QStringLiteral("52998224725"));
    window.confirm();
    window.nameEdit()->setText(QStringLiteral("HELENA DE ABRIL"));
    window.confirm();
    QCOMPARE(m_ui.texts(), QStringList({QStringLiteral("É Obrigatorio Preencher o Campo CPF!"),
                                        QStringLiteral("É Obrigatorio Preencher o Campo NOME!"),
                                        QStringLiteral("É Obrigatorio Preencher o Campo TIPO!")}));
    // Only the first message's caption is checked; the other two come from the same checks.
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Erro"));
    // After three refusals the window stays in insert mode with nothing saved.
    QVERIFY(window.isEditing());
    // Ten characters is the column's width: the field takes no more.
    window.rgEdit()->setText(QStringLiteral("12345678901"));
    QCOMPARE(window.rgEdit()->text(), QStringLiteral("1234567890"));
    window.typeBox()->setCurrentText(QStringLiteral("VEREADOR"));
    m_ui.clear();
    window.confirm();
    // On failure the recorded texts are printed, one per line.
    QVERIFY2(m_ui.texts().isEmpty(), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QVERIFY(!window.isEditing());
    // The save gives the new agent a positive code.
    QVERIFY(window.codeEdit()->text().toInt() > 0);
    QCOMPARE(window.list()->rowCount(), listed + 1);
    // On screen the CPF carries its dots and dash; the exported file holds the bare digits.
    QCOMPARE(window.agentOnScreen().cpf, QStringLiteral("529.982.247-25"));

    // Registered in April, the agent goes in April's registries file.
    exportrun::NoPreExportChecks checks;
    exportrun::ExportRun run(*m_session, checks, false);
    const exportrun::ExportRequest request =
        test::demoCityHallRequest(*m_session, 4, m_dir.filePath(QStringLiteral("sagres")));
    run.run(request);
    const QString registries = QString::fromUtf8(
        test::fileContents(m_dir.filePath(QStringLiteral("sagres/4/contabil/CadastrosAuxiliares.xml"))));
    // On failure the messages raised during the export are printed.
    QVERIFY2(registries.contains(QStringLiteral("HELENA DE ABRIL")),
             qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QVERIFY(registries.contains(QStringLiteral("52998224725")));
}

void TestPoliticalAgentWindow::searchByCodeNeedsACode() {
    ui::PoliticalAgentWindow window(*m_session);
    window.byCodeOption()->setChecked(true);
    m_ui.clear();
    // With the by-code option and an empty search field, the search is refused with a message.
    window.search();
    QCOMPARE(m_ui.texts(),
             QStringList{QStringLiteral("Preencher o campo para realizar a pesquisa por código!")});
    window.searchEdit()->setText(QStringLiteral("1"));
    window.search();
    // Code 1 matches exactly one row.
    QCOMPARE(window.list()->rowCount(), 1);
    QCOMPARE(window.countLabel()->text(), QStringLiteral(".: 1 Registros encontrados."));
    // A double-click loads the agent on the entry tab.
    Q_EMIT window.list()->cellDoubleClicked(0, 0);
    // Index 0 is the entry tab.
    QCOMPARE(window.tabs()->currentIndex(), 0);
    QCOMPARE(window.codeEdit()->text(), QStringLiteral("1"));
    // The navigation steps from the agent shown.
    window.navigate(ui::PoliticalAgentWindow::Step::Next);
    // Next from code 1 lands on code 2 in the demo data.
    QCOMPARE(window.codeEdit()->text(), QStringLiteral("2"));
    window.navigate(ui::PoliticalAgentWindow::Step::First);
    QCOMPARE(window.codeEdit()->text(), QStringLiteral("1"));
}

// A CPF that breaks the rule, then "&Ok" clicked with the mouse: refused as on Enter.
void TestPoliticalAgentWindow::invalidCpfRefusedByOk() {
    ui::PoliticalAgentWindow window(*m_session);
    // Shown and exposed so that focus and real mouse clicks reach its widgets.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int listed = window.list()->rowCount();
    window.insert();
    // Typed as key strokes into the date editor, as a user would type 10/04/2019.
    QTest::keyClicks(window.registeredEdit(), QStringLiteral("10042019"));
    QTest::keyClicks(window.nameEdit(), QStringLiteral("ANTONIO DE MAIO"));
    window.typeBox()->setCurrentText(QStringLiteral("VEREADOR"));
    // Focus sits in the CPF field when Ok is clicked, as it does right after typing there.
    window.cpfEdit()->setFocus();
    QTest::keyClicks(window.cpfEdit(), QStringLiteral("52998224724"));
    m_ui.clear();
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("CPF do Agente Político Inválido!")});
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Erro"));
    QVERIFY(window.isEditing());
    QCOMPARE(QApplication::focusWidget(), window.cpfEdit());
    QCOMPARE(window.list()->rowCount(), listed);
    // The database is asked directly, to prove that no row was written and not only that the list
    // did not grow.
    QCOMPARE(m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO WHERE NOME = ?"),
                         {QStringLiteral("ANTONIO DE MAIO")})
                 .toInt(),
             0);
}

void TestPoliticalAgentWindow::deleteAsksFirst_data() {
    QTest::addColumn<shell::Answer>("answer");
    QTest::addColumn<bool>("deleted");
    // Each row gives the scripted answer and whether the agent must be gone after the click.
    QTest::newRow("no") << shell::Answer::No << false;
    QTest::newRow("yes") << shell::Answer::Yes << true;
}

// "&Excluir" clicked: the agent goes only when the user says yes.
void TestPoliticalAgentWindow::deleteAsksFirst() {
    QFETCH(shell::Answer, answer);
    QFETCH(bool, deleted);
    // Saved straight to the database, so each data row starts from a fresh agent of its own.
    registries::PoliticalAgent agent;
    agent.cpf = QStringLiteral("111.444.777-35");
    agent.name = QStringLiteral("AGENTE A EXCLUIR");
    agent.type = QStringLiteral("3");
    agent.registered = QDate(2019, 1, 2);
    const int code = registries::saveAgent(m_session->yearDatabase(), agent);
    ui::PoliticalAgentWindow window(*m_session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Loading an agent is what enables the delete button.
    window.load(code);
    QVERIFY(window.deleteButton()->isEnabled());
    m_ui.clear();
    // The answer is queued before the click, and the delete question consumes it.
    m_ui.answer(answer);
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    // Exactly one message, the question: no notice follows, whatever the answer.
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Ask);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Deseja realmente excluir o agente político AGENTE A EXCLUIR?"));
    QCOMPARE(registries::loadAgent(m_session->yearDatabase(), code).has_value(), !deleted);
    // A delete clears the code field; a refusal leaves the agent's code on screen.
    QCOMPARE(window.codeEdit()->text(), deleted ? QString() : QString::number(code));
    // Removes the agent the "no" row kept, so later tests see the list as it was.
    if (!deleted)
        registries::deleteAgent(m_session->yearDatabase(), code);
}

void TestPoliticalAgentWindow::importFromThePreviousYear() {
    ui::PoliticalAgentWindow window(*m_session);
    const int listed = window.list()->rowCount();
    m_ui.clear();
    // Yes to the import question.
    m_ui.answer(shell::Answer::Yes);
    window.importFromPreviousYear();
    // Two messages: the question and the count of imported agents.
    QVERIFY2(m_ui.messages().size() == 2, qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Deseja realmente importar todos os agentes do exercicio anterior?"));
    QVERIFY2(m_ui.messages()[1].text.startsWith(QStringLiteral("Foi importado ")),
             qPrintable(m_ui.messages()[1].text));
    QVERIFY(window.list()->rowCount() > listed);
    m_ui.clear();
    m_ui.answer(shell::Answer::Yes);
    // A second import finds nothing left, since the first took every agent.
    window.importFromPreviousYear();
    QCOMPARE(m_ui.messages().last().text, QStringLiteral("Nenhum registro a ser importado!"));
    // Answered "No", nothing happens.
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    window.importFromPreviousYear();
    // Only the question is recorded; nothing is imported and no report follows.
    QCOMPARE(m_ui.messages().size(), 1);
}

// With TCEPI_SCREENSHOTS set to a folder, the window with an agent loaded.
void TestPoliticalAgentWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    // Skipped unless the variable is set, so normal runs write no images.
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::PoliticalAgentWindow window(*m_session);
    window.resize(1280, 800);
    // Code 1 exists in the demo data.
    window.load(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/political-agent-window.png")));
    // Tab 1 is the list.
    window.tabs()->setCurrentIndex(1);
    QVERIFY(window.grab().save(folder + QStringLiteral("/political-agent-list.png")));
}

QTEST_MAIN(TestPoliticalAgentWindow)
#include "test_political_agent_window.moc"
