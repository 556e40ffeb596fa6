/*
 * Gives PageSetup its paper geometry, lets RowView read fields of one table row, and builds
 * Elements. Each factory goes through make, which sets the kind and rectangle, then fills only the
 * members that kind uses and leaves the rest at their defaults.
 */
#include "Report.h"

#include <QPageSize>

namespace tcepi::reports {

QSizeF PageSetup::pageSizeMm() const {
    // Letter is 8.5 by 11 inches, 215.9 by 279.4 mm; landscape swaps width and height.
    const QSizeF portrait = paper == Paper::A4 ? QSizeF(210.0, 297.0) : QSizeF(215.9, 279.4);
    return orientation == Orientation::Portrait ? portrait : portrait.transposed();
}

QPageLayout PageSetup::pageLayout() const {
    const QPageSize size(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
    // The device layout has zero margins because the report places its own margins inside the
    // page.
    return QPageLayout(size,
                       orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QVariant RowView::value(const QString& field) const {
    if (!m_table)
        return {};
    // The field is looked up before the row is checked, so an unknown name throws even on an empty
    // dataset.
    const int index = m_table->requireField(field);
    if (!isValid())
        return {};
    return m_table->value(m_row, index);
}

QString RowView::text(const QString& field) const {
    // Without a valid row the text is empty and the field name is not checked.
    if (!isValid())
        return {};
    return m_table->text(m_row, field);
}

Element Element::make(Kind kind, const QRectF& mm) {
    Element element;
    element.kind = kind;
    element.rectMm = mm;
    return element;
}

Element Element::label(const QRectF& mm, const QString& text) {
    Element element = make(Kind::Text, mm);
    element.text = text;
    return element;
}

Element Element::field(const QRectF& mm, const QString& fieldName, const QString& mask) {
    Element element = make(Kind::Field, mm);
    element.fieldName = fieldName;
    element.mask = mask;
    return element;
}

Element Element::computed(const QRectF& mm, Compute compute, const QString& mask) {
    Element element = make(Kind::Computed, mm);
    element.compute = std::move(compute);
    element.mask = mask;
    return element;
}

Element Element::sum(const QRectF& mm, const QString& fieldName, const QString& mask) {
    Element element = make(Kind::Sum, mm);
    element.fieldName = fieldName;
    element.mask = mask;
    return element;
}

Element Element::pageNumber(const QRectF& mm, const QString& pattern) {
    Element element = make(Kind::PageNumber, mm);
    element.text = pattern;
    return element;
}

Element Element::picture(const QRectF& mm, const QImage& image) {
    Element element = make(Kind::Image, mm);
    element.image = image;
    return element;
}

Element Element::line(const QPointF& fromMm, const QPointF& toMm, double penWidthMm) {
    // The rectangle keeps the two points as its corners: from (0,5) to (100,5) gives width 100 and
    // height 0, and a point left of the start gives a negative width.
    Element element = make(Kind::Line, QRectF(fromMm, toMm));
    element.penWidthMm = penWidthMm;
    return element;
}

Element Element::box(const QRectF& mm, double penWidthMm, const QColor& fill) {
    Element element = make(Kind::Box, mm);
    element.penWidthMm = penWidthMm;
    // The default fill is an invalid colour, which means an unfilled box.
    element.fill = fill;
    return element;
}

} // namespace tcepi::reports
