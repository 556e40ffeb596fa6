#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO VI, "Demonstrativo da Conta Caixa": the cash book of the month, opening with the balance
// of every movement before it, each movement numbered with the balance after it.

struct CashAccountOptions {
    bool cashOnly = false;      // "Só caixas": the cash accounts (3111..., or bank 000) alone
    bool hideDiscounts = false; // "Não Mostrar Lançamentos de Descontos"
};

// The options window's title: " Impressão de Livro Caixa - (Empresa: 01)" or
// " Impressão de Livro Caixa - (Consolidado)".
QString cashAccountTitle(const AnnexSelection& selection);

struct CashBook {
    db::Decimal opening; // every movement before the period, in less out
    // REG (from 1), DTLAN, ORDEM, ORDPG, NTRANSF, CHEQN, CONTA, HISTORICO, DEBITO (money in),
    // CREDITO (money out), BCO and SALDO (the balance after the movement). A month without
    // movements has one line, "-", dated the period's end, with the opening balance.
    dataset::Table rows;
    db::Decimal closing; // the last balance
};

CashBook cashBook(db::Connection& connection, const AnnexSelection& selection,
                  const CashAccountOptions& options);

// Letter portrait: "Saldo Anterior" in the header, one line per movement, "Saldo Atual" at the end,
// the signature blocks.
reports::Report cashAccountReport(const CashBook& book, const AnnexPage& page);

// Runs the signature check, reads, previews, copies for the portal and offers to publish.
AnnexResult printCashAccount(AnnexContext& context, const CatalogueRow& row,
                             const CashAccountOptions& options);

} // namespace tcepi::annexes
