#include "CommitmentsIssuedAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QHash>

namespace tcepi::annexes {

namespace {

// The month's payments per commitment. The sum is exact in the database; the cast to a
// floating-point number is read back on its shortest text and rounded to cents, so no amount
// goes through a floating-point sum here.
const QString PaymentsOfTheMonth =
    QStringLiteral("SELECT VIEWVAPAG.PKEMP, COALESCE(CAST(SUM(VIEWVAPAG.VAPAG) AS DOUBLE PRECISION),0)  AS "
                   "VAPAG FROM VIEWVAPAG\n"
                   "WHERE\n"
                   "EXTRACT(MONTH FROM VIEWVAPAG.DTPAG) =?\n"
                   "GROUP BY VIEWVAPAG.PKEMP");

const QString CommitmentsOfTheMonth = QStringLiteral(
    "SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.DATAE, desdis.PODER||'.'||desdis.ORGAO||'.'||desdis.UNIDADE "
    "UND, "
    "desdis.FUNCAO, desdis.PROJATIV, DESPES.CATEC, DESPES.VADEM, DESFOR.NOME  FROM DESPES  LEFT JOIN DESFOR "
    "ON "
    "DESFOR.CODIF = DESPES.CODIF  INNER JOIN DESDIS ON desdis.FICHA = DESPES.FICHA  WHERE ((TPEM IN "
    "('OR','ES','GL'))   OR (DESPES.PKEMPA IN (SELECT PKEMP FROM DESPES WHERE TPEM IN ('OR','ES','GL'))))  "
    "AND "
    "extract(month from DESPES.DATAE) = ?");

const QString AmountMask = QStringLiteral("#,0.00;-#,0.00");

db::Decimal cents(const QVariant& value) {
    const std::optional<db::Decimal> exact = reports::toDecimal(value);
    return exact ? exact->rounded(2) : db::Decimal();
}

dataset::Table emptyRows() {
    return dataset::Table({dataset::Field::integer(QStringLiteral("PKEMP")),
                           dataset::Field::string(QStringLiteral("NEMPG"), 12),
                           dataset::Field::date(QStringLiteral("DATAE")),
                           dataset::Field::string(QStringLiteral("UND"), 9),
                           dataset::Field::string(QStringLiteral("FUNCAO"), 2),
                           dataset::Field::string(QStringLiteral("PROJATIV"), 4),
                           dataset::Field::string(QStringLiteral("CATEC"), 12),
                           dataset::Field::fixed(QStringLiteral("VADEM"), 15, 2),
                           dataset::Field::string(QStringLiteral("NOME"), 120),
                           dataset::Field::fixed(QStringLiteral("VAPAG"), 15, 2),
                           dataset::Field::fixed(QStringLiteral("APAGAR"), 15, 2)});
}

} // namespace

dataset::Table commitmentsIssuedRows(db::Connection& connection, const AnnexSelection& selection,
                                     const CommitmentsIssuedOptions& options) {
    QHash<qlonglong, db::Decimal> paid;
    {
        db::ResultSet payments = connection.query(PaymentsOfTheMonth, {selection.month});
        while (payments.next())
            paid.insert(payments.value(0).toLongLong(), cents(payments.value(1)));
    }

    SqlCondition conditions{CommitmentsOfTheMonth, {selection.month}};
    conditions +=
        linkCondition(selection, QStringLiteral("DESPES.vingrupo"), QStringLiteral("DESPES.vincodigo"));
    if (options.hideCancellations)
        conditions.text += QStringLiteral(" and DESPES.vadem >0 ");
    conditions += entityCondition(selection, QStringLiteral("DESDIS.EMPRESA"));
    conditions.text += QStringLiteral(" ORDER BY NEMPG");

    dataset::Table rows = emptyRows();
    db::ResultSet commitments = connection.query(conditions.text, conditions.parameters);
    while (commitments.next()) {
        const qlonglong key = commitments.value(0).toLongLong();
        const db::Decimal committed = cents(commitments.value(7));
        QVariant payment;
        db::Decimal toPay = committed;
        if (const auto found = paid.constFind(key); found != paid.constEnd()) {
            payment = QVariant::fromValue(*found);
            if (found->isPositive())
                toPay = (committed - *found).rounded(2);
        }
        QVector<QVariant> values;
        for (int column = 0; column < 7; ++column)
            values << commitments.value(column);
        values << QVariant::fromValue(committed) << commitments.value(8) << payment
               << QVariant::fromValue(toPay);
        rows.appendOriginalRow(values);
    }
    return rows;
}

reports::Report commitmentsIssuedReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("commitmentsIssuedReport");
    report.title = QStringLiteral("ANEXO VII - RELAÇÃO DE EMPENHOS EMITIDOS");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO VII"),
                                                 QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS"), rows);
    const double width = report.page.contentWidthMm();

    // The columns, left to right: (x, width, first caption line, second line, field, alignment).
    struct Column {
        double x;
        double width;
        QString top;
        QString bottom;
        QString field;
        bool amount;
    };
    const QVector<Column> columns{
        {0, 20, QStringLiteral("Nº do"), QStringLiteral("Empenho"), QStringLiteral("NEMPG"), false},
        {20, 18, QStringLiteral("Data do"), QStringLiteral("Empenho"), QStringLiteral("DATAE"), false},
        {38, 18, QStringLiteral("Unid. Orç."), {}, QStringLiteral("UND"), false},
        {56, 12, QStringLiteral("Função"), {}, QStringLiteral("FUNCAO"), false},
        {68, 16, QStringLiteral("Proj./Ativ."), {}, QStringLiteral("PROJATIV"), false},
        {84, 22, QStringLiteral("Elem. de"), QStringLiteral("Despesa"), QStringLiteral("CATEC"), false},
        {106, 26, QStringLiteral("Valor"), QStringLiteral("Empenhado"), QStringLiteral("VADEM"), true},
        {132, 26, QStringLiteral("Valor Pago"), {}, QStringLiteral("VAPAG"), true},
        {158, 26, QStringLiteral("Valor a Pagar"), {}, QStringLiteral("APAGAR"), true},
        {186, width - 186, QStringLiteral("Nome do Credor"), {}, QStringLiteral("NOME"), false},
    };

    reports::Band header(10);
    header.add(Element::box(QRectF(0, 0, width, 9.5), 0.2, QColor(225, 225, 225)));
    for (const Column& column : columns) {
        const QRectF top(column.x + 0.5, column.bottom.isEmpty() ? 2.5 : 0.7, column.width - 1, 4);
        Element caption = Element::label(top, column.top).bold().size(7.5);
        caption.align(column.amount ? reports::Align::Right : reports::Align::Left);
        header.add(caption);
        if (!column.bottom.isEmpty()) {
            Element second = Element::label(QRectF(column.x + 0.5, 4.6, column.width - 1, 4), column.bottom)
                                 .bold()
                                 .size(7.5);
            second.align(column.amount ? reports::Align::Right : reports::Align::Left);
            header.add(second);
        }
    }
    section.columnHeader = header;

    reports::Band detail(4.4);
    detail.alternateShading = QColor(243, 243, 243);
    for (const Column& column : columns) {
        Element value = Element::field(QRectF(column.x + 0.5, 0.4, column.width - 1, 3.8), column.field,
                                       column.amount ? AmountMask : QString())
                            .size(7.5);
        if (column.amount)
            value.right();
        detail.add(value);
    }
    section.detail = detail;

    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(0.5, 2, 60, 4.5), QStringLiteral("Total Geral")).bold().size(8));
    for (const Column& column : columns) {
        if (column.amount)
            totals.add(
                Element::sum(QRectF(column.x + 0.5, 2, column.width - 1, 4.5), column.field, AmountMask)
                    .right()
                    .bold()
                    .size(7.5));
    }
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printCommitmentsIssued(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    CommitmentsIssuedOptions options;
    options.hideCancellations = context.session.ui().ask(QStringLiteral(" Aviso"), HideCancellationsQuestion,
                                                         shell::MessageIcon::Question, shell::Buttons::YesNo,
                                                         shell::Answer::No) == shell::Answer::Yes;
    context.preparing(true);
    const dataset::Table rows =
        commitmentsIssuedRows(context.session.yearDatabase(), context.selection, options);
    reports::Report report = commitmentsIssuedReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
