#pragma once

#include "Report.h"

#include <QFont>
#include <QString>

class QPainter;

namespace tcepi::reports::text {

// Text is laid out in units of 1/720 inch (a tenth of a point) whatever the device: fonts get a
// pixel size in those units and designed (unhinted) advances, so a line breaks at the same word
// on the screen, on paper and in a PDF, and the paginator's measures hold for every device.
constexpr double UnitsPerInch = 720.0;
constexpr double UnitsPerMm = UnitsPerInch / 25.4;

// The font of an element: the family at its size in layout units, without ligatures or other
// shaping (so that every word stays a plain run of characters that a PDF reader can find).
QFont font(const FontStyle& style);

// The text as it is printed: line breaks of any convention as line breaks, composed accents.
QString printable(const QString& text);

struct Measure {
    int lines = 1;
    double lineHeightMm = 0; // the distance from one line to the next
    double heightMm = 0;     // lines x lineHeightMm
};

// How tall the text is in a box of that width, wrapped at words when `wrap` (a word longer than
// the box is broken anywhere).
Measure measure(const QString& text, const FontStyle& style, double widthMm, bool wrap);

// Draws the text of an element in its rectangle; the painter works in millimetres.
void draw(QPainter& painter, const QString& text, const Element& element, const QRectF& rectMm);

} // namespace tcepi::reports::text
