/*
 * Lays out and paints report text in tenth-of-a-point units, so that measuring and drawing follow
 * one path. font builds an unshaped, unhinted font, printable normalises the string, and both
 * measure and draw pass it through layOut with the options from textOption. measure only counts
 * lines, while draw also scales the millimetre painter down to layout units and paints. Both use
 * the same font and the same width in units, so a height measured for pagination matches what draw
 * paints.
 */
#include "TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace tcepi::reports::text {

namespace {

QTextOption textOption(bool wrap, Align alignment) {
    QTextOption option;
    // WrapAtWordBoundaryOrAnywhere breaks at word boundaries and falls back to a mid-word break
    // only for a word wider than the line; design metrics keep advances the same at any device
    // resolution.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    switch (alignment) {
    case Align::Left:
        option.setAlignment(Qt::AlignLeft);
        break;
    case Align::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case Align::Right:
        option.setAlignment(Qt::AlignRight);
        break;
    }
    return option;
}

// Lays the text out line by line at a fixed line step; returns the height in layout units.
double layOut(QTextLayout& layout, const QFont& font, double widthUnits, int* lines) {
    // Each line advances by the font's line spacing, not by its own height, so the result is
    // always count × step: 3 lines at a step of 100 units give 300.
    const double step = QFontMetricsF(font).lineSpacing();
    double y = 0;
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthUnits);
        line.setPosition(QPointF(0, y));
        y += step;
        ++count;
    }
    layout.endLayout();
    // An empty text makes no line, yet it still counts as one line tall, so an empty field keeps
    // one row of height.
    if (count == 0) {
        count = 1;
        y = step;
    }
    if (lines)
        *lines = count;
    return y;
}

} // namespace

QFont font(const FontStyle& style) {
    QFont result(style.family);
    // The pixel size is given in layout units, which are tenths of a point: 10 pt becomes 100. The
    // floor of 1 keeps a zero or tiny size valid.
    result.setPixelSize(std::max(1, qRound(style.pointSize * 10.0)));
    result.setBold(style.bold);
    result.setItalic(style.italic);
    result.setStyleStrategy(QFont::PreferNoShaping);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

QString printable(const QString& text) {
    // Composing accents first makes an accented letter a single character before layout and
    // search.
    QString result = text.normalized(QString::NormalizationForm_C);
    // CRLF is replaced before any lone CR, so that one break does not become two.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    // A line separator makes QTextLayout start a new line within one paragraph.
    result.replace(u'\n', QChar::LineSeparator);
    result.replace(u'\t', u' ');
    return result;
}

Measure measure(const QString& value, const FontStyle& style, double widthMm, bool wrap) {
    const QFont f = font(style);
    Measure result;
    result.lineHeightMm = QFontMetricsF(f).lineSpacing() / UnitsPerMm;
    const QString shown = printable(value);
    if (!wrap) {
        // Without wrapping, only explicit breaks count: "a\nb\nc" has 2 separators and so gives 3
        // lines, whatever the width.
        result.lines = static_cast<int>(shown.count(QChar::LineSeparator)) + 1;
    } else {
        QTextLayout layout(shown, f);
        // Left alignment serves here because alignment does not change where lines break.
        layout.setTextOption(textOption(true, Align::Left));
        layOut(layout, f, widthMm * UnitsPerMm, &result.lines);
    }
    result.heightMm = result.lines * result.lineHeightMm;
    return result;
}

void draw(QPainter& painter, const QString& value, const Element& element, const QRectF& rectMm) {
    const QString shown = printable(value);
    if (shown.isEmpty())
        return;
    const QFont f = font(element.font);
    QTextLayout layout(shown, f);
    layout.setTextOption(textOption(element.wordWrap, element.alignment));
    const double widthUnits = rectMm.width() * UnitsPerMm;
    const double height = layOut(layout, f, widthUnits, nullptr);
    const double room = rectMm.height() * UnitsPerMm;
    double top = 0;
    // For example, with room 500 and height 300, Center gives a top of 100 and Bottom gives 200.
    if (element.verticalAlignment == VAlign::Center)
        top = (room - height) / 2;
    else if (element.verticalAlignment == VAlign::Bottom)
        top = room - height;
    painter.save();
    painter.translate(rectMm.topLeft());
    // After the translate and the scale, painter coordinates are layout units with their origin at
    // the rectangle's corner, the same units as widthUnits.
    painter.scale(1.0 / UnitsPerMm, 1.0 / UnitsPerMm);
    painter.setPen(element.color);
    painter.setFont(f);
    // A negative top (text taller than its box) is clamped to 0, so the overflow runs past the
    // bottom rather than above the top.
    layout.draw(&painter, QPointF(0, std::max(0.0, top)));
    painter.restore();
}

} // namespace tcepi::reports::text
