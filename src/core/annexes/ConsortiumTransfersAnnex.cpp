/*
 * Builds ANEXO XII from one grouped query over revenue receipts whose classification starts with a
 * consortium code. Per ficha and member, it returns the month's receipts and the receipts
 * accumulated up to the period's end. The query text and its bound values grow together in
 * SqlCondition, so the order in which conditions are appended decides the order of the values.
 * consortiumTransfersReport lays the rows out in three columns with a two-level header and totals.
 * printConsortiumTransfers runs the signature check, the reading and the publishing.
 */
#include "ConsortiumTransfersAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// Only receipts up to the month's end are read: the accumulated value is their sum, the month's
// value the part of it from the month's first day on.
const QString MonthReceipts = QStringLiteral("SUM(CASE WHEN RECEIT.DTREC >= ? THEN RECEIT.VAREC ELSE 0 END)");

// Each code becomes its own STARTING WITH test, joined by OR and closed in parentheses so the date
// test and later conditions apply to all of them; the codes are constants written into the text,
// not bound.
QString membersTransfers() {
    QStringList codes;
    for (const QString& code : ConsortiumRevenueCodes)
        codes << QStringLiteral("RECDIS.CODRE STARTING WITH '") + code + QStringLiteral("'");
    return QStringLiteral("SELECT RECEIT.FICHA, DESFOR.CODIF, DESFOR.NOME, ") + MonthReceipts +
           QStringLiteral(" AS MES, SUM(RECEIT.VAREC) AS ACUMULADO FROM DESFOR "
                          "INNER JOIN RECEIT ON RECEIT.CODIF = DESFOR.CODIF "
                          "INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA WHERE (") +
           codes.join(QStringLiteral(" OR ")) + QStringLiteral(") AND RECEIT.DTREC <= ?");
}

dataset::Table emptyRows() {
    return dataset::Table({dataset::Field::integer(QStringLiteral("FICHA")),
                           dataset::Field::integer(QStringLiteral("CODIF")),
                           dataset::Field::string(QStringLiteral("NOME"), 100),
                           dataset::Field::fixed(QStringLiteral("MES"), 15, 2),
                           dataset::Field::fixed(QStringLiteral("ACUMULADO"), 15, 2)});
}

} // namespace

dataset::Table consortiumTransfersRows(db::Connection& connection, const AnnexSelection& selection) {
    // For March, start is 1 March and the end 31 March: a receipt of 15 February adds to ACUMULADO
    // only, and one of 10 March adds to both.
    const QDate start = selection.periodStart();
    // The first two values answer the CASE's placeholder in the SELECT and the date limit after
    // the WHERE, in that order.
    SqlCondition query{membersTransfers(), {start, selection.periodEnd()}};
    // The group and the code each narrow the fichas when given.
    if (selection.hasLink()) {
        // Both are trimmed and bound, so they match as prefixes of the stored values.
        query.text += QStringLiteral(" AND RECDIS.VINGRUPO STARTING WITH ?");
        query.parameters << selection.linkGroup.trimmed();
    }
    if (selection.hasLinkCode()) {
        query.text += QStringLiteral(" AND RECDIS.VINCODIGO STARTING WITH ?");
        query.parameters << selection.linkCode.trimmed();
    }
    query += entityCondition(selection, QStringLiteral("RECDIS.EMPRESA"));
    // The HAVING repeats the month's CASE with a placeholder of its own. It drops any ficha and
    // member whose month and accumulated sums are both zero.
    query.text += QStringLiteral(" GROUP BY RECEIT.FICHA, DESFOR.CODIF, DESFOR.NOME HAVING ") +
                  MonthReceipts +
                  QStringLiteral(" <> 0 OR SUM(RECEIT.VAREC) <> 0 ORDER BY DESFOR.NOME, RECEIT.FICHA");
    // Appended last because the HAVING placeholder comes after every condition's placeholders in
    // the text.
    query.parameters << start;

    dataset::Table rows = emptyRows();
    db::ResultSet members = connection.query(query.text, query.parameters);
    // Columns 0 to 2 go in as read, and the two sums are converted to exact cents, in the order of
    // emptyRows.
    while (members.next())
        rows.appendOriginalRow({members.value(0), members.value(1), members.value(2),
                                QVariant::fromValue(reports::toCents(members.value(3))),
                                QVariant::fromValue(reports::toCents(members.value(4)))});
    return rows;
}

reports::Report consortiumTransfersReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("consortiumTransfersReport");
    report.title =
        QStringLiteral("ANEXO XII - DEMONSTRATIVO DAS TRANSFERÊNCIAS RECEBIDAS DOS ENTES CONSORCIADOS");
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Portrait;
    reports::Section& section = startAnnexReport(
        report, page, QStringLiteral("ANEXO XII"),
        QStringLiteral("DEMONSTRATIVO DAS TRANSFERÊNCIAS RECEBIDAS DOS ENTES CONSORCIADOS"), rows);
    const double width = report.page.contentWidthMm();
    // Both amount columns are 34 mm wide at the right edge, and the name takes the rest. For a
    // content width of 190 mm, month starts at 122 and accumulated at 156.
    const double amountWidth = 34;
    const double month = width - 2 * amountWidth;
    const double accumulated = width - amountWidth;

    const QColor shade(225, 225, 225);
    reports::Band header(10);
    // The name cell spans the full 10 mm. Over the amounts, the top 5 mm hold the shared caption
    // and the bottom 5 mm hold one caption per column.
    header.add(Element::box(QRectF(0, 0, month, 10), 0.2, shade));
    header.add(Element::label(QRectF(1, 0, month - 2, 10), QStringLiteral("Nome do Município Participante"))
                   .bold()
                   .size(8)
                   .valign(reports::VAlign::Center));
    header.add(Element::box(QRectF(month, 0, 2 * amountWidth, 5), 0.2, shade));
    header.add(Element::label(QRectF(month, 0, 2 * amountWidth, 5), QStringLiteral("VALOR RECEBIDO - R$"))
                   .bold()
                   .size(8)
                   .center()
                   .valign(reports::VAlign::Center));
    header.add(Element::box(QRectF(month, 5, amountWidth, 5), 0.2, shade));
    // Right-aligned 1 mm short of the column edge, as the values and totals below are.
    header.add(Element::label(QRectF(month, 5, amountWidth - 1, 5), QStringLiteral("No mês"))
                   .bold()
                   .size(8)
                   .right()
                   .valign(reports::VAlign::Center));
    header.add(Element::box(QRectF(accumulated, 5, amountWidth, 5), 0.2, shade));
    header.add(Element::label(QRectF(accumulated, 5, amountWidth - 1, 5), QStringLiteral("Acumulado"))
                   .bold()
                   .size(8)
                   .right()
                   .valign(reports::VAlign::Center));
    section.columnHeader = header;

    reports::Band detail(4.6);
    detail.alternateShading = QColor(243, 243, 243);
    // Long names are set to wrap.
    detail.add(Element::field(QRectF(1, 0.4, month - 2, 4), QStringLiteral("NOME")).size(8).wrap());
    detail.add(
        Element::field(QRectF(month, 0.4, amountWidth - 1, 4), QStringLiteral("MES"), reports::MoneyMask)
            .size(8)
            .right());
    detail.add(Element::field(QRectF(accumulated, 0.4, amountWidth - 1, 4), QStringLiteral("ACUMULADO"),
                              reports::MoneyMask)
                   .size(8)
                   .right());
    section.detail = detail;

    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(1, 2, 60, 4.5), QStringLiteral("Total Geral")).bold().size(8));
    // Sums each amount field over the rows, under its column.
    totals.add(Element::sum(QRectF(month, 2, amountWidth - 1, 4.5), QStringLiteral("MES"), reports::MoneyMask)
                   .right()
                   .bold()
                   .size(8));
    totals.add(Element::sum(QRectF(accumulated, 2, amountWidth - 1, 4.5), QStringLiteral("ACUMULADO"),
                            reports::MoneyMask)
                   .right()
                   .bold()
                   .size(8));
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printConsortiumTransfers(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    context.preparing(true);
    const dataset::Table rows = consortiumTransfersRows(context.session.yearDatabase(), context.selection);
    reports::Report report = consortiumTransfersReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
