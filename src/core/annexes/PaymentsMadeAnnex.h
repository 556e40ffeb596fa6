#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO VIII, "Relação de Pagamentos Realizados": the month's payments as they were split among
// the commitments, per commitment, paying account and document, with the discounts withheld.

// Shown when some payment of the month was never split among its commitments: those payments are
// missing from the annex until the accounts module splits them.
inline const QString UnsplitPaymentsMessage =
    QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!") + u'\r' +
    QStringLiteral("Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de pagamento\" - "
                   "\"6-Efetuar Rateio dos cheques p/ empenhos\"!");

struct PaymentsMadeOptions {
    bool budget = true;       // "ORÇAMENTÁRIA": payments on budget fichas
    bool extraBudget = false; // "EXTRA-ORÇAMENTÁRIA": payments on extra-budget fichas
};

// The options window's title: "Pagementos Realizados - (Empresa: 01)" or
// "Pagementos Realizados - (Consolidado)".
QString paymentsMadeTitle(const AnnexSelection& selection);

// The line under the title that says which payments are listed: "ORÇAMENTÁRIA",
// "EXTRA ORÇAMENTÁRIA", or nothing when both kinds are (also when neither box is ticked).
QString paymentKindLabel(const PaymentsMadeOptions& options);

// Whether some payment of the selection's month has no split among commitments.
bool hasUnsplitPayments(db::Connection& connection, const AnnexSelection& selection);

// The rows, ordered by commitment number and document: NEMPG, DATAE, DTPAG, CONTA, NROCHEQUE, PROC,
// NOME, VAPAG (the sum paid) and DESCO (the discounts; 0 on documents whose number begins with
// DESCON, in any case, for those are the discounts' own payments). Amounts are exact, in cents.
dataset::Table paymentsMadeRows(db::Connection& connection, const AnnexSelection& selection,
                                const PaymentsMadeOptions& options);

// Letter landscape: the kind label, one line per payment, "Total Geral" of the amounts paid and the
// discounts, the signature blocks.
reports::Report paymentsMadeReport(const dataset::Table& rows, const QString& kindLabel,
                                   const AnnexPage& page);

// What "&OK" does: warns about unsplit payments (and goes on), then, under the wait window, runs
// the signature check, reads, previews, copies for the portal and offers to publish.
AnnexResult printPaymentsMade(AnnexContext& context, const CatalogueRow& row,
                              const PaymentsMadeOptions& options);

} // namespace tcepi::annexes
