/*
 * Lays out ANEXO III as one A4 landscape report with three sections: the financial plan, the
 * provident plan and the agreements with their payments. The data comes from a
 * PensionContributionsBook: its two plan sheets are used as they are, while agreementPaymentRows
 * joins each agreement to its payment rows into a single flat table that the agreements section
 * groups by ID. Every section repeats the same page header, and the signature blocks follow each
 * plan's totals and each agreement's totals. printPensionContributions loads the book only after
 * beginAnnex has succeeded, then builds and finishes the report.
 */
#include "PensionContributionsAnnex.h"

#include "AnnexCatalogue.h"
#include "reports/CommonParts.h"
#include "reports/Masks.h"

namespace tcepi::annexes {

namespace {

using reports::Align;
using reports::Element;

// Light grey fill shared by every column head.
const QColor Shade(225, 225, 225);

// A shaded column head of one or two lines.
void headCell(reports::Band& band, const QRectF& area, const QString& first, const QString& second = {},
              Align align = Align::Center) {
    // The box's outline and fill cover the whole area; the texts are inset 1 mm on each side so
    // they do not touch the border.
    band.add(Element::box(area, 0.2, Shade));
    const QRectF inside = area.adjusted(1, 0, -1, 0);
    if (second.isEmpty()) {
        band.add(Element::label(inside, first).bold().size(7.5).align(align).valign(reports::VAlign::Center));
        return;
    }
    // Two lines of 4 mm sit just above and just below the vertical centre: a 10 mm head at top 0
    // gets lines at 1 to 5 mm and 5 to 9 mm.
    const double middle = area.center().y();
    band.add(Element::label(QRectF(inside.left(), middle - 4, inside.width(), 4), first)
                 .bold()
                 .size(7.5)
                 .align(align));
    band.add(Element::label(QRectF(inside.left(), middle, inside.width(), 4), second)
                 .bold()
                 .size(7.5)
                 .align(align));
}

// Every section's page header: the annex, its title, the resolution, the client and the year.
reports::Band pageHeader(const AnnexPage& page, double width) {
    reports::HeaderTexts texts;
    texts.annexNumber = QStringLiteral("ANEXO III");
    texts.title = PensionContributionsTitle;
    texts.resolution = AnnexResolutionText;
    texts.rightInfo = QStringLiteral("Referência : ") + QString::number(page.selection.year);
    texts.logo = page.logo;
    return reports::reportHeaderBand(page.header, texts, width);
}

reports::Band heading(const QString& text, double width) {
    reports::Band band(8);
    band.add(Element::label(QRectF(0, 1.5, width, 5), text).bold().size(9).center());
    return band;
}

// The signature blocks under what a section printed last, with room to sign.
reports::Band signaturesBelow(const AnnexPage& page, double width, double top) {
    reports::Band band = reports::signatureBand(page.signatures, width);
    // A zero height means there are no signature blocks, and nothing is shifted.
    if (band.heightMm <= 0)
        return band;
    // Every element moves down by the space the section printed plus 8 mm for signing, and the
    // band grows by the same amount, so its height still covers all the elements.
    for (Element& element : band.elements)
        element.rectMm.translate(0, top + 8);
    band.heightMm += top + 8;
    return band;
}

// A plan: one line per month, its "TOTAL", its signatures.
void addPlanSection(reports::Report& report, const AnnexPage& page, const dataset::Table& months,
                    const QString& title, const QString& paidHead, const QString& remainingHead) {
    const double width = report.page.contentWidthMm();
    reports::Section& section = report.addSection(title, months);
    section.pageHeader = pageHeader(page, width);
    section.title = heading(title, width);

    // A 25 mm month column; the rest is split into nine equal amount columns, and x(n) is the left
    // edge of amount column n. With a 277 mm content width each column is 28 mm.
    const double month = 25;
    const double column = (width - month) / 9;
    const auto x = [&](int amount) { return month + amount * column; };
    reports::Band head(10);
    headCell(head, QRectF(0, 0, month, 10), QStringLiteral("Competência"), {}, Align::Left);
    headCell(head, QRectF(x(0), 0, column, 10), QStringLiteral("Base de"), QStringLiteral("cálculo R$"));
    const QString pairs[] = {QStringLiteral("Alíquota %"), QStringLiteral("Valor Devido R$"), paidHead,
                             remainingHead};
    // Each pair head spans two columns in the upper 5 mm, with "Patronal" and "Servidor" under it:
    // pair 0 covers columns 1 and 2, pair 3 columns 7 and 8.
    for (int pair = 0; pair < 4; ++pair) {
        const double left = x(1 + 2 * pair);
        headCell(head, QRectF(left, 0, 2 * column, 5), pairs[pair]);
        headCell(head, QRectF(left, 5, column, 5), QStringLiteral("Patronal"));
        headCell(head, QRectF(left + column, 5, column, 5), QStringLiteral("Servidor"));
    }
    section.columnHeader = head;

    // Same order as the heads: base, then patronal and servant for rate, owed, paid and remaining.
    const QString amounts[] = {
        QStringLiteral("VALOR"),         QStringLiteral("ALIQ_PAT"),    QStringLiteral("ALIQ_SERV"),
        QStringLiteral("DEVIDO_PAT"),    QStringLiteral("DEVIDO_SERV"), QStringLiteral("RECEBIDO_PAT"),
        QStringLiteral("RECEBIDO_SERV"), QStringLiteral("RECEBER_PAT"), QStringLiteral("RECEBER_SERV")};
    reports::Band detail(4.6);
    detail.alternateShading = QColor(243, 243, 243);
    detail.add(Element::field(QRectF(1, 0.4, month - 2, 4), QStringLiteral("MES")).size(7.5));
    // Each value is 1 mm narrower than its column, which keeps right-aligned figures off the next
    // column's edge.
    for (int amount = 0; amount < 9; ++amount)
        detail.add(Element::field(QRectF(x(amount), 0.4, column - 1, 4), amounts[amount], reports::MoneyMask)
                       .size(7.5)
                       .right());
    section.detail = detail;

    reports::Band totals(7);
    totals.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    totals.add(Element::label(QRectF(1, 2, month - 2, 4.5), QStringLiteral("TOTAL")).bold().size(7.5));
    // Seven sums remain: the base, owed, paid and remaining columns.
    for (int amount = 0; amount < 9; ++amount) {
        // Rates are no figures to add up: their columns stay empty on this line.
        if (amounts[amount].startsWith(QLatin1String("ALIQ_")))
            continue;
        totals.add(Element::sum(QRectF(x(amount), 2, column - 1, 4.5), amounts[amount], reports::MoneyMask)
                       .right()
                       .bold()
                       .size(7.5));
    }
    section.summary.append(totals);
    // Top 0 puts the signatures 8 mm under the totals line, as a separate summary band.
    const reports::Band signatures = signaturesBelow(page, width, 0);
    if (signatures.heightMm > 0)
        section.summary.append(signatures);
}

void addAgreementsSection(reports::Report& report, const AnnexPage& page, const dataset::Table& rows) {
    const double width = report.page.contentWidthMm();
    reports::Section& section = report.addSection(QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS"), rows);
    section.pageHeader = pageHeader(page, width);

    // Seven equal columns across the whole width, one per payment field.
    const double column = width / 7;
    const auto x = [&](int position) { return position * column; };
    // Grouping on ID gives each agreement its own header and footer; rows of one agreement must be
    // contiguous, which agreementPaymentRows ensures.
    reports::Group& agreement = section.addGroup(QStringLiteral("agreement"), QStringLiteral("ID"));
    // 30 mm: the title at 1.5 mm, two lines of agreement data at 8 and 13 mm, and the 8 mm column
    // heads at 20 mm.
    reports::Band header(30);
    header.add(Element::label(QRectF(0, 1.5, width, 5), QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS"))
                   .bold()
                   .size(9)
                   .center());
    // A bold label, then the field starting right after the label, always 60 mm wide.
    const auto item = [&header](double left, double top, double labelWidth, const QString& label,
                                const QString& field, const QString& mask = {}) {
        header.add(Element::label(QRectF(left, top, labelWidth, 4.5), label).bold().size(7.5));
        header.add(Element::field(QRectF(left + labelWidth, top, 60, 4.5), field, mask).size(7.5));
    };
    item(0, 8, 28, QStringLiteral("Data do acordo: "), QStringLiteral("DATATERMO"));
    item(90, 8, 16, QStringLiteral("Nº Termo:"), QStringLiteral("TERMO"));
    item(180, 8, 34, QStringLiteral("Valor Total Parcelado:"), QStringLiteral("TOTAL_CONFESSADO"),
         reports::MoneyMask);
    item(0, 13, 38, QStringLiteral("Quantidade de Parcelas:"), QStringLiteral("TOTAL_PARCELAS"));
    header.add(Element::label(QRectF(90, 13, 50, 4.5), QStringLiteral("Tipo de Contribuição Parcelada:"))
                   .bold()
                   .size(7.5));
    header.add(Element::field(QRectF(140, 13, width - 140, 4.5), QStringLiteral("TIPO_PARC")).size(7.5));
    const QString heads[] = {QStringLiteral("Nº da Parcela"),    QStringLiteral("Competência"),
                             QStringLiteral("Valor da Parcela"), QStringLiteral("Data do Vencimento"),
                             QStringLiteral("Valor Pago"),       QStringLiteral("Data do Pagamento"),
                             QStringLiteral("Saldo a Receber")};
    // Same column grid as the detail band below, so heads and values line up.
    for (int position = 0; position < 7; ++position)
        headCell(header, QRectF(x(position), 20, column, 8), heads[position]);
    agreement.header = header;

    reports::Band detail(4.6);
    detail.alternateShading = QColor(243, 243, 243);
    const QString fields[] = {QStringLiteral("PARCELA"),      QStringLiteral("MES"),
                              QStringLiteral("VALOR"),        QStringLiteral("DATAVENC"),
                              QStringLiteral("VALOR_PAGO"),   QStringLiteral("DATAPAGTO"),
                              QStringLiteral("SALDO_RECEBER")};
    for (int position = 0; position < 7; ++position) {
        // Positions 2, 4 and 6 are the amounts, right-aligned with the money mask; numbers, months
        // and dates are centred.
        const bool amount = position == 2 || position == 4 || position == 6;
        Element cell = Element::field(QRectF(x(position) + 1, 0.4, column - 2, 4), fields[position],
                                      amount ? reports::MoneyMask : QString())
                           .size(7.5);
        detail.add(amount ? cell.right() : cell.center());
    }
    section.detail = detail;

    reports::Band footer(7);
    footer.add(Element::line(QPointF(0, 0.8), QPointF(width, 0.8), 0.3));
    // Totals only for amount paid (4) and balance to receive (6); the instalment amounts are not
    // added up.
    for (const int position : {4, 6}) {
        footer.add(
            Element::label(QRectF(x(position) + 1, 2, 14, 4.5), QStringLiteral("TOTAL: ")).bold().size(7.5));
        footer.add(Element::sum(QRectF(x(position) + 15, 2, column - 16, 4.5), fields[position])
                       .right()
                       .bold()
                       .size(7.5));
    }
    // Passing the footer's 7 mm as the top places the signatures 15 mm below the footer's top
    // edge.
    const reports::Band signatures = signaturesBelow(page, width, footer.heightMm);
    if (signatures.heightMm > 0) {
        footer.elements += signatures.elements;
        // The signature band's height already includes the 15 mm offset, so it replaces the
        // footer's height; 4 mm more separate one agreement from the next.
        footer.heightMm = signatures.heightMm + 4;
    } else {
        footer.heightMm += 4;
    }
    agreement.footer = footer;
}

} // namespace

// Flattens the agreements and their payments into one table: each line repeats its agreement's
// fields so the group header can show them, followed by one payment's fields. Field definitions
// are copied from the two sheets, keeping their types.
dataset::Table agreementPaymentRows(const PensionContributionsBook& book) {
    const dataset::Table& agreements = book.sheet(ContributionSheet::Agreements);
    const dataset::Table& payments = book.sheet(ContributionSheet::Payments);
    QVector<dataset::Field> fields;
    const QStringList agreementFields{QStringLiteral("ID"),
                                      QStringLiteral("TERMO"),
                                      QStringLiteral("DATATERMO"),
                                      QStringLiteral("TOTAL_PARCELAS"),
                                      QStringLiteral("TOTAL_CONFESSADO"),
                                      QStringLiteral("TIPO_PARC")};
    const QStringList paymentFields{QStringLiteral("PARCELA"),      QStringLiteral("MES"),
                                    QStringLiteral("VALOR"),        QStringLiteral("DATAVENC"),
                                    QStringLiteral("VALOR_PAGO"),   QStringLiteral("DATAPAGTO"),
                                    QStringLiteral("SALDO_RECEBER")};
    for (const QString& name : agreementFields)
        fields << agreements.field(name);
    for (const QString& name : paymentFields)
        fields << payments.field(name);
    dataset::Table rows(fields);
    for (int agreement = 0; agreement < agreements.rowCount(); ++agreement) {
        // Lines follow the agreements' row order, then the order of the payment rows the book
        // gives for the ID; an agreement for which the book gives none adds no line and so prints
        // no group.
        for (const int payment : book.paymentRows(agreements.value(agreement, QStringLiteral("ID")))) {
            QVector<QVariant> values;
            for (const QString& name : agreementFields)
                values << agreements.value(agreement, name);
            for (const QString& name : paymentFields)
                values << payments.value(payment, name);
            rows.appendOriginalRow(values);
        }
    }
    return rows;
}

reports::Report pensionContributionsReport(const PensionContributionsBook& book, const AnnexPage& page) {
    reports::Report report;
    report.name = QStringLiteral("pensionContributionsReport");
    report.title = QStringLiteral("ANEXO III - ") + PensionContributionsTitle;
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Landscape;
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // Sections print in the order added: financial plan, provident plan, then agreements. Both
    // plans use the same layout, differing only in the title and the heads of the paid and
    // remaining pairs.
    addPlanSection(report, page, book.sheet(ContributionSheet::FinancialPlan),
                   QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO FINANCEIRO "),
                   QStringLiteral("Valor Recolhido R$"), QStringLiteral("Valor a Recolher R$"));
    addPlanSection(report, page, book.sheet(ContributionSheet::ProvidentPlan),
                   QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO PREVIDENCIÁRIO"),
                   QStringLiteral("Valor Recebido R$"), QStringLiteral("Valor a Receber R$"));
    addAgreementsSection(report, page, agreementPaymentRows(book));
    return report;
}

AnnexResult printPensionContributions(AnnexContext& context, const CatalogueRow& row,
                                      PensionContributionsBook& book) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // Stopped by the signature check: the book is not loaded and publishing is declined.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // Loaded only once the signature check has passed, so the annex prints the documents as they
    // are stored at that moment.
    book.load();
    reports::Report report = pensionContributionsReport(book, *page);
    return finishAnnex(context, row, report);
}

AnnexResult printPensionContributions(AnnexContext& context, const CatalogueRow& row) {
    // Builds a book on the session and prints it.
    PensionContributionsBook book(context.session);
    return printPensionContributions(context, row, book);
}

} // namespace tcepi::annexes
