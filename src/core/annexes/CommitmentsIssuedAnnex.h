#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO VII, "Relação de Empenhos Emitidos": the commitments issued in the month (ordinary,
// estimated and global ones, and those that cancel one of them), each with what was paid on it in
// the month and what remains to pay.

inline const QString HideCancellationsQuestion =
    QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?");

struct CommitmentsIssuedOptions {
    // Leaves out the commitments of zero or negative value (cancellations carry negative values).
    bool hideCancellations = false;
};

// The rows, ordered by commitment number: PKEMP, NEMPG, DATAE, UND, FUNCAO, PROJATIV, CATEC, VADEM,
// NOME, and the computed VAPAG (the month's payments of the commitment, NULL when none) and APAGAR
// (VADEM less VAPAG when something was paid, else VADEM). Amounts are exact, in cents.
dataset::Table commitmentsIssuedRows(db::Connection& connection, const AnnexSelection& selection,
                                     const CommitmentsIssuedOptions& options);

// The report over those rows: letter landscape, one line per commitment, "Total Geral" of the
// three amounts and the signature blocks.
reports::Report commitmentsIssuedReport(const dataset::Table& rows, const AnnexPage& page);

// The catalogue's row: asks whether to hide cancellations, reads, previews, copies for the
// portal and offers to publish.
AnnexResult printCommitmentsIssued(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
