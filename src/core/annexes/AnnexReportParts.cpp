/*
 * Builds the parts that every annex report shares: the header texts from the selection, the
 * signature blocks from the signature check, and a section set up with the annex's page header.
 * startAnnexReport comes first. The annex then adds its own bands, and finishAnnexReport appends
 * the signature band last to the summary, so the blocks print after the totals.
 */
#include "AnnexReportParts.h"

#include "AnnexCatalogue.h"
#include "db/Record.h"

namespace tcepi::annexes {

QString referenceText(const AnnexSelection& selection) {
    return QStringLiteral("Referência : ") + selection.monthName() + QStringLiteral(" de ") +
           QString::number(selection.year);
}

QString entityText(const AnnexSelection& selection) {
    // The selection is consolidated when the entity code does not give a positive number.
    if (selection.consolidated())
        return QStringLiteral("Entidade: Consolidado");
    return QStringLiteral("Entidade: ") + selection.entityName.trimmed();
}

QString linkText(const AnnexSelection& selection) {
    // With no link chosen, the header's middle text stays blank.
    if (!selection.hasLink())
        return {};
    return QStringLiteral("VINGRUPO = ") + selection.linkGroup + QStringLiteral(" VINCODIGO = ") +
           selection.linkCode;
}

reports::HeaderTexts annexHeaderTexts(const AnnexSelection& selection, const QString& annexNumber,
                                      const QString& title) {
    reports::HeaderTexts texts;
    texts.annexNumber = annexNumber;
    texts.title = title;
    texts.resolution = AnnexResolutionText;
    texts.leftInfo = entityText(selection);
    texts.middleInfo = linkText(selection);
    texts.rightInfo = referenceText(selection);
    return texts;
}

reports::Signatures reportSignatures(const SignatureCheck& check) {
    reports::Signatures signatures;
    // Only PrintWithRow gives blocks; any other outcome leaves all three blocks at their defaults.
    if (check.outcome != SignatureCheck::Outcome::PrintWithRow)
        return signatures;
    auto block = [&check](BlockPosition position) {
        // Each printed block copies the shown flag, name, office and CPF stored at its position.
        const SignatureBlock& stored = check.signature.blocks[position];
        return reports::SignatureBlock{stored.shown, stored.name, stored.office, stored.cpf};
    };
    signatures.left = block(LeftBlock);
    signatures.centre = block(CentreBlock);
    signatures.right = block(RightBlock);
    return signatures;
}

reports::Section& startAnnexReport(reports::Report& report, const AnnexPage& page, const QString& annexNumber,
                                   const QString& title, const dataset::Table& data) {
    // The margins must be set before contentWidthMm is read below, because the header band's width
    // follows them.
    report.page.marginsMm = QMarginsF(10, 10, 10, 10);
    reports::Section& section = report.addSection(annexNumber, data);
    reports::HeaderTexts texts = annexHeaderTexts(page.selection, annexNumber, title);
    texts.logo = page.logo;
    section.pageHeader = reports::reportHeaderBand(page.header, texts, report.page.contentWidthMm());
    return section;
}

void finishAnnexReport(reports::Section& section, const AnnexPage& page, double widthMm) {
    reports::Band signatures = reports::signatureBand(page.signatures, widthMm);
    // A band height of 0 means no blocks, so nothing is appended.
    if (signatures.heightMm > 0) {
        // Room to sign between the totals and the blocks.
        for (reports::Element& element : signatures.elements)
            element.rectMm.translate(0, 8);
        signatures.heightMm += 8;
        section.summary.append(signatures);
    }
}

} // namespace tcepi::annexes
