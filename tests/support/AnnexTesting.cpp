/*
 * Fixtures for annex tests: a 2019 AnnexSelection for a month and entity, signature rows stored on
 * a session through annexes::confirmSignature, and a helper that frames a window's pixmap on a
 * fixed desktop image. An annex printed after the signature helpers have run finds its signature
 * rows already stored on the session.
 */
#include "AnnexTesting.h"

#include "annexes/ReportSignatures.h"

#include <QColor>
#include <QPainter>

namespace tcepi::test {

annexes::AnnexSelection demoSelection(int month, const QString& entityCode) {
    annexes::AnnexSelection selection;
    // The year is always 2019, the demo's year, whatever the month asked for.
    selection.year = 2019;
    selection.month = month;
    selection.entityCode = entityCode;
    return selection;
}

void storeMayorSignature(shell::SuiteSession& session, const QString& annex) {
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = annex;
    // Only the left block is set here; the other blocks stay as a default ReportSignature leaves
    // them.
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                                            QStringLiteral("529.982.247-25"), 1};
    annexes::confirmSignature(session, signature);
}

void storeCityHallSignatures(shell::SuiteSession& session, const QStringList& annexes) {
    // One confirmSignature call per annex name, each row for entity 1; an empty list stores
    // nothing.
    for (const QString& annex : annexes) {
        annexes::ReportSignature signature;
        signature.entity = QStringLiteral("1");
        signature.annex = annex;
        signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("MARIA PREFEITA"),
                                                QStringLiteral("PREFEITA"), QStringLiteral("529.982.247-25"),
                                                0};
        // The centre block is written explicitly as hidden, with empty texts.
        signature.blocks[annexes::CentreBlock] = {false, QString(), QString(), QString(), 0};
        signature.blocks[annexes::RightBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                                 QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"),
                                                 0};
        annexes::confirmSignature(session, signature);
    }
}

QImage onScreen(const QPixmap& window) {
    QImage screen(1280, 800, QImage::Format_RGB32);
    screen.fill(QColor(0x3a, 0x4a, 0x5a));
    QPainter painter(&screen);
    // Centred by integer division: an 800x600 window lands at (240, 100); a window wider or taller
    // than 1280x800 gets a negative offset and is clipped.
    const QPoint at((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
    // The shadow is a translucent black rectangle of the window's size, 4 pixels right and down,
    // painted first so the window covers all but its right and bottom edges.
    painter.fillRect(QRect(at + QPoint(4, 4), window.size()), QColor(0, 0, 0, 90));
    painter.drawPixmap(at, window);
    return screen;
}

} // namespace tcepi::test
