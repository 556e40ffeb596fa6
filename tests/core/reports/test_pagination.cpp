/*
 * Checks how ReportDocument lays report definitions out into pages. Page and column headers repeat
 * on every page, detail rows flow in order within the body limit, groups total and break
 * correctly, and tall bands grow or are cut between text lines. Bad definitions throw
 * ReportDefinitionError while the document is being built. Most tests build a Table with items()
 * and addItem, wrap it in listReport, change one part of the definition, then read back per page
 * the band placements, the placed bands or the printed texts. The last tests cover the shared
 * header, signature bands and report file names.
 */
#include "reports/CommonParts.h"
#include "reports/PdfExport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using namespace tcepi::reports;
using dataset::Field;
using dataset::Table;
using db::Decimal;

namespace {

// Two fixed decimals with thousands grouping; the expected strings show '.' as the grouping sign
// and ',' as the decimal sign, e.g. 4095 prints as "4.095,00".
const QString Amount = QStringLiteral("#,0.00;-#,0.00");
// Up to sixteen optional decimals, so any drift in a floating sum would show up as trailing
// digits, while an exact value prints bare: "1", "0,7", "0".
const QString Exact = QStringLiteral("#,0.################;-#,0.################");

// Six columns; addItem fills them positionally in this order, so its row list must change with
// this schema.
Table items() {
    return Table({Field::integer(QStringLiteral("SEQ")), Field::string(QStringLiteral("GRUPO"), 10),
                  Field::string(QStringLiteral("DESCR"), 60), Field::fixed(QStringLiteral("VALOR"), 15, 2),
                  Field::float64(QStringLiteral("VALORD")), Field::memo(QStringLiteral("MEMO"))});
}

// The value is stored twice, as a Decimal in VALOR and as a double in VALORD, so tests can compare
// exact and floating sums over the same numbers. DESCR comes from seq, e.g. seq 7 gives "Item 7".
void addItem(Table& table, int seq, const QString& group, const Decimal& value, const QString& memo = {}) {
    table.appendRow(
        {seq, group, QStringLiteral("Item %1").arg(seq), QVariant::fromValue(value), value.toDouble(), memo});
}

// Rows 1..n, all in group "G", with VALOR equal to the row number, so the total is n(n+1)/2; 90
// rows sum to 4095.
Table numbered(int rows) {
    Table table = items();
    for (int i = 1; i <= rows; ++i)
        addItem(table, i, QStringLiteral("G"), Decimal(i, 0));
    return table;
}

// A list: page header with the page number, column captions, one line per row, a page footer
// and a summary with the total.
Report listReport(const Table& data) {
    Report report;
    report.name = QStringLiteral("Lista");
    report.title = QStringLiteral("LISTA DE TESTE");
    Section& section = report.addSection(QStringLiteral("Itens"), data);
    Band header(20);
    header.add(Element::label(QRectF(0, 0, 150, 6), QStringLiteral("CABEÇALHO DA LISTA")).bold().size(11));
    // The page number element prints "Página n de m", counting pages over the whole document.
    header.add(Element::pageNumber(QRectF(150, 0, 40, 5)).right());
    section.pageHeader = header;
    Band columns(8);
    columns.add(Element::label(QRectF(0, 1, 100, 5), QStringLiteral("DESCRIÇÃO")).bold());
    columns.add(Element::label(QRectF(150, 1, 40, 5), QStringLiteral("VALOR")).bold().right());
    section.columnHeader = columns;
    Band detail(6);
    detail.add(Element::field(QRectF(0, 1, 100, 4.5), QStringLiteral("DESCR")));
    detail.add(Element::field(QRectF(150, 1, 40, 4.5), QStringLiteral("VALOR"), Amount).right());
    section.detail = detail;
    Band total(8);
    total.add(Element::label(QRectF(0, 1, 100, 5), QStringLiteral("Total geral")).bold());
    total.add(Element::sum(QRectF(150, 1, 40, 5), QStringLiteral("VALOR"), Amount).right().bold());
    // The summary is a list of bands, so tests can append more (signatures, extra sums) or clear
    // it.
    section.summary.append(total);
    Band footer(6);
    footer.add(Element::label(QRectF(0, 1, 100, 4), QStringLiteral("Rodapé da lista")));
    section.pageFooter = footer;
    return report;
}

// Lowest edge any body band may reach: page height minus bottom margin minus the page footer
// height, or minus 0 when there is no footer. With listReport's 6 mm footer, the body ends 6 mm
// above the bottom margin.
double bodyLimit(const Report& report) {
    const Section& section = report.sections.first();
    return report.page.pageSizeMm().height() - report.page.marginsMm.bottom() -
           (section.pageFooter ? section.pageFooter->heightMm : 0);
}

// Collects placements in page order and then in band order, so the i-th Detail entry is the i-th
// detail band printed.
QVector<BandPlacement> placementsOf(const ReportDocument& document, BandKind kind) {
    QVector<BandPlacement> found;
    for (int p = 0; p < document.pageCount(); ++p)
        for (const BandPlacement& placement : document.page(p).bands)
            if (placement.kind == kind)
                found.append(placement);
    return found;
}

// Texts are taken in the order the elements were added to the band, which is the order the tests
// compare.
QStringList textsOf(const PlacedBand& band) {
    QStringList texts;
    for (const PlacedElement& element : band.elements)
        texts.append(element.text);
    return texts;
}

// Reads PlacedBand values rather than BandPlacement ones; these carry the final rectangle, the
// elements with their texts, the clipping flag and the shading colour.
QVector<PlacedBand> placedOfKind(const ReportDocument& document, BandKind kind) {
    QVector<PlacedBand> found;
    for (int p = 0; p < document.pageCount(); ++p)
        for (const PlacedBand& band : document.placedBands(p))
            if (band.kind == kind)
                found.append(band);
    return found;
}

} // namespace

class TestPagination : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longListRepeatsHeadersAndNumbersPages();
    void keptTogetherBlocksAreNeverSplit();
    void bandGrowsWithItsText();
    void groupFooterSumsExactlyItsGroup();
    void groupsStartOnNewPages();
    void groupHeaderRepeatsOnContinuedPages();
    void emptyDatasetPrintsHeaderAndSummary();
    void sectionsStartOnNewPages();
    void bandTallerThanAPageIsCutBetweenLines();
    void alternateRowsAreShaded();
    void badDefinitionFailsAtPreparation_data();
    void badDefinitionFailsAtPreparation();
    void commonHeader();
    void signatureBlocksFollowTheirFlags();
    void reportFileNames();
};

void TestPagination::longListRepeatsHeadersAndNumbersPages() {
    const Report report = listReport(numbered(90));
    const ReportDocument document(report);
    // Ninety 6 mm detail rows with this header, columns and footer need exactly three pages.
    QCOMPARE(document.pageCount(), 3);
    const double limit = bodyLimit(report);
    for (int p = 0; p < 3; ++p) {
        const QVector<BandPlacement>& bands = document.page(p).bands;
        QCOMPARE(bands.first().kind, BandKind::PageHeader);
        // The page header starts 10 mm from the top of every page, not just the first.
        QCOMPARE(bands.first().topMm, 10.0f);
        QCOMPARE(bands.at(1).kind, BandKind::ColumnHeader);
        QCOMPARE(bands.last().kind, BandKind::PageFooter);
        // The footer is pinned: its bottom edge lands at 287 mm on every page, however full the
        // body is.
        QCOMPARE(bands.last().topMm + bands.last().heightMm, 287.0f);
        for (const BandPlacement& band : bands)
            if (band.kind != BandKind::PageFooter)
                QVERIFY(band.topMm + band.heightMm <= limit + 0.001);
        const QStringList texts = document.texts(p);
        QVERIFY(texts.contains(QStringLiteral("CABEÇALHO DA LISTA")));
        QVERIFY(texts.contains(QStringLiteral("DESCRIÇÃO")));
        QVERIFY(texts.contains(QStringLiteral("Rodapé da lista")));
        // Texts like "Página 2 de 3" need the total page count, so page numbers can only be filled
        // in after pagination is complete.
        QVERIFY2(texts.contains(QStringLiteral("Página %1 de 3").arg(p + 1)), qPrintable(texts.join(u'|')));
    }
    // Every row once, in order; the summary after the last.
    const QVector<BandPlacement> details = placementsOf(document, BandKind::Detail);
    QCOMPARE(details.size(), 90);
    for (int i = 0; i < details.size(); ++i)
        QCOMPARE(details[i].row, i);
    // 90·91/2 = 4095, formatted with the Amount mask.
    QVERIFY(document.texts(2).contains(QStringLiteral("4.095,00"))); // 1 + 2 + ... + 90
    // The summary appears only once, after the last row, on the final page.
    QVERIFY(!document.texts(1).contains(QStringLiteral("Total geral")));
}

void TestPagination::keptTogetherBlocksAreNeverSplit() {
    Table data = items();
    for (int i = 1; i <= 60; ++i) {
        QStringList words;
        // The memo gets (i % 7) * 25 words, so rows 7, 14, … have no memo and the others carry 25
        // to 150 words, giving blocks of very different heights.
        for (int w = 0; w < (i % 7) * 25; ++w)
            words.append(QStringLiteral("palavra%1").arg(w));
        addItem(data, i, QStringLiteral("G"), Decimal(i, 2), words.join(u' '));
    }
    Report report = listReport(data);
    Band& detail = *report.sections.first().detail;
    // The detail band is made taller to fit the wrapped memo field placed at 6 mm below the DESCR
    // and VALOR line.
    detail.heightMm = 11;
    detail.add(Element::field(QRectF(0, 6, 190, 4.5), QStringLiteral("MEMO")).wrap());
    const ReportDocument document(report);
    QVERIFY(document.pageCount() > 3);

    const double limit = bodyLimit(report);
    bool pushedToNextPage = false;
    for (int p = 0; p < document.pageCount(); ++p) {
        const QVector<BandPlacement>& bands = document.page(p).bands;
        double lastBottom = 0;
        for (const BandPlacement& band : bands) {
            if (band.kind != BandKind::Detail)
                continue;
            // An offset of 0 means the band was placed from its own top, i.e. it was not a
            // continuation of a split band.
            QCOMPARE(band.offsetMm, 0.0f);
            QVERIFY(band.topMm + band.heightMm <= limit + 0.001);
            lastBottom = band.topMm + band.heightMm;
        }
        for (const PlacedBand& band : document.placedBands(p))
            QVERIFY(!band.clipped);
        // The block that opens the next page would have fitted in part at the foot of this one.
        if (p + 1 < document.pageCount()) {
            for (const BandPlacement& next : document.page(p + 1).bands) {
                if (next.kind == BandKind::Detail) {
                    // A gap larger than 4.5 mm (one memo line) at the foot of a page, followed by
                    // a next block taller than that gap, means a split would have fitted part of
                    // the block, yet it moved whole.
                    if (limit - lastBottom > 4.5 && next.heightMm > limit - lastBottom)
                        pushedToNextPage = true;
                    break;
                }
            }
        }
    }
    QVERIFY(pushedToNextPage);
    const QVector<BandPlacement> details = placementsOf(document, BandKind::Detail);
    QCOMPARE(details.size(), 60);
    for (int i = 0; i < details.size(); ++i)
        QCOMPARE(details[i].row, i);
}

void TestPagination::bandGrowsWithItsText() {
    Table data = items();
    addItem(data, 1, QStringLiteral("G"), Decimal(1, 0), QStringLiteral("curto"));
    // Mixed \r\n, \r and \n endings must each count as one break, giving four lines.
    addItem(data, 2, QStringLiteral("G"), Decimal(2, 0),
            QStringLiteral("primeira linha\r\nsegunda linha\rterceira linha\nquarta linha"));
    Report report = listReport(data);
    Band& detail = *report.sections.first().detail;
    detail.heightMm = 12;
    detail.add(Element::field(QRectF(0, 6, 190, 4.5), QStringLiteral("MEMO")).wrap());
    // The label sits under the memo so the test can check that elements below growing text are
    // pushed down with it.
    detail.add(Element::label(QRectF(0, 10.5, 20, 1), QStringLiteral("abaixo")));
    const ReportDocument document(report);
    const QVector<PlacedBand> bands = placedOfKind(document, BandKind::Detail);
    QCOMPARE(bands.size(), 2);
    // Row 1's short memo fits one line, so its band keeps the declared 12 mm.
    QCOMPARE(bands[0].rectMm.height(), 12.0);
    // Three extra lines must add more than 6 mm to the band.
    QVERIFY(bands[1].rectMm.height() > 12 + 2 * 3.0); // three more lines
    // The element under the text moved down by the text's growth.
    const double growth = bands[1].rectMm.height() - 12;
    // The label's top relative to its band must equal its declared 10.5 mm plus the band's growth.
    QVERIFY(std::abs(bands[1].elements.last().rectMm.top() - bands[1].rectMm.top() - (10.5 + growth)) <
            0.001);
}

void TestPagination::groupFooterSumsExactlyItsGroup() {
    Table data = items();
    int seq = 0;
    for (int i = 0; i < 10; ++i)
        addItem(data, ++seq, QStringLiteral("A"), Decimal(10, 2)); // 0.10
    for (int i = 0; i < 7; ++i)
        addItem(data, ++seq, QStringLiteral("B"), Decimal(10, 2));
    addItem(data, ++seq, QStringLiteral("C"), Decimal(10, 2));
    // Group C nets 0.10 − 0.05 − 0.05 = 0.
    addItem(data, ++seq, QStringLiteral("C"), Decimal(-5, 2));
    addItem(data, ++seq, QStringLiteral("C"), Decimal(-5, 2));

    // Adding 0.1 ten times in double arithmetic does not give exactly 1.0; under the Exact mask
    // such a sum would print extra digits, yet footer A is expected to print "1".
    double drift = 0;
    for (int i = 0; i < 10; ++i)
        drift += 0.1;
    QVERIFY(drift != 1.0); // what a double total would print with enough decimals

    Report report = listReport(data);
    Section& section = report.sections.first();
    Group& group = section.addGroup(QStringLiteral("Grupo"), QStringLiteral("GRUPO"));
    group.header = Band(6);
    group.header->add(Element::field(QRectF(0, 1, 50, 4.5), QStringLiteral("GRUPO")).bold());
    group.footer = Band(6);
    // The footer prints "Total A" for group A, so the row a computed element sees there belongs to
    // the group being closed.
    group.footer->add(Element::computed(QRectF(0, 1, 50, 4.5), [](const RowView& row) {
        return QStringLiteral("Total ") + row.text("GRUPO");
    }));
    group.footer->add(Element::sum(QRectF(100, 1, 40, 4.5), QStringLiteral("VALORD"), Exact).right());
    group.footer->add(Element::sum(QRectF(150, 1, 40, 4.5), QStringLiteral("VALOR"), Amount).right());
    // This VALORD sum follows the label and the VALOR sum added by listReport, which fixes the
    // text order checked below.
    section.summary.first().add(Element::sum(QRectF(100, 1, 40, 5), QStringLiteral("VALORD"), Exact).right());

    const ReportDocument document(report);
    const QVector<PlacedBand> footers = placedOfKind(document, BandKind::GroupFooter);
    QCOMPARE(footers.size(), 3);
    // Group A: ten times 0.10 gives "1" under Exact and "1,00" under Amount.
    QCOMPARE(textsOf(footers[0]), (QStringList{"Total A", "1", "1,00"}));
    QCOMPARE(textsOf(footers[1]), (QStringList{"Total B", "0,7", "0,70"}));
    QCOMPARE(textsOf(footers[2]), (QStringList{"Total C", "0", "0,00"}));
    const QVector<PlacedBand> summary = placedOfKind(document, BandKind::Summary);
    // Report total 1 + 0.7 + 0 = 1.7, printed as "1,70" by the VALOR sum and "1,7" by the VALORD
    // sum.
    QCOMPARE(textsOf(summary.first()), (QStringList{"Total geral", "1,70", "1,7"}));

    const QVector<BandPlacement> placed = placementsOf(document, BandKind::GroupFooter);
    // firstRow and row are the first and last row indices covered by each footer: A 0–9, B 10–16,
    // C 17–19.
    QCOMPARE(placed[0].firstRow, 0);
    QCOMPARE(placed[0].row, 9);
    QCOMPARE(placed[1].firstRow, 10);
    QCOMPARE(placed[1].row, 16);
    QCOMPARE(placed[2].firstRow, 17);
    QCOMPARE(placed[2].row, 19);
    QCOMPARE(placementsOf(document, BandKind::GroupHeader).size(), 3);
}

void TestPagination::groupsStartOnNewPages() {
    Table data = items();
    // (i − 1) / 3 gives group U0 for rows 1–3, U1 for 4–6 and U2 for 7–9.
    for (int i = 1; i <= 9; ++i)
        addItem(data, i, QStringLiteral("U%1").arg((i - 1) / 3), Decimal(i, 0));
    Report report = listReport(data);
    Section& section = report.sections.first();
    Group& group = section.addGroup(QStringLiteral("Unidade"), QStringLiteral("GRUPO"));
    group.startNewPage = true;
    group.header = Band(6);
    group.header->add(Element::field(QRectF(0, 1, 50, 4.5), QStringLiteral("GRUPO")));
    group.footer = Band(6);
    group.footer->add(Element::sum(QRectF(150, 1, 40, 4.5), QStringLiteral("VALOR"), Amount));

    const ReportDocument document(report);
    QCOMPARE(document.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QVector<BandPlacement>& bands = document.page(p).bands;
        // Index 2 is the first band after the page header and column header, so each group opens
        // its own page.
        QCOMPARE(bands.at(2).kind, BandKind::GroupHeader);
        QCOMPARE(bands.at(2).row, p * 3);
        QVERIFY(document.texts(p).contains(QStringLiteral("U%1").arg(p)));
        QVERIFY(document.texts(p).contains(QStringLiteral("Página %1 de 3").arg(p + 1)));
    }
    // The last group's footer on the third page sums 7 + 8 + 9.
    QVERIFY(document.texts(2).contains(QStringLiteral("24,00"))); // 7 + 8 + 9
}

void TestPagination::groupHeaderRepeatsOnContinuedPages() {
    Report report = listReport(numbered(100));
    Group& group = report.sections.first().addGroup(QStringLiteral("Tudo"), QStringLiteral("GRUPO"));
    // With repeatHeader the single group's header is reprinted at the top of each continued page,
    // not only where the group begins.
    group.repeatHeader = true;
    group.header = Band(6);
    group.header->add(Element::label(QRectF(0, 1, 50, 4.5), QStringLiteral("GRUPO G (continua)")));
    const ReportDocument document(report);
    QVERIFY(document.pageCount() >= 3);
    for (int p = 0; p < document.pageCount(); ++p) {
        QCOMPARE(document.page(p).bands.at(2).kind, BandKind::GroupHeader);
        QVERIFY(document.texts(p).contains(QStringLiteral("GRUPO G (continua)")));
    }
}

void TestPagination::emptyDatasetPrintsHeaderAndSummary() {
    // No rows: the report must still produce one page with the headers, the footer and a summary
    // totalling 0,00.
    const ReportDocument document(listReport(items()));
    QCOMPARE(document.pageCount(), 1);
    const QStringList texts = document.texts(0);
    for (const QString& expected :
         {QStringLiteral("CABEÇALHO DA LISTA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("Total geral"),
          QStringLiteral("0,00"), QStringLiteral("Página 1 de 1"), QStringLiteral("Rodapé da lista")})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    QVERIFY(placementsOf(document, BandKind::Detail).isEmpty());

    // Without a summary the empty report is still a page with its header.
    Report bare = listReport(items());
    // With the summary removed the document still has one page instead of none.
    bare.sections.first().summary.clear();
    const ReportDocument blank(bare);
    QCOMPARE(blank.pageCount(), 1);
    QVERIFY(blank.texts(0).contains(QStringLiteral("CABEÇALHO DA LISTA")));
}

void TestPagination::sectionsStartOnNewPages() {
    Report report = listReport(numbered(5));
    // The copy keeps every band of the first section; only the name, the data and the page header
    // differ.
    Section second = report.sections.first();
    second.name = QStringLiteral("Segunda");
    second.data = numbered(3);
    second.pageHeader = Band(10);
    second.pageHeader->add(Element::label(QRectF(0, 0, 100, 5), QStringLiteral("SEGUNDA SEÇÃO")));
    second.pageHeader->add(Element::pageNumber(QRectF(150, 0, 40, 5)));
    report.sections.append(second);

    const ReportDocument document(report);
    // Each section starts on a new page; 5 and 3 rows each fit on one page.
    QCOMPARE(document.pageCount(), 2);
    QCOMPARE(document.page(0).section, 0);
    QCOMPARE(document.page(1).section, 1);
    QVERIFY(document.texts(0).contains(QStringLiteral("Página 1 de 2")));
    QVERIFY(document.texts(1).contains(QStringLiteral("SEGUNDA SEÇÃO")));
    // Page numbering runs across the whole report, not per section.
    QVERIFY(document.texts(1).contains(QStringLiteral("Página 2 de 2")));
    // Section totals: 1..5 = 15 and 1..3 = 6.
    QVERIFY(document.texts(0).contains(QStringLiteral("15,00")));
    QVERIFY(document.texts(1).contains(QStringLiteral("6,00")));
}

void TestPagination::bandTallerThanAPageIsCutBetweenLines() {
    Table data = items();
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("linha %1").arg(i));
    // One row with a 200-line memo makes a detail band taller than a page body.
    addItem(data, 1, QStringLiteral("G"), Decimal(1, 0), lines.join(u'\n'));
    Report report = listReport(data);
    Band& detail = *report.sections.first().detail;
    detail.heightMm = 11;
    detail.add(Element::field(QRectF(0, 6, 190, 4.5), QStringLiteral("MEMO")).wrap());
    const ReportDocument document(report);
    const QVector<BandPlacement> parts = placementsOf(document, BandKind::Detail);
    QVERIFY(parts.size() >= 2);
    double placed = 0;
    for (int i = 0; i < parts.size(); ++i) {
        // Each part's offset is the summed height of the parts before it, so no slice of the band
        // is skipped or printed twice; e.g. a first part of 250 mm means the second starts at
        // offset 250.
        QVERIFY(std::abs(parts[i].offsetMm - placed) < 0.01);
        placed += parts[i].heightMm;
    }
    const QVector<PlacedBand> bands = placedOfKind(document, BandKind::Detail);
    // The first part shows only a slice of the band, so it is marked clipped.
    QVERIFY(bands.first().clipped);
    // Every part but the last ends on a line boundary of the text.
    const double top = 6;
    // Per-line height: the memo element (added last, so elements.last()) spans all 200 lines.
    const double step = (bands.first().elements.last().rectMm.height()) / 200;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        // A part's bottom in band coordinates, minus the memo's 6 mm top, is the text height
        // printed so far; divided by the line step it must be a whole number.
        const double end = parts[i].offsetMm + parts[i].heightMm - top;
        const double lineCount = end / step;
        QVERIFY2(std::abs(lineCount - std::round(lineCount)) < 0.01, qPrintable(QString::number(lineCount)));
    }
}

void TestPagination::alternateRowsAreShaded() {
    Report report = listReport(numbered(6));
    report.sections.first().detail->alternateShading = QColor(240, 240, 240);
    const ReportDocument document(report);
    const QVector<BandPlacement> details = placementsOf(document, BandKind::Detail);
    for (int i = 0; i < details.size(); ++i)
        QCOMPARE(details[i].shaded, i % 2 == 1);
    const QVector<PlacedBand> placed = placedOfKind(document, BandKind::Detail);
    // An unshaded band carries an invalid colour rather than white.
    QVERIFY(!placed[0].shading.isValid());
    QCOMPARE(placed[1].shading, QColor(240, 240, 240));
}

void TestPagination::badDefinitionFailsAtPreparation_data() {
    // fault picks the defect the switch introduces, field is the name the error must report, and
    // words is a fragment its message must contain.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("words");
    QTest::newRow("detail field") << 0 << "SOLUCAOX"
                                  << "não existe nos dados";
    QTest::newRow("group key") << 1 << "UNIDADE"
                               << "chave do grupo";
    QTest::newRow("sum of a missing field") << 2 << "VALORX"
                                            << "não existe nos dados";
    QTest::newRow("sum in the detail") << 3 << "VALOR"
                                       << "só pode estar no rodapé";
    QTest::newRow("mask") << 4 << "VALOR"
                          << "não pode ser lida";
}

void TestPagination::badDefinitionFailsAtPreparation() {
    QFETCH(int, fault);
    QFETCH(QString, field);
    QFETCH(QString, words);
    Report report = listReport(numbered(3));
    report.name = QStringLiteral("RelTeste");
    Section& section = report.sections.first();
    switch (fault) {
    // Case 0 places a field element that names a column the data does not have.
    case 0:
        section.detail->add(Element::field(QRectF(0, 0, 10, 4), field));
        break;
    // Case 1 uses a group key that is not a column.
    case 1:
        section.addGroup(QStringLiteral("Unidades"), field);
        break;
    // Case 2 puts a sum of a missing column in a group footer.
    case 2: {
        Group& group = section.addGroup(QStringLiteral("Grupo"), QStringLiteral("GRUPO"));
        group.footer = Band(5);
        group.footer->add(Element::sum(QRectF(0, 0, 10, 4), field));
        break;
    }
    // Case 3 puts a sum of an existing column in the detail band, where sums are refused.
    case 3:
        section.detail->add(Element::sum(QRectF(0, 0, 10, 4), field));
        break;
    // Case 4 applies the mask "00-00" to the numeric VALOR field, which the preparation rejects.
    case 4:
        section.detail->add(Element::field(QRectF(0, 0, 10, 4), field, QStringLiteral("00-00")));
        break;
    }
    try {
        // Validation happens while the document is being built; reaching QFAIL means no exception
        // was thrown.
        const ReportDocument document(report);
        QFAIL("prepared a report that does not fit its data");
    } catch (const ReportDefinitionError& error) {
        QCOMPARE(error.reportName(), QStringLiteral("RelTeste"));
        QCOMPARE(error.fieldName(), field);
        // The message quotes both the report name and the field name.
        QVERIFY2(error.message().contains(QStringLiteral("\"RelTeste\"")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(error.message()));
        QVERIFY2(error.message().contains(words), qPrintable(error.message()));
    }
}

void TestPagination::commonHeader() {
    db::Record client;
    client.set(QStringLiteral("CLNT1"), QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"));
    client.set(QStringLiteral("ENDERE"), QStringLiteral("PRAÇA DA MATRIZ, 100"));
    // CGC is stored as bare digits; the header must print it as "06.553.812/0001-40".
    client.set(QStringLiteral("CGC"), QStringLiteral("06553812000140"));
    HeaderTexts texts;
    texts.title = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS");
    texts.annexNumber = QStringLiteral("ANEXO VII");
    texts.leftInfo = QStringLiteral("Entidade: Consolidado");
    texts.rightInfo = QStringLiteral("Referência : Março de 2019");
    texts.resolution = QStringLiteral("Anexos - Instrução Normativa nº 9/2018");

    Report report = listReport(numbered(3));
    // The shared header band is built from the client record and the texts, sized to the page's
    // content width.
    report.sections.first().pageHeader = reportHeaderBand(client, texts, report.page.contentWidthMm());
    const ReportDocument document(report);
    const QStringList printed = document.texts(0);
    for (const QString& expected :
         {QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"),
          QStringLiteral("PRAÇA DA MATRIZ, 100  -  CNPJ: 06.553.812/0001-40"), texts.title, texts.annexNumber,
          texts.leftInfo, texts.rightInfo, texts.resolution, QStringLiteral("Página 1 de 1")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + " in " + printed.join(u'|')));

    // The header record of the base module already carries End_CGC.
    db::Record header;
    header.set(QStringLiteral("End_CGC"), QStringLiteral("RUA A  -  CNPJ: 01.234.567/0001-89"));
    // When End_CGC is present, addressAndCnpj returns it unchanged instead of building it from the
    // address and CGC.
    QCOMPARE(addressAndCnpj(header), QStringLiteral("RUA A  -  CNPJ: 01.234.567/0001-89"));
}

void TestPagination::signatureBlocksFollowTheirFlags() {
    Table signatures(
        {Field::boolean(QStringLiteral("FAZ_ESQUERDA")), Field::string(QStringLiteral("NOME_ESQUERDA"), 200),
         Field::string(QStringLiteral("CARGO_ESQUERDA"), 200),
         Field::string(QStringLiteral("CPF_ESQUERDA"), 20), Field::boolean(QStringLiteral("FAZ_CENTRO")),
         Field::string(QStringLiteral("NOME_CENTRO"), 200),
         Field::string(QStringLiteral("CARGO_CENTRO"), 200), Field::string(QStringLiteral("CPF_CENTRO"), 20),
         Field::boolean(QStringLiteral("FAZ_DIREITA")), Field::string(QStringLiteral("NOME_DIREITA"), 200),
         Field::string(QStringLiteral("CARGO_DIREITA"), 200),
         Field::string(QStringLiteral("CPF_DIREITA"), 20)});
    // Left and right blocks are enabled and the centre is not; the right block's CPF is empty.
    signatures.appendRow({true, "JOSÉ DA SILVA", "PREFEITO", "111.222.333-44", false, "MARIA SOUZA",
                          "CONTADORA", "555.666.777-88", true, "JOÃO PEREIRA", "TESOUREIRO", ""});
    const Signatures blocks = Signatures::fromRow(signatures, 0);
    QVERIFY(blocks.left.show);
    QVERIFY(!blocks.centre.show);
    QVERIFY(blocks.right.show);

    Report report = listReport(numbered(2));
    report.sections.first().summary.append(signatureBand(blocks, report.page.contentWidthMm()));
    const ReportDocument document(report);
    const QStringList printed = document.texts(0);
    QVERIFY(printed.contains(QStringLiteral("JOSÉ DA SILVA")));
    QVERIFY(printed.contains(QStringLiteral("PREFEITO")));
    QVERIFY(printed.contains(QStringLiteral("CPF: 111.222.333-44")));
    QVERIFY(printed.contains(QStringLiteral("JOÃO PEREIRA")));
    QVERIFY(!printed.contains(QStringLiteral("MARIA SOUZA")));
    // QStringList::contains compares whole elements, so this checks that an empty CPF prints no
    // bare "CPF: " prefix.
    QVERIFY(!printed.contains(QStringLiteral("CPF: ")));

    // Flags as the suite's records may hold them.
    db::Record record;
    // Flags as strings: "S" and "-1" count as true, "False" as false.
    record.set(QStringLiteral("FAZ_ESQUERDA"), QStringLiteral("S"));
    record.set(QStringLiteral("FAZ_CENTRO"), QStringLiteral("False"));
    record.set(QStringLiteral("FAZ_DIREITA"), QStringLiteral("-1"));
    const Signatures fromRecord = Signatures::fromRecord(record);
    QVERIFY(fromRecord.left.show);
    QVERIFY(!fromRecord.centre.show);
    QVERIFY(fromRecord.right.show);
    // With no block enabled the signature band has zero height.
    QCOMPARE(signatureBand(Signatures{}, 190).heightMm, 0.0);
}

void TestPagination::reportFileNames() {
    // Names are upper-cased, accents are stripped, and runs of spaces and punctuation become one
    // underscore.
    QCOMPARE(reportFileBaseName(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")),
             QStringLiteral("RELATORIO_DE_ERROS_EXPORTACAO_SAGRES"));
    QCOMPARE(reportFileBaseName(QStringLiteral("Relação de Empenhos - Março/2019")),
             QStringLiteral("RELACAO_DE_EMPENHOS_MARCO_2019"));
    // When nothing usable is left the base name falls back to "RELATORIO".
    QCOMPARE(reportFileBaseName(QStringLiteral(" -- ")), QStringLiteral("RELATORIO"));

    QTemporaryDir folder;
    const QString title = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
    const QString first = uniqueReportPath(folder.path(), title);
    QCOMPARE(first, folder.filePath(QStringLiteral("RELATORIO_DE_ERROS_EXPORTACAO_SAGRES.pdf")));
    // The file is created so the next call finds the name taken and adds "_2".
    QFile(first).open(QIODevice::WriteOnly);
    QCOMPARE(uniqueReportPath(folder.path(), title),
             folder.filePath(QStringLiteral("RELATORIO_DE_ERROS_EXPORTACAO_SAGRES_2.pdf")));
}

QTEST_MAIN(TestPagination)
#include "test_pagination.moc"
