/*
 * Builds the printable reports of the export's checks from one shared layout. Each public function
 * fills a Layout with the report's name, titles, notes, optional grouping field and columns. It
 * hands that layout, with the rows, the client's header record and the year, to build. build
 * returns an A4 report of one section: page header, optional notes, column header, optional group
 * header, shaded detail lines and a closing line count. Some reports sort a copy of the rows
 * first, and revenueExpenseReport adds a second section listing the entities.
 */
#include "CheckReports.h"

#include "reports/CommonParts.h"

namespace tcepi::exportrun::checks {

using namespace reports;

namespace {

// Two parts split by the semicolon: positive amounts, then negative ones in parentheses.
const QString Money = QStringLiteral("$#,0.00;($#,0.00)");

// Columns sit side by side from the left edge, each starting where the previous one's width ends.
// The mask defaults to none and the alignment to left.
struct Column {
    QString title;
    QString field;
    double widthMm;
    QString mask = {};
    Align align = Align::Left;
};

// The layout every check report shares: the header, the title lines, notes, then a column header
// and one line per row, in groups by `groupField` when there is one.
struct Layout {
    QString name;
    QString fileTitle; // names the PDF the command line writes: apart from the export's error list
    QString title;
    QString subtitle;
    Orientation orientation = Orientation::Portrait;
    QStringList notes;
    // When set, the detail lines are grouped on this field and each group gets a header band.
    QString groupField;
    QString groupHeading; // printed before the group's value
    QVector<Column> columns;
};

// Height of every text line and of each detail row, in millimetres.
constexpr double LineMm = 4.5;
constexpr double TextPt = 8;
// Kept free on both sides of every column, so that a column aligned right and the next one aligned
// left do not read as one ("ENTIDADE BANCO", an entity 1 and a bank 004 as "1 004").
constexpr double ColumnPaddingMm = 1.5;

// Where a column's title and values are drawn: the column less its padding.
QRectF inColumn(double x, double y, const Column& column) {
    // A 20 mm column starting at x 40 draws from 41.5 to 58.5, 17 mm wide.
    return QRectF(x + ColumnPaddingMm, y, column.widthMm - 2 * ColumnPaddingMm, LineMm);
}

Band columnHeaderBand(const QVector<Column>& columns, double width) {
    // The band is 6 mm tall: titles start at y 0.5, then a 0.2 rule runs at y 5.5 across the full
    // width.
    Band band(LineMm + 1.5);
    double x = 0;
    for (const Column& column : columns) {
        // Titles are bold, at 8 pt, and aligned like their column's values.
        band.add(
            Element::label(inColumn(x, 0.5, column), column.title).bold().size(TextPt).align(column.align));
        x += column.widthMm;
    }
    band.add(Element::line(QPointF(0, LineMm + 1), QPointF(width, LineMm + 1), 0.2));
    return band;
}

Band detailBand(const QVector<Column>& columns) {
    Band band(LineMm);
    // Every other detail line is shaded light grey.
    band.alternateShading = QColor(240, 240, 240);
    double x = 0;
    for (const Column& column : columns) {
        band.add(Element::field(inColumn(x, 0, column), column.field, column.mask)
                     .size(TextPt)
                     .align(column.align)
                     .wrap());
        x += column.widthMm;
    }
    return band;
}

Report build(const Layout& layout, const dataset::Table& rows, const db::Record& header,
             const QString& year) {
    Report report;
    report.name = layout.name;
    // The report's title, which names its file, is fileTitle when set and the printed title
    // otherwise.
    report.title = layout.fileTitle.isEmpty() ? layout.title : layout.fileTitle;
    report.page.paper = Paper::A4;
    report.page.orientation = layout.orientation;
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // Usable width between the 10 mm margins, used for every full-width label and rule.
    const double width = report.page.contentWidthMm();
    Section& section = report.addSection(layout.name, rows);
    HeaderTexts texts;
    texts.title = layout.title;
    texts.subtitle = layout.subtitle;
    // The year is printed at the header's right, after "Exercício: ".
    texts.rightInfo = QStringLiteral("Exercício: ") + year;
    Band pageHeader = reportHeaderBand(header, texts, width);
    // Adds two millimetres below the standard header before the first band.
    pageHeader.heightMm += 2;
    section.pageHeader = pageHeader;
    if (!layout.notes.isEmpty()) {
        // One line per note plus 2 mm: revenueExpenseReport's five notes, blank ones included,
        // give 24.5 mm.
        Band notes(LineMm * static_cast<double>(layout.notes.size()) + 2);
        double y = 0;
        for (const QString& note : layout.notes) {
            notes.add(Element::label(QRectF(0, y, width, LineMm), note).size(TextPt).wrap());
            y += LineMm;
        }
        section.title = notes;
    }
    section.columnHeader = columnHeaderBand(layout.columns, width);
    if (!layout.groupField.isEmpty()) {
        // The group is keyed and named by the same field.
        Group& group = section.addGroup(layout.groupField, layout.groupField);
        Band groupHeader(LineMm + 2);
        // A heading takes 55 mm and the group's value follows it. Without a heading, the value
        // starts at the left and takes the whole width.
        const double headingWidth = layout.groupHeading.isEmpty() ? 0 : 55;
        if (headingWidth > 0)
            groupHeader.add(
                Element::label(QRectF(0, 1, headingWidth, LineMm), layout.groupHeading).bold().size(TextPt));
        groupHeader.add(
            Element::field(QRectF(headingWidth, 1, width - headingWidth, LineMm), layout.groupField)
                .bold()
                .size(TextPt));
        group.header = groupHeader;
    }
    section.detail = detailBand(layout.columns);
    Band end(6);
    end.add(Element::line(QPointF(0, 1), QPointF(width, 1), 0.2));
    // The count is of every row given to the section, not of each group.
    end.add(Element::label(QRectF(0, 1.5, 60, LineMm), QStringLiteral("Linhas: %1").arg(rows.rowCount()))
                .size(TextPt));
    section.summary.append(end);
    return report;
}

// Takes the table by value, so the caller's rows keep their order.
dataset::Table sorted(dataset::Table rows, const QStringList& fields) {
    rows.sort(fields);
    return rows;
}

} // namespace

Report duplicateUnitsReport(const dataset::Table& rows, const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("RelUnidade");
    layout.title = QStringLiteral("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE");
    layout.subtitle =
        QStringLiteral("OU GESTORES / ORDENADORES IGUAIS COM DUAS OU MAIS UNIDADES ORÇAMENTÁRIAS");
    // Widths add to 190 mm, A4's 210 less the two margins. The NOME_ENTIDADE column has no title
    // and reads under Entidade, right after the code.
    layout.columns = {
        {QStringLiteral("Unidade"), QStringLiteral("CODLO"), 20},
        {QStringLiteral("Empenho"), QStringLiteral("EMPENHO"), 20, QString(), Align::Right},
        {QStringLiteral("Data do Emp."), QStringLiteral("DATA"), 22, QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Entidade"), QStringLiteral("ENTIDADE"), 14, QString(), Align::Right},
        {QString(), QStringLiteral("NOME_ENTIDADE"), 64},
        {QStringLiteral("TIPO"), QStringLiteral("ACAO"), 20},
        {QStringLiteral("Gestor"), QStringLiteral("CPF"), 30}};
    // Rows are printed in the order given.
    return build(layout, rows, header, year);
}

Report unitFichasReport(const dataset::Table& rows, const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("RelFicha");
    layout.title = QStringLiteral("RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA ENTIDADE");
    layout.groupField = QStringLiteral("CODLO");
    layout.groupHeading = QStringLiteral("LISTA DE FICHAS PARA UNIDADE:");
    layout.columns = {{QStringLiteral("SAGRES"), QStringLiteral("SAGRE"), 20},
                      {QStringLiteral("Unidade"), QStringLiteral("CODLO"), 22},
                      {QStringLiteral("Ficha"), QStringLiteral("FICHA"), 18, QString(), Align::Right},
                      {QStringLiteral(" Entidade"), QStringLiteral("EMPRESA"), 18},
                      {QStringLiteral("Nome"), QStringLiteral("ENTIDADE"), 112}};
    // Sorting by CODLO first keeps each unit's fichas together under its CODLO group header.
    return build(layout,
                 sorted(rows, {QStringLiteral("CODLO"), QStringLiteral("EMPRESA"), QStringLiteral("FICHA")}),
                 header, year);
}

Report problemsReport(const dataset::Table& rows, const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("RelErro");
    layout.title = QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS");
    layout.groupField = QStringLiteral("TIPO");
    layout.groupHeading = QStringLiteral("Tipo:");
    layout.columns = {{QStringLiteral("ID:"), QStringLiteral("CHAVE"), 22},
                      {QStringLiteral("Valor"), QStringLiteral("VALOR"), 20},
                      {QStringLiteral("Erro:"), QStringLiteral("ERRO"), 72},
                      {QStringLiteral("Solução:"), QStringLiteral("SOLUCAO"), 76}};
    // Sorting by TIPO first matches the grouping, and each group is then ordered by its key.
    return build(layout, sorted(rows, {QStringLiteral("TIPO"), QStringLiteral("CHAVE")}), header, year);
}

Report bankClassificationReport(const dataset::Table& rows, const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("RelClassPI");
    layout.fileTitle = QStringLiteral("INCONSISTENCIA NO CADASTRO DAS CONTAS");
    layout.title = QStringLiteral("RELATORIO DE ERROS - EXPORTAÇÃO SAGRES");
    layout.subtitle = QStringLiteral("INCONSISTÊNCIA NO CADASTRO DAS CONTAS");
    // Landscape, for seven columns that add to 277 mm: 297 less the two margins.
    layout.orientation = Orientation::Landscape;
    layout.notes = {QStringLiteral("Corrija as contas bancárias no módulo Contas (menu Contas Correntes, "
                                   "Manutenção) e depois refaça a abertura e os lançamentos de rotina no "
                                   "módulo Diário/Razão.")};
    // Grouped by the error text with no heading, so each group header shows only that text; the
    // rows are not sorted here.
    layout.groupField = QStringLiteral("ERRO");
    layout.columns = {{QStringLiteral("ENTIDADE"), QStringLiteral("EMPRESA"), 22, QString(), Align::Right},
                      {QStringLiteral("BANCO"), QStringLiteral("BANCO"), 20},
                      {QStringLiteral("AGENCIA"), QStringLiteral("AGENCIA"), 26},
                      {QStringLiteral("CONTA"), QStringLiteral("CONTA"), 34},
                      {QStringLiteral("CONTA COMPLETA"), QStringLiteral("CONTAC"), 80},
                      {QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), 18},
                      {QStringLiteral("CLASSIFICAÇÃO TCE/PI"), QStringLiteral("CLASSPI"), 77}};
    return build(layout, rows, header, year);
}

// The entities table feeds the legend section, and rows feed the differences.
Report revenueExpenseReport(const dataset::Table& rows, const dataset::Table& entities,
                            const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("RelDespRec");
    layout.fileTitle = QStringLiteral("VIOLACAO DA REGRA 1.5.1");
    layout.title = QStringLiteral("VIOLAÇÃO DA REGRA 1.5.1 - SAGRES/PI");
    // The empty strings print as blank lines between the rule, its solution and the table's
    // caption.
    layout.notes = {
        QStringLiteral(
            "Regra 1.5.1 - Para os lançamentos de abertura de exercício, o somatório, por fonte de "
            "recursos, dos lançamentos de previsão de receita orçamentária deve coincidir com o "
            "somatório dos lançamentos de dotação orçamentária."),
        QString(),
        QStringLiteral(
            "SOLUÇÃO: equilibre o orçamento por fonte de recursos e refaça a abertura do exercício no "
            "módulo Diário/Razão."),
        QString(), QStringLiteral("DIFERENÇAS ENCONTRADAS:")};
    layout.columns = {
        {QStringLiteral("CÓDIGO SAGRES"), QStringLiteral("CODAUDESP"), 28},
        {QStringLiteral("FONTE DE RECURSO"), QStringLiteral("FONGRUPO"), 32, QStringLiteral("000")},
        {QStringLiteral("VALOR DA RECEITA"), QStringLiteral("RECEITA"), 43, Money, Align::Right},
        {QStringLiteral("VALOR DA DESPESA"), QStringLiteral("DESPESA"), 43, Money, Align::Right},
        {QStringLiteral("VALOR DA DIFERENÇA"), QStringLiteral("DIFERENCA"), 43, Money, Align::Right}};
    // The first section carries the differences; the legend follows as a section of its own.
    Report report = build(layout, rows, header, year);
    // The legend: every entity with its court code.
    const double width = report.page.contentWidthMm();
    const QVector<Column> legend = {
        {QStringLiteral("ENTIDADE"), QStringLiteral("EMPRESA"), 25, QString(), Align::Right},
        {QStringLiteral("DESCRIÇÃO"), QStringLiteral("NOME"), 130},
        {QStringLiteral("CÓDIGO SAGRES"), QStringLiteral("CODAUDESP"), 35}};
    Section& entitiesSection = report.addSection(QStringLiteral("Entidades"), entities);
    // Reuses the first section's page header, so the legend pages carry the same title and year.
    // The legend section has no notes, groups or line count.
    entitiesSection.pageHeader = report.sections.first().pageHeader;
    entitiesSection.columnHeader = columnHeaderBand(legend, width);
    entitiesSection.detail = detailBand(legend);
    return report;
}

Report budgetRecordsReport(const dataset::Table& rows, const db::Record& header, const QString& year) {
    Layout layout;
    layout.name = QStringLiteral("ppRelFonte");
    layout.title = QStringLiteral("INCONSISTÊNCIA NAS CARACTERISTICAS DA FICHA");
    layout.notes = {QStringLiteral(
        "As fichas da execução e do orçamento devem ter a mesma função, subfunção, programa, ação, categoria "
        "econômica, natureza, modalidade de aplicação, elemento, fonte de recursos e valor da dotação.")};
    // Grouped by TIPO with no heading; the rows are sorted by SEQ, EMPRESA and FICHA.
    layout.groupField = QStringLiteral("TIPO");
    layout.columns = {
        {QStringLiteral("FICHA"), QStringLiteral("FICHA"), 20, QStringLiteral("000"), Align::Right},
        {QStringLiteral("EXECUÇÃO"), QStringLiteral("EXECUCAO"), 45, QString(), Align::Right},
        {QStringLiteral("ORÇAMENTO"), QStringLiteral("ORCAMENTO"), 45, QString(), Align::Right},
        {QStringLiteral("DIFERENÇA"), QStringLiteral("DIFERENCA"), 45, Money, Align::Right},
        {QStringLiteral("ENTIDADE"), QStringLiteral("EMPRESA"), 25, QString(), Align::Right}};
    return build(layout,
                 sorted(rows, {QStringLiteral("SEQ"), QStringLiteral("EMPRESA"), QStringLiteral("FICHA")}),
                 header, year);
}

} // namespace tcepi::exportrun::checks
