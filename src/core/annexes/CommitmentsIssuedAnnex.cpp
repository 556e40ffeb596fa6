/*
 * Builds ANEXO VII from two queries. A grouped query reads the month's payments per commitment key
 * into a hash. A second query reads the month's commitments, narrowed by link and entity, and by
 * positive value when asked. Each commitment row is completed with its payment and the amount
 * still to pay. The rows feed a landscape report of fixed columns, and printCommitmentsIssued runs
 * the signature check, the hide-cancellations question, the reading and the publishing in that
 * order.
 */
#include "CommitmentsIssuedAnnex.h"

#include "AnnexColumns.h"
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

// The field order is the order in which commitmentsIssuedRows appends each row's values; changing
// one means changing the other.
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
    // PKEMP to the month's paid amount, for lookup by each commitment read below.
    QHash<qlonglong, db::Decimal> paid;
    {
        db::ResultSet payments = connection.query(PaymentsOfTheMonth, {selection.month});
        while (payments.next())
            paid.insert(payments.value(0).toLongLong(), reports::toCents(payments.value(1)));
    }

    // The month is the first bound value, for the query's one placeholder; each condition added
    // after it brings its own values in the order its text is appended.
    SqlCondition conditions{CommitmentsOfTheMonth, {selection.month}};
    conditions +=
        linkCondition(selection, QStringLiteral("DESPES.vingrupo"), QStringLiteral("DESPES.vincodigo"));
    // Carries no bound value, so the parameter order stays as it is.
    if (options.hideCancellations)
        conditions.text += QStringLiteral(" and DESPES.vadem >0 ");
    conditions += entityCondition(selection, QStringLiteral("DESDIS.EMPRESA"));
    // ORDER BY has to come after every condition, so it is appended last.
    conditions.text += QStringLiteral(" ORDER BY NEMPG");

    dataset::Table rows = emptyRows();
    db::ResultSet commitments = connection.query(conditions.text, conditions.parameters);
    while (commitments.next()) {
        const qlonglong key = commitments.value(0).toLongLong();
        const db::Decimal committed = reports::toCents(commitments.value(7));
        // An empty QVariant, so VAPAG stays NULL for a commitment without payments.
        QVariant payment;
        // APAGAR starts as the committed amount. A commitment with nothing paid, or with a payment
        // sum of zero or less, keeps it, though VAPAG still shows that sum. For example, 1,000.00
        // committed and 250.00 paid give 750.00.
        db::Decimal toPay = committed;
        if (const auto found = paid.constFind(key); found != paid.constEnd()) {
            payment = QVariant::fromValue(*found);
            if (found->isPositive())
                toPay = (committed - *found).rounded(2);
        }
        QVector<QVariant> values;
        // Columns 0 to 6 (PKEMP to CATEC) are copied as read; VADEM goes in as the cents value,
        // then NOME, VAPAG and APAGAR, matching emptyRows' order.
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

    // Each entry gives the left edge and width in millimetres, two caption lines, the field, and
    // whether it is one of the three money columns. The creditor's name takes whatever width is
    // left from 186 mm.
    const QVector<AnnexColumn> columns{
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
    addColumnCaptions(header, columns, width);
    section.columnHeader = header;
    section.detail = columnValues(columns);
    section.summary.append(columnTotals(columns, width));
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printCommitmentsIssued(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // No page means the user chose to define the signatures first, so nothing is read.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    CommitmentsIssuedOptions options;
    // Asked before the wait window opens; the default answer, No, keeps cancellations in.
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
