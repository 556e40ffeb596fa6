/*
 * Drives the main window through the ways of leaving it and through the dimmed cover its dialogs
 * are shown over. One demo session is built in initTestCase and shared by every test. Each test
 * builds its own MainWindow over that session on the stack, so the window is gone when the test
 * returns. The scripted interaction records every text shown to the user and hands out queued
 * answers. It is cleared right before the step being checked, so only that step's texts are
 * compared.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "export/ExportWindow.h"
#include "lookup/EntityList.h"
#include "shell/DimmedBackground.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace tcepi;

// The ways out of the main window: the top bar with "Sair" stays, Escape ends the program at once
// when nothing is under way and asks first while files are being generated, and the dimmed cover
// of a dialog darkens the window it was opened from.
class TestLeavingTheProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void topBarCannotBeHidden();
    void escapeWithNothingRunningEnds();
    void escapeDuringAnExport_data();
    void escapeDuringAnExport();
    void coverDarkensTheMainWindow();

private:
    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestLeavingTheProgram::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The log folder is created before the variable points at it.
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    // This is set before the demo session is constructed, so it is already in place when the
    // session starts.
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestLeavingTheProgram::topBarCannotBeHidden() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<QToolBar*>();
    QVERIFY(bar);
    // A right click on the bar opens no menu to untick it with.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), bar->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(bar, &click);
    // Four separate guards: no popup is open after the click, the window offers no popup menu, the
    // bar's own show/hide action is disabled, and the bar is still shown.
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!window.createPopupMenu());
    QVERIFY(!bar->toggleViewAction()->isEnabled());
    QVERIFY(bar->isVisible());
}

void TestLeavingTheProgram::escapeWithNothingRunningEnds() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An idle export window is open, so Escape is tested with a child present but nothing being
    // generated.
    window.run(shell::MainCommand::ExportFiles);
    m_ui.clear();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    // An empty list means Escape closed the window without asking anything.
    QCOMPARE(m_ui.texts(), QStringList());
}

void TestLeavingTheProgram::escapeDuringAnExport_data() {
    // Only the answer to the Escape question differs between the two rows.
    QTest::addColumn<bool>("leave");
    QTest::newRow("the user stays") << false;
    QTest::newRow("the user leaves") << true;
}

void TestLeavingTheProgram::escapeDuringAnExport() {
    QFETCH(bool, leave);
    ui::MainWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.run(shell::MainCommand::ExportFiles);
    auto* exportWindow = qobject_cast<ui::ExportWindow*>(window.child());
    QVERIFY(exportWindow);
    exportWindow->monthBox()->setCurrentIndex(0);
    // The first row of the entity list is copied field by field into a record, the same shape the
    // export window receives when a user picks an entity.
    const dataset::Table entities = lookup::entitiesToChoose(m_session->yearDatabase(), false);
    db::Record cityHall;
    for (const dataset::Field& field : entities.fields())
        cityHall.set(field.name, entities.value(0, field.name));
    exportWindow->chooseEntity(cityHall);
    // Each row writes to its own folder, so files from one row never mix with the other's.
    const QString out = m_dir.filePath(leave ? QStringLiteral("out-leave") : QStringLiteral("out-stay"));
    QDir().mkpath(out);
    exportWindow->folderEdit()->setText(out + QLatin1Char('/'));
    exportWindow->accountantEdit()->setText(QStringLiteral("52998224725"));
    exportWindow->managerEdit()->setText(QStringLiteral("11144477735"));

    m_ui.clear();
    // The demo's two deliberate problems of the checks answered "no", then the question of Escape.
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    // The third queued answer goes to the Escape question: Yes leaves, No stays.
    m_ui.answer(leave ? shell::Answer::Yes : shell::Answer::No);
    bool pressed = false;
    m_ui.onProcessPendingInput([&] {
        // Once the checks' questions are behind and the files are being written.
        if (pressed || !exportWindow->isRunning() || exportWindow->statusList()->topLevelItemCount() == 0)
            return;
        pressed = true;
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    QTest::mouseClick(exportWindow->generateButton(), Qt::LeftButton);
    // An empty hook replaces the lambda, which captures locals by reference, so it cannot run
    // after this function returns.
    m_ui.onProcessPendingInput({});
    // Fails if the export never reached the writing stage while running.
    QVERIFY(pressed);
    QVERIFY2(m_ui.texts().contains(ui::MainWindow::leaveDuringExportQuestion()),
             qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    if (leave) {
        QVERIFY2(m_ui.texts().contains(QStringLiteral("Operação Cancelada pelo Usuário!")),
                 qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
        // Polled, because the window may close only after further events are processed.
        QTRY_VERIFY(!window.isVisible());
    } else {
        QVERIFY(m_ui.texts().contains(
            QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!")));
        QVERIFY(window.isVisible());
        // Staying keeps the same export window as the main window's child.
        QCOMPARE(window.child(), exportWindow);
    }
}

void TestLeavingTheProgram::coverDarkensTheMainWindow() {
    ui::MainWindow window(*m_session, QStringLiteral("MARIA"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    QWidget* cover = nullptr;
    QImage seen;
    // With the dialog as context and a zero delay, this runs once the dialog's own event loop is
    // running, while the cover is up; accepting then ends that loop.
    QTimer::singleShot(0, &dialog, [&] {
        cover = window.findChild<QWidget*>(QStringLiteral("dimmedBackground"));
        if (cover)
            seen = window.grab().toImage();
        dialog.accept();
    });
    // Returns the dialog's exec result, Accepted here because the timer accepted it.
    QCOMPARE(ui::showOverDimmedBackground(dialog), int(QDialog::Accepted));
    QVERIFY(cover);
    QCOMPARE(ui::coveredWindowOf(dialog), &window);
    // The whole window, side bar and status bar included, is grey under the dialog.
    const QColor corner = seen.pixelColor(seen.width() / 2, seen.height() - 5);
    // Red and blue within 12 of each other means a grey tone, and red below 140 means it is dark.
    QVERIFY2(qAbs(corner.red() - corner.blue()) < 12 && corner.red() < 140, qPrintable(corner.name()));
    // The cover is removed once the dialog closes.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("dimmedBackground")));
}

// Runs initTestCase first, then each slot in declaration order, with each _data slot feeding the
// test of the same name.
QTEST_MAIN(TestLeavingTheProgram)
#include "test_leaving_the_program.moc"
