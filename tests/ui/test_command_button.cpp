/*
 * Tests how CommandButton and RecordList respond to keyboard and mouse input under QtTest. A
 * dialog holding a line edit and two command buttons checks that Return and keypad Enter press
 * only the focused button. A three-row RecordList checks that a double click picks a whole row
 * without editing its cell. Each test builds its widgets on the stack, shows them and waits until
 * they are exposed before sending any events.
 */
#include "shell/CommandButton.h"
#include "shell/RecordList.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace tcepi;

// The module's buttons and lists as a keyboard user meets them.
class TestCommandButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterPressesTheFocusedButtonOnly_data();
    void enterPressesTheFocusedButtonOnly();
    void recordListPicksWholeRows();
};

// Each row runs the Enter test once, with Qt::Key_Return or Qt::Key_Enter stored as an int because
// that is the column's type.
void TestCommandButton::enterPressesTheFocusedButtonOnly_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestCommandButton::enterPressesTheFocusedButtonOnly() {
    QFETCH(int, key);
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    auto* first = new ui::CommandButton(QStringLiteral("&Salvar"), &dialog);
    auto* second = new ui::CommandButton(QStringLiteral("&Voltar"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(first);
    layout->addWidget(second);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The spies are attached only after the dialog is shown, so they count only the clicks caused
    // by the keys sent below.
    QSignalSpy firstClicks(first, &QPushButton::clicked);
    QSignalSpy secondClicks(second, &QPushButton::clicked);

    // Enter in a field presses no button (none is the dialog's default) and leaves it open.
    field->setFocus();
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(firstClicks.count() + secondClicks.count(), 0);
    QVERIFY(dialog.isVisible());

    // Tab to the second button: Enter presses it, and only it.
    QTest::keyClick(field, Qt::Key_Tab);
    // Each Tab is sent to whichever widget holds the focus at that step: from the field to the
    // first button, then on to the second.
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key(key));
    // QTRY_COMPARE keeps polling up to its timeout, so a click emitted later from the event loop
    // still counts.
    QTRY_COMPARE(secondClicks.count(), 1);
    QCOMPARE(firstClicks.count(), 0);
}

void TestCommandButton::recordListPicksWholeRows() {
    ui::RecordList list({QStringLiteral("Código"), QStringLiteral("Nome")});
    list.setRowCount(3);
    for (int row = 0; row < 3; ++row) {
        list.setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        list.setItem(row, 1, new QTableWidgetItem(QStringLiteral("N%1").arg(row + 1)));
    }
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The list reports -1 until a row has been picked.
    QCOMPARE(list.pickedRow(), -1);
    const QRect cell = list.visualItemRect(list.item(1, 1));
    // The double click lands on the centre of row 1's second cell, the one reading "N2". It is
    // given in viewport coordinates, where the view receives its mouse events.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(list.pickedRow(), 1);
    QCOMPARE(list.selectedItems().size(), 2); // the whole row
    QVERIFY(!list.isPersistentEditorOpen(list.item(1, 1)));
    QCOMPARE(list.item(1, 1)->text(), QStringLiteral("N2")); // a double click edits nothing
}

QTEST_MAIN(TestCommandButton)
#include "test_command_button.moc"
