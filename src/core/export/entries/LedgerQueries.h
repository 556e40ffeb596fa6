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

// What the entry element shows, from one of its lines (`lines` names CONDIA_TCE, `entities` its
// join to TABEMPRESA): "2" for a reversal, else "1"; the movement by the entry kind ("1" opening,
// "2" routine, "3" closing, "4" consolidation, "0" none); the budget unit, the line's own for the
// budget accounts (classes 5 and 6), else the entity's.
QString entryReversalExpression(const QString& lines);
QString entryMovementExpression(const QString& lines);
QString entryUnitExpression(const QString& lines, const QString& entities);

// "FROM ..." up to the end of the WHERE clause: the month's lines of the run's entities, each
// with its account of the court's chart, as every query of the file chooses them. `lines`,
// `accounts` and `entities` are the aliases of CONDIA_TCE, CONPLA_TCE and TABEMPRESA (a table's
// own name for none). Two parameters: the period's first and last day.
QString monthLinesSource(const ExportContext& context, const QString& lines, const QString& accounts,
                         const QString& entities);

// The section kind (1 to 21) whose writer takes the lines of a section code; 0 for a code that
// no section writes. The generic section takes both its own code and the lines of accounts
// without one.
int sectionKindOfCode(QStringView code);

} // namespace tcepi::exportrun
