#pragma once

#include "EntryLineSource.h"

#include <QString>
#include <functional>
#include <memory>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;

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

    // Where the entries and their lines come from; by default the month's lines, read in one query.
    void setLineSource(LineSourceFactory factory) { m_lineSource = std::move(factory); }
    // Sees every byte of the file as it is written (see StreamingXmlWriter::setByteSink).
    void setByteSink(std::function<void(const char*, qsizetype)> sink) { m_byteSink = std::move(sink); }

    // Writes the file into the context's month folder and answers true; no file when the month
    // has no entry (false). A Cancel between entries ends the run (ExportCancelled) without the
    // file.
    bool write();
    // After write(): the month's ledger per account class as the line source read it (see
    // EntryLineSource::ledgerTotals).
    const std::optional<filecheck::TotalsByClass>& ledgerTotals() const { return m_ledgerTotals; }

private:
    const ExportContext& m_context;
    ExportJournal& m_journal;
    shell::SuiteSession& m_session;
    LineSourceFactory m_lineSource;
    std::function<void(const char*, qsizetype)> m_byteSink;
    std::optional<filecheck::TotalsByClass> m_ledgerTotals;
};

} // namespace tcepi::exportrun
