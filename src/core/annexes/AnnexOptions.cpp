/*
 * Sends each catalogue row whose choices come from AnnexOptions to its annex printer, and hands
 * that printer only its own part of the options.
 */
#include "AnnexOptions.h"

#include "PensionContributionsAnnex.h"

namespace tcepi::annexes {

bool takesAnnexOptions(const CatalogueRow& row) {
    // ANEXO IV is matched by its code because its action need not be OptionsWindow; the options
    // still answer its layout question.
    return row.action == AnnexAction::OptionsWindow || row.signatureCode == QLatin1String("IV");
}

AnnexResult printAnnexWithOptions(AnnexContext& context, const CatalogueRow& row,
                                  const AnnexOptions& options) {
    if (row.signatureCode == QLatin1String("IV"))
        return printRevenueExecution(context, row, options.revenueLayout);
    if (row.signatureCode == QLatin1String("I"))
        return printBankReconciliation(context, row, options.reconciliation);
    if (row.signatureCode == QLatin1String("II")) {
        WarehouseFlowOptions warehouse = options.warehouse;
        // A month of 0 falls back to the selection's month. For example, with March selected, a
        // warehouse month of 0 becomes 3.
        if (warehouse.month == 0)
            warehouse.month = context.selection.month;
        return printWarehouseFlow(context, row, warehouse);
    }
    // The annex's own window edits its documents; without it they print as stored.
    if (row.signatureCode == QLatin1String("III"))
        return printPensionContributions(context, row);
    if (row.signatureCode == QLatin1String("VI"))
        return printCashAccount(context, row, options.cash);
    if (row.signatureCode == QLatin1String("VIII"))
        return printPaymentsMade(context, row, options.payments);
    // Any other code returns a default AnnexResult, whose outcome is NotAvailable.
    return {};
}

} // namespace tcepi::annexes
