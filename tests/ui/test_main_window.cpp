/*
 * Drives the main window over a real installation and one shared session. initTestCase points
 * TCEPI_MODULE_INI into a temporary folder, seeds a DESDIS row that carries a court code in
 * BALCO_TCE, and opens a SuiteSession whose scripted interaction records the messages commands
 * raise. Each test builds its own MainWindow on that session, and the command tests clear the
 * recorded messages first so only that command's messages are compared. The first-display test
 * reads back the seeded row, so it depends on the insert made here before the session opened.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "db/Connection.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/SuiteSession.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tcepi;

// The main window on a real database: its side bar as the command table lays it out, the
// messages of its commands, its child window and "Sair", and the corrections of its first display.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sideBarFollowsTheCommandTable();
    void annexesOpenTheCatalogue();
    void missingValidatorIsNamed();
    void oneChildWindowAtATime();
    void firstDisplayMovesTheCourtCodes();
    void screenshot();

private:
    std::unique_ptr<test::TestInstallation> m_installation;
    // Collects the messages raised through the session; tests read them with messages() and reset
    // them with clear().
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
    // Must stay alive for the whole run, because the module INI path set in initTestCase points
    // inside it.
    QTemporaryDir m_dir;
};

void TestMainWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Set before the installation and session are created, so whatever reads TCEPI_MODULE_INI
    // finds a file inside the temporary folder.
    qputenv("TCEPI_MODULE_INI", m_dir.filePath(QStringLiteral("TCEPI.INI")).toLocal8Bit());
    m_installation = test::TestInstallation::create();
    {
        // The connection lives only in this block, so it is gone before the session opens its own.
        db::Connection connection(m_installation->yearParams());
        // Seeds the row whose BALCO_TCE value firstDisplayMovesTheCourtCodes expects to find in
        // COD_TCE after the window is shown.
        connection.execute(
            QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, BALCO_TCE) VALUES (1, 1, '3.3.90.39')"));
    }
    m_session = std::make_unique<shell::SuiteSession>(m_installation->config(), m_ui);
    m_session->open();
}

void TestMainWindow::sideBarFollowsTheCommandTable() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    const QWidget* sideBar = window.findChild<QWidget*>(QStringLiteral("sideBar"));
    QVERIFY(sideBar);
    QStringList buttons;
    for (const QToolButton* button : sideBar->findChildren<QToolButton*>()) {
        // Buttons without text are skipped, so only captioned side-bar buttons are compared.
        if (!button->text().isEmpty())
            buttons.append(button->text());
    }
    QStringList expected;
    for (const shell::MainCommandEntry& entry : shell::mainCommands()) {
        // Captions in the command table break lines with carriage returns, while the buttons show
        // line feeds; an entry repeating a caption adds no second button.
        const QString caption = QString(entry.button).replace(u'\r', u'\n');
        if (!expected.contains(caption))
            expected.append(caption);
    }
    // Order counts: the side bar must list its buttons in the order the table first names each
    // caption.
    QCOMPARE(buttons, expected);
    // The two pop-up menus, with the validator's sub-menu.
    QStringList items;
    for (const QToolButton* button : sideBar->findChildren<QToolButton*>()) {
        if (!button->menu())
            continue;
        for (const QAction* action : button->menu()->actions()) {
            items.append(action->text());
            // A sub-menu's items are prefixed with "> ", so the expected list shows where the
            // nesting is.
            if (action->menu()) {
                for (const QAction* sub : action->menu()->actions())
                    items.append(QStringLiteral("> ") + sub->text());
            }
        }
    }
    QCOMPARE(items,
             QStringList({"Relacionamento Receita Orçamentária", "Relacionamento das Categorias Econômicas",
                          "Acertar Referência de Envio do Fornecedor",
                          "Acertar Referência de Envio das Contas Correntes",
                          "Acertar Tipos de Contas Bancárias na Apertura do Diário",
                          "Acertar Referência de Envio, (Unidade, Programa e Ação)",
                          "Acerta Cadastros Duplicador  (Fornecedores)", "Coletor do SAGRES",
                          "> Abrir Coletor do SAGRES", "> Caminho do Coletor do SAGRES",
                          "Verificando Saldo de Conta Contábil Mês a Mês"}));
}

void TestMainWindow::annexesOpenTheCatalogue() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    // Cleared after the window is built, so a message raised while constructing it does not count
    // against the command.
    m_ui.clear();
    window.run(shell::MainCommand::Annexes);
    // qobject_cast yields null if the child is any other kind of window, failing the check.
    QVERIFY(qobject_cast<ui::AnnexCatalogueWindow*>(window.child()));
    QVERIFY(m_ui.messages().isEmpty());
}

void TestMainWindow::missingValidatorIsNamed() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    m_ui.clear();
    // In this installation the validator file is absent, so the command reports one ATENÇÃO
    // message naming ValidadorSagres.
    window.run(shell::MainCommand::OpenValidator);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("ATENÇÃO"));
    QVERIFY2(m_ui.messages()[0].text.startsWith(QStringLiteral("O arquivo ")) &&
                 m_ui.messages()[0].text.contains(QStringLiteral("ValidadorSagres")),
             qPrintable(m_ui.messages()[0].text));
}

void TestMainWindow::oneChildWindowAtATime() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    // QPointer turns null once the label is deleted, which is how the test sees the first child
    // go.
    QPointer<QWidget> first = new QLabel(QStringLiteral("exportação"));
    window.showChild(first);
    QPointer<QWidget> second = new QLabel(QStringLiteral("anexos"));
    window.showChild(second);
    QCOMPARE(window.child(), second.data());
    // QTRY_VERIFY keeps the event loop running while it retries, for a replaced child whose
    // deletion waits for the loop.
    QTRY_VERIFY(first.isNull());
    // "Sair" closes the child window first, then the program.
    window.show();
    // The first "Sair" closes only the child and leaves the window visible; the second hides the
    // window itself.
    window.leave();
    QVERIFY(!window.child());
    QVERIFY(window.isVisible());
    window.leave();
    QVERIFY(!window.isVisible());
}

void TestMainWindow::firstDisplayMovesTheCourtCodes() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    window.show();
    QCOMPARE(m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT COD_TCE FROM DESDIS WHERE FICHA = 1"))
                 .toString(),
             QStringLiteral("3.3.90.39"));
    // The status bar's first label shows the installation's year.
    QCOMPARE(window.statusBar()->findChildren<QLabel*>().first()->text(), QStringLiteral("2019"));
}

// With TCEPI_SCREENSHOTS set to a folder, the window as the README shows it (1280x800).
void TestMainWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    // An empty variable skips the test, so ordinary runs write no image.
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::MainWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"));
    // A fixed size gives an image of the same dimensions on every run.
    window.resize(1280, 800);
    window.show();
    // Waits for the window to be exposed, so grab() captures a painted window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/main-window.png")));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
