#pragma once

#include "EntryLine.h"
#include "filecheck/FileCheckTypes.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace tcepi::exportrun {

// One accounting entry of the month as the file's entry element shows it.
struct AccountingEntry {
    qint64 number = 0; // SEQ_SAGRES
    QString reversal;  // "1" an entry, "2" its reversal
    QDate date;
    QString movement; // "1" opening, "2" routine, "3" closing, "4" consolidation, "0" unknown
    QString budgetUnit;
};

// Where the accounting-entries file finds the month's entries and their lines.
class EntryLineSource {
public:
    // `kind` is the section kind of the code (sectionKindOfCode), never 0.
    using Visitor = std::function<void(const QString& code, int kind, const EntryLine& line)>;

    virtual ~EntryLineSource() = default;

    // The next entry of the month, in number order; false after the last. Lines of one entry may
    // differ in what the entry element shows (a budget line's own unit): the entry takes the
    // first of its forms in the order of reversal, date, movement and unit, an empty value first.
    virtual bool nextEntry(AccountingEntry& entry) = 0;
    // Visits the lines of the entry nextEntry() gave, in the order of its items: by section code
    // in text order ("(12)" before "(2)"), then by the line's key. Lines of a code that no section
    // writes are left out.
    virtual void visitLines(const Visitor& visit) = 0;
    // Once every entry was given: the debits and credits of every line read, those of codes no
    // section writes and of no value included, per account class (the account's first digit).
    // The month's ledger as the database gave it, for the check of the file written from it;
    // nothing from a source that does not keep them.
    virtual std::optional<filecheck::TotalsByClass> ledgerTotals() const { return std::nullopt; }
};

} // namespace tcepi::exportrun
