#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO XIV, "Relação de Convênios Firmados": the agreements signed by the end of the month and
// not cancelled by then, with what they brought in so far.

// One row per agreement, by date and number: CONVENIO, ANO, DATA, CODIF_CONC, NOME (the other
// party), ESPECIF (the object), VALOR, VALORCONTRAPARTIDA (the municipality's share), ADITAMENTO
// (its amendments, read but not printed), RECEBIDO (received on it up to the month's end),
// VINGRUPO, VINCODIGO. Amounts are exact, in cents; missing amounts are 0.
dataset::Table agreementsRows(db::Connection& connection, const AnnexSelection& selection);

// A4 landscape: number, party, object, value and counterpart, received; "Total Geral" of the
// three amounts.
reports::Report agreementsReport(const dataset::Table& rows, const AnnexPage& page);

AnnexResult printAgreements(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
