#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"
#include "utilities/BankAccountReferenceWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// The bank accounts' reference-date window on the demo: filter, "Diário", a date typed in the
// list, "Alterar Todas" and "&Salvar".
class TestBankAccountReferenceWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filterChangeAndSave();
    void screenshot();

private:
    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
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
    const int all = window.grid()->rowCount();
    QVERIFY(all > 1);
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    window.entityBox()->setCurrentIndex(2);
    window.filter();
    QVERIFY(window.grid()->rowCount() < all);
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
    QCOMPARE(window.accounts()[0].reference, QDate(2019, 4, 15));
    window.grid()->item(0, 0)->setText(QStringLiteral("31/02/2019"));
    QCOMPARE(window.accounts()[0].reference, QDate(2019, 4, 15));

    m_ui.clear();
    window.changeEvery();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Data Inválida!")});
    window.everyDateEdit()->setDate(QDate(2019, 5, 1));
    window.changeEvery();
    for (const utilities::BankAccountReference& account : window.accounts())
        QCOMPARE(account.reference, QDate(2019, 5, 1));
    m_ui.clear();
    window.save();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    QCOMPARE(m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE DT_INSERIR_PIAUI = '2019-05-01'"))
                 .toInt(),
             all);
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
