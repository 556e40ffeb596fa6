#pragma once

#include "dataset/Table.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace tcepi::reports {

// A banded report: the definition of what to print, in millimetres, over in-memory tables.
// ReportDocument (ReportDocument.h) prepares it: it checks the definition against the data and
// paginates it into placements of bands, which the renderer paints page by page on a printer,
// a PDF file or an image.

enum class Paper { Letter, A4 }; // "Carta" and A4
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};

    // The paper, oriented.
    QSizeF pageSizeMm() const;
    // The area inside the margins.
    double contentWidthMm() const { return pageSizeMm().width() - marginsMm.left() - marginsMm.right(); }
    double contentHeightMm() const { return pageSizeMm().height() - marginsMm.top() - marginsMm.bottom(); }
    // The paper for a paint device: size and orientation, no device margins (the report draws
    // its own margins, so every device puts the text at the same place).
    QPageLayout pageLayout() const;
};

// Every report prints in one installed family, so that text measures the same on every machine.
inline const QString DefaultFontFamily = QStringLiteral("DejaVu Sans");

struct FontStyle {
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    QString family = DefaultFontFamily;
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// The row a band prints: a data row of the section's table, or none (an empty dataset).
class RowView {
public:
    RowView() = default;
    RowView(const dataset::Table* table, int row) : m_table(table), m_row(row) {}
    bool isValid() const { return m_table && m_row >= 0 && m_row < m_table->rowCount(); }
    // The value of a field of the row (NULL without a row). Throws std::out_of_range naming an
    // unknown field.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;

private:
    const dataset::Table* m_table = nullptr;
    int m_row = -1;
};

// One thing printed in a band, positioned in millimetres from the band's top-left corner.
struct Element {
    enum class Kind {
        Text,       // a fixed text
        Field,      // a field of the current row, through its mask
        Computed,   // a value computed from the current row, through its mask
        Sum,        // the sum of a field over the group (group footer) or the section (summary)
        PageNumber, // "Página N de M": the pattern with %1 the page and %2 the page count
        Image,      // a picture (the client's logo), scaled to fit, centred
        Line,       // from the rectangle's top-left to its bottom-right corner
        Box,        // a rectangle, optionally filled
    };
    using Compute = std::function<QVariant(const RowView&)>;

    Kind kind = Kind::Text;
    QRectF rectMm;
    QString text;      // Text; the pattern of PageNumber
    QString fieldName; // Field, Sum
    QString mask;      // Field, Computed, Sum (see Masks.h)
    Compute compute;   // Computed
    QImage image;      // Image
    FontStyle font;
    Align alignment = Align::Left;
    VAlign verticalAlignment = VAlign::Top;
    // Word-wrapped over as many lines as the text needs; the band grows to hold them and the
    // elements under it move down.
    bool wordWrap = false;
    // A line or box that follows the band's growth (a column rule, a frame around the band).
    bool stretch = false;
    QColor color = Qt::black;
    QColor fill;             // Box: the fill (invalid: none)
    double penWidthMm = 0.2; // Line, Box

    static Element label(const QRectF& mm, const QString& text);
    static Element field(const QRectF& mm, const QString& fieldName, const QString& mask = {});
    static Element computed(const QRectF& mm, Compute compute, const QString& mask = {});
    static Element sum(const QRectF& mm, const QString& fieldName, const QString& mask = {});
    static Element pageNumber(const QRectF& mm, const QString& pattern = QStringLiteral("Página %1 de %2"));
    static Element picture(const QRectF& mm, const QImage& image);
    static Element line(const QPointF& fromMm, const QPointF& toMm, double penWidthMm = 0.2);
    static Element box(const QRectF& mm, double penWidthMm = 0.2, const QColor& fill = {});

    // Chained settings: Element::field(...).right().bold().size(9).
    Element& align(Align value) {
        alignment = value;
        return *this;
    }
    Element& right() { return align(Align::Right); }
    Element& center() { return align(Align::Center); }
    Element& valign(VAlign value) {
        verticalAlignment = value;
        return *this;
    }
    Element& size(double points) {
        font.pointSize = points;
        return *this;
    }
    Element& bold(bool on = true) {
        font.bold = on;
        return *this;
    }
    Element& italic(bool on = true) {
        font.italic = on;
        return *this;
    }
    Element& wrap(bool on = true) {
        wordWrap = on;
        return *this;
    }
    Element& stretchWithBand(bool on = true) {
        stretch = on;
        return *this;
    }
    Element& withColor(const QColor& value) {
        color = value;
        return *this;
    }
    Element& withMask(const QString& value) {
        mask = value;
        return *this;
    }

private:
    static Element make(Kind kind, const QRectF& mm);
};

struct Band {
    double heightMm = 0;
    QVector<Element> elements;
    // Detail bands: every other row filled with this colour (invalid: no shading).
    QColor alternateShading;

    Band() = default;
    explicit Band(double height) : heightMm(height) {}
    Band& add(const Element& element) {
        elements.append(element);
        return *this;
    }
};

// A group of consecutive rows with the same key. The rows come in the table's order: sort the
// table by the group keys first.
struct Group {
    QString name;
    QString keyField;
    std::optional<Band> header;
    std::optional<Band> footer; // its Sum elements sum exactly the rows of the group
    bool startNewPage = false;  // each group begins on a page of its own
    bool repeatHeader = false;  // the header is printed again on every page the group continues on
};

// One body of the report over its own table. Every section begins on a new page.
struct Section {
    QString name;
    dataset::Table data;
    std::optional<Band> title;        // the section's first page only, under the page header
    std::optional<Band> pageHeader;   // top of every page
    std::optional<Band> columnHeader; // every page, under the page header (and the title)
    QVector<Group> groups;            // outermost first
    std::optional<Band> detail;       // one per row, never split across pages
    QVector<Band> summary;            // after the last row; Sum elements sum every row
    std::optional<Band> pageFooter;   // bottom of every page

    Group& addGroup(const QString& groupName, const QString& keyField) {
        groups.append(Group{groupName, keyField, {}, {}, false, false});
        return groups.last();
    }
};

struct Report {
    QString name;  // the definition's name, in messages ("errorListReport")
    QString title; // what the user knows it by; names its PDF file
    PageSetup page;
    QVector<Section> sections;

    Section& addSection(const QString& sectionName, const dataset::Table& data) {
        Section section;
        section.name = sectionName;
        section.data = data;
        sections.append(std::move(section));
        return sections.last();
    }
};

} // namespace tcepi::reports
