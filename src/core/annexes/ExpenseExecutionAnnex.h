#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO V, "Demonstrativo da Execução da Despesa Orçamentária": per budget unit and
// classification, the allocation and its changes, and what was committed, cancelled, liquidated
// and paid in the month and up to it.

// What a row's amounts make: the allocation at the start of the month, the month's changes, what
// is left to commit and what is left to pay.
struct ExpenseBalances {
    db::Decimal currentAllocation; // DotacaoAtu
    db::Decimal additionalCredits; // Suplementacao
    db::Decimal available;         // SaldoDisponivel
    db::Decimal toPay;             // RestosPagar
};

struct ExpenseAmounts {
    db::Decimal allocation;                   // DOTAC
    db::Decimal addedBefore, reducedBefore;   // SUPLEPOSANT, SUPLENEGANT
    db::Decimal addedInMonth, reducedInMonth; // SUPLEPOSMES, SUPLENEGMES
    db::Decimal committedInMonth, committed;  // EMPMES, EMPACU
    db::Decimal cancelledInMonth, cancelled;  // EMPANUMES, EMPANUACU (negative)
    db::Decimal paid;                         // EMPPAGACU
};

ExpenseBalances expenseBalances(const ExpenseAmounts& amounts);

// The rows, one per budget unit and classification of the fichas with a functional-programmatic
// code that pass the selection's entity and link, ordered by CODLO, CFPRO and CATEC: CODLO, PODER,
// NOMEPODER, ORGAO (power and body), NOMEORGAO, UNIDADE, NOMEUNIDADE, FUNCAO, PROJATIV, CFPRO,
// SUBFUNCAO, PROGRAMA, CATEC, the allocation DOTAC, the twelve sums SUPLEPOSANT ... EMPPAGACU of
// the fichas of the row's classification (CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC)
// that pass the same entity and link, and the computed DotacaoAtu, Suplementacao,
// SaldoDisponivel and RestosPagar. Amounts are exact, in cents; a sum of nothing is zero.
dataset::Table expenseExecutionRows(db::Connection& connection, const AnnexSelection& selection);

// The report: Letter landscape, one group per budget unit on a page of its own with
// "TOTAL DA UNIDADE", "TOTAL GERAL" of the twelve printed amounts and the signature blocks.
reports::Report expenseExecutionReport(const dataset::Table& rows, const AnnexPage& page);

AnnexResult printExpenseExecution(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
