#pragma once

#include "AnnexSelection.h"
#include "ReportSignatures.h"
#include "reports/CommonParts.h"
#include "reports/Report.h"

#include <QImage>

namespace tcepi::db {
class Record;
}

namespace tcepi::annexes {

// "Referência : Março de 2019".
QString referenceText(const AnnexSelection& selection);
// "Entidade: Consolidado", or "Entidade: " and the entity's name.
QString entityText(const AnnexSelection& selection);
// "VINGRUPO = 001 VINCODIGO = 002" with a link chosen; empty without.
QString linkText(const AnnexSelection& selection);

// The header of an annex's pages: its number, its title in capitals, the resolution, the entity,
// the link and the reference month, under the client's name, address and CNPJ.
reports::HeaderTexts annexHeaderTexts(const AnnexSelection& selection, const QString& annexNumber,
                                      const QString& title);

// The blocks the signature check settled on: the row's blocks each by its flag, or none when the
// user chose to print without signatures.
reports::Signatures reportSignatures(const SignatureCheck& check);

// What every annex report shares, handed to the function that lays one out.
struct AnnexPage {
    AnnexSelection selection;
    db::Record header; // the report-header record (client name, End_CGC)
    QImage logo;       // the client's logo, or none
    reports::Signatures signatures;
};

// Starts an annex report on `data`: the page set-up, and one section whose page header is the
// annex's header and whose last summary band holds the signature blocks (added by
// finishAnnexReport, after the annex's own totals).
reports::Section& startAnnexReport(reports::Report& report, const AnnexPage& page, const QString& annexNumber,
                                   const QString& title, const dataset::Table& data);
void finishAnnexReport(reports::Section& section, const AnnexPage& page, double widthMm);

} // namespace tcepi::annexes
