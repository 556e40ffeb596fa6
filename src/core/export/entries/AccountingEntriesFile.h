#pragma once

#include "EntryLineSource.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace tcepi::db {
class Connection;
}
namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;

// One accounting entry of the month as the file's entry element shows it.
struct AccountingEntry {
    qint64 number = 0; // SEQ_SAGRES
    QString reversal;  // "1" an entry, "2" its reversal
    QDate date;
    QString movement; // "1" opening, "2" routine, "3" closing, "4" consolidation, "0" unknown
    QString budgetUnit;
};

// The entries of the month, in number order, one per number.
QVector<AccountingEntry> readAccountingEntries(db::Connection& connection, const ExportContext& context);

// LancamentosContabeis.xml: every accounting entry of the month with its history, and inside it
// one item per ledger line of value with the current-account section its account demands. The
// file streams to disk as it is written: memory stays flat whatever the size of the month, and a
// Cancel or a failure leaves an older file of the folder as it was.
class AccountingEntriesFile {
public:
    // The file name without its extension, as the status list shows it.
    static const QString BaseName;

    using LineSourceFactory = std::function<std::unique_ptr<EntryLineSource>(const ExportContext&)>;

    AccountingEntriesFile(const ExportContext& context, ExportJournal& journal, shell::SuiteSession& session);

    // Where the lines of the entries come from; by default the month's lines, read in one query.
    void setLineSource(LineSourceFactory factory) { m_lineSource = std::move(factory); }

    // Writes the file into the context's month folder; no file when the month has no entry. A
    // Cancel between entries ends the run (ExportCancelled) without the file.
    void write();

private:
    const ExportContext& m_context;
    ExportJournal& m_journal;
    shell::SuiteSession& m_session;
    LineSourceFactory m_lineSource;
};

} // namespace tcepi::exportrun
