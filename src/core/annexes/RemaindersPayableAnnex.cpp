/*
 * Builds ANEXO XI, the list of remainders payable. A query joins the CALCULA_APAGAR result for the
 * period's end with the ficha, the commitment and the creditor. It filters by the extra flag, the
 * selection's link and the entity, and orders by link group, link code and commitment date. Each
 * result row is copied into a fixed-layout table, with both amounts converted through toCents and
 * a VINCULO key of "group.code" added. The report groups on that key for subtotals and puts the
 * grand totals in its summary. Printing asks the every-year question before the rows are read.
 */
#include "RemaindersPayableAnnex.h"

#include "AnnexColumns.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The link group is the ficha's, the link code the commitment's: the subtotals follow the ficha's
// resource, the filter on the code the commitment's own.
const QString Remainders = QStringLiteral(
    "SELECT F.VINGRUPO, F.VINCODIGO, V.NEMPG, E.DATAE, F.CODLO, F.FUNCAO, F.PROJATIV, V.CATEC, V.VADEM, "
    "V.APAGAR, D.NOME FROM CALCULA_APAGAR(?) V INNER JOIN DESDIS F ON F.FICHA = V.FICHA INNER JOIN DESPES "
    "E ON E.PKEMP = V.PKEMP INNER JOIN DESFOR D ON D.CODIF = E.CODIF WHERE ");

dataset::Table emptyRows() {
    using dataset::Field;
    // The field order matches the values appended per row: eight query columns, the two amounts,
    // NOME, then VINCULO. A width of 7 fits three characters, a dot and three more.
    return dataset::Table(
        {Field::string(QStringLiteral("VINGRUPO"), 3), Field::string(QStringLiteral("VINCODIGO"), 3),
         Field::string(QStringLiteral("NEMPG"), 12), Field::date(QStringLiteral("DATAE")),
         Field::string(QStringLiteral("CODLO"), 8), Field::string(QStringLiteral("FUNCAO"), 2),
         Field::string(QStringLiteral("PROJATIV"), 4), Field::string(QStringLiteral("CATEC"), 12),
         Field::fixed(QStringLiteral("VADEM"), 18, 2), Field::fixed(QStringLiteral("APAGAR"), 18, 2),
         Field::string(QStringLiteral("NOME"), 100), Field::string(QStringLiteral("VINCULO"), 7)});
}

} // namespace

dataset::Table remaindersPayableRows(db::Connection& connection, const AnnexSelection& selection,
                                     const RemaindersPayableOptions& options) {
    SqlCondition query{Remainders, {selection.periodEnd()}};
    // The base text ends in "WHERE ", so the extra-flag condition has to come first. With
    // everyYear, extra fichas are also kept when their BALCO starts with 3211. Otherwise only
    // EXTRA = 'N' rows are kept.
    query.text += options.everyYear
                      ? QStringLiteral(" ((F.EXTRA = 'N') OR (F.EXTRA = 'S' AND F.BALCO LIKE '3211%'))")
                      : QStringLiteral(" (F.EXTRA = 'N')");
    query += linkCondition(selection, QStringLiteral("F.VINGRUPO"), QStringLiteral("E.VINCODIGO"));
    query += entityCondition(selection, QStringLiteral("F.EMPRESA"));
    // The fourth select column is DATAE, so within a link the commitments follow their date.
    query.text += QStringLiteral(" ORDER BY 1, 2, 4");

    dataset::Table rows = emptyRows();
    db::ResultSet remainders = connection.query(query.text, query.parameters);
    while (remainders.next()) {
        const QString group = remainders.value(0).toString().trimmed();
        const QString code = remainders.value(1).toString().trimmed();
        QVector<QVariant> values;
        // Columns 0 to 7 are copied as the query returns them, untrimmed. Only the key built below
        // uses the trimmed group and code, for example "1" and "001" give "1.001".
        for (int column = 0; column < 8; ++column)
            values << remainders.value(column);
        values << QVariant::fromValue(reports::toCents(remainders.value(8)))
               << QVariant::fromValue(reports::toCents(remainders.value(9))) << remainders.value(10)
               << QVariant(group + u'.' + code);
        rows.appendOriginalRow(values);
    }
    return rows;
}

reports::Report remaindersPayableReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("remaindersPayableReport");
    report.title = QStringLiteral("ANEXO XI - RELAÇÃO DE RESTOS A PAGAR");
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO XI"),
                                                 QStringLiteral("RELAÇÃO DE RESTOS A PAGAR"), rows);
    const double width = report.page.contentWidthMm();

    // "Fonte de Recurso" stands over both link columns.
    const QVector<AnnexColumn> columns{
        {0, 9, QStringLiteral("Fonte de "), QStringLiteral("Recurso"), QStringLiteral("VINGRUPO"), false, 18},
        {9, 9, {}, {}, QStringLiteral("VINCODIGO"), false},
        {18, 20, QStringLiteral("Nº do"), QStringLiteral("Empenho"), QStringLiteral("NEMPG"), false},
        {38, 18, QStringLiteral("Data do"), QStringLiteral("Empenho"), QStringLiteral("DATAE"), false},
        {56, 16, QStringLiteral("Unid."), QStringLiteral("Orç."), QStringLiteral("CODLO"), false},
        {72, 12, QStringLiteral("Função"), {}, QStringLiteral("FUNCAO"), false},
        {84, 14, QStringLiteral("Proj./"), QStringLiteral("Ativ."), QStringLiteral("PROJATIV"), false},
        {98, 22, QStringLiteral("Elem. de"), QStringLiteral("Despesa"), QStringLiteral("CATEC"), false},
        {120, 28, QStringLiteral("Valor"), QStringLiteral("Empenhado"), QStringLiteral("VADEM"), true},
        {148, 28, QStringLiteral("Valor a Pagar"), {}, QStringLiteral("APAGAR"), true},
        {178, width - 178, QStringLiteral("Nome do Credor"), {}, QStringLiteral("NOME"), false},
    };

    reports::Band header(10);
    addColumnCaptions(header, columns, width);
    section.columnHeader = header;
    section.detail = columnValues(columns);

    // One subtotal per link code; the key holds the group too, so that the same code under two
    // groups makes two subtotals.
    reports::Group& link = section.addGroup(QStringLiteral("link"), QStringLiteral("VINCULO"));
    reports::Band subtotal(7);
    // The rule runs from 120 to 176, spanning exactly the two amount columns (120 + 28 = 148, 148
    // + 28 = 176).
    subtotal.add(Element::line(QPointF(120, 0.6), QPointF(176, 0.6), 0.2));
    subtotal.add(
        Element::label(QRectF(0.5, 1.5, 80, 4.5), QStringLiteral("Sub Total Geral")).bold().size(7.5));
    addAmountSums(subtotal, columns, 1.5);
    link.footer = subtotal;

    // The summary holds the totals over every row, under all the per-link subtotals.
    section.summary.append(columnTotals(columns, width));
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printRemaindersPayable(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // Without signatures nothing is queried or printed, and the result asks for the signatures to
    // be defined.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    RemaindersPayableOptions options;
    // The question defaults to No, which keeps only the EXTRA = 'N' fichas.
    options.everyYear =
        context.session.ui().ask(QStringLiteral(" Aviso"), EveryYearQuestion, shell::MessageIcon::Question,
                                 shell::Buttons::YesNo, shell::Answer::No) == shell::Answer::Yes;
    context.preparing(true);
    const dataset::Table rows =
        remaindersPayableRows(context.session.yearDatabase(), context.selection, options);
    reports::Report report = remaindersPayableReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
