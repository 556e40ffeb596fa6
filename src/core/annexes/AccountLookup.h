#pragma once

#include "AnnexSelection.h"
#include "dataset/Table.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// "Pesquisa de contas": the pick list of the bank and cash accounts (DESCON) that the annexes'
// options windows open to choose an account.

inline const QString AccountLookupCaption = QStringLiteral("Pesquisa de contas");
inline const QString AccountLookupHint = QStringLiteral(
    "PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>");
// The caption of the warnings given when no link begins with what was typed.
inline const QString MissingLinkCaption = QStringLiteral("Atenção");

// How much each box of the window takes.
inline constexpr int AccountNumberLength = 16; // "N Conta"
inline constexpr int ResourceNameLength = 20;  // "Recurso"
inline constexpr int BankNumberLength = 3;     // "N Banco"
inline constexpr int LedgerCodeLength = 6;     // "Cod Patrim."
inline constexpr int LinkPartLength = 3;       // "Grupo" and "Codigo"

// What the user asks of the list: the catalogue's entity and what the boxes hold. Empty boxes
// (blank ones too) filter nothing.
struct AccountSearch {
    QString entityCode = QStringLiteral("00"); // the catalogue's entity code; "00": every entity
    QString account;                           // "N Conta": words over CONTA
    QString resource;                          // "Recurso": words over RECUR
    QString bank;                              // "N Banco": BANCO, whole
    QString ledgerCode;                        // "Cod Patrim.": the beginning of BALCO
    QStringList kinds;                         // the kinds ticked (TIPO); "" is the accounts without one
    QString linkGroup;                         // "Grupo": the beginning of VINGRUPO
    QString linkCode;                          // "Codigo": the beginning of VINCODIGO
};

// The columns the list shows, left to right.
QStringList accountLookupColumns();

// "    Conta Bancária - (Empresa: 01)" or, for every entity, "    Conta Bancária - (Consolidado)":
// what follows "Pesquisa de contas" in the window's caption.
QString accountLookupCaptionSuffix(const QString& entityCode);

// The WHERE part of the search, with its bound values: " WHERE " and the conditions joined by
// " AND ", in this order: the entity, the account words, the resource words, the bank, the kinds
// (one group of alternatives), the link group, the link code, the ledger code. Empty when nothing
// filters.
SqlCondition accountConditions(const AccountSearch& search);

// The whole query: every column of DESCON under those conditions, ordered by RECUR.
SqlCondition accountSearchQuery(const AccountSearch& search);

// The accounts the search finds. Amounts (DEBIT, CREDI, SALDO) are exact.
dataset::Table findAccounts(db::Connection& connection, const AccountSearch& search);

// The kinds (TIPO) the entity's accounts have, each once, in order; "" stands for the accounts
// without one.
QStringList accountKinds(db::Connection& connection, const QString& entityCode);

// The checks made when the user leaves "Grupo" and "Codigo": nothing when a link begins with
// what was typed (or nothing was typed), else the warning to show before the link search opens.
std::optional<QString> missingLinkGroup(db::Connection& connection, const QString& group);
std::optional<QString> missingLinkCode(db::Connection& connection, const QString& group, const QString& code);

// The account last chosen in the list (CONTA), kept for the rest of the program's run so that
// the list opens on it again; empty until one is chosen.
void rememberChosenAccount(const QString& account);
QString lastChosenAccount();

} // namespace tcepi::annexes
