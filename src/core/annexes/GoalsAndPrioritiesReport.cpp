/*
 * Reads the multi-year plan's actions into a fixed ten-column table and lays them out as a Letter
 * portrait report, which the print entry then previews. goalsAndPrioritiesRows copies the query's
 * columns in select order into the table that emptyRows defines, so the query, the field list and
 * the loop must keep the same column order. goalsAndPrioritiesReport draws the client header and
 * the year's title on each page, opens a page per entity, prints a programme heading within it and
 * prints one shaded line per action. The groups work only because the query sorts by entity,
 * programme and action code.
 */
#include "GoalsAndPrioritiesReport.h"

#include "db/Connection.h"
#include "db/Record.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The plan's actions with their programme, entity and goal. The order makes the groups: entity,
// programme, then the action's code.
const QString PlannedActions = QStringLiteral(
    "SELECT DISTINCT A.empresa, TE.nome, E.programa, tp.nome AS nomeprograma, tp.objetivo, "
    "E.programa||PJ.projativ AS codigometa, PJ.nome as descricao_codigometa, tp.publico, PJ.unidade, "
    "A.meta2 as meta from ppa_acoes A inner join PPA_PROGRAMA E ON E.codprog = A.codprog INNER JOIN "
    "PPA_CADASTRO B ON b.codlei = A.codlei INNER JOIN TABPROGRAMA tp ON tp.programa = E.programa INNER "
    "JOIN TABEMPRESA TE ON TE.empresa = A.empresa INNER join  TABPROJATIV PJ ON PJ.projativ = A.projativ "
    "ORDER BY 1, 3, 6");

// A pattern for positive and a pattern for negative amounts, each with grouped thousands and two
// decimals, used only for the META column.
const QString GoalMask = QStringLiteral("#,0.00;-#,0.00");

// The ten fields, in the order of the query's select list: nine texts and the entity number as
// read, then META as a fixed value with two decimals.
dataset::Table emptyRows() {
    return dataset::Table({dataset::Field::integer(QStringLiteral("EMPRESA")),
                           dataset::Field::string(QStringLiteral("NOME"), 80),
                           dataset::Field::string(QStringLiteral("PROGRAMA"), 4),
                           dataset::Field::string(QStringLiteral("NOMEPROGRAMA"), 250),
                           dataset::Field::string(QStringLiteral("OBJETIVO"), 1000),
                           dataset::Field::string(QStringLiteral("CODIGOMETA"), 8),
                           dataset::Field::string(QStringLiteral("DESCRICAO_CODIGOMETA"), 250),
                           dataset::Field::string(QStringLiteral("PUBLICO"), 250),
                           dataset::Field::string(QStringLiteral("UNIDADE"), 30),
                           dataset::Field::fixed(QStringLiteral("META"), 15, 2)});
}

// The columns under the captions, in millimetres across the letter page's 195.9 mm.
constexpr double ClassX = 0;
// Each caption and field runs from its column's X plus 1 mm to the next column's X minus 1 mm. For
// example, the code column spans 23 to 43 mm, a width of 20 mm.
constexpr double CodeX = 22;
constexpr double NameX = 44;
constexpr double GoalX = 148;
// The unit column starts 2 mm past UnitX and runs to the page's content width, so it takes
// whatever is left on the right.
constexpr double UnitX = 170;

} // namespace

// Copies the query's first nine columns unchanged. The tenth, the goal, is converted to an exact
// decimal and rounded to two places. A goal that does not convert is stored as a null value and so
// prints empty.
dataset::Table goalsAndPrioritiesRows(db::Connection& connection) {
    dataset::Table rows = emptyRows();
    db::ResultSet actions = connection.query(PlannedActions);
    while (actions.next()) {
        QVector<QVariant> values;
        // The count of nine depends on the goal being the last of the query's ten columns.
        for (int column = 0; column < 9; ++column)
            values << actions.value(column);
        const std::optional<db::Decimal> goal = reports::toDecimal(actions.value(9));
        values << (goal ? QVariant::fromValue(goal->rounded(2)) : QVariant());
        rows.appendOriginalRow(values);
    }
    return rows;
}

QString guidelinesYearText(int year) {
    return QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE ") + QString::number(year);
}

reports::Report goalsAndPrioritiesReport(const dataset::Table& rows, const db::Record& header, int year) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("goalsAndPrioritiesReport");
    report.title = QStringLiteral("Demonstrativo de Metas e Prioridades");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Portrait;
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    reports::Section& section = report.addSection(QStringLiteral("Metas e Prioridades"), rows);
    // With Letter's 215.9 mm less the 10 mm margins on each side, this gives the 195.9 mm that the
    // column positions assume.
    const double width = report.page.contentWidthMm();
    // The header texts are centred in the width less 30 mm on each side. That is 135.9 mm on
    // Letter, which leaves the right-hand 30 mm free for the page number.
    const double side = 30;

    // The client's name, address and CNPJ as registered, then the titles of the law's annex.
    reports::Band top(35);
    top.add(Element::label(QRectF(side, 0, width - 2 * side, 5.5), header.text(QStringLiteral("CLNT1")))
                .center()
                .bold()
                .size(10.5));
    top.add(Element::label(QRectF(side, 5.5, width - 2 * side, 4.5), header.text(QStringLiteral("ENDERE")))
                .center()
                .size(8));
    top.add(Element::label(QRectF(side, 10, width - 2 * side, 4.5), header.text(QStringLiteral("CGC")))
                .center()
                .size(8));
    // The page number sits in the free strip on the right, so it never overlaps the centred client
    // name.
    top.add(Element::pageNumber(QRectF(width - side, 0.5, side, 4)).right().size(7.5));
    top.add(Element::label(QRectF(0, 16, width, 5), QStringLiteral("Metas e Prioridades (Art. 2º)"))
                .center()
                .bold()
                .size(10));
    top.add(Element::label(QRectF(0, 21.5, width, 5), guidelinesYearText(year)).center().bold().size(9));
    // The rule under the titles closes the 35 mm header, leaving 7 mm of space before the band
    // ends.
    top.add(Element::line(QPointF(0, 28), QPointF(width, 28), 0.4));
    section.pageHeader = top;

    reports::Band captions(7);
    // A grey box frames the captions; every caption below is drawn 1.5 mm inside it.
    captions.add(Element::box(QRectF(0, 0, width, 6.5), 0.2, QColor(225, 225, 225)));
    captions.add(Element::label(QRectF(ClassX + 1, 1.5, CodeX - ClassX - 2, 4), QStringLiteral("CLASSE"))
                     .bold()
                     .size(8));
    captions.add(Element::label(QRectF(CodeX + 1, 1.5, NameX - CodeX - 2, 4), QStringLiteral("CÓDIGO"))
                     .bold()
                     .size(8));
    captions.add(Element::label(QRectF(NameX + 1, 1.5, GoalX - NameX - 2, 4), QStringLiteral("DENOMINAÇÃO"))
                     .bold()
                     .size(8));
    // The META caption is right-aligned so that it lines up with the right-aligned amounts in the
    // detail band.
    captions.add(Element::label(QRectF(GoalX + 1, 1.5, UnitX - GoalX - 2, 4), QStringLiteral("META"))
                     .bold()
                     .size(8)
                     .right());
    captions.add(Element::label(QRectF(UnitX + 2, 1.5, width - UnitX - 2, 4), QStringLiteral("UNIDADE"))
                     .bold()
                     .size(8));
    section.columnHeader = captions;

    // Grouping on EMPRESA relies on the query sorting by entity first. Unsorted rows would split
    // one entity into several groups.
    reports::Group& entity = section.addGroup(QStringLiteral("ORGÃO"), QStringLiteral("EMPRESA"));
    reports::Band entityHeader(6.5);
    entityHeader.add(Element::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    entityHeader.add(Element::label(QRectF(ClassX + 1, 1.5, CodeX - ClassX - 2, 4), QStringLiteral("ORGÃO"))
                         .bold()
                         .size(8.5));
    entityHeader.add(Element::field(QRectF(CodeX + 1, 1.5, NameX - CodeX - 2, 4), QStringLiteral("EMPRESA"))
                         .bold()
                         .size(8.5));
    entityHeader.add(Element::field(QRectF(NameX + 1, 1.5, width - NameX - 1, 4), QStringLiteral("NOME"))
                         .bold()
                         .size(8.5));
    entity.header = entityHeader;
    // Each entity's plan begins a page, so that its heading never stays alone at a page's foot.
    entity.startNewPage = true;
    entity.repeatHeader = true;

    // This group is added after the entity group, so it nests inside it. That matches the query's
    // second sort key, the programme.
    reports::Group& programme = section.addGroup(QStringLiteral("Programa"), QStringLiteral("PROGRAMA"));
    reports::Band programmeHeader(10);
    programmeHeader.add(
        Element::label(QRectF(ClassX + 1, 1, CodeX - ClassX - 2, 4), QStringLiteral("Programa"))
            .bold()
            .size(8));
    programmeHeader.add(Element::field(QRectF(CodeX + 1, 1, NameX - CodeX - 2, 4), QStringLiteral("PROGRAMA"))
                            .bold()
                            .size(8));
    // Wrapping is turned on because programme names can be long (the field holds up to 250
    // characters).
    programmeHeader.add(
        Element::field(QRectF(NameX + 1, 1, width - NameX - 1, 4), QStringLiteral("NOMEPROGRAMA"))
            .bold()
            .size(8)
            .wrap());
    programmeHeader.add(
        Element::label(QRectF(ClassX + 1, 5.5, CodeX - ClassX - 2, 4), QStringLiteral("Objetivo"))
            .italic()
            .size(8));
    // The objective can hold up to 1000 characters, so it also wraps. It starts at the code
    // column, which gives it the widest line.
    programmeHeader.add(
        Element::field(QRectF(CodeX + 1, 5.5, width - CodeX - 1, 4), QStringLiteral("OBJETIVO"))
            .italic()
            .size(8)
            .wrap());
    programme.header = programmeHeader;

    reports::Band detail(4.6);
    // Alternate detail lines are shaded light grey so that long lists stay readable across the
    // row.
    detail.alternateShading = QColor(243, 243, 243);
    detail.add(
        Element::label(QRectF(ClassX + 4, 0.4, CodeX - ClassX - 5, 4), QStringLiteral("Ação")).size(8));
    detail.add(
        Element::field(QRectF(CodeX + 1, 0.4, NameX - CodeX - 2, 4), QStringLiteral("CODIGOMETA")).size(8));
    detail.add(
        Element::field(QRectF(NameX + 1, 0.4, GoalX - NameX - 2, 4), QStringLiteral("DESCRICAO_CODIGOMETA"))
            .size(8)
            .wrap());
    // The goal prints through GoalMask, right-aligned. A null goal from a failed conversion prints
    // nothing.
    detail.add(Element::field(QRectF(GoalX + 1, 0.4, UnitX - GoalX - 2, 4), QStringLiteral("META"), GoalMask)
                   .size(8)
                   .right());
    detail.add(
        Element::field(QRectF(UnitX + 2, 0.4, width - UnitX - 2, 4), QStringLiteral("UNIDADE")).size(8));
    section.detail = detail;
    return report;
}

// Marks the context as preparing before reading. It then reads the whole plan from the year's
// database; only the selection's year is used, and only for the title line.
AnnexResult printGoalsAndPriorities(AnnexContext& context, const CatalogueRow& row) {
    context.preparing(true);
    const dataset::Table rows = goalsAndPrioritiesRows(context.session.yearDatabase());
    reports::Report report =
        goalsAndPrioritiesReport(rows, context.session.reportHeader(), context.selection.year);
    // No portal entry: the common end only previews it.
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
