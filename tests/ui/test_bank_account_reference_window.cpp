/*
 * Tests the bank accounts' reference-date window over one demo session built in initTestCase and
 * shared by every test, with a ScriptedInteraction that records each message the window raises.
 * Each test builds its own window on that session, so dates saved by filterChangeAndSave are
 * already in the year database when dateTypedInTheGrid runs. filterChangeAndSave calls the
 * window's slots directly. dateTypedInTheGrid sends real mouse and key events to a shown, active
 * window, once per row of its data table. screenshot runs only when TCEPI_SCREENSHOTS names a
 * folder.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"
#include "utilities/BankAccountReferenceWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

namespace {

// A double click as the mouse makes it: press, release, press (the second one a double click), release.
void doubleClick(QWidget* widget, const QPoint& at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

} // namespace

// The bank accounts' reference-date window on the demo: filter, "Diário", a date typed in the
// list, "Alterar Todas" and "&Salvar".
class TestBankAccountReferenceWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filterChangeAndSave();
    void dateTypedInTheGrid_data();
    void dateTypedInTheGrid();
    void screenshot();

private:
    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    // Owns the demo; m_session points into it and stays valid while m_demo lives.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestBankAccountReferenceWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestBankAccountReferenceWindow::filterChangeAndSave() {
    ui::BankAccountReferenceWindow window(*m_session);
    // Taken with the first entity, "00 - CONSOLIDADO", selected, so this is the full list and the
    // baseline for the checks below.
    const int all = window.grid()->rowCount();
    QVERIFY(all > 1);
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    window.entityBox()->setCurrentIndex(2);
    window.filter();
    QVERIFY(window.grid()->rowCount() < all);
    // Going back to entry 0 brings back every row, so a filter only narrows what is shown and does
    // not drop accounts.
    window.entityBox()->setCurrentIndex(0);
    window.filter();
    QCOMPARE(window.grid()->rowCount(), all);

    // The court's numbering of the selected account.
    window.grid()->selectRow(0);
    m_ui.clear();
    window.showDiary();
    QCOMPARE(m_ui.messages().size(), 1);
    QVERIFY(m_ui.messages()[0].text.startsWith(QStringLiteral("CONTA: ") + window.accounts()[0].account));

    // A date typed in the list; a text that is no date changes nothing.
    window.grid()->item(0, 0)->setText(QStringLiteral("15/04/2019"));
    // Setting the cell's text is enough to update the account's reference. A day the calendar
    // lacks, such as 31 February, leaves the earlier date in place.
    QCOMPARE(window.accounts()[0].reference, QDate(2019, 4, 15));
    window.grid()->item(0, 0)->setText(QStringLiteral("31/02/2019"));
    QCOMPARE(window.accounts()[0].reference, QDate(2019, 4, 15));

    m_ui.clear();
    // everyDateEdit has been given no date yet, so the change is refused with a single message.
    window.changeEvery();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Data Inválida!")});
    window.everyDateEdit()->setDate(QDate(2019, 5, 1));
    window.changeEvery();
    for (const utilities::BankAccountReference& account : window.accounts())
        QCOMPARE(account.reference, QDate(2019, 5, 1));
    m_ui.clear();
    // The save has to come after the filter returns to entry 0: the count below expects every
    // account, `all` of them, to hold 1 May 2019.
    window.save();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    QCOMPARE(m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE DT_INSERIR_PIAUI = '2019-05-01'"))
                 .toInt(),
             all);
}

void TestBankAccountReferenceWindow::dateTypedInTheGrid_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("taken"); // invalid: the date is refused and the editor stays
    // Digits typed as in the forms' date fields: "01022019" is read as 1 February 2019, and
    // "31022019" names a day that does not exist.
    QTest::newRow("01022019") << QStringLiteral("01022019") << QDate(2019, 2, 1);
    QTest::newRow("31022019, no date") << QStringLiteral("31022019") << QDate();
}

// A Data cell double-clicked, digits typed as in the forms' date fields, Enter; then "&Salvar".
void TestBankAccountReferenceWindow::dateTypedInTheGrid() {
    QFETCH(QString, typed);
    QFETCH(QDate, taken);
    ui::BankAccountReferenceWindow window(*m_session);
    window.show();
    // The window must be active, or the editor opened below never gets focus and the focusWidget
    // check fails.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget* grid = window.grid();
    QVERIFY(grid->rowCount() > 1);
    const int row = 1;
    const QString account = window.accounts()[row].account;
    const QDate before = window.accounts()[row].reference;
    // filterChangeAndSave stored 1 May 2019 here. If `before` equalled `taken`, a refused date and
    // an accepted one would save the same and could not be told apart.
    QVERIFY(before != taken);
    const QString shownBefore = grid->item(row, 0)->text();

    doubleClick(grid->viewport(), grid->visualItemRect(grid->item(row, 0)).center());
    // The grid's cell editor is a ui::DateEdit living under the viewport.
    auto* editor = grid->viewport()->findChild<ui::DateEdit*>();
    QVERIFY(editor);
    QCOMPARE(QApplication::focusWidget(), editor);
    m_ui.clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the commit started by Return run before the checks.
    QCoreApplication::processEvents();

    if (taken.isValid()) {
        QVERIFY(m_ui.messages().isEmpty());
        QCOMPARE(grid->item(row, 0)->text(), taken.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(window.accounts()[row].reference, taken);
    } else {
        // Refused where it was typed: the editor stays, with the window's message.
        QCOMPARE(m_ui.texts(), QStringList{utilities::invalidDateMessage()});
        QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(QApplication::focusWidget(), editor);
        QVERIFY(editor->isVisible());
        // The editor keeps what was typed, with the slashes added.
        QCOMPARE(editor->text(), QStringLiteral("31/02/2019"));
        QCOMPARE(grid->item(row, 0)->text(), shownBefore);
        // Escape gives the cell back as it was.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(grid->item(row, 0)->text(), shownBefore);
        QCOMPARE(window.accounts()[row].reference, before);
    }

    m_ui.clear();
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);
    // A refused date leaves no change pending, so the save has nothing to write.
    QCOMPARE(m_ui.texts(), QStringList{taken.isValid() ? QStringLiteral("Informações Salvas Com Sucesso!")
                                                       : QStringLiteral("Nenhuma Alteração para Salvar!")});
    const QVariant stored = m_session->yearDatabase().scalar(
        QStringLiteral("SELECT DT_INSERIR_PIAUI FROM DESCON WHERE CONTA = ?"), {account});
    // The database holds the typed date when it was accepted. Otherwise it holds the earlier one.
    QCOMPARE(stored.toDate(), taken.isValid() ? taken : before);
}

// With TCEPI_SCREENSHOTS set to a folder, the window as the README shows it.
void TestBankAccountReferenceWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::BankAccountReferenceWindow window(*m_session);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/bank-account-reference-window.png")));
}

QTEST_MAIN(TestBankAccountReferenceWindow)
#include "test_bank_account_reference_window.moc"
