#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <optional>
#include <string_view>

namespace tcepi::filecheck {

// One thing wrong with a file the court would take: where it is and what was expected there.
struct Violation {
    QString file;     // "LancamentosContabeis.xml"
    QString path;     // "/lan:LancamentosContabeis/lan:LancamentoContabil[37]/lan:valorLancado"
    int line = 0;     // 0 when the violation is about the file as a whole
    QString value;    // what the file has (may be empty)
    QString expected; // what it should have, in the user's words
};

// One line of the accounting entries, counted by account class (the account's first digit).
struct ClassTotals {
    db::Decimal debits{0, 2};
    db::Decimal credits{0, 2};
};
using TotalsByClass = QMap<QString, ClassTotals>;

// Adds up amounts in cents per account class, the file's lines and the ledger's alike, so that
// both sides name a class by one rule: the account's first character past any blank, "?" for an
// account with none.
class ClassTotalsCounter {
public:
    void add(QStringView account, bool debit, qint64 cents);
    // An account as the file's bytes give it (its code is ASCII).
    void add(std::string_view account, bool debit, qint64 cents);
    TotalsByClass totals() const;

private:
    void addToClass(QChar accountClass, bool debit, qint64 cents);

    QMap<QChar, std::pair<qint64, qint64>> m_cents; // debits, credits
};

// What one file of the month holds and how it fared.
struct FileReport {
    QString name; // the file's name in the month's folder
    QString path;
    qint64 size = 0;
    QByteArray sha256; // hex
    // Records per element, in the order the elements first appear.
    QVector<QPair<QString, qint64>> records;
    QVector<Violation> violations;
    bool passed() const { return violations.isEmpty(); }
};

// The check of one month's files of one unit.
struct MonthCheck {
    QString folder; // the month's folder the files were read from
    int month = 0;  // 1..14
    QString unit;   // codigoUnidGestora, as the files carry it
    QString unitName;
    QString year;
    QVector<FileReport> files;
    // Earlier months of the same unit found in the output folder (their registries files), and
    // the months of the year before this one that were not found there.
    QList<int> earlierMonthsFound;
    QList<int> earlierMonthsMissing;
    // What the files say together: names not registered, entries that do not balance, totals
    // that differ from the ledger, a file of another month.
    QVector<Violation> crossViolations;
    // Notes on what could not be checked, and why.
    QStringList notes;
    TotalsByClass fileTotals;
    std::optional<TotalsByClass> ledgerTotals; // read from the database, when it was at hand

    bool passed() const;
    int violationCount() const;
    QVector<Violation> allViolations() const;
};

} // namespace tcepi::filecheck
