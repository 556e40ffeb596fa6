/*
 * Builds a printable report from the balance rows. The rows are copied into a dataset::Table whose
 * column names match the detail band's fields, so each band element finds its value by name. The
 * five columns have fixed widths, and their sum sets the band widths and the extra margins that
 * center them on the page. showBalanceCheckReport refuses an empty result before building
 * anything.
 */
#include "BalanceCheckReport.h"

#include "dataset/Table.h"
#include "shell/UserInteraction.h"

namespace tcepi::utilities {

using namespace reports;

namespace {

// The second section of the mask is used for negatives: thousands separators, two decimals and a
// leading minus.
const QString Money = QStringLiteral("#,0.00;-#,0.00");
// Height of one text line in millimetres; the row, label and rule positions below are all worked
// out from it.
constexpr double LineMm = 5;
constexpr double TextPt = 9;

struct Column {
    QString title;
    QString field;
    double widthMm;
    QString mask = {};
    Align align = Align::Left;
};

// The columns run left to right in this order. Each field must name a column of tableOf; GRUPO and
// TITCO are stored but not printed as columns.
const QVector<Column> Columns = {
    {QStringLiteral("Movimento"), QStringLiteral("MOVIMENTO"), 24, QString(), Align::Center},
    {QStringLiteral("Conta Contábel"), QStringLiteral("BALCO"), 45},
    {QStringLiteral("Total Débito"), QStringLiteral("DEBIT"), 42, Money, Align::Right},
    {QStringLiteral("Total Crédito"), QStringLiteral("CREDI"), 42, Money, Align::Right},
    {QStringLiteral("Saldo"), QStringLiteral("SALDO_CONTA"), 42, Money, Align::Right}};

// 24 + 45 + 42 × 3 = 195 mm, the width of every band.
double columnsWidth() {
    double width = 0;
    for (const Column& column : Columns)
        width += column.widthMm;
    return width;
}

dataset::Table tableOf(const QVector<BalanceRow>& rows) {
    dataset::Table table({dataset::Field::integer(QStringLiteral("GRUPO")),
                          dataset::Field::integer(QStringLiteral("MOVIMENTO")),
                          dataset::Field::string(QStringLiteral("BALCO"), 20),
                          dataset::Field::string(QStringLiteral("TITCO"), 150),
                          dataset::Field::fixed(QStringLiteral("DEBIT"), 14, 2),
                          dataset::Field::fixed(QStringLiteral("CREDI"), 14, 2),
                          dataset::Field::fixed(QStringLiteral("SALDO_CONTA"), 14, 2)});
    for (const BalanceRow& row : rows)
        table.appendRow({static_cast<int>(row.group), row.month ? QVariant(*row.month) : QVariant(),
                         row.account, row.title, QVariant::fromValue(row.debit),
                         QVariant::fromValue(row.credit), QVariant::fromValue(row.balance)});
    return table;
}

// The account the report is about: the title of its first account row.
QString accountTitle(const QVector<BalanceRow>& rows) {
    for (const BalanceRow& row : rows) {
        if (row.group == BalanceRowGroup::Account)
            return row.title;
    }
    return {};
}

Band headerBand(const QString& title, double width) {
    Band band(16);
    band.add(Element::label(QRectF(0, 0, width, 6), BalanceCheckTitle).bold().size(11).center());
    band.add(Element::label(QRectF(0, 8, 16, LineMm), QStringLiteral("CONTA:")).bold().size(TextPt));
    band.add(Element::label(QRectF(16, 8, width - 16, LineMm), title).size(TextPt));
    band.add(Element::line(QPointF(0, 14.5), QPointF(width, 14.5), 0.3));
    return band;
}

Band columnHeaderBand(double width) {
    Band band(LineMm + 2);
    double x = 0;
    for (const Column& column : Columns) {
        // Each label is inset 1 mm on both sides of its column, so neighbouring texts never touch.
        band.add(Element::label(QRectF(x + 1, 0.5, column.widthMm - 2, LineMm), column.title)
                     .bold()
                     .size(TextPt)
                     .align(column.align));
        x += column.widthMm;
    }
    // The rule at LineMm + 1 = 6 mm sits under the titles, inside the 7 mm band.
    band.add(Element::line(QPointF(0, LineMm + 1), QPointF(width, LineMm + 1), 0.2));
    return band;
}

Band detailBand() {
    Band band(LineMm);
    // Every other detail row is shaded light grey so wide rows are easier to follow.
    band.alternateShading = QColor(235, 235, 235);
    double x = 0;
    for (const Column& column : Columns) {
        band.add(
            Element::field(QRectF(x + 1, 0.5, column.widthMm - 2, LineMm - 0.5), column.field, column.mask)
                .size(TextPt)
                .align(column.align));
        x += column.widthMm;
    }
    return band;
}

Band footerBand(double width) {
    Band band(7);
    band.add(Element::line(QPointF(0, 1), QPointF(width, 1), 0.2));
    // The page number goes in the last 50 mm of the width, right-aligned.
    band.add(Element::pageNumber(QRectF(width - 50, 2, 50, 4)).size(7).right());
    return band;
}

} // namespace

Report balanceCheckReport(const QVector<BalanceRow>& rows) {
    Report report;
    report.name = QStringLiteral("balanceCheckReport");
    report.title = BalanceCheckTitle;
    report.page.paper = Paper::Letter;
    report.page.orientation = Orientation::Portrait;
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // The columns keep their widths and sit in the middle of the page.
    const double width = columnsWidth();
    // Half of the content width left over beyond the 195 mm of columns goes to each margin; with
    // 195.9 mm of content, each side gains 0.45 mm.
    const double side = (report.page.contentWidthMm() - width) / 2;
    report.page.marginsMm.setLeft(report.page.marginsMm.left() + side);
    report.page.marginsMm.setRight(report.page.marginsMm.right() + side);

    // The section prints from a table built here from the rows, not from a live query.
    Section& section = report.addSection(QStringLiteral("Saldos"), tableOf(rows));
    section.pageHeader = headerBand(accountTitle(rows), width);
    section.columnHeader = columnHeaderBand(width);
    section.detail = detailBand();
    section.pageFooter = footerBand(width);
    return report;
}

void showBalanceCheckReport(shell::UserInteraction& ui, const QVector<BalanceRow>& rows) {
    // An empty list is refused with a message before any report is built.
    if (rows.isEmpty()) {
        ui.inform(QStringLiteral("Atenção"), QStringLiteral("Nenhuma Informação para ser Impresso!"),
                  shell::MessageIcon::Warning);
        return;
    }
    Report report = balanceCheckReport(rows);
    ui.showReport(report);
}

} // namespace tcepi::utilities
