#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "annexes/CatalogueClick.h"
#include "annexes/ReportSignatures.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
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
    void screenshot();

private:
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestAnnexCatalogueWindow::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestAnnexCatalogueWindow::init() {
    m_ui.clear();
}

void TestAnnexCatalogueWindow::controlsMakeTheSelection() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    QCOMPARE(window.annexList()->topLevelItemCount(), 26);
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    QCOMPARE(window.selection().month, 0);
    window.monthBox()->setCurrentIndex(2);
    window.entityBox()->setCurrentIndex(1);
    QTest::keyClicks(window.linkGroupEdit(), QStringLiteral("1a02"));
    const annexes::AnnexSelection selection = window.selection();
    QCOMPARE(selection.year, 2019);
    QCOMPARE(selection.month, 3);
    QCOMPARE(selection.entityCode, QStringLiteral("01"));
    QCOMPARE(selection.entityName, window.entityBox()->itemText(1).mid(5));
    // The mask takes digits only.
    QCOMPARE(selection.linkGroup, QStringLiteral("102"));
    QCOMPARE(selection.linkCode, QString());
}

void TestAnnexCatalogueWindow::noMonthSaysSo() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    window.clickRow(6);
    QCOMPARE(m_ui.texts(), QStringList{annexes::NoMonthMessage});
    QVERIFY(!window.isMarkedDone(6));
    QVERIFY(!window.linkFilter()->isHidden());
}

void TestAnnexCatalogueWindow::messageRowsMarkOnlyTheNumberedAnnexes() {
    ui::AnnexCatalogueWindow window(*m_session, {});
    window.monthBox()->setCurrentIndex(0);
    for (int row : {9, 14, 19, 22, 23})
        window.clickRow(row);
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
    annexes::confirmSignature(*m_session, signature);
    ui::AnnexCatalogueWindow window(*m_session, [] { return shell::PublishingRight{}; });
    window.monthBox()->setCurrentIndex(2);
    m_ui.answer(shell::Answer::Yes); // hide the cancellations
    window.clickRow(6);
    QCOMPARE(m_ui.reports().size(), 1);
    QVERIFY(window.isMarkedDone(6));
    QVERIFY(!window.linkFilter()->isHidden());
}

// With TCEPI_SCREENSHOTS set to a folder, the catalogue with a month chosen and rows handled.
void TestAnnexCatalogueWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::AnnexCatalogueWindow window(*m_session, {});
    window.resize(1024, 760);
    window.monthBox()->setCurrentIndex(2);
    window.clickRow(9);
    window.clickRow(14);
    window.annexList()->setCurrentItem(window.annexList()->topLevelItem(6));
    window.linkFilter()->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/annex-catalogue.png")));
}

QTEST_MAIN(TestAnnexCatalogueWindow)
#include "test_annex_catalogue_window.moc"
