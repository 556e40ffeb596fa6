#pragma once

#include "ReportDocument.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace tcepi::reports {

// Paints one page. The painter's user space must be millimetres from the paper's top-left
// corner (paintDocument and renderPage set it up so).
void paintPage(const ReportDocument& document, int page, QPainter& painter);

// Paints pages first..last (all by default) on a paged device, a printer or a PDF writer, one
// device page per report page, each page laid out as it is painted. The device gets the report's
// paper; a printer must print on the full page (QPrinter::setFullPage), since the report draws
// its own margins.
void paintDocument(const ReportDocument& document, QPagedPaintDevice& device, int first = 0, int last = -1);

// One page as a picture at the resolution given (white paper).
QImage renderPage(const ReportDocument& document, int page, double dotsPerInch);

} // namespace tcepi::reports
