#include "DimmedBackground.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace tcepi::ui {

namespace {

constexpr int Levels = 5;
int openCovers = 0;

// Paints the grey over whatever the covered window shows, follows its size and takes the mouse,
// so nothing under it can be clicked while the dialog is open.
class Cover : public QWidget {
public:
    explicit Cover(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("dimmedBackground"));
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(83, 83, 83, 200)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
};

} // namespace

int dimmedBackgroundsOpen() {
    return openCovers;
}

QWidget* coveredWindowOf(const QDialog& dialog) {
    if (QWidget* parent = dialog.parentWidget())
        return parent->window();
    QWidget* active = QApplication::activeWindow();
    return active != &dialog ? active : nullptr;
}

int showOverDimmedBackground(QDialog& dialog) {
    if (openCovers >= Levels)
        return 0;
    // The covered window may close while the dialog is open (the program is asked to end).
    QPointer<QWidget> cover;
    if (QWidget* window = coveredWindowOf(dialog))
        cover = new Cover(window);
    ++openCovers;
    const int result = dialog.exec();
    delete cover.data();
    --openCovers;
    return result;
}

} // namespace tcepi::ui
