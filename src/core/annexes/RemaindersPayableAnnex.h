#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO XI, "Relação de Restos a Pagar": every commitment with something left to pay at the end of
// the month, by resource link, with a subtotal per link code.

inline const QString EveryYearQuestion =
    QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?");

struct RemaindersPayableOptions {
    // Also the commitments carried over from earlier years (extra-budget fichas of 3211...);
    // otherwise the budget fichas alone.
    bool everyYear = false;
};

// The rows, ordered by link group, link code and commitment date: VINGRUPO, VINCODIGO, NEMPG, DATAE,
// CODLO, FUNCAO, PROJATIV, CATEC, VADEM, APAGAR, NOME, and VINCULO (the group and code together,
// what the subtotals break on). Amounts are exact, in cents.
dataset::Table remaindersPayableRows(db::Connection& connection, const AnnexSelection& selection,
                                     const RemaindersPayableOptions& options);

// A4 landscape: one line per commitment, "Sub Total Geral" of the values committed and to pay
// per link code, "Total Geral", the signature blocks.
reports::Report remaindersPayableReport(const dataset::Table& rows, const AnnexPage& page);

// The catalogue's row: runs the signature check, asks whether to list every year's commitments,
// reads, previews, copies for the portal and offers to publish.
AnnexResult printRemaindersPayable(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
