#include "annexes/RevenueExecutionAnnex.h"
#include "shell/MessageBoxInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace tcepi;

Q_DECLARE_METATYPE(std::optional<annexes::RevenueLayout>)

// The question that picks the layout of ANEXO IV, as the desktop asks it: its two buttons each
// give their layout, and closing the box gives none.
class TestRevenueLayoutQuestion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void screenshot();
};

namespace {

// Runs `act` on the question's box once it is up.
void whenAsked(const std::function<void(QMessageBox&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start();
}

// The buttons the user sees, left to right.
QList<QAbstractButton*> shownButtons(QMessageBox& box) {
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : box.buttons()) {
        if (!button->isHidden())
            shown << button;
    }
    std::sort(shown.begin(), shown.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    return shown;
}

QStringList buttonTexts(QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : shownButtons(box))
        texts << button->text();
    return texts;
}

} // namespace

void TestRevenueLayoutQuestion::answers_data() {
    QTest::addColumn<int>("button"); // -1: the box closed with Escape
    QTest::addColumn<std::optional<annexes::RevenueLayout>>("layout");
    QTest::newRow("- TCE-PI (Oficial)") << 0 << std::optional(annexes::RevenueLayout::Official);
    QTest::newRow("- Rel. A4-Paisagem") << 1 << std::optional(annexes::RevenueLayout::Landscape);
    QTest::newRow("closed") << -1 << std::optional<annexes::RevenueLayout>();
}

void TestRevenueLayoutQuestion::answers() {
    QFETCH(int, button);
    QFETCH(std::optional<annexes::RevenueLayout>, layout);
    QString caption;
    QString text;
    QStringList buttons;
    whenAsked([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        buttons = buttonTexts(box);
        if (button < 0)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            shownButtons(box).at(button)->click();
    });
    ui::MessageBoxInteraction desktop;
    QCOMPARE(annexes::askRevenueLayout(desktop), layout);
    QCOMPARE(caption, QStringLiteral("ATENÇÃO - Tipo de Relatório - IMPORTANTE"));
    QCOMPARE(text, QStringLiteral("Qual relatório deseja emitir?\n"));
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("- TCE-PI (Oficial)"), QStringLiteral("- Rel. A4-Paisagem")}));
}

// With TCEPI_SCREENSHOTS set to a folder, the question as the screen shows it.
void TestRevenueLayoutQuestion::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    QImage screen(1280, 800, QImage::Format_RGB32);
    whenAsked([&screen](QMessageBox& box) {
        QTest::qWait(100);
        screen.fill(QColor(0x3a, 0x4a, 0x5a));
        const QPixmap picture = box.grab();
        QPainter painter(&screen);
        const QPoint at((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2);
        // The window's own frame is the window manager's: its caption is drawn above the box.
        const QRect title(at.x(), at.y() - 24, picture.width(), 24);
        painter.fillRect(title.adjusted(4, 4, 4, 0), QColor(0, 0, 0, 90));
        painter.fillRect(QRect(at + QPoint(4, 4), picture.size()), QColor(0, 0, 0, 90));
        painter.fillRect(title, QColor(0xdd, 0xe3, 0xea));
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, box.windowTitle());
        painter.drawPixmap(at, picture);
        box.reject();
    });
    ui::MessageBoxInteraction desktop;
    annexes::askRevenueLayout(desktop);
    QVERIFY(screen.save(folder + QStringLiteral("/revenue-layout-question.png")));
}

QTEST_MAIN(TestRevenueLayoutQuestion)
#include "test_revenue_layout_question.moc"
