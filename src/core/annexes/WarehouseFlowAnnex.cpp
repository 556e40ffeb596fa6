/*
 * Builds ANEXO II from the year database. Two grouped reads give each item's quantities entered
 * and left before the month, and a third gives the month's entries, exits and entry cost per item
 * and cost centre. warehouseFlowRows folds these into running balances. All three queries share
 * the filter from warehouseCondition, which is appended after their WHERE and before their GROUP
 * BY. warehouseFlowReport lays the rows out in fixed millimetre columns, and printWarehouseFlow
 * runs the whole chain for one month between beginAnnex and finishAnnex.
 */
#include "WarehouseFlowAnnex.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The requisition lines of an item with their requisition, cost centre and destination. A line
// counts before the month when its requisition or its payment is dated before the month's first
// day.
const QString StockEnteredBefore = QStringLiteral(
    "SELECT    ICADREQ.CADPRO, SUM(ICADREQ.QUAN1)AS QTDE FROM ICADREQ  INNER JOIN REQUI        "
    "ON REQUI.REQUI           = ICADREQ.REQUI   LEFT JOIN CENTROCUSTO  ON CENTROCUSTO.CODCCUSTO "
    "= ICADREQ.CODCCUSTO   LEFT JOIN DESTINO      ON DESTINO.COD           = "
    "CENTROCUSTO.DESTINO WHERE  ((REQUI.DATAE< ?) OR (REQUI.DTPAG< ?)) ");
// Same joins and date test as the entries query, but it sums QUAN2, the exits, so both reads take
// the same two parameters and the same appended condition.
const QString StockLeftBefore = QStringLiteral(
    "SELECT    ICADREQ.CADPRO, SUM(ICADREQ.QUAN2)AS QTDS FROM ICADREQ  INNER JOIN REQUI        "
    "ON REQUI.REQUI           = ICADREQ.REQUI   LEFT JOIN CENTROCUSTO  ON CENTROCUSTO.CODCCUSTO "
    "= ICADREQ.CODCCUSTO   LEFT JOIN DESTINO      ON DESTINO.COD           = "
    "CENTROCUSTO.DESTINO WHERE  ((REQUI.DATAE< ?) OR (REQUI.DTPAG< ?)) ");
// Appended last, after any condition, because the condition's " AND ..." text must stay inside the
// WHERE clause.
const QString PerItem = QStringLiteral("GROUP BY ICADREQ.CADPRO ORDER BY ICADREQ.CADPRO");

// The month's entries and exits per item and cost centre. The item's register is joined without
// dropping a line whose item it lacks: its quantities still count.
const QString MovementsOfTheMonth = QStringLiteral(
    "SELECT    CAST('1' AS INTEGER) GRUPO, ICADREQ.CADPRO, CADEST.DISC1, CADEST.UNID1,    "
    "CENTROCUSTO.CODCCUSTO DESTINO, CENTROCUSTO.DESCR DESTI, SUM(ICADREQ.QUAN1) AS QUAN1, "
    "SUM(ICADREQ.QUAN2)QUAN2,SUM(ICADREQ.VATO1) VATO1 FROM ICADREQ  INNER JOIN REQUI        ON "
    "REQUI.REQUI           = ICADREQ.REQUI   LEFT JOIN CENTROCUSTO  ON CENTROCUSTO.CODCCUSTO = "
    "ICADREQ.CODCCUSTO   LEFT JOIN DESTINO      ON DESTINO.COD           = CENTROCUSTO.DESTINO   LEFT JOIN "
    "CADEST       ON CADEST.CADPRO         = ICADREQ.CADPRO WHERE  (REQUI.ENTR='S' OR REQUI.SAID='S') AND "
    "((REQUI.DATAE BETWEEN ? AND ?) OR (REQUI.DTPAG BETWEEN ? AND ?)) ");
// The positions refer to the select list: 3 is DISC1, 8 is QUAN2, 7 is QUAN1 and 6 is the cost
// centre's DESCR. Rows are therefore ordered by description first, not by item code.
const QString PerItemAndCostCentre =
    QStringLiteral("GROUP BY ICADREQ.CADPRO, CADEST.DISC1, CADEST.UNID1, CENTROCUSTO.CODCCUSTO, "
                   "CENTROCUSTO.DESCR ORDER BY 3, 8, 7, 6");

// The part after ';' formats negative values. Quantities show up to four decimals, which matches
// the scale of the quantity fields.
const QString QuantityMask = QStringLiteral("#,0.####;-#,0.####");
// At least two decimals and at most three, so the three-place average cost is printed whole.
const QString CostMask = QStringLiteral("#,0.00#;-#,0.00#");

// The average cost keeps the three places its mask prints.
constexpr int AverageCostDecimals = 3;

// A NULL sum, such as a SUM over no lines or a column with no value, becomes a default db::Decimal
// instead of failing.
db::Decimal exact(const QVariant& value) {
    return reports::toDecimal(value).value_or(db::Decimal());
}

// The field order must match the order of values in appendOriginalRow below. CUSTOMEDIO's scale
// comes from AverageCostDecimals, so the stored value and the computed one agree.
dataset::Table emptyFlowRows() {
    return dataset::Table({dataset::Field::integer(QStringLiteral("GRUPO")),
                           dataset::Field::string(QStringLiteral("CADPRO"), 15),
                           dataset::Field::string(QStringLiteral("DISC1"), 200),
                           dataset::Field::string(QStringLiteral("UNID1"), 10),
                           dataset::Field::fixed(QStringLiteral("SALDOANT"), 18, 4),
                           dataset::Field::fixed(QStringLiteral("ENTRADAS"), 18, 4),
                           dataset::Field::fixed(QStringLiteral("SAIDAS"), 18, 4),
                           dataset::Field::fixed(QStringLiteral("SALDO"), 18, 4),
                           dataset::Field::fixed(QStringLiteral("CUSTOMEDIO"), 18, AverageCostDecimals),
                           dataset::Field::fixed(QStringLiteral("CUSTOTOTAL"), 18, 2),
                           dataset::Field::string(QStringLiteral("DESTINO"), 100)});
}

// Sums one quantity column per item up to the day before monthStart. The same monthStart is bound
// to both date placeholders, one for REQUI.DATAE and one for REQUI.DTPAG.
QHash<QString, db::Decimal> quantitiesPerItem(db::Connection& connection, const QString& select,
                                              const QDate& monthStart, const SqlCondition& condition) {
    SqlCondition query{select, {monthStart, monthStart}};
    query += condition;
    query.text += PerItem;
    QHash<QString, db::Decimal> quantities;
    db::ResultSet rows = connection.query(query.text, query.parameters);
    while (rows.next())
        quantities.insert(rows.value(0).toString(), exact(rows.value(1)));
    return quantities;
}

} // namespace

QString warehouseOptionsTitle(const AnnexSelection& selection) {
    if (selection.consolidated())
        return QStringLiteral("Almoxarifado (Consolidado)");
    return QStringLiteral("Almoxarifado (Empresa: ") + selection.entityCode + u')';
}

QDate warehouseMonthStart(int year, int month) {
    return QDate(year, month, 1);
}

// Example: year 2024, month 2 gives a first day whose daysInMonth is 29, so the result is
// 2024-02-29. A month outside 1 to 12 gives an invalid QDate.
QDate warehouseMonthEnd(int year, int month) {
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth());
}

// Each text starts with " AND", so it assumes the query already has a WHERE. An empty condition
// adds neither text nor parameters.
SqlCondition warehouseCondition(const AnnexSelection& selection, const WarehouseFlowOptions& options) {
    if (options.filter == WarehouseFilter::Entity) {
        if (selection.consolidated())
            return {};
        // Binds the selection's entity number against DESTINO.EMPRESA, which is why every query
        // joins DESTINO.
        return {QStringLiteral(" AND (DESTINO.EMPRESA = ?) "), {selection.entityNumber()}};
    }
    // The code is trimmed before the blank check and before binding, so a code of only spaces
    // means every destination.
    const QString code = options.destinationCode.trimmed();
    if (code.isEmpty())
        return {};
    return {QStringLiteral(" AND (CENTROCUSTO.DESTINO = ?) "), {code}};
}

// Carries a running balance within each item. Rows of one item must come one after another; if the
// same item appears again after another item, it opens afresh from the stock before the month.
dataset::Table warehouseFlowRows(const QVector<WarehouseMovement>& movements,
                                 const StockBeforeMonth& before) {
    dataset::Table rows = emptyFlowRows();
    QString previousItem;
    db::Decimal previousBalance;
    // Needed because previousItem starts empty, so an item whose code is empty would otherwise
    // take a zero previousBalance instead of its earlier stock.
    bool first = true;
    for (const WarehouseMovement& movement : movements) {
        db::Decimal opening;
        if (first || movement.item != previousItem) {
            // An item without movements before the month opens at zero.
            opening = before.entries.value(movement.item) - before.exits.value(movement.item);
        } else {
            opening = previousBalance;
        }
        // Example: before-month entries 100 and exits 30 open at 70; a row with 20 in and 10 out
        // closes at 80, and the item's next row opens at 80.
        const db::Decimal balance = opening + movement.entries - movement.exits;
        QVariant averageCost;
        QVariant totalCost;
        // With zero or negative entries, both cost cells stay invalid QVariants, so the division
        // is skipped. Example: cost 50.00 over 20 entered gives 2.500.
        if (movement.entries.isPositive()) {
            averageCost =
                QVariant::fromValue(movement.value.dividedBy(movement.entries, AverageCostDecimals));
            totalCost = QVariant::fromValue(movement.value);
        }
        // The constant 1 repeats the GRUPO of the movements query. costCentre is not stored in the
        // row; only the destination name is.
        rows.appendOriginalRow({1, movement.item, movement.description, movement.unit,
                                QVariant::fromValue(opening), QVariant::fromValue(movement.entries),
                                QVariant::fromValue(movement.exits), QVariant::fromValue(balance),
                                averageCost, totalCost, movement.destination});
        previousItem = movement.item;
        previousBalance = balance;
        first = false;
    }
    return rows;
}

StockBeforeMonth readStockBeforeMonth(db::Connection& connection, const AnnexSelection& selection,
                                      const WarehouseFlowOptions& options) {
    // Both sums use the same start date and one condition value, so the entries and the exits
    // cover exactly the same lines.
    const QDate monthStart = warehouseMonthStart(selection.year, options.month);
    const SqlCondition condition = warehouseCondition(selection, options);
    StockBeforeMonth before;
    before.entries = quantitiesPerItem(connection, StockEnteredBefore, monthStart, condition);
    before.exits = quantitiesPerItem(connection, StockLeftBefore, monthStart, condition);
    return before;
}

QVector<WarehouseMovement> readWarehouseMovements(db::Connection& connection, const AnnexSelection& selection,
                                                  const WarehouseFlowOptions& options) {
    const QDate monthStart = warehouseMonthStart(selection.year, options.month);
    const QDate monthEnd = warehouseMonthEnd(selection.year, options.month);
    // The four parameters fill the two BETWEEN ranges, first the requisition date and then the
    // payment date.
    SqlCondition query{MovementsOfTheMonth, {monthStart, monthEnd, monthStart, monthEnd}};
    query += warehouseCondition(selection, options);
    query.text += PerItemAndCostCentre;
    QVector<WarehouseMovement> movements;
    db::ResultSet rows = connection.query(query.text, query.parameters);
    while (rows.next()) {
        WarehouseMovement movement;
        // Column 0, GRUPO, is skipped. Because CADEST is left-joined, an item without a register
        // still arrives with an empty description and unit.
        movement.item = rows.value(1).toString();
        movement.description = rows.value(2).toString();
        movement.unit = rows.value(3).toString();
        // Kept as a QVariant so that the NULL from the left join to CENTROCUSTO stays
        // distinguishable from a real code.
        movement.costCentre = rows.value(4);
        movement.destination = rows.value(5).toString();
        movement.entries = exact(rows.value(6));
        movement.exits = exact(rows.value(7));
        movement.value = exact(rows.value(8));
        movements.append(movement);
    }
    return movements;
}

dataset::Table warehouseFlowRows(db::Connection& connection, const AnnexSelection& selection,
                                 const WarehouseFlowOptions& options) {
    // The two reads do not depend on each other; both use the options' month with the selection's
    // year.
    const StockBeforeMonth before = readStockBeforeMonth(connection, selection, options);
    return warehouseFlowRows(readWarehouseMovements(connection, selection, options), before);
}

QString destinationHeading(const WarehouseFlowOptions& options) {
    // A heading needs the destination filter and both a code and a name that are not blank.
    // Otherwise the header band keeps its smaller height.
    if (options.filter != WarehouseFilter::Destination || options.destinationCode.trimmed().isEmpty() ||
        options.destinationName.trimmed().isEmpty())
        return {};
    return QStringLiteral("UNIDADE/SETOR: ") + options.destinationName.trimmed();
}

reports::Report warehouseFlowReport(const dataset::Table& rows, const AnnexPage& page,
                                    const WarehouseFlowOptions& options) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("warehouseFlowReport");
    report.title = QStringLiteral("ANEXO II - DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Portrait;
    reports::Section& section =
        startAnnexReport(report, page, QStringLiteral("ANEXO II"),
                         QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"), rows);
    // Column positions are in millimetres from the content's left edge. Only the last column
    // depends on this width: it takes what remains after x = 171.
    const double width = report.page.contentWidthMm();

    struct Column {
        double x;
        double width;
        QString top;
        QString bottom;
        QString field;
        QString mask; // empty: a text column
    };
    const QVector<Column> columns{
        {0, 46, QStringLiteral("Descrição do Material"), {}, QStringLiteral("DISC1"), {}},
        {46, 12, QStringLiteral("Unidade"), {}, QStringLiteral("UNID1"), {}},
        {58, 18, QStringLiteral("Estoque"), QStringLiteral("Anterior"), QStringLiteral("SALDOANT"),
         QuantityMask},
        {76, 18, {}, QStringLiteral("Entradas"), QStringLiteral("ENTRADAS"), QuantityMask},
        {94, 18, {}, QStringLiteral("Saídas"), QStringLiteral("SAIDAS"), QuantityMask},
        {112, 18, QStringLiteral("Estoque"), QStringLiteral("Atual"), QStringLiteral("SALDO"), QuantityMask},
        {130, 19, QStringLiteral("Custo Médio"), {}, QStringLiteral("CUSTOMEDIO"), CostMask},
        {149, 20, QStringLiteral("Custo Total"), {}, QStringLiteral("CUSTOTOTAL"), CostMask},
        // A little apart from the last amount, so that the two never read as one.
        {171, width - 171, QStringLiteral("Destino"), {}, QStringLiteral("DESTINO"), {}},
    };

    const QString heading = destinationHeading(options);
    // A heading pushes the grey header box down 6 mm and makes the band 6 mm taller.
    const double top = heading.isEmpty() ? 0 : 6;
    reports::Band header(top + 10);
    if (!heading.isEmpty())
        header.add(Element::label(QRectF(0, 0.5, width, 4.5), heading).bold().size(8.5));
    header.add(Element::box(QRectF(0, top, width, 9.5), 0.2, QColor(225, 225, 225)));
    for (const Column& column : columns) {
        const bool number = !column.mask.isEmpty();
        const reports::Align align = number ? reports::Align::Right : reports::Align::Left;
        if (!column.top.isEmpty()) {
            // A label with nothing below it is placed at 2.5 mm; one with a second line sits at
            // 0.7 mm, so the two lines fit in the 9.5 mm box.
            const QRectF rect(column.x + 0.5, top + (column.bottom.isEmpty() ? 2.5 : 0.7), column.width - 1,
                              4);
            header.add(Element::label(rect, column.top).bold().size(7).align(align));
        }
        if (!column.bottom.isEmpty())
            header.add(Element::label(QRectF(column.x + 0.5, top + 4.6, column.width - 1, 4), column.bottom)
                           .bold()
                           .size(7)
                           .align(align));
    }
    // "Quantidade" stands over its two columns.
    header.add(
        Element::label(QRectF(76.5, top + 0.7, 35, 4), QStringLiteral("Quantidade")).bold().size(7).center());
    // The rule spans 79 to 111 mm, which is within the Entradas and Saídas columns (76 to 112),
    // and separates "Quantidade" from their own labels at 4.6 mm.
    header.add(Element::line(QPointF(79, top + 4.5), QPointF(111, top + 4.5), 0.15));
    section.columnHeader = header;

    reports::Band detail(4.2);
    detail.alternateShading = QColor(238, 238, 238);
    for (const Column& column : columns) {
        Element value =
            Element::field(QRectF(column.x + 0.5, 0.3, column.width - 1, 3.6), column.field, column.mask)
                .size(7);
        // Text cells wrap inside their width, while masked amounts align right, the same alignment
        // as their headings.
        if (column.mask.isEmpty())
            value.wrap();
        else
            value.right();
        detail.add(value);
    }
    section.detail = detail;

    // Called after columnHeader and detail are set on the section.
    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printWarehouseFlow(AnnexContext& context, const CatalogueRow& row,
                               const WarehouseFlowOptions& options) {
    // The annex is of the window's month: its header, period and portal copy follow it.
    AnnexContext monthContext = context;
    // A month outside 1 to 12 falls back to the catalogue's month, so the date helpers always get
    // a valid month.
    if (options.month >= 1 && options.month <= 12)
        monthContext.selection.month = options.month;
    WarehouseFlowOptions chosen = options;
    // The reads and the heading take their month from these options, so they are kept in step with
    // the header and the portal copy.
    chosen.month = monthContext.selection.month;

    std::optional<AnnexPage> page = beginAnnex(monthContext, row);
    // No page means beginAnnex's signature check stopped the print, so nothing is read and
    // publishing is reported as declined.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    monthContext.preparing(true);
    const dataset::Table rows =
        warehouseFlowRows(monthContext.session.yearDatabase(), monthContext.selection, chosen);
    reports::Report report = warehouseFlowReport(rows, *page, chosen);
    return finishAnnex(monthContext, row, report);
}

} // namespace tcepi::annexes
