/*
 * Builds ANEXO VI, the cash account. The opening balance is the credits minus the debits of ORDCAI
 * before the period. Each movement of the period then follows with a running balance, and the last
 * balance is the closing one. bookConditions is applied to both reads, so the opening and the
 * movements cover the same accounts. cashBook produces the rows and both balances,
 * cashAccountReport prints them as fixed labels and fields, and printCashAccount runs the
 * signature check, the read, the report and finishAnnex in that order.
 */
#include "CashAccountAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The conditions both reads share, in the order the cash book applies them.
SqlCondition bookConditions(const AnnexSelection& selection, const CashAccountOptions& options) {
    // The text refers to the aliases O, C and R, so every query it is appended to must join
    // ORDCAI, DESCON and ORDCRE under those names. With cash only, the accounts whose BALCO starts
    // with 3111 or whose bank is '000' are kept. Hiding discounts drops receipts that carry a
    // payment order and cheques marked 'DESCON'.
    SqlCondition condition;
    if (options.cashOnly)
        condition.text += QStringLiteral(" AND (C.BALCO LIKE '3111%' OR C.BANCO='000')");
    if (options.hideDiscounts)
        condition.text +=
            QStringLiteral(" AND (R.ORDPG IS NULL) and ((O.CHEQN <> 'DESCON') or (O.CHEQN is null)) ");
    condition += linkCondition(selection, QStringLiteral("C.VINGRUPO"), QStringLiteral("C.VINCODIGO"));
    condition += entityCondition(selection, QStringLiteral("C.EMPRESA"));
    return condition;
}

dataset::Table emptyRows() {
    using dataset::Field;
    return dataset::Table(
        {Field::integer(QStringLiteral("REG")), Field::date(QStringLiteral("DTLAN")),
         Field::integer(QStringLiteral("ORDEM")), Field::integer(QStringLiteral("ORDPG")),
         Field::integer(QStringLiteral("NTRANSF")), Field::string(QStringLiteral("CHEQN"), 20),
         Field::string(QStringLiteral("CONTA"), 12), Field::string(QStringLiteral("HISTORICO"), 250),
         Field::fixed(QStringLiteral("DEBITO"), 15, 2), Field::fixed(QStringLiteral("CREDITO"), 15, 2),
         Field::string(QStringLiteral("BCO"), 3), Field::fixed(QStringLiteral("SALDO"), 18, 2)});
}

} // namespace

QString cashAccountTitle(const AnnexSelection& selection) {
    return selection.consolidated()
               ? QStringLiteral(" Impressão de Livro Caixa - (Consolidado)")
               : QStringLiteral(" Impressão de Livro Caixa - (Empresa: ") + selection.entityCode + u')';
}

CashBook cashBook(db::Connection& connection, const AnnexSelection& selection,
                  const CashAccountOptions& options) {
    const SqlCondition conditions = bookConditions(selection, options);
    CashBook book;
    {
        // A side without movements counts as nothing: the difference of a sum and no sum is no
        // balance at all.
        SqlCondition opening{QStringLiteral("SELECT COALESCE(SUM(O.CREDI), 0) - COALESCE(SUM(O.DEBIT), 0) AS "
                                            "SALDO FROM ORDCAI O LEFT JOIN DESCON C ON C.CONTA=O.CONTA LEFT "
                                            "JOIN ORDCRE R ON R.ORDCRE = O.ORDCRE WHERE (O.DTLAN<?) "),
                             {selection.periodStart()}};
        opening += conditions;
        // The opening is cut to cents here, so the running balance starts from an exact two-place
        // value.
        book.opening = reports::toCents(connection.scalar(opening.text, opening.parameters));
    }
    // The book sees each ORDCAI entry from the other side: O.CREDI is read as DEBITO and O.DEBIT
    // as CREDITO.
    SqlCondition movements{
        QStringLiteral("SELECT O.DTLAN, O.ORDCRE AS ORDEM, Q.ORDPG, O.NTRANSF, O.CHEQN, O.CONTA, O.NOME AS "
                       "HISTORICO, O.DEBIT AS CREDITO, O.CREDI AS DEBITO, C.BANCO AS BCO FROM ORDCAI O INNER "
                       "JOIN DESCON C ON C.CONTA = O.CONTA LEFT JOIN CHEQORD Q ON Q.CHEQORD = O.CHEQORD LEFT "
                       "JOIN ORDCRE R ON R.ORDCRE = O.ORDCRE WHERE (O.DTLAN>=? AND O.DTLAN<=?) "),
        {selection.periodStart(), selection.periodEnd()}};
    movements += conditions;
    // Lines with both sides at zero are left out. The order is the date, then CREDITO (the eighth
    // column, O.DEBIT), then the order number, the payment order and the transfer.
    movements.text += QStringLiteral(" AND (O.CREDI <> 0 OR O.DEBIT <> 0) ORDER BY 1,8,2,3,4");

    book.rows = emptyRows();
    db::Decimal balance = book.opening;
    int number = 0;
    db::ResultSet lines = connection.query(movements.text, movements.parameters);
    while (lines.next()) {
        const db::Decimal out = reports::toCents(lines.value(7));
        const db::Decimal in = reports::toCents(lines.value(8));
        // Column 7 is the book's credit and column 8 its debit. For example, an opening of 1000.00
        // followed by a debit of 250.00 gives 1250.00, and a credit of 400.00 after that gives
        // 850.00.
        balance = balance - out + in;
        // REG numbers the lines from 1. The debit goes before the credit to match emptyRows' field
        // order.
        book.rows.appendOriginalRow({++number, lines.value(0), lines.value(1), lines.value(2), lines.value(3),
                                     lines.value(4), lines.value(5), lines.value(6), QVariant::fromValue(in),
                                     QVariant::fromValue(out), lines.value(9), QVariant::fromValue(balance)});
    }
    // With no movement the single line carries the opening balance unchanged, dated the last day
    // of the period. The cash account is the first DESCON row with bank '000' that the database
    // returns, or null when there is none.
    if (number == 0) {
        // A month without movements still shows its balance, on the cash account's line.
        const QVariant cash =
            connection.scalar(QStringLiteral("select first 1 conta from descon where banco = '000'"));
        book.rows.appendOriginalRow({1, selection.periodEnd(), QVariant(), QVariant(), QVariant(),
                                     QStringLiteral("-"), cash, QStringLiteral("-"),
                                     QVariant::fromValue(db::Decimal()), QVariant::fromValue(db::Decimal()),
                                     QStringLiteral("000"), QVariant::fromValue(balance)});
    }
    // The closing balance is the last running balance, which equals the opening when the month had
    // no movement.
    book.closing = balance;
    return book;
}

reports::Report cashAccountReport(const CashBook& book, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("cashAccountReport");
    report.title = QStringLiteral("ANEXO VI - DEMONSTRATIVO DA CONTA CAIXA");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Portrait;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO VI"),
                                                 QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA"), book.rows);
    const double width = report.page.contentWidthMm();

    struct Column {
        double x;
        double width;
        QString top;
        QString bottom;
        QString field;
        QString mask;
        bool right;
    };
    // The six fixed columns take 14 + 18 + 26 + 25 + 25 + 25 = 133 mm, so the history column gets
    // the rest of the width. Each x is the sum of the widths before it.
    const double history = width - 133;
    const QVector<Column> columns{
        {0, 14, QStringLiteral("Nº de"), QStringLiteral("Oper."), QStringLiteral("REG"),
         QStringLiteral("00000"), false},
        {14, 18, QStringLiteral("Data"), {}, QStringLiteral("DTLAN"), {}, false},
        {32,
         26,
         QStringLiteral("Doc. de"),
         QStringLiteral("Sustentação"),
         QStringLiteral("CHEQN"),
         {},
         false},
        {58, history, QStringLiteral("Histórico"), {}, QStringLiteral("HISTORICO"), {}, false},
        {58 + history, 25, QStringLiteral("Débito"), {}, QStringLiteral("DEBITO"), reports::MoneyMask, true},
        {83 + history,
         25,
         QStringLiteral("Crédito"),
         {},
         QStringLiteral("CREDITO"),
         reports::MoneyMask,
         true},
        {108 + history, 25, QStringLiteral("Saldo"), QStringLiteral("Final"), QStringLiteral("SALDO"),
         reports::MoneyMask, true},
    };

    reports::Band header(16);
    header.add(Element::label(QRectF(width - 90, 0.5, 58, 4.5), QStringLiteral("Saldo Anterior"))
                   .bold()
                   .right()
                   .size(8.5));
    // The balances are formatted once into labels, not read from rows, so they print the book's
    // own figures whatever rows are shown.
    header.add(Element::label(QRectF(width - 30, 0.5, 29.5, 4.5),
                              reports::formatDecimal(book.opening, reports::MoneyMask))
                   .bold()
                   .right()
                   .size(8.5));
    header.add(Element::box(QRectF(0, 6, width, 9.5), 0.2, QColor(225, 225, 225)));
    for (const Column& column : columns) {
        // Inside the box from 6 to 15.5 mm, a one-line caption sits at 8.5 mm and a two-line
        // caption at 6.7 and 10.6 mm.
        const double top = column.bottom.isEmpty() ? 8.5 : 6.7;
        Element caption =
            Element::label(QRectF(column.x + 0.5, top, column.width - 1, 4), column.top).bold().size(7.5);
        caption.align(column.right ? reports::Align::Right : reports::Align::Left);
        header.add(caption);
        if (!column.bottom.isEmpty()) {
            Element second = Element::label(QRectF(column.x + 0.5, 10.6, column.width - 1, 4), column.bottom)
                                 .bold()
                                 .size(7.5);
            second.align(column.right ? reports::Align::Right : reports::Align::Left);
            header.add(second);
        }
    }
    section.columnHeader = header;

    reports::Band detail(4.4);
    detail.alternateShading = QColor(243, 243, 243);
    for (const Column& column : columns) {
        Element value =
            Element::field(QRectF(column.x + 0.5, 0.4, column.width - 1, 3.8), column.field, column.mask)
                .size(7.5);
        if (column.right)
            value.right();
        // A long history takes as many lines as it needs rather than running into the amounts.
        if (column.field == QLatin1String("HISTORICO"))
            value.wrap();
        detail.add(value);
    }
    section.detail = detail;

    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(width - 90, 2, 58, 4.5), QStringLiteral("Saldo Atual"))
                   .bold()
                   .right()
                   .size(8.5));
    totals.add(Element::label(QRectF(width - 30, 2, 29.5, 4.5),
                              reports::formatDecimal(book.closing, reports::MoneyMask))
                   .bold()
                   .right()
                   .size(8.5));
    // The closing balance goes in the summary, after the last line, below a full-width rule.
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printCashAccount(AnnexContext& context, const CatalogueRow& row,
                             const CashAccountOptions& options) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // With no page, nothing is read; the caller is sent to define the signatures.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    context.preparing(true);
    const CashBook book = cashBook(context.session.yearDatabase(), context.selection, options);
    reports::Report report = cashAccountReport(book, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
