/*
 * Builds the Annex Único of liquidated commitments. singleAnnexRows runs one query for the
 * period's liquidations of ordinary commitments within the bidding limits, joined to the
 * commitment, its ficha, the creditor and, if any, the payment orders. It narrows the query by
 * entity, orders it by resource source and liquidation date, and rounds the three amounts to
 * cents. singleAnnexReport lays the rows out on letter landscape, with the commitment, liquidation
 * and payment columns grouped under stage headings. printSingleAnnex runs the signature check,
 * reads and hands the report to finishAnnex.
 */
#include "SingleAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The liquidations of the period (the two ? are its first and last day, as dates) of ordinary
// commitments within the general bidding limits, with the commitment, the creditor and the
// payment orders of the liquidation, if any.
const QString LiquidationsOfThePeriod = QStringLiteral(
    "SELECT  C.FONGRUPO AS FONTERECURSO,         G.NOME AS CREDOR,         G.INSMF AS CNPJ,         '' AS "
    "OBJETO,         B.NEMPG AS NUMEMP,         B.DATAE AS DATAEMP,         B.VADEM AS VALOREMP,         "
    "A.NUMSUB AS NUMLIQ,         A.DATAE AS DATALIQ,         A.VADEM AS VALORLIQ,         F.ORDPGSEQ AS "
    "NUMPAG,         F.DTPAG AS DATAPAG,         F.VALOR AS VALORPAG,         COALESCE(F.JUSTIFICATIVA, "
    "'Justificativa não cadastrada') AS JUSTIFICATIVA FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = "
    "A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN DESSUB D ON D.PKEMP = A.PKEMP AND D.NUMLIQ "
    "= A.NUMSUB INNER JOIN DESFOR G ON G.CODIF = B.CODIF LEFT JOIN SUBORD E ON E.PKEMP = D.PKEMP AND "
    "E.NUMSUB = D.NUMSUB LEFT JOIN ORDPAG F ON F.ORDPG = E.ORDPG WHERE A.DATAE >= ? AND A.DATAE <= ? "
    "AND B.TPEM = 'OR' "
    "AND B.VADEM >= (SELECT CNVOBR FROM LIMLIC WHERE COD = '00000') "
    "AND B.VADEM <= (SELECT TMDOBR FROM LIMLIC WHERE COD = '00000') ");

// Rounds an amount to two places; when toDecimal yields nothing, the cell is left as a null
// QVariant.
QVariant exact(const QVariant& value) {
    const std::optional<db::Decimal> amount = reports::toDecimal(value);
    return amount ? QVariant::fromValue(amount->rounded(2)) : QVariant();
}

// Fields follow the query's 14 selected columns in order, because rows are appended by position.
dataset::Table emptyRows() {
    return dataset::Table(
        {dataset::Field::string(QStringLiteral("FONTERECURSO"), 3),
         dataset::Field::string(QStringLiteral("CREDOR"), 100),
         dataset::Field::string(QStringLiteral("CNPJ"), 18),
         dataset::Field::string(QStringLiteral("OBJETO"), 1),
         dataset::Field::string(QStringLiteral("NUMEMP"), 12),
         dataset::Field::date(QStringLiteral("DATAEMP")),
         dataset::Field::fixed(QStringLiteral("VALOREMP"), 15, 2),
         dataset::Field::integer(QStringLiteral("NUMLIQ")), dataset::Field::date(QStringLiteral("DATALIQ")),
         dataset::Field::fixed(QStringLiteral("VALORLIQ"), 15, 2),
         dataset::Field::integer(QStringLiteral("NUMPAG")), dataset::Field::date(QStringLiteral("DATAPAG")),
         dataset::Field::fixed(QStringLiteral("VALORPAG"), 15, 2),
         dataset::Field::string(QStringLiteral("JUSTIFICATIVA"), 500)});
}

} // namespace

dataset::Table singleAnnexRows(db::Connection& connection, const AnnexSelection& selection) {
    // The first two parameters bind the period's first and last days; the entity condition follows
    // the bidding-limit tests. ORDER BY 1, 9 is FONTERECURSO and then DATALIQ.
    SqlCondition query{LiquidationsOfThePeriod, {selection.periodStart(), selection.periodEnd()}};
    query += entityCondition(selection, QStringLiteral("C.EMPRESA"));
    query.text += QStringLiteral(" ORDER BY 1, 9");

    dataset::Table rows = emptyRows();
    db::ResultSet liquidations = connection.query(query.text, query.parameters);
    while (liquidations.next()) {
        QVector<QVariant> values;
        // Indexes 6, 9 and 12 are VALOREMP, VALORLIQ and VALORPAG. Through the left joins, a
        // liquidation paid by several orders gives one row per order, and an unpaid one leaves the
        // payment columns empty.
        for (int column = 0; column < 14; ++column) {
            const QVariant value = liquidations.value(column);
            const bool amount = column == 6 || column == 9 || column == 12;
            values << (amount ? exact(value) : value);
        }
        rows.appendOriginalRow(values);
    }
    return rows;
}

reports::Report singleAnnexReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("singleAnnexReport");
    report.title = QStringLiteral("ANEXO ÚNICO - EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section =
        startAnnexReport(report, page, QStringLiteral("ANEXO ÚNICO"),
                         QStringLiteral("EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA"), rows);
    const double width = report.page.contentWidthMm();

    struct Column {
        double x;
        double width;
        QString caption;
        QString field;
        bool amount;
    };
    const QStringList stages{QStringLiteral("EMPENHO"), QStringLiteral("LIQUIDAÇÃO"),
                             QStringLiteral("PAGAMENTO")};
    const QStringList fields{QStringLiteral("NUMEMP"), QStringLiteral("DATAEMP"), QStringLiteral("VALOREMP"),
                             QStringLiteral("NUMLIQ"), QStringLiteral("DATALIQ"), QStringLiteral("VALORLIQ"),
                             QStringLiteral("NUMPAG"), QStringLiteral("DATAPAG"), QStringLiteral("VALORPAG")};
    // The creditor's columns, then three under each of the commitment, the liquidation and the
    // payment, and the reason in what is left.
    QVector<Column> columns{
        {0, 16, QStringLiteral("FONTE DE RECURSO"), QStringLiteral("FONTERECURSO"), false},
        {16, 36, QStringLiteral("CREDOR"), QStringLiteral("CREDOR"), false},
        {52, 24, QStringLiteral("CPF/CNPJ"), QStringLiteral("CNPJ"), false},
        {76, 12, QStringLiteral("OBJETO"), QStringLiteral("OBJETO"), false},
    };
    // Each stage is 45 wide: 13 for the number, 14 for the date and 18 for the value. The three
    // stages run from 88 to 223, and the reason takes width - 223.
    const double stagesX = 88;
    const double stageWidth = 45;
    for (int stage = 0; stage < 3; ++stage) {
        const double x = stagesX + stage * stageWidth;
        columns.append({x, 13, QStringLiteral("NÚMERO"), fields[stage * 3], false});
        columns.append({x + 13, 14, QStringLiteral("DATA"), fields[stage * 3 + 1], false});
        columns.append({x + 27, 18, QStringLiteral("VALOR(R$)"), fields[stage * 3 + 2], true});
    }
    const double reasonX = stagesX + 3 * stageWidth;
    columns.append(
        {reasonX, width - reasonX, QStringLiteral("JUSTIFICATIVA"), QStringLiteral("JUSTIFICATIVA"), false});

    reports::Band header(11);
    header.add(Element::box(QRectF(0, 0, width, 10.5), 0.2, QColor(225, 225, 225)));
    for (int stage = 0; stage < 3; ++stage) {
        const double x = stagesX + stage * stageWidth;
        header.add(Element::label(QRectF(x, 0.8, stageWidth, 4), stages[stage]).bold().size(7).center());
        header.add(Element::line(QPointF(x + 1, 5), QPointF(x + stageWidth - 1, 5), 0.1));
    }
    for (const Column& column : columns) {
        // True only for the nine stage columns, between x 88 and 223.
        const bool underStage = column.x >= stagesX && column.x < reasonX;
        // Stage captions sit below the stage title and its rule, at 5.6 and 4 high; the other
        // captions span the whole band from 1.2.
        Element caption = Element::label(QRectF(column.x + 0.5, underStage ? 5.6 : 1.2, column.width - 1,
                                                underStage ? 4 : 8.5),
                                         column.caption)
                              .bold()
                              .size(6.5)
                              .wrap();
        // Amount captions align right, like their values; other stage captions are centred, and
        // the rest align left.
        caption.align(column.amount ? reports::Align::Right
                                    : (underStage ? reports::Align::Center : reports::Align::Left));
        header.add(caption);
    }
    section.columnHeader = header;

    reports::Band detail(4.4);
    detail.alternateShading = QColor(243, 243, 243);
    for (const Column& column : columns) {
        Element value = Element::field(QRectF(column.x + 0.5, 0.4, column.width - 1, 3.8), column.field,
                                       column.amount ? reports::MoneyMask : QString())
                            .size(6.5);
        const bool underStage = column.x >= stagesX && column.x < reasonX;
        if (column.amount)
            value.right();
        else if (underStage)
            value.center();
        // Only the creditor and reason, the long texts, wrap; every other value stays on one line.
        if (column.field == QLatin1String("CREDOR") || column.field == QLatin1String("JUSTIFICATIVA"))
            value.wrap();
        detail.add(value);
    }
    section.detail = detail;
    // No totals and no signature blocks: finishAnnexReport is not called on purpose.
    return report;
}

AnnexResult printSingleAnnex(AnnexContext& context, const CatalogueRow& row) {
    // The check runs as for every annex, so that the user may stop to define the signatures, but
    // the annex's layout prints none of them.
    std::optional<AnnexPage> page = beginAnnex(context, row);
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // The preparing signal goes up before the query, which is the slow part.
    context.preparing(true);
    const dataset::Table rows = singleAnnexRows(context.session.yearDatabase(), context.selection);
    reports::Report report = singleAnnexReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
