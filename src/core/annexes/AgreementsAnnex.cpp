/*
 * Lists, for ANEXO XIV, the agreements as they stood at the selection's month end. agreementsRows
 * runs one query, with subselects for amendments and receipts, filtered by entity and ordered by
 * date and number. It copies each row into a fixed table, converting the four amounts to cents.
 * agreementsReport lays out a header, a detail line and a total band over that table, and
 * printAgreements chains beginAnnex, the rows, the report and finishAnnex.
 */
#include "AgreementsAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// As the agreements stood at the month's end: signed by then, not cancelled by then, and what
// was received on them up to then (a later receipt would not be in a report of this month).
const QString AgreementsOfTheMonth = QStringLiteral(
    "SELECT C.CONVENIO, C.ANO, C.DATA, C.CODIF_CONC, F.NOME, C.ESPECIF, "
    "COALESCE(C.VALOR, 0) AS VALOR, "
    "COALESCE(C.VALORCONTRAPARTIDA, 0) AS VALORCONTRAPARTIDA, "
    "COALESCE((SELECT SUM(A.VALOR) FROM CADCONVADITAMENTO A WHERE A.CONVENIO = C.CONVENIO), 0) AS "
    "ADITAMENTO, "
    "COALESCE((SELECT SUM(R.VAREC) FROM RECEIT R WHERE R.CONVENIO = C.CONVENIO AND R.DTREC <= ?), 0) "
    "AS RECEBIDO, "
    "C.VINGRUPO, C.VINCODIGO "
    "FROM CADCONV C LEFT JOIN DESFOR F ON F.CODIF = C.CODIF_CONC "
    "WHERE (NOT C.CONVENIO IS NULL) AND ((C.DATA_ANU > ?) OR (C.DATA_ANU IS NULL)) AND C.DATA <= ?");

// Field order matches the twelve query columns that agreementsRows copies by position.
dataset::Table emptyRows() {
    return dataset::Table({dataset::Field::string(QStringLiteral("CONVENIO"), 20),
                           dataset::Field::string(QStringLiteral("ANO"), 4),
                           dataset::Field::date(QStringLiteral("DATA")),
                           dataset::Field::integer(QStringLiteral("CODIF_CONC")),
                           dataset::Field::string(QStringLiteral("NOME"), 100),
                           dataset::Field::string(QStringLiteral("ESPECIF"), 500),
                           dataset::Field::fixed(QStringLiteral("VALOR"), 15, 2),
                           dataset::Field::fixed(QStringLiteral("VALORCONTRAPARTIDA"), 15, 2),
                           dataset::Field::fixed(QStringLiteral("ADITAMENTO"), 15, 2),
                           dataset::Field::fixed(QStringLiteral("RECEBIDO"), 15, 2),
                           dataset::Field::string(QStringLiteral("VINGRUPO"), 3),
                           dataset::Field::string(QStringLiteral("VINCODIGO"), 3)});
}

} // namespace

dataset::Table agreementsRows(db::Connection& connection, const AnnexSelection& selection) {
    const QDate end = selection.periodEnd();
    // The agreements carry their link, but the list is of every agreement: no link filter.
    SqlCondition query{AgreementsOfTheMonth, {end, end, end}};
    query += entityCondition(selection, QStringLiteral("C.EMPRESA"));
    // Appended after the entity condition so that ORDER BY closes the statement.
    query.text += QStringLiteral(" ORDER BY C.DATA, C.CONVENIO");

    dataset::Table rows = emptyRows();
    db::ResultSet agreements = connection.query(query.text, query.parameters);
    while (agreements.next()) {
        QVector<QVariant> values;
        // Columns 0 to 5 are copied as they come, including a NULL NOME when no DESFOR row
        // matches.
        for (int column = 0; column < 6; ++column)
            values << agreements.value(column);
        // VALOR, VALORCONTRAPARTIDA, ADITAMENTO and RECEBIDO, already COALESCEd to 0 by the query,
        // go through reports::toCents.
        for (int column = 6; column < 10; ++column)
            values << QVariant::fromValue(reports::toCents(agreements.value(column)));
        values << agreements.value(10) << agreements.value(11);
        rows.appendOriginalRow(values);
    }
    return rows;
}

reports::Report agreementsReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("agreementsReport");
    report.title = QStringLiteral("ANEXO XIV - RELAÇÃO DE CONVÊNIOS FIRMADOS");
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO XIV"),
                                                 QStringLiteral("RELAÇÃO DE CONVÊNIOS FIRMADOS"), rows);
    const double width = report.page.contentWidthMm();
    // The three amount columns are packed against the right edge, 30 mm each. For a content width
    // of 270, value starts at 180, counterpart at 210 and received at 240. The number column runs
    // from 0 to 26 and the party column from 26 to 96, and the object column fills the space up to
    // value.
    const double amountWidth = 30;
    const double value = width - 3 * amountWidth;
    const double counterpart = value + amountWidth;
    const double received = counterpart + amountWidth;
    const double party = 26;
    const double object = party + 70;

    const QColor shade(225, 225, 225);
    reports::Band header(10);
    // Labels are inset 1 mm on each side of the box. Two captions sit in 4 mm lines just above and
    // just below the box's vertical centre; a single caption is centred vertically.
    const auto cell = [&header, &shade](const QRectF& area, const QString& first, const QString& second,
                                        reports::Align align) {
        header.add(Element::box(area, 0.2, shade));
        const QRectF inside = area.adjusted(1, 0, -1, 0);
        if (second.isEmpty()) {
            header.add(
                Element::label(inside, first).bold().size(8).align(align).valign(reports::VAlign::Center));
            return;
        }
        const double middle = area.center().y();
        header.add(Element::label(QRectF(inside.left(), middle - 4, inside.width(), 4), first)
                       .bold()
                       .size(8)
                       .align(align));
        header.add(Element::label(QRectF(inside.left(), middle, inside.width(), 4), second)
                       .bold()
                       .size(8)
                       .align(align));
    };
    cell(QRectF(0, 0, party, 10), QStringLiteral("Nº do"), QStringLiteral("Convênio"), reports::Align::Left);
    cell(QRectF(party, 0, object - party, 10), QStringLiteral("Convenente"), {}, reports::Align::Left);
    cell(QRectF(object, 0, value - object, 10), QStringLiteral("Objeto"), {}, reports::Align::Left);
    // "Valor Total R$" covers both the value and counterpart columns in the top 5 mm, with their
    // own captions in the row below it.
    cell(QRectF(value, 0, 2 * amountWidth, 5), QStringLiteral("Valor Total R$"), {}, reports::Align::Center);
    cell(QRectF(value, 5, amountWidth, 5), QStringLiteral("Valor"), {}, reports::Align::Right);
    cell(QRectF(counterpart, 5, amountWidth, 5), QStringLiteral("Contrapartida"), {}, reports::Align::Right);
    // Received has no group caption, so it spans the full 10 mm with its two lines.
    cell(QRectF(received, 0, amountWidth, 10), QStringLiteral("Valor Recebido"),
         QStringLiteral("no Exercício"), reports::Align::Right);
    section.columnHeader = header;

    reports::Band detail(4.6);
    detail.alternateShading = QColor(243, 243, 243);
    // ANO, DATA and ADITAMENTO are in the table but get no element here.
    detail.add(Element::field(QRectF(1, 0.4, party - 2, 4), QStringLiteral("CONVENIO")).size(7.5));
    // Party and object are set to wrap; the number and amounts are not.
    detail.add(Element::field(QRectF(party + 1, 0.4, object - party - 2, 4), QStringLiteral("NOME"))
                   .size(7.5)
                   .wrap());
    detail.add(Element::field(QRectF(object + 1, 0.4, value - object - 2, 4), QStringLiteral("ESPECIF"))
                   .size(7.5)
                   .wrap());
    // Amount fields start at the column's x with no left inset and stop 1 mm short of the next
    // column.
    const auto amount = [&detail](double x, double w, const QString& field) {
        detail.add(Element::field(QRectF(x, 0.4, w - 1, 4), field, reports::MoneyMask).size(7.5).right());
    };
    amount(value, amountWidth, QStringLiteral("VALOR"));
    amount(counterpart, amountWidth, QStringLiteral("VALORCONTRAPARTIDA"));
    amount(received, amountWidth, QStringLiteral("RECEBIDO"));
    section.detail = detail;

    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(1, 2, 60, 4.5), QStringLiteral("Total Geral")).bold().size(8));
    // Sums of the same three fields, placed in the same columns as the detail amounts.
    const auto total = [&totals](double x, double w, const QString& field) {
        totals.add(
            Element::sum(QRectF(x, 2, w - 1, 4.5), field, reports::MoneyMask).right().bold().size(7.5));
    };
    total(value, amountWidth, QStringLiteral("VALOR"));
    total(counterpart, amountWidth, QStringLiteral("VALORCONTRAPARTIDA"));
    total(received, amountWidth, QStringLiteral("RECEBIDO"));
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printAgreements(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // Without a page nothing is queried: the result asks for signatures and declines publishing.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    context.preparing(true);
    const dataset::Table rows = agreementsRows(context.session.yearDatabase(), context.selection);
    reports::Report report = agreementsReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
