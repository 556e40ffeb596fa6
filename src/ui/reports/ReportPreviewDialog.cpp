/*
 * Previews a report document one page at a time, with toolbar actions for printing, PDF export,
 * page navigation and zoom. Zoom is either a factor limited to the ZoomSteps range or a fit mode
 * (whole page, page width) that is recomputed from the scroll viewport's size. render() paints the
 * current page into m_image at a resolution derived from the zoom and the screen's device pixel
 * ratio, and ReportPageView draws that image centred on a grey background. Every navigation or
 * zoom setter changes the state, renders when needed and then calls updateControls. updateControls
 * brings the toolbar in line with signals blocked, so it does not call back into the setters.
 */
#include "ReportPreviewDialog.h"

#include "reports/PdfExport.h"
#include "reports/ReportError.h"
#include "reports/ReportRenderer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

namespace tcepi::ui {

namespace {

constexpr int PageMargin = 16; // grey around the paper, in pixels
// Kept in ascending order: clamping uses the first and last values as bounds, and zoomIn/zoomOut
// walk the array in order.
constexpr std::array<double, 9> ZoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// The first two combo items are the fit modes; the step items follow from index 2, each carrying
// its factor as data.
const int ZoomWholePageItem = 0;
const int ZoomPageWidthItem = 1;

} // namespace

// The paper on a grey desk, centred in the scroll area.
class ReportPageView : public QWidget {
public:
    // paintEvent fills its whole rectangle itself, so Qt need not clear the background first.
    explicit ReportPageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Only the pointer is kept; the dialog passes its own m_image, which each render replaces in
    // place. The minimum size makes the scroll area show scroll bars when the page is larger than
    // the viewport.
    void setImage(const QImage* image) {
        m_image = image;
        // Logical size is pixel size divided by the device pixel ratio. For example, 1600×2000
        // pixels at ratio 2 gives 800×1000, and a minimum size of 832×1032.
        const QSize size = m_image->deviceIndependentSize().toSize();
        setMinimumSize(size + QSize(2 * PageMargin, 2 * PageMargin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(96, 96, 96));
        if (!m_image || m_image->isNull())
            return;
        const QSize size = m_image->deviceIndependentSize().toSize();
        // The minimum size keeps x at least PageMargin. Vertically the page is centred but never
        // closer than PageMargin to the top.
        const QPoint topLeft((width() - size.width()) / 2,
                             std::max(PageMargin, (height() - size.height()) / 2));
        // A dark rectangle offset by 4 pixels, drawn first, shows as a shadow under the page.
        painter.fillRect(QRect(topLeft + QPoint(4, 4), size), QColor(40, 40, 40));
        painter.drawImage(topLeft, *m_image);
    }

private:
    const QImage* m_image = nullptr;
};

ReportPreviewDialog::ReportPreviewDialog(reports::ReportDocument document, QWidget* parent)
    : QDialog(parent), m_document(std::move(document)) {
    setWindowTitle(m_document.report().title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // buildUi must come first because render uses m_view and the viewport size of m_scroll.
    buildUi();
    resize(900, 700);
    render();
    updateControls();
}

void ReportPreviewDialog::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    QAction* printAction = bar->addAction(
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)),
        tr("Imprimir"));
    printAction->setShortcut(QKeySequence::Print);
    printAction->setToolTip(tr("Imprimir o relatório (Ctrl+P)"));
    connect(printAction, &QAction::triggered, this, &ReportPreviewDialog::print);
    QAction* saveAction = bar->addAction(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                                          style()->standardIcon(QStyle::SP_DialogSaveButton)),
                                         tr("Salvar PDF"));
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setToolTip(tr("Salvar o relatório como arquivo PDF (Ctrl+S)"));
    connect(saveAction, &QAction::triggered, this, &ReportPreviewDialog::saveAsPdf);
    bar->addSeparator();

    m_first = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QString());
    m_first->setObjectName(QStringLiteral("firstPage"));
    m_first->setToolTip(tr("Primeira página (Ctrl+Home)"));
    m_first->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Home));
    connect(m_first, &QAction::triggered, this, &ReportPreviewDialog::firstPage);
    m_previous = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QString());
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_previous->setToolTip(tr("Página anterior (PgUp)"));
    m_previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(m_previous, &QAction::triggered, this, &ReportPreviewDialog::previousPage);
    bar->addWidget(new QLabel(tr(" Página "), bar));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    // The range is at least 1 even for a document with no pages.
    m_pageBox->setRange(1, std::max(1, m_document.pageCount()));
    // Without keyboard tracking, each typed digit does not jump to a page; the value is taken on
    // Enter, focus loss or the arrows.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAccessibleName(tr("Número da página"));
    m_pageBox->setMinimumWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 28);
    bar->addWidget(m_pageBox);
    // The spin box counts from 1, pages from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { setCurrentPage(value - 1); });
    m_pageCount = new QLabel(tr(" de %1 ").arg(m_document.pageCount()), bar);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QString());
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_next->setToolTip(tr("Próxima página (PgDown)"));
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(m_next, &QAction::triggered, this, &ReportPreviewDialog::nextPage);
    m_last = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QString());
    m_last->setObjectName(QStringLiteral("lastPage"));
    m_last->setToolTip(tr("Última página (Ctrl+End)"));
    m_last->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_End));
    connect(m_last, &QAction::triggered, this, &ReportPreviewDialog::lastPage);
    bar->addSeparator();

    m_zoomOut = bar->addAction(tr("−"));
    m_zoomOut->setObjectName(QStringLiteral("zoomOut"));
    m_zoomOut->setShortcut(QKeySequence::ZoomOut);
    m_zoomOut->setToolTip(tr("Diminuir (Ctrl+-)"));
    connect(m_zoomOut, &QAction::triggered, this, &ReportPreviewDialog::zoomOut);
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoom"));
    m_zoomBox->addItem(tr("Página inteira"));
    m_zoomBox->addItem(tr("Largura da página"));
    for (double step : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    m_zoomBox->setAccessibleName(tr("Zoom"));
    bar->addWidget(m_zoomBox);
    // activated fires only on user choice, not on updateControls' setCurrentIndex.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == ZoomWholePageItem)
            setZoomMode(ZoomMode::WholePage);
        else if (index == ZoomPageWidthItem)
            setZoomMode(ZoomMode::PageWidth);
        else
            setZoomFactor(m_zoomBox->itemData(index).toDouble());
    });
    m_zoomIn = bar->addAction(tr("+"));
    m_zoomIn->setObjectName(QStringLiteral("zoomIn"));
    m_zoomIn->setShortcut(QKeySequence::ZoomIn);
    m_zoomIn->setToolTip(tr("Aumentar (Ctrl++)"));
    connect(m_zoomIn, &QAction::triggered, this, &ReportPreviewDialog::zoomIn);
    bar->addSeparator();
    QAction* close = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("Fechar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_view = new ReportPageView(m_scroll);
    m_scroll->setWidget(m_view);
    // Viewport resizes are watched so fit modes can re-render.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    m_scroll->setFocus();
}

double ReportPreviewDialog::screenPixelsPerMm() const {
    // There are 25.4 mm to an inch; at 96 dpi this gives about 3.78 pixels per mm.
    return logicalDpiX() / 25.4;
}

// The paper size at 100% zoom is compared with the viewport minus the margins. For a 210×297 mm
// page at 96 dpi (about 794×1123 pixels) in a 900×700 viewport, the room is 868×668. That gives a
// width factor of about 1.09 and a whole-page factor of about 0.59. max(1, …) keeps a collapsed
// viewport from giving zero or a negative factor. The result is not limited to ZoomSteps.
double ReportPreviewDialog::fitFactor(ZoomMode mode) const {
    const QSizeF paper = m_document.report().page.pageSizeMm() * screenPixelsPerMm();
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageMargin, 2 * PageMargin);
    const double width = std::max(1, room.width()) / paper.width();
    if (mode == ZoomMode::PageWidth)
        return width;
    return std::min(width, std::max(1, room.height()) / paper.height());
}

void ReportPreviewDialog::render() {
    // With no pages, nothing is rendered and the view shows only grey.
    if (m_document.pageCount() == 0)
        return;
    if (m_zoomMode != ZoomMode::Factor)
        m_zoom = fitFactor(m_zoomMode);
    const double ratio = devicePixelRatioF();
    // The image is rendered at physical pixel resolution, for example 96 × 1.0 × 2 = 192 dpi on a
    // ratio-2 screen. Setting the ratio then makes it paint at its logical size.
    m_image = reports::renderPage(m_document, m_page, logicalDpiX() * m_zoom * ratio);
    m_image.setDevicePixelRatio(ratio);
    ++m_renderCount;
    m_view->setImage(&m_image);
}

void ReportPreviewDialog::updateControls() {
    // With no pages, last is -1, so every navigation action is disabled.
    const int last = m_document.pageCount() - 1;
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < last);
    m_last->setEnabled(m_page < last);
    {
        // Blocked so setValue does not emit valueChanged and re-enter setCurrentPage.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    const QSignalBlocker block(m_zoomBox);
    if (m_zoomMode == ZoomMode::WholePage) {
        m_zoomBox->setCurrentIndex(ZoomWholePageItem);
    } else if (m_zoomMode == ZoomMode::PageWidth) {
        m_zoomBox->setCurrentIndex(ZoomPageWidthItem);
    } else {
        // findData matches the factor exactly. A factor that is no step, such as 0.8 kept after a
        // fit mode, leaves no current item and shows "80%" as placeholder text.
        const int item = m_zoomBox->findData(m_zoom);
        if (item >= 0) {
            m_zoomBox->setCurrentIndex(item);
        } else {
            m_zoomBox->setCurrentIndex(-1);
            m_zoomBox->setPlaceholderText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
        }
    }
    // The tolerance treats a zoom of 4.0 as already at the top, despite rounding.
    m_zoomIn->setEnabled(m_zoom < ZoomSteps.back() - 1e-6);
    m_zoomOut->setEnabled(m_zoom > ZoomSteps.front() + 1e-6);
}

void ReportPreviewDialog::setCurrentPage(int page) {
    // Out-of-range requests are clamped, for example -1 to 0. updateControls still runs, so the
    // spin box shows the clamped page. The scroll position resets only when the page really
    // changes.
    page = std::clamp(page, 0, std::max(0, m_document.pageCount() - 1));
    if (page != m_page) {
        m_page = page;
        render();
        m_scroll->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreviewDialog::firstPage() {
    setCurrentPage(0);
}

void ReportPreviewDialog::previousPage() {
    setCurrentPage(m_page - 1);
}

void ReportPreviewDialog::nextPage() {
    setCurrentPage(m_page + 1);
}

void ReportPreviewDialog::lastPage() {
    setCurrentPage(m_document.pageCount() - 1);
}

void ReportPreviewDialog::setZoomFactor(double factor) {
    factor = std::clamp(factor, ZoomSteps.front(), ZoomSteps.back());
    // Re-rendering happens only when leaving a fit mode or when the factor moves by more than the
    // tolerance.
    if (m_zoomMode != ZoomMode::Factor || std::abs(factor - m_zoom) > 1e-6) {
        m_zoomMode = ZoomMode::Factor;
        m_zoom = factor;
        render();
    }
    updateControls();
}

void ReportPreviewDialog::setZoomMode(ZoomMode mode) {
    if (mode == ZoomMode::Factor) {
        // Switching to Factor keeps the current zoom, fitted or not, clamped to the step range.
        setZoomFactor(m_zoom);
        return;
    }
    m_zoomMode = mode;
    render();
    updateControls();
}

void ReportPreviewDialog::zoomIn() {
    for (double step : ZoomSteps) {
        if (step > m_zoom + 1e-6) {
            setZoomFactor(step);
            return;
        }
    }
}

// Goes to the largest step below the current zoom; at 0.25 nothing happens.
void ReportPreviewDialog::zoomOut() {
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it) {
        if (*it < m_zoom - 1e-6) {
            setZoomFactor(*it);
            return;
        }
    }
}

// Uses only its arguments, so a document can be printed without showing the preview. A full-page
// printer gives the painter the whole sheet.
bool ReportPreviewDialog::printWithDialog(const reports::ReportDocument& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document.report().page.pageLayout());
    printer.setFullPage(true);
    printer.setDocName(document.report().title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Imprimir - %1").arg(document.report().title));
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Unless a page range was chosen, 0 and -1 are passed; a chosen range is converted from
    // 1-based to 0-based pages.
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    try {
        // The wait cursor is restored on both the success and the ReportError paths.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reports::paintDocument(document, printer, first, last);
        QApplication::restoreOverrideCursor();
    } catch (const reports::ReportError& error) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(parent, QObject::tr("Erro"), error.message());
        return false;
    }
    return true;
}

bool ReportPreviewDialog::print() {
    return printWithDialog(m_document, this);
}

bool ReportPreviewDialog::saveAsPdf() {
    // The suggested name goes in the Documents folder, or the home folder when the system reports
    // none.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested =
        QDir(folder.isEmpty() ? QDir::homePath() : folder)
            .filePath(reports::reportFileBaseName(m_document.report().title) + QStringLiteral(".pdf"));
    QString path =
        QFileDialog::getSaveFileName(this, tr("Salvar como PDF"), suggested, tr("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // The test ignores case, so "relatorio.PDF" is kept as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // PDF options are read from settings relative to the application's folder.
        reports::exportReport(m_document, QStringLiteral("PDF"), path,
                              reports::PdfOptions::fromSettings(QCoreApplication::applicationDirPath()));
        QApplication::restoreOverrideCursor();
    } catch (const reports::ReportError& error) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, tr("Erro"), error.message());
        return false;
    }
    return true;
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoomMode != ZoomMode::Factor) {
        // Re-rendering happens only when the fit factor has changed by more than 0.005, so tiny
        // resizes cost no new render. The event is always passed on to the base class.
        if (std::abs(fitFactor(m_zoomMode) - m_zoom) > 0.005) {
            render();
            updateControls();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
