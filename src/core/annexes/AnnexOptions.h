#pragma once

#include "AnnexPrinting.h"
#include "BankReconciliationAnnex.h"
#include "CashAccountAnnex.h"
#include "PaymentsMadeAnnex.h"
#include "RevenueExecutionAnnex.h"
#include "WarehouseFlowAnnex.h"

namespace tcepi::annexes {

// The choices of every options window, for a front end without windows (the command line): each
// annex reads its own part.
struct AnnexOptions {
    BankReconciliationOptions reconciliation; // ANEXO I
    WarehouseFlowOptions warehouse;           // ANEXO II; month 0: the selection's month
    CashAccountOptions cash;                  // ANEXO VI
    PaymentsMadeOptions payments;             // ANEXO VIII
    // ANEXO IV: the layout, instead of its question.
    RevenueLayout revenueLayout = RevenueLayout::Official;
};

// The rows whose choices come from AnnexOptions: those with an options window, and ANEXO IV,
// whose layout question the options answer.
bool takesAnnexOptions(const CatalogueRow& row);

// Prints the annex of a row that takes options, with the options given instead of
// the window's; NotAvailable for such rows this version does not print yet.
AnnexResult printAnnexWithOptions(AnnexContext& context, const CatalogueRow& row,
                                  const AnnexOptions& options);

} // namespace tcepi::annexes
