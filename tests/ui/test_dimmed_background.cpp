#include "shell/DimmedBackground.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace tcepi;

// Dialogs shown one over the other on dimmed covers: five levels, and a sixth that shows nothing.
class TestDimmedBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiveLevelsAndNoSixth();
};

void TestDimmedBackground::fiveLevelsAndNoSixth() {
    QList<int> results;
    int deepest = 0;
    // Each dialog, once shown, opens the next one over it; the innermost answers first.
    std::function<int(int)> open = [&](int level) {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&, level] {
            deepest = std::max(deepest, ui::dimmedBackgroundsOpen());
            results.append(open(level + 1));
            dialog.done(level);
        });
        return ui::showOverDimmedBackground(dialog);
    };
    const int first = open(1);
    QCOMPARE(first, 1);
    QCOMPARE(deepest, 5);
    // The sixth request returned 0 without showing its dialog; each other level its own result.
    QCOMPARE(results, QList<int>({0, 5, 4, 3, 2}));
    QCOMPARE(ui::dimmedBackgroundsOpen(), 0);
}

QTEST_MAIN(TestDimmedBackground)
#include "test_dimmed_background.moc"
