#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// "ANEXO ÚNICO", "Empenhos - Liquidações - Pagamentos": the ordinary commitments whose value lies
// between the two bidding limits of the general row of LIMLIC (those that may be contracted
// without a bidding process), liquidated in the month, each liquidation with its payment orders
// and the reason the order gives.

inline const QString NoJustificationText = QStringLiteral("Justificativa não cadastrada");

// The rows, ordered by resource source and liquidation date: FONTERECURSO, CREDOR, CNPJ, OBJETO
// (blank), NUMEMP, DATAEMP, VALOREMP, NUMLIQ, DATALIQ, VALORLIQ, NUMPAG, DATAPAG, VALORPAG and
// JUSTIFICATIVA (NoJustificationText when the order has none). The period goes to the database as
// dates; amounts are exact.
dataset::Table singleAnnexRows(db::Connection& connection, const AnnexSelection& selection);

// Letter landscape, one line per liquidation and payment, no totals. The signature blocks of the
// page are not printed: the court's layout of this annex has none.
reports::Report singleAnnexReport(const dataset::Table& rows, const AnnexPage& page);

// The catalogue's row: the signature check, reads, previews, copies for the portal and offers to
// publish.
AnnexResult printSingleAnnex(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
