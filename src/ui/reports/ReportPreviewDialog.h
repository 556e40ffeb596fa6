#pragma once

#include "reports/ReportDocument.h"

#include <QDialog>
#include <QImage>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace tcepi::ui {

class ReportPageView;

// The report preview: one page at a time, at a zoom factor (100 % is the paper's real size on the
// screen), at the page's width or whole; navigation by first, previous, next, last and the page
// number box; print with the system's print dialog; save as a PDF file. Only the page on view is
// rendered, when it is first shown or its zoom changes. Keys: PgUp and PgDown turn the page,
// Ctrl+Home and Ctrl+End go to the first and last page, Ctrl++ and Ctrl+- zoom.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit ReportPreviewDialog(reports::ReportDocument document, QWidget* parent = nullptr);

    const reports::ReportDocument& document() const { return m_document; }
    int currentPage() const { return m_page; } // from 0
    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoomFactor() const { return m_zoom; } // 1.0 = 100 %, whatever the mode
    // How many times a page was rendered (each change of page or zoom renders one).
    int renderCount() const { return m_renderCount; }
    // The image on view.
    const QImage& pageImage() const { return m_image; }

    // Prints the document after the system's print dialog; false when the user cancelled.
    static bool printWithDialog(const reports::ReportDocument& document, QWidget* parent);

public Q_SLOTS:
    void setCurrentPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void setZoomFactor(double factor);
    void setZoomMode(ZoomMode mode);
    void zoomIn();
    void zoomOut();
    bool print();
    bool saveAsPdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void updateControls();
    void render();
    double fitFactor(ZoomMode mode) const;
    double screenPixelsPerMm() const;

    reports::ReportDocument m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::Factor;
    double m_zoom = 1.0;
    int m_renderCount = 0;
    QImage m_image;

    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
};

} // namespace tcepi::ui
