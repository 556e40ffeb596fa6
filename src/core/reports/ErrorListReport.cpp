/*
 * Lays out the export's error report as one section over the error table sorted by SEQ and then
 * ID. The section has the common page header and repeats a fixed detail block for each error row.
 */
#include "ErrorListReport.h"

#include "CommonParts.h"

namespace tcepi::reports {

Report errorListReport(const dataset::Table& errors, const db::Record& client, const QString& workingYear,
                       const QImage& logo) {
    Report report;
    report.name = QStringLiteral("errorListReport");
    report.title = ErrorListReportTitle;
    report.page.paper = Paper::A4;
    report.page.orientation = Orientation::Portrait;
    report.page.marginsMm = QMarginsF(12, 10, 12, 12);
    const double width = report.page.contentWidthMm();

    dataset::Table sorted = errors;
    // Rows print in SEQ order, with ties broken by ID.
    sorted.sort({QStringLiteral("SEQ"), QStringLiteral("ID")});
    Section& section = report.addSection(QStringLiteral("Erros"), sorted);

    HeaderTexts header;
    header.title = ErrorListReportTitle;
    header.rightInfo = QStringLiteral("Exercício: ") + workingYear;
    header.logo = logo;
    Band pageHeader = reportHeaderBand(client, header, width);
    // The header gets 2 mm more than its band needs, which leaves a gap between its rule and the
    // first error block.
    pageHeader.heightMm += 2;
    section.pageHeader = pageHeader;

    const double size = 8.5;
    // The ID label starts 58 mm from the right edge, and TIPO's field (x 12, width id − 14) ends 2
    // mm before it. With 186 mm of content width, for example, id is 128.
    const double id = width - 58;
    // The block is 16.5 mm high: three 4.5 mm lines at 1, 5.5 and 10 mm, then the separating rule
    // at 15.5 mm.
    Band detail(16.5);
    detail.alternateShading = QColor(240, 240, 240);
    detail.add(Element::label(QRectF(1, 1, 11, 4.5), QStringLiteral("TIPO: ")).bold().size(size));
    // Keys and kinds run up to 60 characters: they wrap within their column, never past it.
    detail.add(Element::field(QRectF(12, 1, id - 14, 4.5), QStringLiteral("TIPO")).size(size).wrap());
    detail.add(Element::label(QRectF(id, 1, 7, 4.5), QStringLiteral("ID: ")).bold().size(size));
    detail.add(Element::field(QRectF(id + 7, 1, width - id - 8, 4.5), QStringLiteral("ID")).size(size).wrap());
    detail.add(Element::label(QRectF(1, 5.5, 11, 4.5), QStringLiteral("ERRO:")).bold().size(size));
    detail.add(Element::field(QRectF(12, 5.5, width - 13, 4.5), QStringLiteral("ERRO")).size(size).wrap());
    detail.add(Element::label(QRectF(1, 10, 18, 4.5), QStringLiteral("SOLUÇÃO: ")).bold().size(size));
    detail.add(Element::field(QRectF(19, 10, width - 20, 4.5), QStringLiteral("SOLUCAO")).size(size).wrap());
    detail.add(Element::line(QPointF(0, 15.5), QPointF(width, 15.5), 0.15).withColor(QColor(150, 150, 150)));
    section.detail = detail;
    return report;
}

} // namespace tcepi::reports
