/*
 * Checks a report definition against each section's data, paginates it into small per-page band
 * placements, and rebuilds a page's painted content on demand. The constructor runs check, needs a
 * graphical application to measure text, then hands the report to Paginator. Paginator walks each
 * section's rows, opening and closing groups when keys change, keeping bands together and
 * repeating frame bands on every page. Growing bands are measured with placeholder page numbers.
 * placedBands later resolves texts with the real page numbers, lays each band out again and clips
 * the parts of bands split across pages.
 */
#include "ReportDocument.h"

#include "Masks.h"
#include "ReportError.h"
#include "TextLayout.h"
#include "db/ResultSet.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <functional>

namespace tcepi::reports {

namespace {

// Tolerance in millimetres so rounding does not push a band that exactly fits onto a new page or
// treat touching elements as overlapping.
constexpr double Epsilon = 0.001;

// ---- Checks against the data.

struct BandContext {
    // Points into the section's own band, so a context must not outlive the section it was built
    // from.
    const Band* band;
    BandKind kind;
    // Empty for bands that belong to no group; used only to name the band in messages.
    QString groupName;
};

// Lists each present band of the section in the order title, page header, column header, each
// group's header and footer, detail, summaries, page footer.
QVector<BandContext> bandsOf(const Section& section) {
    QVector<BandContext> bands;
    auto add = [&bands](const std::optional<Band>& band, BandKind kind, const QString& group = {}) {
        if (band)
            bands.append({&*band, kind, group});
    };
    add(section.title, BandKind::Title);
    add(section.pageHeader, BandKind::PageHeader);
    add(section.columnHeader, BandKind::ColumnHeader);
    for (const Group& group : section.groups) {
        add(group.header, BandKind::GroupHeader, group.name);
        add(group.footer, BandKind::GroupFooter, group.name);
    }
    add(section.detail, BandKind::Detail);
    for (const Band& band : section.summary)
        bands.append({&band, BandKind::Summary, {}});
    add(section.pageFooter, BandKind::PageFooter);
    return bands;
}

// Throws ReportDefinitionError at the first problem found: no sections, a missing group key field,
// then per element a missing field, a misplaced sum, a computed field without a function, or an
// unreadable mask.
void check(const Report& report) {
    auto fail = [&report](const QString& field, const QString& what) {
        throw ReportDefinitionError(report.name, field,
                                    QStringLiteral("Relatório \"%1\": %2").arg(report.name, what));
    };
    if (report.sections.isEmpty())
        fail({}, QStringLiteral("não tem nenhuma seção para imprimir."));
    for (const Section& section : report.sections) {
        const QString where = QStringLiteral("da seção \"%1\"").arg(section.name);
        for (const Group& group : section.groups) {
            if (!section.data.hasField(group.keyField))
                fail(group.keyField,
                     QStringLiteral("o campo \"%1\", chave do grupo \"%2\", não existe nos dados %3.")
                         .arg(group.keyField, group.name, where));
        }
        for (const BandContext& context : bandsOf(section)) {
            QString bandName = bandKindName(context.kind);
            if (!context.groupName.isEmpty())
                bandName += QStringLiteral(" \"%1\"").arg(context.groupName);
            for (const Element& element : context.band->elements) {
                // Only Field and Sum read a named column; a Computed element reads the row through
                // its own function, so its fields are not checked here.
                const bool usesField =
                    element.kind == Element::Kind::Field || element.kind == Element::Kind::Sum;
                if (usesField && !section.data.hasField(element.fieldName))
                    fail(element.fieldName, QStringLiteral("o campo \"%1\" (%2) não existe nos dados %3.")
                                                .arg(element.fieldName, bandName, where));
                // A sum totals the rows from firstRow to row, and only group footers and summaries
                // are placed with such a range.
                if (element.kind == Element::Kind::Sum && context.kind != BandKind::GroupFooter &&
                    context.kind != BandKind::Summary)
                    fail(element.fieldName,
                         QStringLiteral(
                             "a soma do campo \"%1\" (%2) só pode estar no rodapé de um grupo ou no sumário.")
                             .arg(element.fieldName, bandName));
                if (element.kind == Element::Kind::Computed && !element.compute)
                    fail({}, QStringLiteral("um campo calculado (%1) não tem cálculo.").arg(bandName));
                // Applies to every element kind: a non-empty mask must parse as a number mask or a
                // date mask.
                if (!element.mask.isEmpty() && !isNumberMask(element.mask) && !isDateMask(element.mask))
                    fail(element.fieldName,
                         QStringLiteral("a máscara \"%1\" do campo \"%2\" (%3) não pode ser lida.")
                             .arg(element.mask, element.fieldName, bandName));
            }
        }
    }
}

// Kinds that print a string; Image, Line and Box do not, so they are never measured and never
// listed by texts().
bool isTextual(Element::Kind kind) {
    return kind == Element::Kind::Text || kind == Element::Kind::Field || kind == Element::Kind::Computed ||
           kind == Element::Kind::Sum || kind == Element::Kind::PageNumber;
}

// ---- Texts.

struct PageNumbers {
    // 1-based number of the page being printed.
    int page = 0;
    // Total number of pages in the document.
    int count = 0;
};

// Builds the string an element prints for one placement: fields go through their mask, computed
// elements call their function on the placement's row, sums total a row range, page numbers
// substitute the counters.
QString resolveText(const Element& element, const Section& section, const BandPlacement& placement,
                    const PageNumbers& numbers) {
    const RowView row(&section.data, placement.row);
    switch (element.kind) {
    case Element::Kind::Text:
        return element.text;
    case Element::Kind::Field:
        return formatValue(row.value(element.fieldName), element.mask);
    case Element::Kind::Computed:
        return formatValue(element.compute(row), element.mask);
    case Element::Kind::Sum: {
        db::Decimal total;
        // firstRow is -1 for the summary of a section with no rows, which prints a zero total
        // through the mask. A group footer with firstRow 3 and row 5 adds rows 3, 4 and 5; values
        // toDecimal cannot convert are skipped.
        if (placement.firstRow >= 0) {
            const int field = section.data.requireField(element.fieldName);
            for (int r = placement.firstRow; r <= placement.row; ++r) {
                if (const auto value = toDecimal(section.data.value(r, field)))
                    total += *value;
            }
        }
        return formatDecimal(total, element.mask);
    }
    case Element::Kind::PageNumber: {
        QString text = element.text;
        // Plain substitution, each occurrence of %1 and %2 is replaced: "Página %1 de %2" on page
        // 2 of 3 prints "Página 2 de 3"; a text with neither marker is printed as it is.
        text.replace(QLatin1String("%1"), QString::number(numbers.page));
        text.replace(QLatin1String("%2"), QString::number(numbers.count));
        return text;
    }
    case Element::Kind::Image:
    case Element::Kind::Line:
    case Element::Kind::Box:
        break;
    }
    return {};
}

// ---- Band growth.

struct BandGeometry {
    // The band's height after growth; the defined height when nothing grows.
    double heightMm = 0;
    QVector<QRectF> rects;  // per element, from the band's top-left corner
    QVector<double> breaks; // where the band may be cut when it is taller than a page
};

// Only word-wrapped textual elements can make a band taller; other bands keep their defined height
// and skip text measurement.
bool grows(const Band& band) {
    return std::any_of(band.elements.begin(), band.elements.end(),
                       [](const Element& element) { return element.wordWrap && isTextual(element.kind); });
}

// Wrapped texts grow downwards; an element that lies wholly below a growing one moves down by
// that growth; the band grows by the largest move, and stretched rules follow its bottom.
BandGeometry layoutBand(const Band& band, const std::function<QString(int)>& textOf) {
    // Rectangles start as the definition's and are returned unchanged when the band cannot grow.
    BandGeometry geometry;
    const int n = static_cast<int>(band.elements.size());
    geometry.rects.reserve(n);
    for (const Element& element : band.elements)
        geometry.rects.append(element.rectMm);
    geometry.heightMm = band.heightMm;
    if (!grows(band))
        return geometry;

    QVector<double> growth(n, 0.0);
    QVector<double> shift(n, 0.0);
    int tallest = -1;
    int tallestLines = 0;
    double tallestStep = 0;
    for (int i = 0; i < n; ++i) {
        const Element& element = band.elements[i];
        if (!element.wordWrap || !isTextual(element.kind))
            continue;
        // Measures the text wrapped at the element's width; growth is only the height beyond its
        // rectangle, so a 10 mm box whose text measures 16 mm grows by 6, and text that fits grows
        // by 0.
        const text::Measure measure = text::measure(textOf(i), element.font, element.rectMm.width(), true);
        growth[i] = std::max(0.0, measure.heightMm - element.rectMm.height());
        // The element with the most lines supplies the cut points; the strict comparison keeps the
        // first one on a tie.
        if (measure.lines > tallestLines) {
            tallest = i;
            tallestLines = measure.lines;
            tallestStep = measure.lineHeightMm;
        }
    }
    // Elements are processed by their top edge, stable so equal tops keep definition order; each
    // element's shift is then final before any element below reads it.
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&band](int a, int b) {
        return band.elements[a].rectMm.top() < band.elements[b].rectMm.top();
    });
    double extra = 0;
    for (int a = 0; a < n; ++a) {
        const int i = order[a];
        const QRectF& rect = band.elements[i].rectMm;
        for (int b = 0; b < a; ++b) {
            const int j = order[b];
            // Only an element wholly above this one pushes it down. Example: A at top 0, 5 mm
            // tall, grows 4; B at top 6 grows 2; C at top 12 takes max(0+4, 4+2) = 6.
            if (band.elements[j].rectMm.bottom() <= rect.top() + Epsilon)
                shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        // The band grows by the largest distance any element's bottom has moved down.
        extra = std::max(extra, shift[i] + growth[i]);
    }
    geometry.heightMm = band.heightMm + extra;
    for (int i = 0; i < n; ++i) {
        QRectF& rect = geometry.rects[i];
        rect.translate(0, shift[i]);
        // A stretched element's bottom moves by the whole extra, so it ends on the grown band's
        // bottom however far it was shifted.
        if (band.elements[i].stretch)
            rect.setBottom(rect.bottom() + extra - shift[i]);
        else
            rect.setHeight(rect.height() + growth[i]);
    }
    // Cut points sit between the lines of the longest text, band-relative: 4 lines of 5 mm
    // starting at 10 give 15, 20 and 25.
    if (tallest >= 0) {
        const double top = geometry.rects[tallest].top();
        for (int k = 1; k < tallestLines; ++k)
            geometry.breaks.append(top + k * tallestStep);
    }
    return geometry;
}

// ---- Pagination.

class Paginator {
public:
    // Appends pages to the caller's vector; the report is held by reference and must outlive the
    // paginator.
    Paginator(const Report& report, QVector<PageLayout>& pages) : m_report(report), m_pages(pages) {}

    // Sections are paginated in order; each section begins on a new page because paginateSection
    // finishes any open one.
    void run() {
        for (int s = 0; s < m_report.sections.size(); ++s)
            paginateSection(s);
    }

private:
    const Report& m_report;
    QVector<PageLayout>& m_pages;
    // The section being paginated; frame bands, keys and row data are read from it.
    const Section* m_section = nullptr;
    int m_sectionIndex = 0;
    bool m_pageOpen = false;
    bool m_firstPageOfSection = true;
    bool m_bodyHasContent = false;
    // Current vertical position in millimetres from the paper's top edge.
    double m_y = 0;
    // Bottom of the body area, which is the page footer's top.
    double m_limit = 0;
    // Last data row placed in the body, printed by the page footer; reset per section, not per
    // page.
    int m_lastRow = -1;
    // Counts detail rows across the whole section to alternate shading.
    int m_detailCount = 0;
    // First row of each open group, -1 while the group is closed.
    QVector<int> m_groupStart;
    // Column index of each group's key field, matching the groups' order.
    QVector<int> m_keyFields;

    const PageSetup& setup() const { return m_report.page; }

    // Measures only when the band can grow or a geometry is requested. Page numbers are not known
    // yet, so page number texts are measured with 999 for both the page and the count.
    double heightOf(const Band& band, const BandPlacement& placement,
                    BandGeometry* geometry = nullptr) const {
        if (!grows(band) && !geometry)
            return band.heightMm;
        BandGeometry result = layoutBand(band, [&](int i) {
            return resolveText(band.elements[i], *m_section, placement, PageNumbers{999, 999});
        });
        if (geometry)
            *geometry = result;
        return result.heightMm;
    }

    // Keys are compared as text, so two values with the same text belong to the same group.
    QString keyOf(int row, int group) const {
        return db::variantToText(m_section->data.value(row, m_keyFields[group]));
    }

    // For each row the level is the outermost group whose key differs from the previous row; that
    // group and every group inside it close on the previous row and reopen here. Example: groups
    // state and city, rows (SP, A) then (SP, B): row 1 has level 1, so only the city footer prints
    // and the city header reopens.
    void paginateSection(int index) {
        m_sectionIndex = index;
        m_section = &m_report.sections[index];
        if (m_pageOpen)
            finishPage();
        m_firstPageOfSection = true;
        m_detailCount = 0;
        m_lastRow = -1;
        const int groups = static_cast<int>(m_section->groups.size());
        // Group state starts closed for each section.
        m_groupStart = QVector<int>(groups, -1);
        m_keyFields.clear();
        for (const Group& group : m_section->groups)
            m_keyFields.append(m_section->data.requireField(group.keyField));

        const int rows = m_section->data.rowCount();
        for (int row = 0; row < rows; ++row) {
            int level = groups;
            for (int g = 0; g < groups; ++g) {
                if (row == 0 || keyOf(row, g) != keyOf(row - 1, g)) {
                    level = g;
                    break;
                }
            }
            if (row > 0)
                closeGroups(level, row - 1);
            for (int g = level; g < groups; ++g)
                openGroup(g, row);
            placeDetail(row);
        }
        if (rows > 0)
            closeGroups(0, rows - 1);
        // Summaries follow the last group footers and total every row of the section.
        for (int i = 0; i < m_section->summary.size(); ++i) {
            BandPlacement placement;
            placement.kind = BandKind::Summary;
            placement.index = static_cast<qint16>(i);
            placement.row = rows - 1;
            placement.firstRow = rows > 0 ? 0 : -1;
            place(m_section->summary[i], placement);
        }
        // A section with no rows and no summary still gets one page with its frame bands.
        ensurePage(rows - 1);
        finishPage();
    }

    void closeGroups(int level, int lastRow) {
        // Innermost group first, so inner footers print before outer ones; only groups that were
        // opened print a footer, and each is marked closed so openPage stops repeating its header.
        for (int g = static_cast<int>(m_groupStart.size()) - 1; g >= level; --g) {
            const Group& group = m_section->groups[g];
            if (group.footer && m_groupStart[g] >= 0) {
                BandPlacement placement;
                placement.kind = BandKind::GroupFooter;
                placement.index = static_cast<qint16>(g);
                placement.row = lastRow;
                placement.firstRow = m_groupStart[g];
                place(*group.footer, placement);
            }
            m_groupStart[g] = -1;
        }
    }

    void openGroup(int g, int row) {
        const Group& group = m_section->groups[g];
        ensurePage(row);
        // A forced break only happens when the body already holds something, so a group never
        // leaves an empty page behind.
        if (group.startNewPage && m_bodyHasContent)
            newPage(row);
        if (group.header) {
            BandPlacement placement;
            placement.kind = BandKind::GroupHeader;
            placement.index = static_cast<qint16>(g);
            placement.row = row;
            placement.firstRow = row;
            // A header never stays alone at the foot of a page: it goes with its first row.
            double needed = heightOf(*group.header, placement);
            // The header needs room for itself plus the first detail row; when both do not fit it
            // moves to the next page.
            if (m_section->detail) {
                BandPlacement detail;
                detail.kind = BandKind::Detail;
                detail.row = row;
                needed += heightOf(*m_section->detail, detail);
            }
            if (m_y + needed > m_limit + Epsilon && m_bodyHasContent)
                newPage(row);
            place(*group.header, placement);
        }
        // Marked open only after its header is placed, so a page opened while placing that header
        // does not also repeat it.
        m_groupStart[g] = row;
    }

    void placeDetail(int row) {
        if (!m_section->detail)
            return;
        BandPlacement placement;
        placement.kind = BandKind::Detail;
        placement.row = row;
        placement.firstRow = row;
        // The second, fourth and later even-numbered details of the section are shaded, only when
        // the band has a valid shading colour.
        placement.shaded = m_section->detail->alternateShading.isValid() && (m_detailCount % 2 == 1);
        ++m_detailCount;
        place(*m_section->detail, placement);
    }

    // Places a band of the body, kept together: when it does not fit it goes to the next page.
    // Only a band taller than a whole page is cut, at a line of its longest text.
    void place(const Band& band, BandPlacement placement) {
        // Opens the first page if none is open yet.
        ensurePage(placement.row);
        BandGeometry geometry;
        const bool mayGrow = grows(band);
        // Only growing bands have cut points; a fixed band that is taller than a page is cut at
        // the page limit.
        const double height = heightOf(band, placement, mayGrow ? &geometry : nullptr);
        // A band that does not fit moves to the next page, unless the body is empty, where it
        // could fit no better.
        if (m_y + height > m_limit + Epsilon && m_bodyHasContent)
            newPage(placement.row);
        double offset = 0;
        // Cuts at the lowest cut point that fits the remaining room. Example: 50 mm left, a 120 mm
        // band with cut points 45 and 90: the first piece takes 0–45 and the next page continues
        // from offset 45.
        while (height - offset > m_limit - m_y + Epsilon) {
            const double room = m_limit - m_y;
            double cut = 0;
            for (double point : geometry.breaks) {
                if (point > offset + Epsilon && point <= offset + room + Epsilon)
                    cut = std::max(cut, point);
            }
            // No cut point fits, so the piece fills the room exactly, even through a line of text.
            if (cut <= offset + Epsilon)
                cut = offset + room;
            add(placement, cut - offset, offset);
            offset = cut;
            newPage(placement.row);
        }
        add(placement, height - offset, offset);
    }

    // Records the piece at the current position; a row of -1 leaves the row printed by the page
    // footer unchanged.
    void add(BandPlacement placement, double height, double offset) {
        placement.topMm = static_cast<float>(m_y);
        placement.heightMm = static_cast<float>(height);
        placement.offsetMm = static_cast<float>(offset);
        m_pages.last().bands.append(placement);
        m_y += height;
        m_bodyHasContent = true;
        if (placement.row >= 0)
            m_lastRow = placement.row;
    }

    // Bands of the page frame: placed as they come, never moved to another page.
    void addFrameBand(const Band& band, BandPlacement placement) {
        // Frame bands do not mark the body as having content, so a page holding only frame bands
        // still counts as empty for keep-together decisions.
        placement.topMm = static_cast<float>(m_y);
        placement.heightMm = static_cast<float>(heightOf(band, placement));
        m_pages.last().bands.append(placement);
        m_y += placement.heightMm;
    }

    void ensurePage(int row) {
        if (!m_pageOpen)
            openPage(row);
    }

    // Closes the current page with its footer before the next one opens.
    void newPage(int row) {
        finishPage();
        openPage(row);
    }

    // The body limit reserves the page footer's defined height. Frame bands stack in order: page
    // header, title only on the section's first page, column header, then repeated headers of open
    // groups, outermost first.
    void openPage(int row) {
        m_pages.append(PageLayout{m_sectionIndex, {}});
        m_pageOpen = true;
        m_bodyHasContent = false;
        m_y = setup().marginsMm.top();
        const double bottom = setup().pageSizeMm().height() - setup().marginsMm.bottom();
        m_limit = bottom - (m_section->pageFooter ? m_section->pageFooter->heightMm : 0.0);

        BandPlacement frame;
        frame.row = row;
        if (m_section->pageHeader) {
            frame.kind = BandKind::PageHeader;
            addFrameBand(*m_section->pageHeader, frame);
        }
        if (m_firstPageOfSection && m_section->title) {
            frame.kind = BandKind::Title;
            addFrameBand(*m_section->title, frame);
        }
        m_firstPageOfSection = false;
        if (m_section->columnHeader) {
            frame.kind = BandKind::ColumnHeader;
            addFrameBand(*m_section->columnHeader, frame);
        }
        for (int g = 0; g < m_groupStart.size(); ++g) {
            const Group& group = m_section->groups[g];
            if (m_groupStart[g] >= 0 && group.repeatHeader && group.header) {
                BandPlacement repeated;
                repeated.kind = BandKind::GroupHeader;
                repeated.index = static_cast<qint16>(g);
                repeated.row = row;
                // A repeated group header sums from the group's first row.
                repeated.firstRow = m_groupStart[g];
                addFrameBand(*group.header, repeated);
            }
        }
        // Fewer than 5 mm of body left after the frame bands makes the definition fail.
        if (m_limit - m_y < 5.0)
            throw ReportDefinitionError(
                m_report.name, {},
                QStringLiteral(
                    "Relatório \"%1\": os cabeçalhos e o rodapé da seção \"%2\" não deixam espaço na página.")
                    .arg(m_report.name, m_section->name));
    }

    // Does nothing when no page is open. The footer keeps its defined height and prints the last
    // body row placed so far, or -1 when none.
    void finishPage() {
        if (!m_pageOpen)
            return;
        if (m_section->pageFooter) {
            BandPlacement footer;
            footer.kind = BandKind::PageFooter;
            footer.row = m_lastRow;
            footer.topMm = static_cast<float>(m_limit); // the body's limit is the footer's top
            footer.heightMm = static_cast<float>(m_section->pageFooter->heightMm);
            m_pages.last().bands.append(footer);
        }
        m_pageOpen = false;
    }
};

} // namespace

// Portuguese band names used in error messages.
QString bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("título");
    case BandKind::PageHeader:
        return QStringLiteral("cabeçalho de página");
    case BandKind::ColumnHeader:
        return QStringLiteral("cabeçalho de colunas");
    case BandKind::GroupHeader:
        return QStringLiteral("cabeçalho do grupo");
    case BandKind::Detail:
        return QStringLiteral("detalhe");
    case BandKind::GroupFooter:
        return QStringLiteral("rodapé do grupo");
    case BandKind::Summary:
        return QStringLiteral("sumário");
    case BandKind::PageFooter:
        return QStringLiteral("rodapé de página");
    }
    return {};
}

// Checks the definition first, so definition errors surface even without a graphical application;
// pagination needs one to measure text.
ReportDocument::ReportDocument(Report report) : m_report(std::make_shared<const Report>(std::move(report))) {
    check(*m_report);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("O relatório \"%1\" não pode ser preparado: o programa não iniciou "
                                         "o sistema gráfico que mede e desenha os textos.")
                              .arg(m_report->name));
    Paginator(*m_report, m_pages).run();
}

// Placements exist only for bands the section has, so the optionals are read without checking;
// index selects the group or the summary.
const Band& ReportDocument::bandOf(const Section& section, const BandPlacement& placement) const {
    switch (placement.kind) {
    case BandKind::Title:
        return *section.title;
    case BandKind::PageHeader:
        return *section.pageHeader;
    case BandKind::ColumnHeader:
        return *section.columnHeader;
    case BandKind::GroupHeader:
        return *section.groups.at(placement.index).header;
    case BandKind::GroupFooter:
        return *section.groups.at(placement.index).footer;
    case BandKind::Detail:
        return *section.detail;
    case BandKind::Summary:
        return section.summary.at(placement.index);
    case BandKind::PageFooter:
        return *section.pageFooter;
    }
    // Reached only for a value outside the enumeration.
    return *section.detail;
}

// Resolves texts with the real page number and count, then lays the band out again so growth
// matches the printed texts.
QVector<PlacedBand> ReportDocument::placedBands(int pageIndex) const {
    const PageLayout& layout = m_pages.at(pageIndex);
    const Section& section = m_report->sections.at(layout.section);
    const PageSetup& setup = m_report->page;
    const PageNumbers numbers{pageIndex + 1, pageCount()};
    QVector<PlacedBand> result;
    result.reserve(layout.bands.size());
    for (const BandPlacement& placement : layout.bands) {
        const Band& band = bandOf(section, placement);
        QStringList texts;
        texts.reserve(band.elements.size());
        for (const Element& element : band.elements)
            texts.append(isTextual(element.kind) ? resolveText(element, section, placement, numbers)
                                                 : QString());
        const BandGeometry geometry = layoutBand(band, [&texts](int i) { return texts[i]; });

        PlacedBand placed;
        placed.kind = placement.kind;
        // The band spans the printable width at the left margin; its height is only the piece
        // placed on this page.
        placed.rectMm =
            QRectF(setup.marginsMm.left(), placement.topMm, setup.contentWidthMm(), placement.heightMm);
        if (placement.shaded)
            placed.shading = band.alternateShading;
        // A piece of a split band: a continuation, or a first piece shorter than the whole
        // laid-out band.
        placed.clipped = placement.offsetMm > 0 || placement.heightMm + Epsilon < geometry.heightMm;
        // The origin moves up by the part printed earlier: with offset 45 and top 20, an element
        // 60 mm into the band lands at 35.
        const QPointF origin(setup.marginsMm.left(), placement.topMm - placement.offsetMm);
        for (int i = 0; i < band.elements.size(); ++i) {
            const QRectF rect = geometry.rects[i].translated(origin);
            // In a clipped band, elements outside this page's piece are dropped; lines are always
            // kept and left to the painter's clip.
            if (placed.clipped && !rect.intersects(placed.rectMm) &&
                band.elements[i].kind != Element::Kind::Line)
                continue;
            placed.elements.append(PlacedElement{&band.elements[i], rect, texts[i]});
        }
        result.append(std::move(placed));
    }
    return result;
}

// Only textual elements, in band order and then element order; images, lines and boxes add
// nothing.
QStringList ReportDocument::texts(int page) const {
    QStringList list;
    for (const PlacedBand& band : placedBands(page))
        for (const PlacedElement& element : band.elements)
            if (isTextual(element.element->kind))
                list.append(element.text);
    return list;
}

} // namespace tcepi::reports
