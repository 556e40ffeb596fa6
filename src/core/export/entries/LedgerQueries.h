#pragma once

#include <QString>
#include <QStringView>

namespace tcepi::exportrun {

class ExportContext;

// The pieces of SQL that every query of the accounting-entries file shares, so that the entries,
// their histories and their lines are chosen by one rule.

// The section code of a line's account: the code in parentheses that opens the account's
// ESPECIFIC ("(1)" to "(21)"), "(0)" when the account has none. `especific` names the column.
QString sectionCodeExpression(const QString& especific);

// Whether a line is a debit ("1") or a credit ("2"), and its amount, over CONDIA_TCE.
QString natureTypeExpression();
QString amountExpression();

// The condition on a line's entry kind (IE) that keeps it to the month: routine entries for
// months 1 to 12, closing entries for 13, consolidation entries for 14. Starts with " AND ".
QString entryKindCondition(const ExportContext& context, const QString& entryKind);

// The section kind (1 to 21) whose writer takes the lines of a section code; 0 for a code that
// no section writes. The generic section takes both its own code and the lines of accounts
// without one.
int sectionKindOfCode(QStringView code);

} // namespace tcepi::exportrun
