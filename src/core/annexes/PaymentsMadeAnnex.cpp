/*
 * Builds ANEXO VIII, the list of payments made in the selection's period, from the year database.
 * printPaymentsMade first runs the unsplit-payment check and only warns, then passes through
 * beginAnnex, reads the rows with paymentsMadeRows, lays them out with paymentsMadeReport and
 * hands the report to finishAnnex. Rows come from the payment split table, so a payment never
 * split among commitments has no row at all; hasUnsplitPayments exists to say so. Query columns
 * are copied into the table by position, so the query's column order and emptyRows' field order
 * depend on each other.
 */
#include "PaymentsMadeAnnex.h"

#include "AnnexColumns.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// One row settles the question: FIRST 1 stops at the first paid sub-item in the range that has no
// split row for its commitment and sub-item number.
const QString UnsplitPayments = QStringLiteral(
    "SELECT FIRST 1 DS.PKEMP FROM DESSUB DS INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP WHERE NOT "
    "EXISTS(SELECT 1 FROM RATEIO_PAGAMENTO RP WHERE RP.PKEMP=DS.PKEMP AND RP.NUMSUB=DS.NUMSUB)  AND "
    "DS.DTPAG>=? AND DS.DTPAG<=?");

// The discount is summed as it is stored; whether it counts is decided per document below.
const QString PaymentsOfTheMonth = QStringLiteral(
    "SELECT DP.NEMPG, DP.DATAE, RP.DTLAN AS DTPAG, RP.CONTA, RP.CHEQN AS NROCHEQUE, DP.PROC, DF.NOME, "
    "SUM(RP.VALOR) AS VAPAG, SUM(RP.DESCO) AS DESCO FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP ON "
    "DP.PKEMP = RP.PKEMP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = "
    "DP.CODIF WHERE (DD.FICHA IS NOT NULL) AND (RP.DTLAN BETWEEN ? AND ?) ");

// A payment made to the discounts' own account carries no discount of its own: counting it would
// count the same withholding twice.
bool isDiscountDocument(const QString& document) {
    // Case-insensitive prefix test: "descon15" counts the same as "DESCON15".
    return document.startsWith(QStringLiteral("DESCON"), Qt::CaseInsensitive);
}

// Both kinds, or neither (which lists nothing useful otherwise), are every payment.
bool everyKind(const PaymentsMadeOptions& options) {
    // Example: budget true and extraBudget false gives false, so only DD.EXTRA = 'N' is listed;
    // both true or both false give true and no EXTRA condition is added.
    return options.budget == options.extraBudget;
}

// Nine fields in the query's column order: paymentsMadeRows appends values by position, so a
// column added or moved in PaymentsOfTheMonth must be added or moved here too.
dataset::Table emptyRows() {
    using dataset::Field;
    return dataset::Table(
        {Field::string(QStringLiteral("NEMPG"), 12), Field::date(QStringLiteral("DATAE")),
         Field::date(QStringLiteral("DTPAG")), Field::string(QStringLiteral("CONTA"), 12),
         Field::string(QStringLiteral("NROCHEQUE"), 20), Field::string(QStringLiteral("PROC"), 20),
         Field::string(QStringLiteral("NOME"), 100), Field::fixed(QStringLiteral("VAPAG"), 18, 2),
         Field::fixed(QStringLiteral("DESCO"), 18, 2)});
}

} // namespace

QString paymentsMadeTitle(const AnnexSelection& selection) {
    return selection.consolidated()
               ? QStringLiteral("Pagementos Realizados - (Consolidado)")
               : QStringLiteral("Pagementos Realizados - (Empresa: ") + selection.entityCode + u')';
}

QString paymentKindLabel(const PaymentsMadeOptions& options) {
    // An empty label leaves the line above the column captions blank.
    if (everyKind(options))
        return {};
    return options.budget ? QStringLiteral("ORÇAMENTÁRIA") : QStringLiteral("EXTRA ORÇAMENTÁRIA");
}

bool hasUnsplitPayments(db::Connection& connection, const AnnexSelection& selection) {
    // Bound to the same two dates as paymentsMadeRows, so the warning concerns exactly the period
    // the annex lists.
    db::ResultSet rows = connection.query(UnsplitPayments, {selection.monthStart(), selection.periodEnd()});
    return rows.next();
}

dataset::Table paymentsMadeRows(db::Connection& connection, const AnnexSelection& selection,
                                const PaymentsMadeOptions& options) {
    // The two dates fill the BETWEEN placeholders; each condition appended below carries its own
    // parameters with its text, keeping placeholders and values in the same order.
    SqlCondition query{PaymentsOfTheMonth, {selection.monthStart(), selection.periodEnd()}};
    query += linkCondition(selection, QStringLiteral("DP.vingrupo"), QStringLiteral("DP.vincodigo"));
    if (!everyKind(options))
        query.text += options.budget ? QStringLiteral(" AND (DD.EXTRA ='N') ")
                                     : QStringLiteral(" AND (DD.EXTRA ='S') ");
    query += entityCondition(selection, QStringLiteral("DD.EMPRESA"));
    // Must be appended after every condition, since GROUP BY has to follow the whole WHERE clause.
    // Grouping by the first seven columns sums VAPAG and DESCO per commitment, dates, account,
    // document, process and creditor; rows are ordered by NEMPG, then NROCHEQUE.
    query.text += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY 1, 5 ");

    dataset::Table rows = emptyRows();
    db::ResultSet payments = connection.query(query.text, query.parameters);
    while (payments.next()) {
        // Column 4 is NROCHEQUE; on a discount document the summed DESCO (column 8) is replaced by
        // a default db::Decimal instead of being converted.
        const db::Decimal discount = isDiscountDocument(payments.value(4).toString())
                                         ? db::Decimal()
                                         : reports::toCents(payments.value(8));
        QVector<QVariant> values;
        // The seven grouped columns pass through as read; the two sums follow as exact amounts in
        // cents.
        for (int column = 0; column < 7; ++column)
            values << payments.value(column);
        values << QVariant::fromValue(reports::toCents(payments.value(7))) << QVariant::fromValue(discount);
        rows.appendOriginalRow(values);
    }
    return rows;
}

reports::Report paymentsMadeReport(const dataset::Table& rows, const QString& kindLabel,
                                   const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("paymentsMadeReport");
    report.title = QStringLiteral("ANEXO VIII - RELAÇÃO DE PAGAMENTOS REALIZADOS");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO VIII"),
                                                 QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS"), rows);
    const double width = report.page.contentWidthMm();

    // Each entry gives the left edge and width in mm, two caption lines, the field, and whether
    // the column is an amount (true only for VAPAG and DESCO). The creditor starts at 172 mm and
    // takes the rest of the content width, so a wider page widens only that column.
    const QVector<AnnexColumn> columns{
        {0, 22, QStringLiteral("Nº do"), QStringLiteral("Empenho"), QStringLiteral("NEMPG"), false},
        {22, 20, QStringLiteral("Data do"), QStringLiteral("Empenho"), QStringLiteral("DATAE"), false},
        {42, 20, QStringLiteral("Data do"), QStringLiteral("Pagamento"), QStringLiteral("DTPAG"), false},
        {62, 24, QStringLiteral("Conta"), QStringLiteral("Pagadora"), QStringLiteral("CONTA"), false},
        {86, 30, QStringLiteral("Nº do"), QStringLiteral("Documento"), QStringLiteral("NROCHEQUE"), false},
        {116, 28, QStringLiteral("Valor Pago"), {}, QStringLiteral("VAPAG"), true},
        {144, 26, QStringLiteral("Descontos"), {}, QStringLiteral("DESCO"), true},
        {172, width - 172, QStringLiteral("Credor"), {}, QStringLiteral("NOME"), false},
    };

    // 16 mm high: the kind label fills 0.5 to 5 mm and the captions start at 6 mm.
    reports::Band header(16);
    header.add(Element::label(QRectF(0, 0.5, width, 4.5), kindLabel).bold().center().size(9));
    addColumnCaptions(header, columns, width, 6);
    section.columnHeader = header;
    section.detail = columnValues(columns);
    section.summary.append(columnTotals(columns, width));
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printPaymentsMade(AnnexContext& context, const CatalogueRow& row,
                              const PaymentsMadeOptions& options) {
    db::Connection& connection = context.session.yearDatabase();
    // A warning, not a stop: the payments that were split still make a correct annex.
    if (hasUnsplitPayments(connection, context.selection))
        context.session.ui().inform(QStringLiteral("Atenção"), UnsplitPaymentsMessage,
                                    shell::MessageIcon::Information);
    context.preparing(true);
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // No AnnexPage means the signature check stopped the annex: the wait window is closed and the
    // caller is told to define signatures, with nothing read and publishing declined.
    if (!page) {
        context.preparing(false);
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    }
    const dataset::Table rows = paymentsMadeRows(connection, context.selection, options);
    reports::Report report = paymentsMadeReport(rows, paymentKindLabel(options), *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
