/*
 * Drives the annex catalogue window on a shared demo session and checks what it reports back. It
 * covers the selection read from its month, entity and link-group controls, the message a row
 * gives when no month is chosen, and which rows end marked done after a click. It also checks
 * which modal options window each of five catalogue rows opens. Every test uses the one
 * DemoSession built in initTestCase, and init clears the scripted interaction so each test reads
 * only its own messages, texts and reports.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "annexes/BankReconciliationOptionsDialog.h"
#include "annexes/CashAccountOptionsDialog.h"
#include "annexes/CatalogueClick.h"
#include "annexes/PaymentsMadeOptionsDialog.h"
#include "annexes/PensionContributionsWindow.h"
#include "annexes/ReportSignatures.h"
#include "annexes/WarehouseFlowOptionsDialog.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tcepi;

// The annex catalogue on the demo database: the selection its controls make, the messages of its
// rows, the marks of the rows handled, and an annex printed from it.
class TestAnnexCatalogueWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void controlsMakeTheSelection();
    void noMonthSaysSo();
    void messageRowsMarkOnlyTheNumberedAnnexes();
    void annexPrintsAndIsMarked();
    void optionsRowsOpenTheirWindows_data();
    void optionsRowsOpenTheirWindows();
    void screenshot();

private:
    // Records the messages, answers and reports the window raises in place of real dialogs; the
    // DemoSession is built on it.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Points into m_demo's session, so it is valid only while m_demo lives, from initTestCase to
    // the end of the run.
    shell::SuiteSession* m_session = nullptr;
};

void TestAnnexCatalogueWindow::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestAnnexCatalogueWindow::init() {
    // Without this each test would also see the texts and messages of the tests before it, and
    // counts such as the five in messageRowsMarkOnlyTheNumberedAnnexes would not hold.
    m_ui.clear();
}

void TestAnnexCatalogueWindow::controlsMakeTheSelection() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    QCOMPARE(window.annexList()->topLevelItemCount(), 26);
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    // No month has been chosen yet, so the selection reads month 0.
    QCOMPARE(window.selection().month, 0);
    // Box index 2 is read back below as month 3, and entity index 1 as code "01".
    window.monthBox()->setCurrentIndex(2);
    window.entityBox()->setCurrentIndex(1);
    QTest::keyClicks(window.linkGroupEdit(), QStringLiteral("1a02"));
    const annexes::AnnexSelection selection = window.selection();
    QCOMPARE(selection.year, 2019);
    QCOMPARE(selection.month, 3);
    QCOMPARE(selection.entityCode, QStringLiteral("01"));
    // The entity name is the item text past its first five characters, the code and " - ": for "00
    // - CONSOLIDADO" that would be "CONSOLIDADO".
    QCOMPARE(selection.entityName, window.entityBox()->itemText(1).mid(5));
    // The mask takes digits only.
    QCOMPARE(selection.linkGroup, QStringLiteral("102"));
    // No link code was typed, so it stays a null string.
    QCOMPARE(selection.linkCode, QString());
}

void TestAnnexCatalogueWindow::noMonthSaysSo() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    // The month is still 0 here, so the row answers with the no-month text alone and is left
    // unmarked.
    window.clickRow(6);
    QCOMPARE(m_ui.texts(), QStringList{annexes::NoMonthMessage});
    QVERIFY(!window.isMarkedDone(6));
    // The link filter stays shown, unlike after the rows clicked in
    // messageRowsMarkOnlyTheNumberedAnnexes.
    QVERIFY(!window.linkFilter()->isHidden());
}

void TestAnnexCatalogueWindow::messageRowsMarkOnlyTheNumberedAnnexes() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    window.monthBox()->setCurrentIndex(0);
    for (int row : {9, 14, 19, 22, 23})
        window.clickRow(row);
    // Each of the five rows gives one message, but only rows 9 and 14 end marked done.
    QCOMPARE(m_ui.messages().size(), 5);
    QVERIFY(window.isMarkedDone(9));
    QVERIFY(window.isMarkedDone(14));
    QVERIFY(!window.isMarkedDone(19));
    QVERIFY(!window.isMarkedDone(22));
    QVERIFY(!window.isMarkedDone(23));
    QVERIFY(window.linkFilter()->isHidden());
}

void TestAnnexCatalogueWindow::annexPrintsAndIsMarked() {
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = QString();
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                                            QString(), 1};
    // The signature is confirmed through the session before the window is built, so it is in place
    // when row 6 prints.
    annexes::confirmSignature(*m_session, signature);
    // Here the publishing-right function returns a default PublishingRight instead of being left
    // empty.
    ui::AnnexCatalogueWindow window(*m_session, [] { return shell::PublishingRight{}; });
    window.monthBox()->setCurrentIndex(2);
    m_ui.answer(shell::Answer::Yes); // hide the cancellations
    window.clickRow(6);
    // With a month chosen, row 6 prints one report, is marked done and leaves the link filter
    // shown.
    QCOMPARE(m_ui.reports().size(), 1);
    QVERIFY(window.isMarkedDone(6));
    QVERIFY(!window.linkFilter()->isHidden());
}

void TestAnnexCatalogueWindow::optionsRowsOpenTheirWindows_data() {
    QTest::addColumn<QString>("annex");
    QTest::addColumn<QString>("windowClass");
    QTest::newRow("ANEXO I") << QStringLiteral("ANEXO I")
                             << QString::fromLatin1(
                                    ui::BankReconciliationOptionsDialog::staticMetaObject.className());
    QTest::newRow("ANEXO II") << QStringLiteral("ANEXO II")
                              << QString::fromLatin1(
                                     ui::WarehouseFlowOptionsDialog::staticMetaObject.className());
    QTest::newRow("ANEXO III") << QStringLiteral("ANEXO III")
                               << QString::fromLatin1(
                                      ui::PensionContributionsWindow::staticMetaObject.className());
    QTest::newRow("ANEXO VI") << QStringLiteral("ANEXO VI")
                              << QString::fromLatin1(
                                     ui::CashAccountOptionsDialog::staticMetaObject.className());
    QTest::newRow("ANEXO VIII") << QStringLiteral("ANEXO VIII")
                                << QString::fromLatin1(
                                       ui::PaymentsMadeOptionsDialog::staticMetaObject.className());
}

void TestAnnexCatalogueWindow::optionsRowsOpenTheirWindows() {
    QFETCH(QString, annex);
    QFETCH(QString, windowClass);
    const QVector<annexes::CatalogueRow>& catalogue = annexes::annexCatalogue();
    const auto at = std::find_if(catalogue.begin(), catalogue.end(),
                                 [&annex](const annexes::CatalogueRow& row) { return row.number == annex; });
    QVERIFY(at != catalogue.end());
    // The window row is taken as the annex's position in annexCatalogue(), so the test relies on
    // the window listing the catalogue in that same order.
    const int row = int(at - catalogue.begin());

    ui::AnnexCatalogueWindow window(*m_session, {});
    window.monthBox()->setCurrentIndex(2);
    // The window opens modally: once it shows, note which it is and close it as the user would.
    QString opened;
    // clickRow does not return while the modal runs its own event loop, so a timer polling every
    // 20 ms is what finds and closes it; only a modal that is a QDialog is caught.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &window, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    closer.start();
    window.clickRow(row);
    closer.stop();
    // If no modal ever showed, opened stays empty and this comparison fails with the expected
    // class name.
    QCOMPARE(opened, windowClass);
    // Closed without printing: nothing said, nothing printed, nothing marked.
    QVERIFY(!m_ui.texts().contains(annexes::AnnexNotAvailableMessage));
    QVERIFY(m_ui.messages().isEmpty());
    QVERIFY(!window.isMarkedDone(row));
}

// With TCEPI_SCREENSHOTS set to a folder, the catalogue with a month chosen and rows handled.
void TestAnnexCatalogueWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::AnnexCatalogueWindow window(*m_session, {});
    // The size is set before showing, so the grabbed image comes out 1024x760.
    window.resize(1024, 760);
    window.monthBox()->setCurrentIndex(2);
    window.clickRow(9);
    window.clickRow(14);
    window.annexList()->setCurrentItem(window.annexList()->topLevelItem(6));
    // Rows 9 and 14 hide the link filter, as messageRowsMarkOnlyTheNumberedAnnexes checks, so it
    // is shown again for the picture with row 6 current.
    window.linkFilter()->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/annex-catalogue.png")));
}

QTEST_MAIN(TestAnnexCatalogueWindow)
#include "test_annex_catalogue_window.moc"
