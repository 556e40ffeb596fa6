/*
 * Lays out an annex's table from its list of columns: the shaded caption box, the detail band with
 * one field per column, and the totals band with the sums of the money columns. Each element is
 * inset 0.5 mm from its column's left edge and is 1 mm narrower than the column, which leaves a
 * gap between neighbours. Amount columns align right and use the money mask in all three places,
 * so a column's captions, values and sums line up.
 */
#include "AnnexColumns.h"

#include "reports/Masks.h"

namespace tcepi::annexes {

namespace {

using reports::Element;

constexpr double TextSize = 7.5;

// Captions follow their column's alignment, so a caption sits over its values: right for amounts,
// left for everything else.
reports::Align alignmentOf(const AnnexColumn& column) {
    return column.amount ? reports::Align::Right : reports::Align::Left;
}

} // namespace

void addColumnCaptions(reports::Band& band, const QVector<AnnexColumn>& columns, double widthMm, double y) {
    band.add(Element::box(QRectF(0, y, widthMm, 9.5), 0.2, QColor(225, 225, 225)));
    for (const AnnexColumn& column : columns) {
        // A column with no top caption prints no caption at all, even when its bottom line is set.
        if (column.top.isEmpty())
            continue;
        // captionWidth lets one caption span the following columns. For example, a 20 mm column
        // with captionWidth 45 gets a 44 mm caption, and the millimetre taken off keeps it clear
        // of the next caption.
        const double width = (column.captionWidth > 0 ? column.captionWidth : column.width) - 1;
        // A caption of one line sits in the middle of the box.
        const QRectF top(column.x + 0.5, y + (column.bottom.isEmpty() ? 2.5 : 0.7), width, 4);
        Element caption = Element::label(top, column.top).bold().size(TextSize);
        caption.align(alignmentOf(column));
        band.add(caption);
        if (!column.bottom.isEmpty()) {
            // The second line starts 4.6 mm down, under the first line at 0.7 mm. Both are 4 mm
            // high, which fits them inside the 9.5 mm box.
            Element second = Element::label(QRectF(column.x + 0.5, y + 4.6, width, 4), column.bottom)
                                 .bold()
                                 .size(TextSize);
            second.align(alignmentOf(column));
            band.add(second);
        }
    }
}

reports::Band columnValues(const QVector<AnnexColumn>& columns) {
    // Rows are 4.4 mm high and hold 3.8 mm fields placed 0.4 mm down.
    reports::Band detail(4.4);
    detail.alternateShading = QColor(243, 243, 243);
    for (const AnnexColumn& column : columns) {
        Element value = Element::field(QRectF(column.x + 0.5, 0.4, column.width - 1, 3.8), column.field,
                                       column.amount ? reports::MoneyMask : QString())
                            .size(TextSize);
        if (column.amount)
            value.right();
        detail.add(value);
    }
    return detail;
}

void addAmountSums(reports::Band& band, const QVector<AnnexColumn>& columns, double y) {
    for (const AnnexColumn& column : columns) {
        // Only amount columns get a sum. It takes the same rectangle as the column's values, so
        // its digits line up under the detail rows.
        if (column.amount)
            band.add(Element::sum(QRectF(column.x + 0.5, y, column.width - 1, 4.5), column.field,
                                  reports::MoneyMask)
                         .right()
                         .bold()
                         .size(TextSize));
    }
}

reports::Band columnTotals(const QVector<AnnexColumn>& columns, double widthMm, const QString& label) {
    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(widthMm, 0.8), 0.3));
    totals.add(Element::label(QRectF(0.5, 2, 60, 4.5), label).bold().size(8));
    addAmountSums(totals, columns, 2);
    return totals;
}

} // namespace tcepi::annexes
