/*
 * Builds ANEXO V. For each budget unit and classification it shows the allocation, twelve monthly
 * and accumulated sums of supplements, commitments, cancellations, liquidations and payments, and
 * four balances derived from them. classificationSums first runs one grouped query per source of
 * amounts and keeps the sums in a hash keyed by six classification columns. expenseExecutionRows
 * then reads the units' rows, finds each row's sums by the same key and computes the balances with
 * expenseBalances. The report groups the rows by unit, with a heading and totals per unit and
 * overall.
 */
#include "ExpenseExecutionAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace tcepi::annexes {

namespace {

// One row per unit and full classification, with the allocation summed; the grouping and ordering
// are appended only after the link and entity conditions.
const QString UnitsAndClassifications = QStringLiteral(
    "SELECT XX.CODLO, XX.PODER, TP.NOME AS NOMEPODER, XX.PODER||XX.ORGAO AS ORGAO, TG.NOME AS NOMEORGAO, "
    "XX.UNIDADE, TU.NOME AS NOMEUNIDADE, XX.FUNCAO, XX.PROJATIV, XX.CFPRO, XX.SUBFUNCAO, XX.PROGRAMA, "
    "XX.CATEC, SUM(XX.DOTAC) AS DOTAC FROM DESDIS XX "
    "INNER JOIN TABPODER TP ON TP.PODER = XX.PODER "
    "INNER JOIN TABORGAO TG ON TG.ORGAO = XX.ORGAO AND TG.PODER = XX.PODER "
    "INNER JOIN TABUNIDADE TU ON TU.CODLO = XX.CODLO "
    "WHERE XX.CFPRO IS NOT NULL");

// Ordered by CODLO first, so each unit's rows are together for the report's group on that field.
const QString UnitsAndClassificationsGrouping = QStringLiteral(
    " GROUP BY XX.CODLO, XX.PODER, TP.NOME, XX.PODER||XX.ORGAO, TG.NOME, XX.UNIDADE, TU.NOME, XX.FUNCAO, "
    "XX.PROJATIV, XX.CFPRO, XX.SUBFUNCAO, XX.PROGRAMA, XX.CATEC ORDER BY XX.CODLO, XX.CFPRO, XX.CATEC");

// The classification a row's sums are matched on.
const QString Classification =
    QStringLiteral("SELECT DD.CODLO, DD.FUNCAO, DD.SUBFUNCAO, DD.PROGRAMA, DD.PROJATIV, DD.CATEC");
// Grouped by the same six columns it selects, so each classification comes out once per source.
const QString ClassificationGrouping =
    QStringLiteral(" GROUP BY DD.CODLO, DD.FUNCAO, DD.SUBFUNCAO, DD.PROGRAMA, DD.PROJATIV, DD.CATEC");
// The sum columns follow these six in each classification query's result, so sum index i is read
// at column 6 + i.
constexpr int ClassificationColumns = 6;

// The twelve sums, in the order of the row's columns.
enum SumColumn {
    AddedBefore,
    ReducedBefore,
    AddedInMonth,
    ReducedInMonth,
    CommittedInMonth,
    Committed,
    CancelledInMonth,
    Cancelled,
    LiquidatedInMonth,
    Liquidated,
    PaidInMonth,
    Paid,
    SumCount
};

// Field names in SumColumn order; emptyRows adds them in this order after DOTAC, and each row's
// values follow the same order.
const std::array<QString, SumCount> SumFields{
    QStringLiteral("SUPLEPOSANT"), QStringLiteral("SUPLENEGANT"), QStringLiteral("SUPLEPOSMES"),
    QStringLiteral("SUPLENEGMES"), QStringLiteral("EMPMES"),      QStringLiteral("EMPACU"),
    QStringLiteral("EMPANUMES"),   QStringLiteral("EMPANUACU"),   QStringLiteral("EMPLIQMES"),
    QStringLiteral("EMPLIQACU"),   QStringLiteral("EMPPAGMES"),   QStringLiteral("EMPPAGACU")};

// One grouped read of a source of amounts: each of its sums takes the rows whose amount passes a
// sign test and whose month compares with the reference month (bound once per sum).
struct SumSource {
    // Each text ends in a WHERE clause that already holds a condition, so further conditions can
    // follow it.
    QString from; // the source joined to its ficha DD; ends where the WHERE clause begins
    QString amount;
    QString date;
    struct Sum {
        SumColumn column;
        QString sign;       // "" for any amount
        // Compared with the reference month: before it, in it, or up to and including it.
        QString comparison; // "<", "=" or "<="
    };
    QVector<Sum> sums;
};

// Built once on the first call and shared afterwards.
const QVector<SumSource>& sumSources() {
    // For month 5, AddedBefore takes the positive DESALD values of months 1 to 4 and AddedInMonth
    // those of month 5. Negative values go to the Reduced sums, so those sums are zero or less.
    // Only month numbers are compared.
    static const QVector<SumSource> sources{
        {QStringLiteral(" FROM DESALD A INNER JOIN DESDIS DD ON DD.FICHA = A.FICHA WHERE 1 = 1"),
         QStringLiteral("A.VALOR"),
         QStringLiteral("A.DTLAN"),
         {{AddedBefore, QStringLiteral("> 0"), QStringLiteral("<")},
          {ReducedBefore, QStringLiteral("< 0"), QStringLiteral("<")},
          {AddedInMonth, QStringLiteral("> 0"), QStringLiteral("=")},
          {ReducedInMonth, QStringLiteral("< 0"), QStringLiteral("=")}}},
        {QStringLiteral(" FROM DESPES E INNER JOIN DESDIS DD ON DD.FICHA = E.FICHA WHERE 1 = 1"),
         QStringLiteral("E.VADEM"),
         QStringLiteral("E.DATAE"),
         {{CommittedInMonth, QStringLiteral("> 0"), QStringLiteral("=")},
          {Committed, QStringLiteral("> 0"), QStringLiteral("<=")},
          {CancelledInMonth, QStringLiteral("< 0"), QStringLiteral("=")},
          {Cancelled, QStringLiteral("< 0"), QStringLiteral("<=")}}},
        // A body '99' keeps what the budget does not execute: its liquidations are not the
        // budget's.
        {QStringLiteral(" FROM VIEWLIQ L INNER JOIN DESPES E ON E.PKEMP = L.PKEMP "
                        "INNER JOIN DESDIS DD ON DD.FICHA = E.FICHA WHERE DD.ORGAO <> '99'"),
         QStringLiteral("L.VADEM"),
         QStringLiteral("L.DATAE"),
         {{LiquidatedInMonth, {}, QStringLiteral("=")}, {Liquidated, {}, QStringLiteral("<=")}}},
        // Payments of extra-budget fichas are not the budget's expense.
        {QStringLiteral(" FROM RATEIO_PAGAMENTO R INNER JOIN DESPES E ON E.PKEMP = R.PKEMP "
                        "INNER JOIN DESDIS DD ON DD.FICHA = E.FICHA WHERE DD.EXTRA = 'N'"),
         QStringLiteral("R.VALOR"),
         QStringLiteral("R.DTLAN"),
         {{PaidInMonth, {}, QStringLiteral("=")}, {Paid, {}, QStringLiteral("<=")}}},
    };
    return sources;
}

using Sums = std::array<db::Decimal, SumCount>;

Sums zeroSums() {
    Sums sums;
    // Zero with two decimals, so a classification missing from a source still shows 0.00.
    sums.fill(db::Decimal(0, 2));
    return sums;
}

// The classification as one key; none when a part is missing, as a comparison with NULL matches
// no ficha.
std::optional<QString> classificationKey(const db::ResultSet& rows, const std::array<int, 6>& columns) {
    QStringList parts;
    for (const int column : columns) {
        const QVariant value = rows.value(column);
        // A NULL part makes the whole key absent rather than a text that could match another.
        if (value.isNull())
            return std::nullopt;
        parts << value.toString();
    }
    // The separator keeps the parts apart, so '1','23' and '12','3' give different keys, as long
    // as no part contains that character.
    return parts.join(QChar(0x1f));
}

// The twelve sums per classification of the fichas that pass the selection's entity and link:
// with a link chosen, the allocation is the link's, and so must be what was done with it.
QHash<QString, Sums> classificationSums(db::Connection& connection, const AnnexSelection& selection) {
    // Keyed by classificationKey over the six columns; each entry holds twelve sums in SumColumn
    // order.
    QHash<QString, Sums> sums;
    const std::array<int, 6> keyColumns{0, 1, 2, 3, 4, 5};
    for (const SumSource& source : sumSources()) {
        // The six classification columns open the SELECT. Each sum then adds a CASE and binds the
        // month once, so the month values come before the entity and link values, in the same
        // order as their placeholders.
        SqlCondition query{Classification, {}};
        for (const SumSource::Sum& sum : source.sums) {
            query.text += QStringLiteral(", SUM(CASE WHEN ");
            // Without a sign test the CASE checks only the month, as for the liquidation and
            // payment sources.
            if (!sum.sign.isEmpty())
                query.text += source.amount + QLatin1Char(' ') + sum.sign + QStringLiteral(" AND ");
            query.text += QStringLiteral("EXTRACT(MONTH FROM ") + source.date + QStringLiteral(") ") +
                          sum.comparison + QStringLiteral(" ? THEN ") + source.amount +
                          QStringLiteral(" END)");
            query.parameters << selection.month;
        }
        query.text += source.from;
        query += entityCondition(selection, QStringLiteral("DD.EMPRESA"));
        query += linkCondition(selection, QStringLiteral("DD.VINGRUPO"), QStringLiteral("DD.VINCODIGO"));
        query.text += ClassificationGrouping;
        db::ResultSet rows = connection.query(query.text, query.parameters);
        while (rows.next()) {
            const std::optional<QString> key = classificationKey(rows, keyColumns);
            // Groups with a NULL classification part are dropped; expenseExecutionRows could never
            // find them.
            if (!key)
                continue;
            // A key first met in any source gets twelve zeros. Each source then sets only its own
            // columns, so the order of the sources does not matter.
            auto found = sums.find(*key);
            if (found == sums.end())
                found = sums.insert(*key, zeroSums());
            // Assigned, not added: the query groups by the six key columns, so each key comes once
            // per source.
            for (int index = 0; index < source.sums.size(); ++index)
                (*found)[source.sums[index].column] =
                    reports::toCents(rows.value(ClassificationColumns + index));
        }
    }
    return sums;
}

dataset::Table emptyRows() {
    QVector<dataset::Field> fields{dataset::Field::string(QStringLiteral("CODLO"), 8),
                                   dataset::Field::string(QStringLiteral("PODER"), 2),
                                   dataset::Field::string(QStringLiteral("NOMEPODER"), 100),
                                   dataset::Field::string(QStringLiteral("ORGAO"), 4),
                                   dataset::Field::string(QStringLiteral("NOMEORGAO"), 100),
                                   dataset::Field::string(QStringLiteral("UNIDADE"), 3),
                                   dataset::Field::string(QStringLiteral("NOMEUNIDADE"), 100),
                                   dataset::Field::string(QStringLiteral("FUNCAO"), 2),
                                   dataset::Field::string(QStringLiteral("PROJATIV"), 4),
                                   dataset::Field::string(QStringLiteral("CFPRO"), 20),
                                   dataset::Field::string(QStringLiteral("SUBFUNCAO"), 3),
                                   dataset::Field::string(QStringLiteral("PROGRAMA"), 4),
                                   dataset::Field::string(QStringLiteral("CATEC"), 12),
                                   dataset::Field::fixed(QStringLiteral("DOTAC"), 15, 2)};
    for (const QString& name : SumFields)
        fields << dataset::Field::fixed(name, 15, 2);
    for (const char* name : {"DotacaoAtu", "Suplementacao", "SaldoDisponivel", "RestosPagar"})
        fields << dataset::Field::fixed(QString::fromLatin1(name), 15, 2);
    return dataset::Table(fields);
}

} // namespace

ExpenseBalances expenseBalances(const ExpenseAmounts& amounts) {
    ExpenseBalances balances;
    // Reductions are summed from negative amounts, so adding them subtracts. An allocation of
    // 10,000.00, with 2,000.00 added and -500.00 reduced before the month, gives 11,500.00.
    balances.currentAllocation = amounts.allocation + amounts.addedBefore + amounts.reducedBefore;
    balances.additionalCredits = amounts.addedInMonth + amounts.reducedInMonth;
    // Cancellations are summed from negative amounts too, so subtracting them adds back: 11,500.00
    // + 1,000.00 in the month - 4,000.00 committed - (-300.00) cancelled = 8,800.00.
    balances.available =
        balances.currentAllocation + balances.additionalCredits - amounts.committed - amounts.cancelled;
    // Cancellations lessen what is left to pay whichever sign they were kept with.
    balances.toPay = amounts.cancelled.isPositive() ? amounts.committed - amounts.cancelled - amounts.paid
                                                    : amounts.committed + amounts.cancelled - amounts.paid;
    return balances;
}

dataset::Table expenseExecutionRows(db::Connection& connection, const AnnexSelection& selection) {
    // Read before the units' rows, so each row only looks its sums up.
    const QHash<QString, Sums> sums = classificationSums(connection, selection);

    SqlCondition query{UnitsAndClassifications, {}};
    query += linkCondition(selection, QStringLiteral("XX.VINGRUPO"), QStringLiteral("XX.VINCODIGO"));
    query += entityCondition(selection, QStringLiteral("XX.EMPRESA"));
    query.text += UnitsAndClassificationsGrouping;

    // CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC of the row.
    const std::array<int, 6> keyColumns{0, 7, 10, 11, 8, 12};
    dataset::Table table = emptyRows();
    db::ResultSet rows = connection.query(query.text, query.parameters);
    while (rows.next()) {
        // The columns picked above give the key in the same order as classificationSums' query:
        // CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC. With any other order, no row would
        // find its sums.
        const std::optional<QString> key = classificationKey(rows, keyColumns);
        const auto found = key ? sums.constFind(*key) : sums.constEnd();
        // A row with a NULL key part or no recorded sums gets zeros. Rows that differ only outside
        // the six key columns, such as CFPRO, each carry the same sums.
        const Sums row = found != sums.constEnd() ? *found : zeroSums();

        ExpenseAmounts amounts;
        amounts.allocation = reports::toCents(rows.value(13));
        amounts.addedBefore = row[AddedBefore];
        amounts.reducedBefore = row[ReducedBefore];
        amounts.addedInMonth = row[AddedInMonth];
        amounts.reducedInMonth = row[ReducedInMonth];
        amounts.committedInMonth = row[CommittedInMonth];
        amounts.committed = row[Committed];
        amounts.cancelledInMonth = row[CancelledInMonth];
        amounts.cancelled = row[Cancelled];
        // Only the accumulated payment enters the balances; PaidInMonth and the liquidation sums
        // go into the row as read.
        amounts.paid = row[Paid];
        const ExpenseBalances balances = expenseBalances(amounts);

        QVector<QVariant> values;
        // Values go in emptyRows' order: thirteen columns as read, DOTAC in cents, the twelve
        // sums, then the four balances.
        for (int column = 0; column < 13; ++column)
            values << rows.value(column);
        values << QVariant::fromValue(amounts.allocation);
        for (const db::Decimal& sum : row)
            values << QVariant::fromValue(sum);
        values << QVariant::fromValue(balances.currentAllocation)
               << QVariant::fromValue(balances.additionalCredits) << QVariant::fromValue(balances.available)
               << QVariant::fromValue(balances.toPay);
        table.appendOriginalRow(values);
    }
    return table;
}

reports::Report expenseExecutionReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("expenseExecutionReport");
    report.title = QStringLiteral("ANEXO V - DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Landscape;
    const QString title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA");
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO V"), title, rows);
    // Twelve amount columns take every millimetre the paper has to give.
    report.page.marginsMm = QMarginsF(7, 10, 7, 10);
    const double width = report.page.contentWidthMm();

    // The reference month belongs to each unit's heading here, not to the page's.
    reports::HeaderTexts texts = annexHeaderTexts(page.selection, QStringLiteral("ANEXO V"), title);
    // The header band is rebuilt from these texts so it also takes the new content width.
    texts.rightInfo.clear();
    texts.logo = page.logo;
    section.pageHeader = reports::reportHeaderBand(page.header, texts, width);

    struct Column {
        double width;
        QStringList caption; // up to three lines; a group's columns have theirs under the group's
        QString field;
        bool amount;
    };
    // The six text columns take 60.5 mm, and the twelve amount columns share the rest equally. For
    // a content width of 265.4 mm, each is about 17.08 mm.
    const double textWidth = 5 + 8.5 + 8 + 11 + 11 + 17;
    const double amountWidth = (width - textWidth) / 12;
    // Indexes matter here: the pairs refer to columns 8, 10, 13 and 15, and the FR column has no
    // field, so it gets only a caption.
    const QVector<Column> columns{
        {5, {QStringLiteral("FR")}, {}, false},
        {8.5, {QStringLiteral("Função")}, QStringLiteral("FUNCAO"), false},
        {8, {QStringLiteral("Sub-"), QStringLiteral("Função")}, QStringLiteral("SUBFUNCAO"), false},
        {11, {QStringLiteral("Programa")}, QStringLiteral("PROGRAMA"), false},
        {11, {QStringLiteral("Projeto/"), QStringLiteral("Atividade")}, QStringLiteral("PROJATIV"), false},
        {17, {QStringLiteral("Elemento"), QStringLiteral("de Despesa")}, QStringLiteral("CATEC"), false},
        {amountWidth,
         {QStringLiteral("Total de"), QStringLiteral("Créditos"), QStringLiteral("Disponíveis")},
         QStringLiteral("DotacaoAtu"),
         true},
        {amountWidth,
         {QStringLiteral("Créditos"), QStringLiteral("Adicionais")},
         QStringLiteral("Suplementacao"),
         true},
        {amountWidth, {QStringLiteral("No Mês")}, QStringLiteral("EMPMES"), true},
        {amountWidth, {QStringLiteral("Até o Mês")}, QStringLiteral("EMPACU"), true},
        {amountWidth, {QStringLiteral("No Mês")}, QStringLiteral("EMPANUMES"), true},
        {amountWidth, {QStringLiteral("Até o Mês")}, QStringLiteral("EMPANUACU"), true},
        {amountWidth,
         {QStringLiteral("Saldo dos"), QStringLiteral("Créditos"), QStringLiteral("Disponíveis")},
         QStringLiteral("SaldoDisponivel"),
         true},
        {amountWidth, {QStringLiteral("No Mês")}, QStringLiteral("EMPLIQMES"), true},
        {amountWidth, {QStringLiteral("Até o Mês")}, QStringLiteral("EMPLIQACU"), true},
        {amountWidth, {QStringLiteral("No Mês")}, QStringLiteral("EMPPAGMES"), true},
        {amountWidth, {QStringLiteral("Até o Mês")}, QStringLiteral("EMPPAGACU"), true},
        {amountWidth,
         {QStringLiteral("Saldo do"), QStringLiteral("Empenho ou"), QStringLiteral("Restos à Pagar")},
         QStringLiteral("RestosPagar"),
         true},
    };
    // Each column's left edge is the sum of the widths before it.
    QVector<double> left;
    double x = 0;
    for (const Column& column : columns) {
        left << x;
        x += column.width;
    }
    // The paired columns and the caption over each pair.
    const QVector<std::pair<int, QString>> pairs{{8, QStringLiteral("Despesa Empenhada")},
                                                 {10, QStringLiteral("Despesa Anulada")},
                                                 {13, QStringLiteral("Despesa Liquidada")},
                                                 {15, QStringLiteral("Despesa Paga")}};

    // The unit's heading: its name and code, the reference month and the column heads, on every
    // page the unit continues on.
    const QColor shade(225, 225, 225);
    // The unit line sits in the top 7 mm, the column heads fill the next 11 mm, and 0.5 mm is left
    // below.
    const double headsTop = 7;
    const double headsHeight = 11;
    reports::Band heading(headsTop + headsHeight + 0.5);
    // Fixed positions from the left edge; the reference text takes what is left from 190 mm.
    heading.add(Element::label(QRectF(0, 1, 34, 4.5), QStringLiteral("Unidade Orçamentária")).bold().size(8));
    heading.add(Element::field(QRectF(38, 1, 116, 4.5), QStringLiteral("NOMEUNIDADE")).size(8));
    heading.add(Element::label(QRectF(156, 1, 12, 4.5), QStringLiteral("Código")).bold().size(8));
    heading.add(Element::field(QRectF(168, 1, 20, 4.5), QStringLiteral("CODLO")).size(8));
    heading.add(Element::label(QRectF(190, 1, width - 190, 4.5), referenceText(page.selection))
                    .bold()
                    .size(8)
                    .right());
    const auto cell = [&heading, &shade](double cellX, double y, double w, double h,
                                         const QStringList& lines) {
        heading.add(Element::box(QRectF(cellX, y, w, h), 0.2, shade));
        const double lineHeight = 3.2;
        // Centres the lines vertically. Three lines in 11 mm start 0.7 mm below the cell's top,
        // and one line in a 5.5 mm half-cell starts 1.15 mm below.
        const double top = y + (h - lineHeight * lines.size()) / 2;
        for (int index = 0; index < lines.size(); ++index)
            heading.add(Element::label(QRectF(cellX + 0.3, top + index * lineHeight, w - 0.6, lineHeight),
                                       lines[index])
                            .bold()
                            .size(5.5)
                            .center());
    };
    const double half = headsHeight / 2;
    // A paired column's caption takes the lower half; the pair's shared caption is drawn over both
    // columns in the upper half after this loop.
    for (int index = 0; index < columns.size(); ++index) {
        const bool paired = std::any_of(pairs.cbegin(), pairs.cend(), [index](const auto& pair) {
            return index == pair.first || index == pair.first + 1;
        });
        if (paired)
            cell(left[index], headsTop + half, columns[index].width, half, columns[index].caption);
        else
            cell(left[index], headsTop, columns[index].width, headsHeight, columns[index].caption);
    }
    for (const auto& [first, caption] : pairs)
        cell(left[first], headsTop, columns[first].width + columns[first + 1].width, half, {caption});

    reports::Group& unit = section.addGroup(QStringLiteral("Unidade Orçamentária"), QStringLiteral("CODLO"));
    // startNewPage puts each unit on a fresh page.
    unit.startNewPage = true;
    unit.repeatHeader = true;
    unit.header = heading;

    reports::Band detail(4);
    detail.alternateShading = QColor(243, 243, 243);
    for (int index = 0; index < columns.size(); ++index) {
        const Column& column = columns[index];
        // The FR column has no field and gets no value.
        if (column.field.isEmpty())
            continue;
        Element value = Element::field(QRectF(left[index] + 0.3, 0.3, column.width - 0.6, 3.5), column.field,
                                       column.amount ? reports::MoneyMask : QString())
                            .size(6);
        // Amounts are right-aligned, codes centred.
        value.align(column.amount ? reports::Align::Right : reports::Align::Center);
        detail.add(value);
    }
    section.detail = detail;

    // Builds a totals band with a sum under each amount column and the caption across the text
    // columns; used for each unit's footer and for the overall summary.
    const auto totals = [&](const QString& caption) {
        reports::Band band(7);
        band.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
        band.add(Element::label(QRectF(0.5, 2, textWidth - 1, 4.5), caption).bold().size(7.5));
        for (int index = 0; index < columns.size(); ++index) {
            if (columns[index].amount)
                band.add(Element::sum(QRectF(left[index] + 0.3, 2, columns[index].width - 0.6, 4.5),
                                      columns[index].field, reports::MoneyMask)
                             .right()
                             .bold()
                             .size(5.5));
        }
        return band;
    };
    // The unit footer totals each unit's rows; the summary totals every row.
    unit.footer = totals(QStringLiteral("TOTAL DA UNIDADE"));
    section.summary.append(totals(QStringLiteral("TOTAL GERAL")));
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printExpenseExecution(AnnexContext& context, const CatalogueRow& row) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // Nothing is read when the signatures are to be defined first.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // The wait window opens only after the signature check, just before the reads.
    context.preparing(true);
    const dataset::Table rows = expenseExecutionRows(context.session.yearDatabase(), context.selection);
    reports::Report report = expenseExecutionReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
