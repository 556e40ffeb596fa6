/*
 * Builds the report bands that annexes and export reports share. One is a page header laid out
 * from the report-header record and HeaderTexts; the other is a signature band made of three
 * blocks, each shown only when its flag is set. Signatures are read from a record or from one
 * table row through the same field-name lookup, so both sources follow the same naming and flag
 * rules. clientLogo supplies the picture the header draws when HeaderTexts carries one.
 */
#include "CommonParts.h"

#include "shell/SuiteSession.h"

namespace tcepi::reports {

namespace {

// Width of the side columns of the header: the logo on the left, page and annex on the right.
constexpr double SideMm = 30.0;

// Null and invalid values read as false and real booleans pass through. Any other value is judged
// by its trimmed, uppercased text, so "sim", " t " and "-1" count as set while "N" or "0" do not.
bool flagValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toUpper();
    return text == QLatin1String("S") || text == QLatin1String("SIM") || text == QLatin1String("T") ||
           text == QLatin1String("TRUE") || text == QLatin1String("Y") || text == QLatin1String("1") ||
           text == QLatin1String("-1");
}

// Get maps a field name to a QVariant. When fromRow's getter finds no such field it yields an
// invalid value, which flagValue reads as false and toString turns into an empty text.
template <typename Get> Signatures signaturesFrom(Get get) {
    // Each field name is a prefix plus the side, e.g. FAZ_ESQUERDA, NOME_ESQUERDA, CARGO_ESQUERDA
    // and CPF_ESQUERDA for the left block.
    auto block = [&get](const QString& side) {
        SignatureBlock result;
        result.show = flagValue(get(QStringLiteral("FAZ_") + side));
        result.name = get(QStringLiteral("NOME_") + side).toString().trimmed();
        result.office = get(QStringLiteral("CARGO_") + side).toString().trimmed();
        result.cpf = get(QStringLiteral("CPF_") + side).toString().trimmed();
        return result;
    };
    Signatures signatures;
    signatures.left = block(QStringLiteral("ESQUERDA"));
    signatures.centre = block(QStringLiteral("CENTRO"));
    signatures.right = block(QStringLiteral("DIREITA"));
    return signatures;
}

} // namespace

QString addressAndCnpj(const db::Record& header) {
    // A record that already carries End_CGC is used as it is; otherwise the shell builds the line
    // from the record.
    if (header.contains(QStringLiteral("End_CGC")))
        return header.text(QStringLiteral("End_CGC"));
    return shell::addressWithCnpj(header);
}

Band reportHeaderBand(const db::Record& header, const HeaderTexts& texts, double widthMm) {
    Band band;
    // The centre column gets what the two side columns leave: on a 190 mm width, 190 − 60 = 130
    // mm.
    const double middle = widthMm - 2 * SideMm;
    if (!texts.logo.isNull())
        band.add(Element::picture(QRectF(0, 0, 24, 18), texts.logo));

    band.add(Element::label(QRectF(SideMm, 0, middle, 5.5), header.text(QStringLiteral("CLNT1")))
                 .center()
                 .bold()
                 .size(10.5)
                 .wrap());
    band.add(
        Element::label(QRectF(SideMm, 5.5, middle, 4.5), addressAndCnpj(header)).center().size(8).wrap());
    // The title lines start at 11 mm, below the name (0 to 5.5 mm) and the address line that ends
    // at 10 mm.
    double y = 11;
    if (!texts.annexNumber.isEmpty())
        band.add(Element::label(QRectF(widthMm - SideMm, 0, SideMm, 5), texts.annexNumber)
                     .right()
                     .bold()
                     .size(10));
    if (texts.pageNumbers)
        band.add(
            Element::pageNumber(QRectF(widthMm - SideMm, texts.annexNumber.isEmpty() ? 0.5 : 5.5, SideMm, 4))
                .right()
                .size(7.5));
    if (!texts.title.isEmpty()) {
        band.add(Element::label(QRectF(SideMm, y, middle, 5), texts.title).center().bold().size(10).wrap());
        // Each title line moves y down by its height plus 0.5 mm.
        y += 5.5;
    }
    if (!texts.subtitle.isEmpty()) {
        band.add(
            Element::label(QRectF(SideMm, y, middle, 4), texts.subtitle).center().bold().size(8.5).wrap());
        y += 4.5;
    }
    if (!texts.resolution.isEmpty()) {
        band.add(Element::label(QRectF(SideMm, y, middle, 4), texts.resolution).center().size(7.5));
        y += 4.5;
    }
    // With a logo, which is 18 mm high, the information line starts no higher than 19 mm so it
    // clears the picture. A header with only a title ends at 16.5 mm and is pushed down to 19.
    y = std::max(y, texts.logo.isNull() ? 0.0 : 19.0);
    if (!texts.leftInfo.isEmpty() || !texts.rightInfo.isEmpty() || !texts.middleInfo.isEmpty()) {
        // The sides take half the width each, or a third when a middle text stands between them.
        const double side = texts.middleInfo.isEmpty() ? widthMm / 2 : widthMm / 3;
        if (!texts.leftInfo.isEmpty())
            band.add(Element::label(QRectF(0, y, side, 4.5), texts.leftInfo).size(8).bold());
        // The middle text takes whatever the sides leave. On 190 mm that is three parts of about
        // 63.3 mm each; without a middle text each side gets 95 mm.
        if (!texts.middleInfo.isEmpty())
            band.add(
                Element::label(QRectF(side, y, widthMm - 2 * side, 4.5), texts.middleInfo).center().size(8));
        if (!texts.rightInfo.isEmpty())
            band.add(
                Element::label(QRectF(widthMm - side, y, side, 4.5), texts.rightInfo).right().size(8).bold());
        y += 5;
    }
    // The rule is drawn 0.5 mm below the last line and the band ends 2 mm past it, which leaves
    // space before the next band.
    band.add(Element::line(QPointF(0, y + 0.5), QPointF(widthMm, y + 0.5), 0.4));
    band.heightMm = y + 2.5;
    return band;
}

Signatures Signatures::fromRecord(const db::Record& record) {
    return signaturesFrom([&record](const QString& name) { return record.value(name); });
}

Signatures Signatures::fromRow(const dataset::Table& table, int row) {
    return signaturesFrom([&table, row](const QString& name) {
        // A missing field or an out-of-range row yields an invalid QVariant, so such a table gives
        // hidden blocks with empty texts.
        return table.hasField(name) && row >= 0 && row < table.rowCount() ? table.value(row, name)
                                                                          : QVariant();
    });
}

Band signatureBand(const Signatures& signatures, double widthMm) {
    Band band;
    const double third = widthMm / 3;
    // The order is fixed: block i takes the i-th third, so a hidden block leaves its third empty
    // and the other blocks do not shift.
    const SignatureBlock* blocks[] = {&signatures.left, &signatures.centre, &signatures.right};
    for (int i = 0; i < 3; ++i) {
        const SignatureBlock& block = *blocks[i];
        if (!block.show)
            continue;
        const double x = i * third;
        // The signing rule is inset 6 mm inside its third and the texts 2 mm. Name, office and CPF
        // follow at 15, 19 and 23 mm.
        band.add(Element::line(QPointF(x + 6, 14), QPointF(x + third - 6, 14), 0.25));
        band.add(Element::label(QRectF(x + 2, 15, third - 4, 4), block.name).center().bold().size(8).wrap());
        band.add(Element::label(QRectF(x + 2, 19, third - 4, 4), block.office).center().size(8).wrap());
        if (!block.cpf.isEmpty())
            band.add(Element::label(QRectF(x + 2, 23, third - 4, 4), QStringLiteral("CPF: ") + block.cpf)
                         .center()
                         .size(8));
    }
    // 28 mm holds the rule at 14 mm and the CPF line that ends at 27 mm. When no block is shown,
    // the band takes no space.
    band.heightMm = band.elements.isEmpty() ? 0 : 28;
    return band;
}

QImage clientLogo(db::Connection& connection) {
    const dataset::Table logos = dataset::Table::fromQuery(connection, QStringLiteral("select * from LOGO"));
    const int field = logos.fieldIndex(QStringLiteral("LOGO"));
    // A table without a LOGO column gives a null image instead of failing.
    if (field < 0)
        return {};
    // Rows are tried in order; empty blobs and bytes that QImage cannot decode are skipped.
    for (int row = 0; row < logos.rowCount(); ++row) {
        const QByteArray bytes = logos.value(row, field).toByteArray();
        if (bytes.isEmpty())
            continue;
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace tcepi::reports
