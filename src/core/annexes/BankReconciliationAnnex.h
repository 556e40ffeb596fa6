#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO I, "Conciliação Bancária": the suite's bank reconciliation of every account (or of one) at
// the end of the month, each line beside the balance the same line had on the day before the
// period.

struct BankReconciliationOptions {
    QString account; // one account (DESCON.CONTA); empty for every account
};

// The options window's title: " Conciliação Bancária - (Empresa: 01)" or
// " Conciliação Bancária - (Consolidado)".
QString bankReconciliationTitle(const AnnexSelection& selection);

// Whether an account typed in the options window is one of DESCON's.
bool accountExists(db::Connection& connection, const QString& account);

// The name of a reconciliation group as the report heads it ("Banco", "Contabilidade" ...); any
// other group as its number.
QString reconciliationGroupName(int group);

// The rows, ordered by account and group: BANCO, NOMEBANCO (the bank's name), CONTA, GRUPO,
// GRUPONOME, DATA, CHEQUE, DEBIT, CREDIT, NOME (the line's), SALDO, SALDOINICIAL (the balance of
// the same line on the day before the period, 0 when it had none) and VALOR (the amount the
// group shows: the balance of the balance lines, the credit or the debit of the pending items).
// Amounts are exact, in cents.
dataset::Table bankReconciliationRows(db::Connection& connection, const AnnexSelection& selection,
                                      const BankReconciliationOptions& options);

// Letter portrait: a group per account ("SALDO INICIAL: ", "SALDO FINAL: "), inside it one per
// reconciliation group with its name, then the signature blocks.
reports::Report bankReconciliationReport(const dataset::Table& rows, const AnnexPage& page);

// Runs the signature check, reads, previews, copies for the portal and offers to publish.
AnnexResult printBankReconciliation(AnnexContext& context, const CatalogueRow& row,
                                    const BankReconciliationOptions& options);

} // namespace tcepi::annexes
