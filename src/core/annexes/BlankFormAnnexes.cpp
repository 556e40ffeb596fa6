/*
 * Prints the court's annexes that have captions but no rows, as forms to fill in by hand.
 * blankFormFor maps a catalogue row's signature code to the form's number, title, page and
 * columns. blankFormReport spreads the captions across the page width in proportion to each
 * column's share. printBlankForm ties these to the signature check and the publishing steps. For a
 * code with no form, it returns a default result before any check runs.
 */
#include "BlankFormAnnexes.h"

#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// Without a bottom line the caption has a single line, and the header then centres it lower in the
// band.
BlankFormColumn column(const QString& top, const QString& bottom = {}, double share = 1) {
    BlankFormColumn result;
    result.caption << top;
    if (!bottom.isEmpty())
        result.caption << bottom;
    result.share = share;
    return result;
}

// A form has no rows, but a section needs a table: one field nobody prints.
dataset::Table noRows() {
    return dataset::Table({dataset::Field::integer(QStringLiteral("LINHA"))});
}

} // namespace

std::optional<BlankForm> blankFormFor(const QString& signatureCode) {
    BlankForm form;
    // Codes are compared exactly: "xiii" or " XIII" gets no form.
    if (signatureCode == QLatin1String("XIII")) {
        form.number = QStringLiteral("ANEXO XIII");
        form.title = QStringLiteral("PROCESSO SELETIVO SIMPLIFICADO REALIZADO");
        form.paper = reports::Paper::A4;
        form.orientation = reports::Orientation::Portrait;
        form.columns = {
            column(QStringLiteral("Lei Nº"), {}, 0.7),
            column(QStringLiteral("PROCESSO"), QStringLiteral("LICITATÓRIO")),
            column(QStringLiteral("CNPJ DA EMPRESA"), QStringLiteral("REALIZADORA DA SELEÇÃO"), 1.6),
            column(QStringLiteral("PUBLICAÇÃO"), QStringLiteral("EDITAL")),
            column(QStringLiteral("PUBLICAÇÃO"), QStringLiteral("CONVOCAÇÃO")),
            column(QStringLiteral("DATA PUBLICAÇÃO"), QStringLiteral("DA CONVOCAÇÃO"), 1.2)};
        return form;
    }
    if (signatureCode == QLatin1String("XIX")) {
        form.number = QStringLiteral("ANEXO XIX");
        form.title = QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR");
        form.paper = reports::Paper::A4;
        form.orientation = reports::Orientation::Landscape;
        form.columns = {column(QStringLiteral("Nº DO"), QStringLiteral("ACORDO")),
                        column(QStringLiteral("DATA DO"), QStringLiteral("ACORDO")),
                        column(QStringLiteral("VENCIMENTO DA"), QStringLiteral("1ª PARCELA")),
                        column(QStringLiteral("Nº DA PARCELA PAGA")),
                        column(QStringLiteral("REFERÊNCIA DO ACORDO"), {}, 1.6)};
        return form;
    }
    if (signatureCode == QLatin1String("XXII")) {
        form.number = QStringLiteral("ANEXO XXII");
        form.title = QStringLiteral(
            "SITUAÇÃO DA DÍVIDA PARCELADA A PAGAR ATÉ A DATA DA PUBLICAÇÃO DA LEI DE EXTINÇÃO DO RPPS");
        form.paper = reports::Paper::A4;
        form.orientation = reports::Orientation::Landscape;
        // "MOTANTE" is the word the court's form prints.
        form.columns = {column(QStringLiteral("Nº DO"), QStringLiteral("ACORDO")),
                        column(QStringLiteral("DATA DO"), QStringLiteral("ACORDO")),
                        column(QStringLiteral("QUANTIDADE DE "), QStringLiteral("PARCELAS ACORDADAS")),
                        column(QStringLiteral("MOTANTE ACORDADO"), QStringLiteral("(SEGUNDO CADA DCP)")),
                        column(QStringLiteral("MONTANTE"), QStringLiteral("PAGO")),
                        column(QStringLiteral("MONTANTE"), QStringLiteral("A PAGAR"))};
        return form;
    }
    return std::nullopt;
}

reports::Report blankFormReport(const BlankForm& form, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("blankFormReport");
    report.title = form.number + QStringLiteral(" - ") + form.title;
    report.page.paper = form.paper;
    report.page.orientation = form.orientation;
    reports::Section& section = startAnnexReport(report, page, form.number, form.title, noRows());
    const double width = report.page.contentWidthMm();

    // Each column's width is its share over the sum of all shares. For ANEXO XIII the shares add
    // up to 6.5, so on a 126 mm content width the "Lei Nº" column gets 126 × 0.7 / 6.5 ≈ 13.6 mm.
    double shares = 0;
    for (const BlankFormColumn& column : form.columns)
        shares += column.share;
    // The captions, framed; the court's form has no rows to fill.
    reports::Band header(11);
    header.add(Element::box(QRectF(0, 0, width, 10.5), 0.2, QColor(225, 225, 225)));
    double x = 0;
    for (const BlankFormColumn& column : form.columns) {
        const double columnWidth = width * column.share / shares;
        // A divider goes at the left edge of each column but the first; the shaded box already
        // frames the outer edges.
        if (x > 0)
            header.add(Element::line(QPointF(x, 0), QPointF(x, 10.5)));
        // A one-line caption sits at 3.2 mm, near the middle of the 10.5 mm box. Two lines sit at
        // 1.2 and 5.4 mm.
        const double top = column.caption.size() == 1 ? 3.2 : 1.2;
        for (int line = 0; line < column.caption.size(); ++line)
            header.add(Element::label(QRectF(x + 0.5, top + line * 4.2, columnWidth - 1, 4),
                                      column.caption[line].trimmed())
                           .bold()
                           .size(7.5)
                           .center());
        x += columnWidth;
    }
    section.columnHeader = header;

    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printBlankForm(AnnexContext& context, const CatalogueRow& row) {
    const std::optional<BlankForm> form = blankFormFor(row.signatureCode);
    // A row with no form ends here with a default result, before the signature check.
    if (!form)
        return {};
    std::optional<AnnexPage> page = beginAnnex(context, row);
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // Only rows that ask for the wait window raise it, because a form with no rows is quick to
    // build.
    if (row.waitWindow)
        context.preparing(true);
    reports::Report report = blankFormReport(*form, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
