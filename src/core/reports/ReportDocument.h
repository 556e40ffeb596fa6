#pragma once

#include "Report.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace tcepi::reports {

enum class BandKind : quint8 {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

// Where one band lands on a page. The paginator keeps only these small records: an element's
// text is resolved again when its page is painted, so a long report costs a few bytes per band
// and never a page kept in full.
struct BandPlacement {
    BandKind kind = BandKind::Detail;
    bool shaded = false; // an alternate detail row
    qint16 index = 0;    // the group of a group band, the position of a summary band
    int row = -1;        // the data row the band prints (-1: none)
    int firstRow = -1;   // group footers and summaries: the first row of the sum (up to `row`)
    float topMm = 0;     // from the paper's top edge
    float heightMm = 0;  // the height placed on this page
    float offsetMm = 0;  // the part of the band printed on earlier pages (only a band taller than a page)
};

struct PageLayout {
    int section = 0;
    QVector<BandPlacement> bands;
};

// An element ready to paint: where it goes on the paper and what it prints.
struct PlacedElement {
    const Element* element = nullptr;
    QRectF rectMm;
    QString text; // the label, the field through its mask, the sum, "Página 1 de 3"
};

struct PlacedBand {
    BandKind kind = BandKind::Detail;
    QRectF rectMm;        // the band's part on this page, across the printable width
    QColor shading;       // fill behind the band (invalid: none)
    bool clipped = false; // a band taller than a page: paint only inside rectMm
    QVector<PlacedElement> elements;
};

// A report checked against its data and paginated. Page numbers and page counts are known once
// it is built, so "Página N de M" prints right on every page.
class ReportDocument {
public:
    // Throws ReportDefinitionError when the definition does not fit its data (a field that the
    // section's table lacks, a mask that cannot be read, a sum outside a group footer or a
    // summary), and ReportError when the program has no graphical application to measure text.
    explicit ReportDocument(Report report);

    const Report& report() const { return *m_report; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const PageLayout& page(int index) const { return m_pages.at(index); }

    // The bands of a page with their elements resolved and positioned (millimetres, paper
    // coordinates). Recomputed at each call.
    QVector<PlacedBand> placedBands(int page) const;
    // Every text the page prints, band by band, element by element.
    QStringList texts(int page) const;

    // The band definition a placement prints.
    const Band& bandOf(const Section& section, const BandPlacement& placement) const;

private:
    std::shared_ptr<const Report> m_report;
    QVector<PageLayout> m_pages;
};

// The band's name in messages ("detalhe", "rodapé do grupo").
QString bandKindName(BandKind kind);

} // namespace tcepi::reports
