#pragma once

#include <QString>

namespace tcepi::db {
class Connection;
}

// The reference of sending of the budget registries: the first day of the month in which SAGRES
// receives a programme, an action, a budget unit or an allocation line (DT_INSERIR).
namespace tcepi::utilities {

enum class ReferenceGroup { Programmes, Actions, BudgetUnits, AllocationLines };

// Which box "Executar" sends the user back to.
enum class ReferenceField { None, Reference, Code };

// What "Executar" ends with: the message to show and where the focus goes.
struct ReferenceOutcome {
    QString message;
    ReferenceField focus = ReferenceField::None;
    bool updated = false;
};

// "Executar" of a group: checks the reference and the code, that the code exists, and dates the
// registry with the reference's first day in one transaction.
ReferenceOutcome applyReference(db::Connection& connection, ReferenceGroup group, const QString& code,
                                const QString& reference);

// The caption of every message of the window.
QString referenceCaption(); // "ATENÇÃO"

} // namespace tcepi::utilities
