/*
 * Checks the report preview dialog on a three-page report that threePages builds anew for each
 * test. The tests page through the report with the dialog's actions, its page spin box and keys,
 * and zoom by factor and by fitting the page to the viewport. They also check that a page is
 * rendered only when the page or the zoom really changes. A last test lets the desktop interaction
 * open the preview, then reads it from a timer while it runs modal and closes it.
 */
#include "db/Decimal.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPreviewDialog.h"
#include "shell/MessageBoxInteraction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace tcepi;
using namespace tcepi::reports;
using ui::ReportPreviewDialog;

namespace {

// A hundred detail bands 7 mm high under a 14 mm page header on Letter paper; navigatesPageByPage
// asserts this comes to three pages.
Report threePages() {
    dataset::Table data({dataset::Field::integer(QStringLiteral("SEQ")),
                         dataset::Field::fixed(QStringLiteral("VALOR"), 15, 2)});
    for (int i = 1; i <= 100; ++i)
        data.appendRow({i, QVariant::fromValue(db::Decimal(i * 125, 2))});
    Report report;
    report.name = QStringLiteral("Prévia");
    report.title = QStringLiteral("RELAÇÃO PARA A PRÉVIA");
    report.page.paper = Paper::Letter;
    Section& section = report.addSection(QStringLiteral("Linhas"), data);
    section.pageHeader = Band(14);
    section.pageHeader->add(
        Element::label(QRectF(0, 0, 150, 7), QStringLiteral("RELAÇÃO PARA A PRÉVIA")).bold().size(12));
    section.pageHeader->add(Element::pageNumber(QRectF(150, 0, 45, 5)).right());
    section.pageHeader->add(Element::line(QPointF(0, 12), QPointF(195.9, 12), 0.4));
    section.detail = Band(7);
    // Every other detail row gets this light grey shading.
    section.detail->alternateShading = QColor(235, 235, 235);
    section.detail->add(Element::field(QRectF(0, 1, 30, 5), QStringLiteral("SEQ"), QStringLiteral("00000")));
    section.detail->add(
        Element::field(QRectF(100, 1, 50, 5), QStringLiteral("VALOR"), QStringLiteral("$#,0.00;($#,0.00)"))
            .right());
    return report;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void navigatesPageByPage();
    void zooms();
    void rendersOnlyThePageOnView();
    void desktopShowsTheReportInThePreview();
};

void TestReportPreview::navigatesPageByPage() {
    // The braces keep this a variable; with parentheses it would parse as a function declaration.
    ReportPreviewDialog preview{ReportDocument(threePages())};
    preview.resize(1000, 800);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.document().pageCount(), 3);
    QCOMPARE(preview.windowTitle(), QStringLiteral("RELAÇÃO PARA A PRÉVIA"));
    auto* first = preview.findChild<QAction*>(QStringLiteral("firstPage"));
    auto* previous = preview.findChild<QAction*>(QStringLiteral("previousPage"));
    auto* next = preview.findChild<QAction*>(QStringLiteral("nextPage"));
    auto* last = preview.findChild<QAction*>(QStringLiteral("lastPage"));
    auto* number = preview.findChild<QSpinBox*>(QStringLiteral("pageNumber"));
    QVERIFY(first && previous && next && last && number);
    // The label keeps a space on each side of its text.
    QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("pageCount"))->text(), QStringLiteral(" de 3 "));

    // currentPage counts from 0 while the spin box counts from 1, so page 1 here shows as 2 there.
    QCOMPARE(preview.currentPage(), 0);
    // On the first page only next and last are enabled.
    QVERIFY(!first->isEnabled() && !previous->isEnabled() && next->isEnabled() && last->isEnabled());
    next->trigger();
    QCOMPARE(preview.currentPage(), 1);
    QCOMPARE(number->value(), 2);
    QVERIFY(first->isEnabled() && previous->isEnabled() && next->isEnabled());
    last->trigger();
    QCOMPARE(preview.currentPage(), 2);
    QVERIFY(!next->isEnabled() && !last->isEnabled());
    number->setValue(1);
    QCOMPARE(preview.currentPage(), 0);
    // PageDown moves one page; Ctrl+End goes to the last.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(preview.currentPage(), 2);
    previous->trigger();
    QCOMPARE(preview.currentPage(), 1);
    first->trigger();
    QCOMPARE(preview.currentPage(), 0);

    // Left beside the test for a look at the window.
    QVERIFY(preview.grab().save(QDir::current().filePath(QStringLiteral("ReportPreview.png"))));
}

void TestReportPreview::zooms() {
    ReportPreviewDialog preview{ReportDocument(threePages())};
    preview.resize(1000, 800);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Logical dots per inch over 25.4 mm per inch; at 96 dpi about 3.78 pixels per millimetre.
    const double pixelsPerMm = preview.logicalDpiX() / 25.4;

    // 100 %: the paper's real size.
    QCOMPARE(preview.zoomMode(), ReportPreviewDialog::ZoomMode::Factor);
    QCOMPARE(preview.zoomFactor(), 1.0);
    // Letter paper is 215.9 mm wide, so at 100% the image must be that many millimetres of pixels,
    // within one pixel.
    QVERIFY(std::abs(preview.pageImage().deviceIndependentSize().width() - 215.9 * pixelsPerMm) <= 1);

    // Each step here moves a quarter: 1.0 to 1.25, then back through 1.0 to 0.75.
    preview.zoomIn();
    QCOMPARE(preview.zoomFactor(), 1.25);
    preview.zoomOut();
    preview.zoomOut();
    QCOMPARE(preview.zoomFactor(), 0.75);
    QCOMPARE(preview.findChild<QComboBox*>(QStringLiteral("zoom"))->currentText(), QStringLiteral("75%"));

    // The viewport is measured before the fit; WholePage must fit both sides within it less about
    // 32 pixels and touch at least one of them within 2.
    const QSize room = preview.findChild<QScrollArea*>()->viewport()->size();
    preview.setZoomMode(ReportPreviewDialog::ZoomMode::WholePage);
    QSizeF shown = preview.pageImage().deviceIndependentSize();
    QVERIFY(shown.height() <= room.height() - 31);
    QVERIFY(shown.width() <= room.width() - 31);
    QVERIFY(std::abs(shown.height() - (room.height() - 32)) <= 2 ||
            std::abs(shown.width() - (room.width() - 32)) <= 2);

    preview.setZoomMode(ReportPreviewDialog::ZoomMode::PageWidth);
    // Measured again, since the viewport can change size with the mode.
    const QSize widthRoom = preview.findChild<QScrollArea*>()->viewport()->size();
    shown = preview.pageImage().deviceIndependentSize();
    QVERIFY2(std::abs(shown.width() - (widthRoom.width() - 32)) <= 2,
             qPrintable(QString::number(shown.width())));

    // Fit follows the window.
    preview.resize(700, 600);
    // Lets the resize events reach the dialog before the fit is read.
    QTest::qWait(50);
    const QSize smaller = preview.findChild<QScrollArea*>()->viewport()->size();
    QVERIFY(std::abs(preview.pageImage().deviceIndependentSize().width() - (smaller.width() - 32)) <= 2);
}

void TestReportPreview::rendersOnlyThePageOnView() {
    ReportPreviewDialog preview{ReportDocument(threePages())};
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const int start = preview.renderCount();
    // Showing the dialog renders the first page once.
    QCOMPARE(start, 1);
    preview.nextPage();
    preview.nextPage();
    preview.nextPage(); // already the last page: nothing to render
    // Two moves, two renders; the third move does nothing.
    QCOMPARE(preview.renderCount(), start + 2);
    preview.setZoomFactor(1.0); // unchanged
    QCOMPARE(preview.renderCount(), start + 2);
    preview.setZoomFactor(2.0);
    // A real change of zoom renders once.
    QCOMPARE(preview.renderCount(), start + 3);
}

void TestReportPreview::desktopShowsTheReportInThePreview() {
    QString title;
    int pages = 0;
    bool maximized = false;
    // showReport runs the preview modally, so this timer fires inside its event loop, reads the
    // dialog and accepts it so that showReport returns; if no preview is active, the values stay
    // at their defaults and the checks below fail.
    QTimer::singleShot(100, [&] {
        if (auto* preview = qobject_cast<ReportPreviewDialog*>(QApplication::activeModalWidget())) {
            title = preview->windowTitle();
            pages = preview->document().pageCount();
            maximized = preview->windowState().testFlag(Qt::WindowMaximized);
            preview->accept();
        }
    });
    ui::MessageBoxInteraction desktop;
    Report report = threePages();
    desktop.showReport(report);
    QCOMPARE(title, QStringLiteral("RELAÇÃO PARA A PRÉVIA"));
    QCOMPARE(pages, 3);
    QVERIFY(maximized);
}

QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
