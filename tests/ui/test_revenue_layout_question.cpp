/*
 * Tests the question that picks ANEXO IV's layout, asked both from the annex catalogue window and
 * directly through askRevenueLayout. The question's ask() blocks in its own event loop, so
 * whenAsked polls every 20 ms for the active modal widget and acts on it from inside that loop.
 * The action reads texts and sizes, or clicks a button or presses Escape to end the question. Each
 * test arms whenAsked before the call that opens the question.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "annexes/RevenueExecutionAnnex.h"
#include "annexes/SizedQuestionDialog.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tcepi;

// Lets the optional layout be a column in answers_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::optional<annexes::RevenueLayout>)

// The question that picks the layout of ANEXO IV, as the catalogue asks it: its own window, 435
// pixels wide with two buttons of 200, each giving its layout; closing it gives none.
class TestRevenueLayoutQuestion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void askedFromTheCatalogue();
    void answers_data();
    void answers();
    void screenshot();

private:
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
};

namespace {

// Runs `act` on the question once it is up.
void whenAsked(const std::function<void(ui::SizedQuestionDialog&)>& act) {
    // Made on the heap and freed with deleteLater once the question is found.
    auto* poll = new QTimer;
    poll->setInterval(20);
    // Captures act by copy, since the lambda runs after whenAsked has returned.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* question = qobject_cast<ui::SizedQuestionDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            // deleteLater, because the timer is still inside its own timeout signal here.
            poll->deleteLater();
            act(*question);
        }
    });
    poll->start();
}

} // namespace

void TestRevenueLayoutQuestion::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
}

// A click on ANEXO IV in the catalogue: the question at its sizes; closed, nothing is printed.
void TestRevenueLayoutQuestion::askedFromTheCatalogue() {
    ui::AnnexCatalogueWindow window(m_demo->session(), {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.monthBox()->setCurrentIndex(2);
    QTreeWidget* list = window.annexList();
    QTreeWidgetItem* annex = nullptr;
    // Looks for the row by its text and stops at the first match.
    for (int row = 0; row < list->topLevelItemCount() && !annex; ++row) {
        if (list->topLevelItem(row)->text(0) == QStringLiteral("ANEXO IV"))
            annex = list->topLevelItem(row);
    }
    QVERIFY(annex);

    QString caption;
    QString text;
    QStringList buttons;
    QList<int> buttonWidths;
    int width = 0;
    whenAsked([&](ui::SizedQuestionDialog& question) {
        caption = question.windowTitle();
        text = question.textLabel()->text();
        width = question.width();
        // Buttons are counted from 0 until button(index) returns none.
        for (int index = 0; question.button(index); ++index) {
            buttons << question.button(index)->text();
            buttonWidths << question.button(index)->width();
        }
        // Escape closes the question without an answer, so nothing is printed.
        QTest::keyClick(&question, Qt::Key_Escape);
    });
    m_ui.clear();
    // The report count before the click; an unchanged count after it proves nothing was printed.
    const qsizetype reports = m_ui.reports().size();
    // Clicks the centre of the item's rectangle, in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(annex).center());
    QCOMPARE(caption, annexes::RevenueLayoutCaption);
    QCOMPARE(text, QStringLiteral("Qual relatório deseja emitir?\n"));
    QCOMPARE(buttons, (QStringList{annexes::OfficialLayoutButton, annexes::LandscapeLayoutButton}));
    QCOMPARE(width, 435);
    QCOMPARE(buttonWidths, (QList<int>{200, 200}));
    QVERIFY(m_ui.messages().isEmpty());
    QCOMPARE(m_ui.reports().size(), reports);
}

void TestRevenueLayoutQuestion::answers_data() {
    QTest::addColumn<int>("button"); // -1: the question closed with Escape
    QTest::addColumn<std::optional<annexes::RevenueLayout>>("layout");
    QTest::newRow("- TCE-PI (Oficial)") << 0 << std::optional(annexes::RevenueLayout::Official);
    QTest::newRow("- Rel. A4-Paisagem") << 1 << std::optional(annexes::RevenueLayout::Landscape);
    QTest::newRow("closed") << -1 << std::optional<annexes::RevenueLayout>();
}

// Each button, clicked, gives its layout; the left one stands left of the right one.
void TestRevenueLayoutQuestion::answers() {
    QFETCH(int, button);
    QFETCH(std::optional<annexes::RevenueLayout>, layout);
    bool leftToRight = false;
    whenAsked([&](ui::SizedQuestionDialog& question) {
        // The left button's right edge must sit at or before the right button's left edge.
        leftToRight = question.button(0)->x() + question.button(0)->width() <= question.button(1)->x();
        if (button < 0)
            QTest::keyClick(&question, Qt::Key_Escape);
        else
            QTest::mouseClick(question.button(button), Qt::LeftButton);
    });
    // The context's sizedQuestion opens the real dialog, so askRevenueLayout shows the question
    // that whenAsked answers.
    annexes::AnnexContext context{m_demo->session(), {}, {}};
    context.sizedQuestion = [](const annexes::SizedQuestion& question) {
        return ui::SizedQuestionDialog(question).ask();
    };
    // Escape gives an empty optional; each button gives its layout.
    QCOMPARE(annexes::askRevenueLayout(context), layout);
    QVERIFY(leftToRight);
}

// With TCEPI_SCREENSHOTS set to a folder, the question as the screen shows it.
void TestRevenueLayoutQuestion::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // A 1280 by 800 image stands for the screen the question is drawn on.
    QImage screen(1280, 800, QImage::Format_RGB32);
    whenAsked([&screen](ui::SizedQuestionDialog& question) {
        // Gives the question time to paint before it is grabbed.
        QTest::qWait(100);
        screen.fill(QColor(0x3a, 0x4a, 0x5a));
        const QPixmap picture = question.grab();
        QPainter painter(&screen);
        // Centred: a 435-pixel-wide question starts at x = (1280 - 435) / 2 = 422.
        const QPoint at((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2);
        // The window's own frame is the window manager's: its caption is drawn above the question.
        const QRect title(at.x(), at.y() - 24, picture.width(), 24);
        // Both shadows are offset 4 pixels right and down, drawn before the bar and the picture so
        // that these cover them.
        painter.fillRect(title.adjusted(4, 4, 4, 0), QColor(0, 0, 0, 90));
        painter.fillRect(QRect(at + QPoint(4, 4), picture.size()), QColor(0, 0, 0, 90));
        painter.fillRect(title, QColor(0xdd, 0xe3, 0xea));
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         question.windowTitle());
        painter.drawPixmap(at, picture);
        // Rejecting ends ask(), so the call below returns and the image can be saved.
        question.reject();
    });
    ui::SizedQuestionDialog(annexes::revenueLayoutQuestion()).ask();
    QVERIFY(screen.save(folder + QStringLiteral("/revenue-layout-question.png")));
}

QTEST_MAIN(TestRevenueLayoutQuestion)
#include "test_revenue_layout_question.moc"
