#include "DimmedBackground.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tcepi::ui {

namespace {

constexpr int Levels = 5;
int openCovers = 0;

} // namespace

int dimmedBackgroundsOpen() {
    return openCovers;
}

int showOverDimmedBackground(QDialog& dialog) {
    if (openCovers >= Levels)
        return 0;
    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    cover.setAttribute(Qt::WA_ShowWithoutActivating);
    cover.setStyleSheet(QStringLiteral("background-color: rgb(83, 83, 83);"));
    cover.setWindowOpacity(200.0 / 255.0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        cover.setGeometry(screen->availableGeometry());
    ++openCovers;
    cover.show();
    dialog.raise();
    const int result = dialog.exec();
    cover.close();
    --openCovers;
    return result;
}

} // namespace tcepi::ui
