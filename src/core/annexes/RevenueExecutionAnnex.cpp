/*
 * Builds Annex IV, the revenue execution statement. revenueExecution applies one ficha filter and
 * the period's two dates to two queries over RECEITA_NIVEL joined to RECDIS: a grand total, and a
 * UNION of seven per-level selects whose rows are turned into cents and sorted by code.
 * revenueExecutionReport lays these out in the official or the landscape layout, and columnsFor
 * supplies the geometry that the column heads, detail and totals bands all share.
 * printRevenueExecution asks for the layout, runs the signature check through beginAnnex, reads
 * once and passes the shown report, plus an official copy when landscape was chosen, to
 * finishAnnex.
 */
#include "RevenueExecutionAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"
#include "shell/UserInteraction.h"

#include <algorithm>

namespace tcepi::annexes {

namespace {

const QString Title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA");
const QString AnnexNumber = QStringLiteral("ANEXO IV");

// Sums over the fichas without grouping by level, so each ficha counts once; adding up the level
// rows would count a ficha once for every level it has.
const QString Totals = QStringLiteral(
    "SELECT SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIF_MAIS, "
    "SUM(DIF_MENOS) DIF_MENOS FROM RECEITA_NIVEL(?, ?) "
    "INNER JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA");

// One level of the classification: its code and name columns are N1/NOME1 to N7/NOME7.
QString levelSelect(int level) {
    // Rows with no code at this level drop out. The ficha filter, whose link pieces begin with "
    // AND ", is appended after this WHERE, followed by levelGrouping's GROUP BY.
    return QStringLiteral("SELECT N%1 NIVEL, NOME%1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, "
                          "SUM(ATUAL) ATUAL, SUM(DIF_MAIS) DIF_MAIS, SUM(DIF_MENOS) DIF_MENOS "
                          "FROM RECEITA_NIVEL(?, ?) INNER JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA "
                          "WHERE N%1 IS NOT NULL")
        .arg(level);
}

QString levelGrouping(int level) {
    return QStringLiteral(" GROUP BY N%1, NOME%1").arg(level);
}

// The fichas the statement covers. Unlike the other annexes, the link is matched whole: group
// "001" is that group only, not every group that begins with it.
SqlCondition fichaFilter(const AnnexSelection& selection) {
    // The code is only tested when a group is given. Example: group "001" and code "0002" add "
    // AND RECDIS.VINGRUPO = ? AND RECDIS.VINCODIGO = ?" with the trimmed "001" and "0002" as
    // parameters. revenueExecution strips the leading " AND " to turn this text into a WHERE
    // clause.
    SqlCondition condition;
    if (selection.hasLink()) {
        condition.text += QStringLiteral(" AND RECDIS.VINGRUPO = ?");
        condition.parameters << selection.linkGroup.trimmed();
        if (selection.hasLinkCode()) {
            condition.text += QStringLiteral(" AND RECDIS.VINCODIGO = ?");
            condition.parameters << selection.linkCode.trimmed();
        }
    }
    condition += entityCondition(selection, QStringLiteral("RECDIS.EMPRESA"));
    return condition;
}

// Field order matches the values built from each result row: NIVEL, NOME, then the five amounts.
dataset::Table emptyLevels() {
    return dataset::Table({dataset::Field::string(QStringLiteral("NIVEL"), 13),
                           dataset::Field::string(QStringLiteral("NOME"), 60),
                           dataset::Field::fixed(QStringLiteral("PREVISTO"), 18, 2),
                           dataset::Field::fixed(QStringLiteral("MES"), 18, 2),
                           dataset::Field::fixed(QStringLiteral("ATUAL"), 18, 2),
                           dataset::Field::fixed(QStringLiteral("DIF_MAIS"), 18, 2),
                           dataset::Field::fixed(QStringLiteral("DIF_MENOS"), 18, 2)});
}

// A column's position and width in millimetres across the content area, the table field it prints,
// and whether it is a money amount, right-aligned with the money mask.
struct Column {
    double x;
    double width;
    QString field;
    bool amount;
};

// Where the columns fall across the page: the code, the title taking what the amounts leave,
// then the five amounts.
QVector<Column> columnsFor(double width, RevenueLayout layout) {
    // The title takes whatever the code and amounts leave. With a width of 196, for instance, the
    // official layout gives 196 - 24 - 5 × 22 = 62 for the title, and the amounts start at x 86.
    const double codeWidth = layout == RevenueLayout::Official ? 24 : 30;
    const double amountWidth = layout == RevenueLayout::Official ? 22 : 30;
    const double titleWidth = width - codeWidth - 5 * amountWidth;
    QVector<Column> columns{{0, codeWidth, QStringLiteral("NIVEL"), false},
                            {codeWidth, titleWidth, QStringLiteral("NOME"), false}};
    double x = codeWidth + titleWidth;
    for (const char* field : {"PREVISTO", "MES", "ATUAL", "DIF_MAIS", "DIF_MENOS"}) {
        columns.append({x, amountWidth, QString::fromLatin1(field), true});
        x += amountWidth;
    }
    return columns;
}

// Expects the seven columns of columnsFor. Captions sit on three lines, with tops at 0.7, 4.6 and
// 8.5; rules at 4.4 separate each grouped heading from the two captions beneath it.
reports::Band columnHeads(const QVector<Column>& columns, double width) {
    using reports::Element;
    const double lineTop[] = {0.7, 4.6, 8.5};
    reports::Band header(13);
    header.add(Element::box(QRectF(0, 0, width, 12.6), 0.2, QColor(225, 225, 225)));
    const auto caption = [&header, &lineTop](double x, double w, int line, const QString& text,
                                             reports::Align align = reports::Align::Center) {
        header.add(
            Element::label(QRectF(x + 0.5, lineTop[line], w - 1, 4), text).bold().size(7.5).align(align));
    };
    const auto rule = [&header](double x, double w) {
        header.add(Element::line(QPointF(x + 1, 4.4), QPointF(x + w - 1, 4.4), 0.15));
    };
    // "Classificação Orçamentária" over the code and the title.
    const double classificationWidth = columns[0].width + columns[1].width;
    caption(0, classificationWidth, 0, QStringLiteral("Classificação Orçamentária"));
    rule(0, classificationWidth);
    caption(columns[0].x, columns[0].width, 2, QStringLiteral("Código"), reports::Align::Left);
    caption(columns[1].x, columns[1].width, 2, QStringLiteral("Título"), reports::Align::Left);
    // "Receita / Prevista e / Atualizada", one column of three lines.
    caption(columns[2].x, columns[2].width, 0, QStringLiteral("Receita"));
    caption(columns[2].x, columns[2].width, 1, QStringLiteral("Prevista e"));
    caption(columns[2].x, columns[2].width, 2, QStringLiteral("Atualizada"));
    // "Arrecadação" over the month and the year so far.
    caption(columns[3].x, columns[3].width + columns[4].width, 0, QStringLiteral("Arrecadação"));
    rule(columns[3].x, columns[3].width + columns[4].width);
    caption(columns[3].x, columns[3].width, 2, QStringLiteral("No Mês"));
    caption(columns[4].x, columns[4].width, 2, QStringLiteral("Até o Mês"));
    // "Diferença" over what was received beyond and short of the expectation.
    caption(columns[5].x, columns[5].width + columns[6].width, 0, QStringLiteral("Diferença"));
    rule(columns[5].x, columns[5].width + columns[6].width);
    caption(columns[5].x, columns[5].width, 1, QStringLiteral("Para "));
    caption(columns[5].x, columns[5].width, 2, QStringLiteral("Mais ( + )"));
    caption(columns[6].x, columns[6].width, 1, QStringLiteral("Para"));
    caption(columns[6].x, columns[6].width, 2, QStringLiteral("Menos ( - )"));
    return header;
}

} // namespace

RevenueExecution revenueExecution(db::Connection& connection, const AnnexSelection& selection) {
    const SqlCondition filter = fichaFilter(selection);
    const QVariantList period{selection.periodStart(), selection.periodEnd()};

    RevenueExecution execution;
    {
        QString sql = Totals;
        // Turns the filter's " AND a AND b" into " WHERE a AND b", since Totals has no WHERE of
        // its own.
        if (!filter.text.isEmpty())
            sql += QStringLiteral(" WHERE ") + filter.text.mid(QStringLiteral(" AND ").size());
        // The period dates come first because RECEITA_NIVEL(?, ?) precedes the filter's
        // placeholders.
        db::ResultSet totals = connection.query(sql, period + filter.parameters);
        // With no row, the totals are zeros at two decimal places.
        if (totals.next())
            execution.totals = {reports::toCents(totals.value(0)), reports::toCents(totals.value(1)),
                                reports::toCents(totals.value(2)), reports::toCents(totals.value(3)),
                                reports::toCents(totals.value(4))};
        else
            execution.totals = {db::Decimal(0, 2), db::Decimal(0, 2), db::Decimal(0, 2), db::Decimal(0, 2),
                                db::Decimal(0, 2)};
    }

    QStringList selects;
    QVariantList parameters;
    // Each of the seven selects has its own period and filter placeholders, so the parameter list
    // repeats them in union order: 7 × (2 + the filter's count).
    for (int level = 1; level <= 7; ++level) {
        selects << levelSelect(level) + filter.text + levelGrouping(level);
        parameters += period + filter.parameters;
    }
    struct Line {
        QString code;
        QVector<QVariant> values;
    };
    QVector<Line> lines;
    db::ResultSet levels = connection.query(selects.join(QStringLiteral(" UNION ")), parameters);
    while (levels.next()) {
        // The trimmed code is kept both as the sort key and as the NIVEL value.
        Line line{levels.value(0).toString().trimmed(), {}};
        line.values << line.code << levels.value(1).toString().trimmed();
        // Result columns 2 to 6 are the five sums, each turned into exact cents.
        for (int column = 2; column <= 6; ++column)
            line.values << QVariant::fromValue(reports::toCents(levels.value(column)));
        lines.append(line);
    }
    // Code by code, character by character: a code is a prefix of the codes under it, so it comes
    // right before them whatever collation the database sorts its texts by.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return QString::compare(a.code, b.code) < 0; });
    // The table is rebuilt empty and filled in sorted order, which is the order the detail band
    // prints.
    execution.levels = emptyLevels();
    for (const Line& line : lines)
        execution.levels.appendOriginalRow(line.values);
    return execution;
}

namespace {

// Button 0 is the official layout and button 1 the landscape; any other result, such as a closed
// dialog, gives no layout.
std::optional<RevenueLayout> layoutOfButton(int button) {
    switch (button) {
    case 0:
        return RevenueLayout::Official;
    case 1:
        return RevenueLayout::Landscape;
    default:
        return std::nullopt;
    }
}

} // namespace

// Button 0, the official layout, is the default.
std::optional<RevenueLayout> askRevenueLayout(shell::UserInteraction& ui) {
    return layoutOfButton(ui.choose(RevenueLayoutCaption, RevenueLayoutQuestion, shell::MessageIcon::Question,
                                    {OfficialLayoutButton, LandscapeLayoutButton}, 0));
}

SizedQuestion revenueLayoutQuestion() {
    return {RevenueLayoutCaption,
            RevenueLayoutQuestion,
            {OfficialLayoutButton, LandscapeLayoutButton},
            RevenueLayoutQuestionWidth,
            RevenueLayoutButtonWidth};
}

// Without a sized dialog from the front end, the plain question of the session's UI is asked.
std::optional<RevenueLayout> askRevenueLayout(AnnexContext& context) {
    if (!context.sizedQuestion)
        return askRevenueLayout(context.session.ui());
    return layoutOfButton(context.sizedQuestion(revenueLayoutQuestion()));
}

reports::Report revenueExecutionReport(const RevenueExecution& execution, const AnnexPage& page,
                                       RevenueLayout layout) {
    using reports::Element;
    reports::Report report;
    const bool official = layout == RevenueLayout::Official;
    report.name = official ? QStringLiteral("revenueExecutionReport")
                           : QStringLiteral("revenueExecutionLandscapeReport");
    report.title = AnnexNumber + QStringLiteral(" - ") + Title +
                   (official ? QString() : QStringLiteral(" - A4 PAISAGEM"));
    // Official is letter paper, upright; landscape is A4 paper, lying down. Both have 10 mm
    // margins, and the content width drives every column.
    report.page.paper = official ? reports::Paper::Letter : reports::Paper::A4;
    report.page.orientation = official ? reports::Orientation::Portrait : reports::Orientation::Landscape;
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    const double width = report.page.contentWidthMm();

    reports::Section& section = report.addSection(AnnexNumber, execution.levels);
    reports::HeaderTexts texts = annexHeaderTexts(page.selection, AnnexNumber, Title);
    // The header's resolution text is replaced with this annex's own.
    texts.resolution = RevenueResolutionText;
    texts.logo = page.logo;
    section.pageHeader = reports::reportHeaderBand(page.header, texts, width);

    const QVector<Column> columns = columnsFor(width, layout);
    section.columnHeader = columnHeads(columns, width);

    const double fontSize = official ? 7 : 7.5;
    reports::Band detail(4.2);
    detail.alternateShading = QColor(243, 243, 243);
    // Amounts are right-aligned under the money mask, while the code and title wrap within their
    // widths.
    for (const Column& column : columns) {
        Element value = Element::field(QRectF(column.x + 0.5, 0.3, column.width - 1, 3.8), column.field,
                                       column.amount ? reports::MoneyMask : QString())
                            .size(fontSize);
        if (column.amount)
            value.right();
        else
            value.wrap();
        detail.add(value);
    }
    section.detail = detail;

    // The totals line prints execution.totals, not sums of the detail rows, which overlap level by
    // level.
    reports::Band totals(8);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(
        Element::label(QRectF(columns[1].x + 0.5, 2, columns[1].width - 1, 4.5), QStringLiteral("Totais"))
            .bold()
            .size(8));
    // This order must match columns 2 to 6: PREVISTO, MES, ATUAL, DIF_MAIS, DIF_MENOS.
    const db::Decimal amounts[] = {execution.totals.expected, execution.totals.month,
                                   execution.totals.upToDate, execution.totals.above, execution.totals.below};
    for (int i = 0; i < 5; ++i) {
        const Column& column = columns[2 + i];
        totals.add(Element::label(QRectF(column.x + 0.5, 2, column.width - 1, 4.5),
                                  reports::formatDecimal(amounts[i], reports::MoneyMask))
                       .right()
                       .bold()
                       .size(fontSize));
    }
    section.summary.append(totals);
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printRevenueExecution(AnnexContext& context, const CatalogueRow& row) {
    // Closing the question returns Closed, with nothing read or printed.
    const std::optional<RevenueLayout> layout = askRevenueLayout(context);
    if (!layout)
        return {AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    return printRevenueExecution(context, row, *layout);
}

AnnexResult printRevenueExecution(AnnexContext& context, const CatalogueRow& row, RevenueLayout layout) {
    // No page means the user chose to define signatures, so the annex stops before reading
    // anything.
    std::optional<AnnexPage> page = beginAnnex(context, row);
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    context.preparing(true);
    const RevenueExecution execution = revenueExecution(context.session.yearDatabase(), context.selection);
    reports::Report shown = revenueExecutionReport(execution, *page, layout);
    // In the official layout, the shown report also serves as the portal's copy.
    if (layout == RevenueLayout::Official)
        return finishAnnex(context, row, shown);
    // The portal keeps the court's layout, complete with its header and signatures, whichever
    // one was looked at.
    reports::Report official = revenueExecutionReport(execution, *page, RevenueLayout::Official);
    // Both reports are built from the same single read, so the two copies always show the same
    // figures.
    return finishAnnex(context, row, shown, official);
}

} // namespace tcepi::annexes
