/*
 * Gathers and lays out ANEXO IX. additionalCredits first builds the budget authorisation: the
 * revenue forecast, the budget law's parameters, the authorised amount, and what was supplemented
 * under that law with its percentage. It then runs one grouped query per funding source, keyed by
 * decree number. Next it walks the period's decrees and looks each number up in those per-source
 * sums to fill the four source columns and VALOR. additionalCreditsReport turns that table and the
 * authorisation into header, caption, detail and totals bands, and printAdditionalCredits chains
 * beginAnnex, the data, the report and finishAnnex in that order.
 */
#include "AdditionalCreditsAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QHash>

namespace tcepi::annexes {

namespace {

// Format mask for the amounts in the law's header and in the supplemented line; the detail and
// totals bands use reports::MoneyMask instead.
const QString HeaderAmountMask = QStringLiteral("##,##0.00");

// The WHERE 1 = 1 gives the entity condition that authorisation appends a WHERE clause to extend.
const QString BudgetedRevenue = QStringLiteral("SELECT SUM(RECDIS.TOTOR) AS TOTOR FROM RECDIS WHERE 1 = 1");

// Only one parameter row is read, and authorisation takes its columns by position: 0 is the law, 1
// its date, 2 the percentage.
const QString BudgetParameters =
    QStringLiteral("SELECT FIRST 1 PARAMORC.LEI, PARAMORC.DTLEI, PARAMORC.PERCE FROM PARAMORC");

// Only what was added to the budget counts, and only under decrees of the period that cite the
// budget law: the law authorises those, not the credits other laws opened.
const QString Supplemented =
    QStringLiteral("SELECT SUM(DESALD.VALOR) AS SUPLEMENTADO FROM DESALD "
                   "INNER JOIN DESDIS ON DESDIS.FICHA = DESALD.FICHA "
                   "WHERE DESALD.VALOR > 0.00 AND (DESALD.DTLAN >= ? AND DESALD.DTLAN <= ?) "
                   "AND DESALD.IE IN (1,2,3,4,5) "
                   "AND (DESDIS.DOTAC > 0 OR DESDIS.CREDITO = 'OR') "
                   "AND DESALD.DECRETO IN (SELECT CADDECRETO.DECRETO FROM CADDECRETO "
                   "WHERE CADDECRETO.DTLAN >= ? AND CADDECRETO.DTLAN <= ? AND TRIM(CADDECRETO.LEI) = ?)");

// The percentage is taken on the allocation of every entity, whichever entity is printed.
const QString EveryAllocation = QStringLiteral("SELECT SUM(DESDIS.DOTAC) FROM DESDIS");

// Not filtered by entity or by law, so every decree dated in the period gets a line, even one that
// opened nothing. Column 2 is the decree number that additionalCredits uses as the lookup key into
// the per-source sums.
const QString DecreesOfThePeriod = QStringLiteral(
    "SELECT CADDECRETO.LEI, CADDECRETO.DTLEI, CADDECRETO.DECRETONUM AS DECRETO, CADDECRETO.DTLAN "
    "FROM CADDECRETO WHERE CADDECRETO.DTLAN >= ? AND CADDECRETO.DTLAN <= ? "
    "ORDER BY CADDECRETO.DTLAN, CADDECRETO.DECRETONUM");

// Left open after its WHERE clause: each source's kinds fragment and the entity condition are
// appended, and GROUP BY comes last. It joins on the decree's key but reports DECRETONUM, so sums
// match the decree lines by number. Its only parameters are the start and end dates.
const QString SourceSum =
    QStringLiteral("SELECT CADDECRETO.DECRETONUM AS DECRETO, SUM(DESALD.VALOR) AS VALOR FROM DESALD "
                   "INNER JOIN DESDIS ON DESDIS.FICHA = DESALD.FICHA "
                   "INNER JOIN CADDECRETO ON CADDECRETO.DECRETO = DESALD.DECRETO "
                   "WHERE DESALD.DTLAN >= ? AND DESALD.DTLAN <= ? ");

// The sources of the credits: the column and which budget changes feed it.
struct Source {
    QString column;
    // An SQL fragment beginning with AND, appended directly to SourceSum's conditions.
    QString kinds;
};

// The list order must match the order of the four source fields in emptyDecrees, because
// additionalCredits appends each decree's values in this order.
const QVector<Source>& sources() {
    static const QVector<Source> list{
        {QStringLiteral("SUPERAVIT"), QStringLiteral(" AND DESALD.IE IN (3,5) ")},
        {QStringLiteral("EXCESSOARR"), QStringLiteral(" AND DESALD.IE = 2 ")},
        // A kind-1 change moves allocation between fichas: only its positive side is a credit.
        {QStringLiteral("ANULACAO"), QStringLiteral(" AND DESALD.IE = 1 AND DESALD.VALOR > 0 ")},
        {QStringLiteral("OPERACAO"), QStringLiteral(" AND DESALD.IE = 4 ")},
    };
    return list;
}

// Returns none when reports::toDecimal yields none, and otherwise the value rounded to two places,
// so the amounts kept in the table and in the authorisation are in cents.
std::optional<db::Decimal> amount(const QVariant& value) {
    const std::optional<db::Decimal> exact = reports::toDecimal(value);
    if (!exact)
        return std::nullopt;
    return exact->rounded(2);
}

// Reads only the first column of the first row; none when the query returns no row or that value
// gives no amount.
std::optional<db::Decimal> single(db::Connection& connection, const QString& sql,
                                  const QVariantList& parameters) {
    db::ResultSet rows = connection.query(sql, parameters);
    return rows.next() ? amount(rows.value(0)) : std::nullopt;
}

// Field order must match the values additionalCredits appends: the four decree columns, the four
// sources in sources() order, then VALOR.
dataset::Table emptyDecrees() {
    return dataset::Table(
        {dataset::Field::string(QStringLiteral("LEI"), 20), dataset::Field::date(QStringLiteral("DTLEI")),
         dataset::Field::string(QStringLiteral("DECRETO"), 20), dataset::Field::date(QStringLiteral("DTLAN")),
         dataset::Field::fixed(QStringLiteral("SUPERAVIT"), 15, 2),
         dataset::Field::fixed(QStringLiteral("EXCESSOARR"), 15, 2),
         dataset::Field::fixed(QStringLiteral("ANULACAO"), 15, 2),
         dataset::Field::fixed(QStringLiteral("OPERACAO"), 15, 2),
         dataset::Field::fixed(QStringLiteral("VALOR"), 15, 2)});
}

// The revenue and the supplemented sum are filtered by the selected entity, but the allocation
// used for the percentage is not.
BudgetAuthorisation authorisation(db::Connection& connection, const AnnexSelection& selection,
                                  const QDate& start, const QDate& end) {
    BudgetAuthorisation result;
    SqlCondition revenue{BudgetedRevenue, {}};
    revenue += entityCondition(selection, QStringLiteral("RECDIS.EMPRESA"));
    // Defaults to 0.00 so the header always has a revenue to print and the authorised product is
    // defined.
    result.budgetedRevenue = single(connection, revenue.text, revenue.parameters).value_or(db::Decimal(0, 2));

    {
        // The braces close this result set before the supplemented and allocation queries run.
        // With no parameter row, law stays empty and the lawDate stays a null date.
        db::ResultSet parameters = connection.query(BudgetParameters);
        if (parameters.next()) {
            result.law = parameters.value(0).toString().trimmed();
            result.lawDate = parameters.value(1).toDate();
            result.percentage = reports::toDecimal(parameters.value(2)).value_or(db::Decimal());
        }
    }
    // Example: a percentage of 30 on a revenue of 1,000,000.00 gives 30,000,000.00 / 100 =
    // 300,000.00, kept to two places.
    result.authorised =
        (result.percentage * result.budgetedRevenue).dividedBy(db::Decimal::fromInteger(100), 2);

    // With no law there is no decree to match, so supplemented stays none, supplementedPercentage
    // stays none too, and supplementedText prints 0,00 for both.
    if (!result.law.isEmpty()) {
        // Parameter order follows the placeholders: the change dates, then the decree dates, then
        // the law, compared with the trimmed CADDECRETO.LEI.
        SqlCondition supplemented{Supplemented, {start, end, start, end, result.law}};
        supplemented += entityCondition(selection, QStringLiteral("DESDIS.EMPRESA"));
        result.supplemented = single(connection, supplemented.text, supplemented.parameters);
    }
    if (result.supplemented) {
        // Without any allocation there is nothing to measure the credits against: no percentage.
        const std::optional<db::Decimal> allocation = single(connection, EveryAllocation, {});
        // Example: 150,000.00 supplemented against an allocation of 5,000,000.00 gives
        // 15,000,000.00 / 5,000,000.00 = 3.00.
        if (allocation && !allocation->isZero())
            result.supplementedPercentage =
                (*result.supplemented * db::Decimal::fromInteger(100)).dividedBy(*allocation, 2);
    }
    return result;
}

} // namespace

QDate additionalCreditsStart(const AnnexSelection& selection) {
    // Without a month the start is a null QDate, passed as it is to every period query.
    return selection.hasMonth() ? QDate(selection.year, 1, 1) : QDate();
}

AdditionalCredits additionalCredits(db::Connection& connection, const AnnexSelection& selection) {
    const QDate start = additionalCreditsStart(selection);
    const QDate end = selection.periodEnd();
    AdditionalCredits credits;
    credits.authorisation = authorisation(connection, selection, start, end);

    // Each source's sums by decree number, as the decrees' lines look them up.
    QVector<QHash<QString, db::Decimal>> bySource;
    // Four queries in all, one per source; a decree's sum for a source is read back by its number.
    for (const Source& source : sources()) {
        SqlCondition sums{SourceSum + source.kinds, {start, end}};
        sums += entityCondition(selection, QStringLiteral("DESDIS.EMPRESA"));
        // Appended after the entity condition, since GROUP BY has to follow every WHERE term.
        sums.text += QStringLiteral(" GROUP BY CADDECRETO.DECRETONUM");
        QHash<QString, db::Decimal> perDecree;
        db::ResultSet rows = connection.query(sums.text, sums.parameters);
        while (rows.next()) {
            // A row whose sum gives no amount is left out of the hash, so that decree's line gets
            // NULL for this source.
            if (const std::optional<db::Decimal> value = amount(rows.value(1)))
                perDecree.insert(rows.value(0).toString(), *value);
        }
        bySource.append(perDecree);
    }

    credits.decrees = emptyDecrees();
    db::ResultSet decrees = connection.query(DecreesOfThePeriod, {start, end});
    while (decrees.next()) {
        // Read as a string so it matches the keys that the source queries inserted.
        const QString number = decrees.value(2).toString();
        QVector<QVariant> values{decrees.value(0), decrees.value(1), decrees.value(2), decrees.value(3)};
        db::Decimal total(0, 2);
        // Walking the hashes in sources() order fills SUPERAVIT, EXCESSOARR, ANULACAO and OPERACAO
        // in the table's field order.
        for (const QHash<QString, db::Decimal>& perDecree : std::as_const(bySource)) {
            if (const auto found = perDecree.constFind(number); found != perDecree.constEnd()) {
                values << QVariant::fromValue(*found);
                // Only sources that were found add to the total. Example: a decree with SUPERAVIT
                // 1,000.00 and ANULACAO 250.00 gets NULL, NULL in the other two columns and VALOR
                // 1,250.00; a decree found in no source gets VALOR 0.00.
                total += *found;
            } else {
                values << QVariant();
            }
        }
        values << QVariant::fromValue(total);
        credits.decrees.appendOriginalRow(values);
    }
    return credits;
}

QString authorisedText(const BudgetAuthorisation& authorisation) {
    // The percentage goes through formatDecimal's default mask after normalized(), and the amount
    // through HeaderAmountMask.
    return reports::formatDecimal(authorisation.percentage.normalized()) + QStringLiteral("%   ( ") +
           reports::formatDecimal(authorisation.authorised, HeaderAmountMask) + QStringLiteral(" )");
}

QString supplementedText(const BudgetAuthorisation& authorisation) {
    // Each part falls back to "0,00" on its own, so a missing percentage still prints beside a
    // real total.
    const QString zero = QStringLiteral("0,00");
    const QString total = authorisation.supplemented
                              ? reports::formatDecimal(*authorisation.supplemented, HeaderAmountMask)
                              : zero;
    const QString percent =
        authorisation.supplementedPercentage
            ? reports::formatDecimal(*authorisation.supplementedPercentage, HeaderAmountMask)
            : zero;
    return QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ") + total + QStringLiteral("  ( ") +
           percent + QStringLiteral("% )");
}

reports::Report additionalCreditsReport(const AdditionalCredits& credits, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("additionalCreditsReport");
    report.title = QStringLiteral("ANEXO IX - DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS");
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Landscape;
    reports::Section& section =
        startAnnexReport(report, page, QStringLiteral("ANEXO IX"),
                         QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"), credits.decrees);
    // All horizontal positions below are millimetres within this content width.
    const double width = report.page.contentWidthMm();
    const BudgetAuthorisation& law = credits.authorisation;

    // The law's header, on the first page.
    reports::Band title(17);
    // The title band is 17 mm tall, with lines at 1, 6 and 11 mm; the third line is split into
    // three labels covering 0–98, 98–132 and 134 to the right edge.
    title.add(Element::label(QRectF(0, 1, width, 4.5),
                             QStringLiteral("LEI ORÇAMENTÁRIA Nº ") + law.law + QStringLiteral(" DE ") +
                                 reports::formatDate(law.lawDate.startOfDay(), QStringLiteral("DD/MM/YYYY")))
                  .bold()
                  .size(8.5));
    title.add(Element::label(QRectF(0, 6, width, 4.5),
                             QStringLiteral("RECEITA PREVISTA:  R$ ") +
                                 reports::formatDecimal(law.budgetedRevenue, HeaderAmountMask))
                  .bold()
                  .size(8.5));
    title.add(Element::label(QRectF(0, 11, 98, 4.5),
                             QStringLiteral("PERCENTUAL AUTORIZADO NA LEI ORÇAMENTÁRIA PARA"))
                  .bold()
                  .size(8.5));
    title.add(Element::label(QRectF(98, 11, 34, 4.5), QStringLiteral("SUPLEMENTAÇÃO:")).bold().size(8.5));
    title.add(Element::label(QRectF(134, 11, width - 134, 4.5), authorisedText(law)).bold().size(8.5));
    section.title = title;

    // A column with an empty field prints nothing in the detail band, as for DISCRIMINAÇÃO. An
    // amount column gets the money mask, right alignment and a sum in the totals band.
    struct Column {
        double x;
        double width;
        QString top;
        QString bottom;
        QString field;
        bool amount;
    };
    const double sourceWidth = 27;
    // The x where the four source columns begin. For a content width of 270 it is 162:
    // DISCRIMINAÇÃO then runs from 86 to 135, VALOR from 135 to 162, and the sources 27 mm each up
    // to 270.
    const double sources = width - 4 * sourceWidth;
    const QVector<Column> columns{
        {0, 22, QStringLiteral("Nº"), {}, QStringLiteral("LEI"), false},
        {22, 20, QStringLiteral("DATA"), {}, QStringLiteral("DTLEI"), false},
        {42, 24, QStringLiteral("Nº"), {}, QStringLiteral("DECRETO"), false},
        {66, 20, QStringLiteral("DATA"), {}, QStringLiteral("DTLAN"), false},
        {86, sources - 86 - 27, QStringLiteral("DISCRIMINAÇÃO"), {}, {}, false},
        {sources - 27, 27, QStringLiteral("VALOR"), {}, QStringLiteral("VALOR"), true},
        {sources, sourceWidth, QStringLiteral("SUPERAVIT"), QStringLiteral("FINANCEIRO"),
         QStringLiteral("SUPERAVIT"), true},
        {sources + sourceWidth, sourceWidth, QStringLiteral("EXCESSO DE "), QStringLiteral("ARRECADAÇÃO"),
         QStringLiteral("EXCESSOARR"), true},
        {sources + 2 * sourceWidth, sourceWidth, QStringLiteral("ANULAÇÃO"), QStringLiteral("DOTAÇÃO"),
         QStringLiteral("ANULACAO"), true},
        {sources + 3 * sourceWidth, sourceWidth, QStringLiteral("OPERAÇÃO DE"), QStringLiteral("CRÉDITO"),
         QStringLiteral("OPERACAO"), true},
    };

    // Three caption rows: the groups, the law and decree over their number and date, the rest
    // spanning the two lower rows.
    const QColor shade(225, 225, 225);
    reports::Band header(15);
    // Each caption is a shaded box. A single caption is centred vertically; two captions sit in
    // 3.6 mm lines just above and just below the box's middle.
    const auto cell = [&header, &shade](double x, double y, double w, double h, const QString& first,
                                        const QString& second) {
        header.add(Element::box(QRectF(x, y, w, h), 0.2, shade));
        if (second.isEmpty()) {
            header.add(Element::label(QRectF(x + 0.5, y, w - 1, h), first)
                           .bold()
                           .size(7)
                           .center()
                           .valign(reports::VAlign::Center));
        } else {
            header.add(
                Element::label(QRectF(x + 0.5, y + h / 2 - 3.6, w - 1, 3.6), first).bold().size(7).center());
            header.add(
                Element::label(QRectF(x + 0.5, y + h / 2, w - 1, 3.6), second).bold().size(7).center());
        }
    };
    // The first row holds the three group captions, and the second row holds LEI and DECRETO over
    // their number and date columns.
    cell(0, 0, 86, 5, QStringLiteral("AUTORIZAÇÃO"), {});
    cell(86, 0, sources - 86, 5, QStringLiteral("CRÉDITOS ADICIONAIS"), {});
    cell(sources, 0, width - sources, 5, QStringLiteral("FONTE DE RECURSO - R$"), {});
    cell(0, 5, 42, 5, QStringLiteral("LEI"), {});
    cell(42, 5, 44, 5, QStringLiteral("DECRETO"), {});
    // The first four columns take only the bottom 5 mm row, under LEI and DECRETO.
    for (int index = 0; index < 4; ++index)
        cell(columns[index].x, 10, columns[index].width, 5, columns[index].top, {});
    // Every column from DISCRIMINAÇÃO on spans the two lower rows, 10 mm from y 5.
    for (int index = 4; index < columns.size(); ++index)
        cell(columns[index].x, 5, columns[index].width, 10, columns[index].top, columns[index].bottom);
    section.columnHeader = header;

    reports::Band detail(4.4);
    detail.alternateShading = QColor(243, 243, 243);
    for (const Column& column : columns) {
        if (column.field.isEmpty())
            continue;
        Element value = Element::field(QRectF(column.x + 0.5, 0.4, column.width - 1, 3.8), column.field,
                                       column.amount ? reports::MoneyMask : QString())
                            .size(7.5);
        // Amounts are right-aligned; numbers and dates are centred.
        value.align(column.amount ? reports::Align::Right : reports::Align::Center);
        detail.add(value);
    }
    section.detail = detail;

    reports::Band totals(14);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(0.5, 2, 60, 4.5), QStringLiteral("TOTAIS")).bold().size(8));
    // Five sums: VALOR and the four sources.
    for (const Column& column : columns) {
        if (column.amount)
            totals.add(Element::sum(QRectF(column.x + 0.5, 2, column.width - 1, 4.5), column.field,
                                    reports::MoneyMask)
                           .right()
                           .bold()
                           .size(7.5));
    }
    // Printed below the sums, at 8.5 mm.
    totals.add(Element::label(QRectF(0.5, 8.5, width - 1, 4.5), supplementedText(law)).bold().size(8));
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printAdditionalCredits(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // Without a page nothing is queried: the result asks for signatures and declines publishing.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // Set before the queries run on the year's database.
    context.preparing(true);
    const AdditionalCredits credits = additionalCredits(context.session.yearDatabase(), context.selection);
    reports::Report report = additionalCreditsReport(credits, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
