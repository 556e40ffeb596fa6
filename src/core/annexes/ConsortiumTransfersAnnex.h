#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO XII, "Demonstrativo das Transferências Recebidas dos Entes Consorciados": what each
// member municipality of the consortium transferred in the month and in the year up to its end.

// The revenue codes of the members' transfers: the current transfers from consortium members and
// the capital ones.
inline const QStringList ConsortiumRevenueCodes{QStringLiteral("1738.02.1"), QStringLiteral("2438.01")};

// One row per revenue ficha and member with something received in the month or before it, by
// the member's name: FICHA, CODIF, NOME, MES (received in the month) and ACUMULADO (received from
// the start of the year to the month's end). Amounts are exact, in cents.
dataset::Table consortiumTransfersRows(db::Connection& connection, const AnnexSelection& selection);

// A4 portrait: the member's name, the month's and the accumulated receipts, "Total Geral".
reports::Report consortiumTransfersReport(const dataset::Table& rows, const AnnexPage& page);

AnnexResult printConsortiumTransfers(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
