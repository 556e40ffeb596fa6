/*
 * Exercises EntityRelationshipWindow and CollectorPathWindow on one demo session shared by all
 * tests, reading entity 1's TABEMPRESA row back through stored. The window's unit search is
 * replaced by a lambda that returns m_nextChoice, so each test sets what the search yields before
 * calling chooseUnitOfRow. Order matters: typedCodeIsStoredAtOnce sets the lock dates TRAVA and
 * TRAVADIARIO, which the refused-unit test expects unchanged. The collector path is saved to the
 * module settings in the temporary folder, then read back both directly and by a new window.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "registries/CollectorPathWindow.h"
#include "registries/EntityRelationshipWindow.h"
#include "shell/CourtValidator.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// The entity relationship window on the demo: a code typed is stored at once, a unit comes from
// the unit search, a refused write is told and changes nothing; and the collector-path window.
class TestEntityRelationshipWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typedCodeIsStoredAtOnce();
    void unitFromTheSearch();
    void refusedUnitIsToldAndNothingChanges();
    void collectorPathRoundTrip();
    void screenshots();

private:
    // Reads one column of entity 1; the name is joined into the SQL, so the tests pass only fixed
    // column names.
    QVariant stored(const QString& column);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Borrowed from m_demo, which owns the session; it is valid only while m_demo lives.
    shell::SuiteSession* m_session = nullptr;
    // What the search callback returns; an empty optional means the search was closed without a
    // choice.
    std::optional<registries::UnitChoice> m_nextChoice;
};

void TestEntityRelationshipWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Set before the demo session is built, so module settings resolve to the temporary folder.
    qputenv("TCEPI_MODULE_INI", m_dir.filePath(QStringLiteral("TCEPI.INI")).toLocal8Bit());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

QVariant TestEntityRelationshipWindow::stored(const QString& column) {
    return m_session->yearDatabase().scalar(QStringLiteral("SELECT ") + column +
                                            QStringLiteral(" FROM TABEMPRESA WHERE EMPRESA = 1"));
}

void TestEntityRelationshipWindow::typedCodeIsStoredAtOnce() {
    // Both lock dates are set first so the test can show that a code edit leaves them as they
    // were.
    m_session->yearDatabase().execute(QStringLiteral(
        "UPDATE TABEMPRESA SET TRAVA = '2019-05-31', TRAVADIARIO = '2019-04-30' WHERE EMPRESA = 1"));
    ui::EntityRelationshipWindow window(*m_session, [this] { return m_nextChoice; });
    QVERIFY(window.grid()->rowCount() > 0);
    QCOMPARE(window.grid()->item(0, 0)->text(), QStringLiteral("1"));
    // Nothing is saved explicitly, yet the next read sees 555: the edit is written to the database
    // as soon as the cell changes.
    window.grid()->item(0, 2)->setText(QStringLiteral("555"));
    QCOMPARE(stored(QStringLiteral("CODAUDESP")).toInt(), 555);
    QCOMPARE(stored(QStringLiteral("TRAVA")).toDate(), QDate(2019, 5, 31));
    QCOMPARE(stored(QStringLiteral("TRAVADIARIO")).toDate(), QDate(2019, 4, 30));
}

void TestEntityRelationshipWindow::unitFromTheSearch() {
    ui::EntityRelationshipWindow window(*m_session, [this] { return m_nextChoice; });
    const QString before = stored(QStringLiteral("CODLO_TCE")).toString();
    // Closed without a choice: the entity keeps its unit.
    m_nextChoice.reset();
    window.chooseUnitOfRow(0);
    QCOMPARE(stored(QStringLiteral("CODLO_TCE")).toString(), before);
    // A choice with code 0201 is stored in CODLO_TCE.
    m_nextChoice = registries::UnitChoice{QStringLiteral("0201"), QStringLiteral("CAMARA")};
    window.chooseUnitOfRow(0);
    QCOMPARE(stored(QStringLiteral("CODLO_TCE")).toString(), QStringLiteral("0201"));
}

void TestEntityRelationshipWindow::refusedUnitIsToldAndNothingChanges() {
    ui::EntityRelationshipWindow window(*m_session, [this] { return m_nextChoice; });
    const QString before = stored(QStringLiteral("CODLO_TCE")).toString();
    m_ui.clear();
    // An 8-digit code with an empty name, which the write refuses. Exactly one message follows,
    // and CODLO_TCE and both dates stay as before.
    m_nextChoice = registries::UnitChoice{QStringLiteral("12345678"), QString()};
    window.chooseUnitOfRow(0);
    QCOMPARE(m_ui.messages().size(), 1);
    QVERIFY2(
        m_ui.messages()[0].text.startsWith(QStringLiteral("Não Foi Possivel Salvar o Relacionamento:\r")),
        qPrintable(m_ui.messages()[0].text));
    QCOMPARE(stored(QStringLiteral("CODLO_TCE")).toString(), before);
    QCOMPARE(stored(QStringLiteral("TRAVA")).toDate(), QDate(2019, 5, 31));
    QCOMPARE(stored(QStringLiteral("TRAVADIARIO")).toDate(), QDate(2019, 4, 30));
}

void TestEntityRelationshipWindow::collectorPathRoundTrip() {
    const QString path = m_dir.filePath(QStringLiteral("Coletor/ValidadorSagres.bat"));
    {
        // Scoped so the first window is gone before the stored setting is read; a new folder
        // starts with an empty path.
        ui::CollectorPathWindow window(m_dir.path(), m_ui);
        QVERIFY(window.pathEdit()->text().isEmpty());
        window.pathEdit()->setText(path);
        m_ui.clear();
        window.save();
        QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Parâmetro Salvo Com Sucesso!")});
    }
    // Reads the path through ModuleSettings on the same folder the window saved to.
    QCOMPARE(shell::storedCollectorPath(shell::ModuleSettings(m_dir.path())), path);
    ui::CollectorPathWindow again(m_dir.path(), m_ui);
    QCOMPARE(again.pathEdit()->text(), path);
}

// With TCEPI_SCREENSHOTS set to a folder, both windows as the README shows them.
void TestEntityRelationshipWindow::screenshots() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // The window is built with the same search callback as the other tests, then shown at a fixed
    // size before being captured.
    ui::EntityRelationshipWindow window(*m_session, [this] { return m_nextChoice; });
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/entity-relationship-window.png")));
    ui::CollectorPathWindow collector(m_dir.path(), m_ui);
    collector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&collector));
    QVERIFY(collector.grab().save(folder + QStringLiteral("/collector-path-window.png")));
}

QTEST_MAIN(TestEntityRelationshipWindow)
#include "test_entity_relationship_window.moc"
