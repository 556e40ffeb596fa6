#pragma once

#include "AnnexPrinting.h"
#include "PensionContributionsBook.h"

namespace tcepi::annexes {

// ANEXO III, "Relação dos Valores Devidos e Recolhidos aos Regimes Próprios de Previdência
// Social": the two plans month by month and the instalment agreements with their payments, as
// typed in the annex's window.

inline const QString PensionContributionsTitle =
    QStringLiteral("RELAÇÃO DOS VALORES DEVIDOS E RECOLHIDOS AOS REGIMES PRÓPRIOS DE PREVIDÊNCIA SOCIAL");

// The agreements joined with their payments, agreement by agreement in the agreements' order and
// each agreement's payments in theirs: what the report's third section groups.
dataset::Table agreementPaymentRows(const PensionContributionsBook& book);

// A4 landscape, three sections each on pages of its own: the financial plan, the provident plan
// (each with its "TOTAL" line) and the agreements, each with its payments and "TOTAL: ".
reports::Report pensionContributionsReport(const PensionContributionsBook& book, const AnnexPage& page);

// "Imprimir": the signature check, the documents reloaded as stored, the report, its portal copy.
AnnexResult printPensionContributions(AnnexContext& context, const CatalogueRow& row,
                                      PensionContributionsBook& book);
// The same without the window: the stored documents as they are (created when missing).
AnnexResult printPensionContributions(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
