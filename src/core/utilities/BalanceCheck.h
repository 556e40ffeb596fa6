#pragma once

#include "db/Decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
class Record;
} // namespace tcepi::db
namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::utilities {

// What the balance check is asked: one ledger account (or the beginning of one) and whose entries
// to sum. Texts are kept as typed; the check validates them.
struct BalanceCheckRequest {
    QString account;          // digits (a mask's points are ignored); nine make a whole account
    QString entity;           // the accounting entity (TABEMPRESA.EMPRESA)
    QString unit;             // the management unit (TABEMPRESA.CODAUDESP)
    bool consolidated = true; // a consolidating entity sums every entity of its unit
};

// The two kinds of row of the result.
enum class BalanceRowGroup { Account = 1, Total = 2 };

// The sums of one account in one month, or of every entry of the prefix (the total row).
struct BalanceRow {
    BalanceRowGroup group = BalanceRowGroup::Account;
    // 1 to 12 the entry's month, 13 the closing entries, 14 the consolidation, 0 any other kind;
    // none in the total row.
    std::optional<int> month;
    QString account; // the ledger account; "TOTAL " in the total row
    QString title;   // the account's title in the court's chart (empty in the total row)
    db::Decimal debit;
    db::Decimal credit;
    db::Decimal balance; // credits less debits
};

// The control that a refused request sends the user back to.
enum class BalanceCheckField { None, Entity, Unit, Account };

struct BalanceCheckResult {
    QVector<BalanceRow> rows; // account rows by month and account, then the total; empty: none
    BalanceCheckField problem = BalanceCheckField::None;
};

// Sums the court's journal copy (CONDIA_TCE) month by month for every account that begins with
// the request's digits, over the request's entity (or, for a consolidating entity, over every
// entity of its unit and the entries of no entity). A request that cannot be checked (an empty
// or invalid field, an entity without type, a unit without entities) is refused with its
// message and the field to go back to.
BalanceCheckResult checkBalance(db::Connection& connection, shell::UserInteraction& ui,
                                const BalanceCheckRequest& request);
// How a check that was made went: "Resultado Apurado com Sucesso!", or nothing found for the
// account. Told after the rows are on screen, so that the user reads it over them. Says nothing
// of a refused request.
void tellBalanceOutcome(shell::UserInteraction& ui, const BalanceCheckRequest& request,
                        const BalanceCheckResult& result);

// What the entity search hands the window: the entity, its name, its management unit and whether
// it consolidates its unit (type "1").
struct BalanceCheckEntity {
    QString entity;
    QString name;
    QString unit; // empty: the entity is not related to a management unit yet
    bool consolidated = false;
};
// From the search's row (EMPRESA, NOME, CODAUDESP, TIPO). An entity without a unit deserves
// exportrun::entityWithoutUnitWarning().
BalanceCheckEntity balanceCheckEntity(const db::Record& chosen);

// "Nenhuma Entidade Encontrada para a Unidade Gestora: " and the unit.
QString unitWithoutEntitiesMessage(const QString& unit);

} // namespace tcepi::utilities
