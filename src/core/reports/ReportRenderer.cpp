/*
 * Paints a document's pages with QPainter in millimetre coordinates, either onto a paged device
 * for a range of pages or into a white raster image at a chosen resolution. paintPage draws each
 * placed band, its shading first and then its elements, clipping a band split across pages to its
 * piece. paintDocument sets the device's page layout, begins the painter and starts a device page
 * before each page after the first.
 */
#include "ReportRenderer.h"

#include "ReportError.h"
#include "TextLayout.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace tcepi::reports {

namespace {

// Text kinds draw through text::draw. An image is scaled to fit its rectangle keeping its aspect
// ratio and centred in it. A line runs from the rectangle's top-left to its bottom-right. A box
// with a pen width of 0 has no outline.
void paintElement(QPainter& painter, const PlacedElement& placed) {
    const Element& element = *placed.element;
    switch (element.kind) {
    case Element::Kind::Text:
    case Element::Kind::Field:
    case Element::Kind::Computed:
    case Element::Kind::Sum:
    case Element::Kind::PageNumber:
        text::draw(painter, placed.text, element, placed.rectMm);
        break;
    case Element::Kind::Image: {
        if (element.image.isNull())
            break;
        QSizeF size = element.image.size();
        size.scale(placed.rectMm.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(placed.rectMm.center());
        painter.drawImage(target, element.image);
        break;
    }
    case Element::Kind::Line:
        painter.setPen(QPen(element.color, element.penWidthMm, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(placed.rectMm.topLeft(), placed.rectMm.bottomRight());
        break;
    case Element::Kind::Box:
        painter.setPen(element.penWidthMm > 0 ? QPen(element.color, element.penWidthMm) : QPen(Qt::NoPen));
        painter.setBrush(element.fill.isValid() ? QBrush(element.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(placed.rectMm);
        // Resets the brush so later elements are not filled.
        painter.setBrush(Qt::NoBrush);
        break;
    }
}

void scaleToMillimetres(QPainter& painter, const QPaintDevice& device) {
    // Logical DPI divided by 25.4 gives device units per millimetre, e.g. 300 dpi gives about
    // 11.81.
    painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
}

} // namespace

// Expects a painter already scaled to millimetres; save and restore leave the caller's painter
// state unchanged.
void paintPage(const ReportDocument& document, int page, QPainter& painter) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (const PlacedBand& band : document.placedBands(page)) {
        if (band.shading.isValid())
            painter.fillRect(band.rectMm, band.shading);
        if (band.clipped) {
            painter.save();
            painter.setClipRect(band.rectMm, Qt::IntersectClip);
        }
        for (const PlacedElement& element : band.elements)
            paintElement(painter, element);
        if (band.clipped)
            painter.restore();
    }
    painter.restore();
}

void paintDocument(const ReportDocument& document, QPagedPaintDevice& device, int first, int last) {
    // A negative or too large last means through the final page; when first ends up past last,
    // nothing is painted.
    if (last < 0 || last >= document.pageCount())
        last = document.pageCount() - 1;
    first = std::max(0, first);
    device.setPageLayout(document.report().page.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(
            QStringLiteral("O relatório \"%1\" não pode ser impresso: o dispositivo não aceitou a impressão.")
                .arg(document.report().title));
    for (int page = first; page <= last; ++page) {
        // The device is already on a page once the painter begins, so a new page is only started
        // between pages.
        if (page > first && !device.newPage())
            throw ReportError(
                QStringLiteral("O relatório \"%1\" não pode ser impresso: falha ao iniciar a página %2.")
                    .arg(document.report().title)
                    .arg(page + 1));
        // Scaling inside save and restore keeps it from accumulating page after page.
        painter.save();
        scaleToMillimetres(painter, device);
        paintPage(document, page, painter);
        painter.restore();
    }
    painter.end();
}

QImage renderPage(const ReportDocument& document, int page, double dotsPerInch) {
    const QSizeF paper = document.report().page.pageSizeMm();
    // Paper size in pixels: 210 mm at 96 dpi gives round(8.27 × 96) = 794.
    const QSize pixels(qRound(paper.width() / 25.4 * dotsPerInch),
                       qRound(paper.height() / 25.4 * dotsPerInch));
    QImage image(pixels, QImage::Format_RGB32);
    // Dots per metre, e.g. 96 / 0.0254 rounds to 3780.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The image's pixels start unset, so the paper is filled white before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dotsPerInch / 25.4, dotsPerInch / 25.4);
    paintPage(document, page, painter);
    painter.end();
    return image;
}

} // namespace tcepi::reports
