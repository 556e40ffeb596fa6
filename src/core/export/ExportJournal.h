#pragma once

#include "ExportProgress.h"
#include "StatusList.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

#include <QString>

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::exportrun {

// What one export run records as it goes, for the user and for the files' generators alike: the
// status list (a row per section), the error list (a row per data problem, kept on disk as
// LOG_ERROS.XML), whether any section found data, the caption and the progress bars, the
// user's Cancel, and in developer mode the log of the accounting entries written.
class ExportJournal {
public:
    ExportJournal(shell::UserInteraction& ui, QString errorListPath, bool developerMode);

    bool developerMode() const { return m_developerMode; }

    // ---- Progress and cancel. Every call lets pending input through: that is how the
    // window repaints and how its Cancel reaches a running generator.
    void setProgressObserver(ProgressObserver* observer) { m_progress = observer; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QString& caption() const { return m_caption; }
    void progress(ProgressObserver::Bar bar, ProgressObserver::Change change, int parts = 0);
    // The Cancel button: the running generator stops after its section. The operating system's
    // request that the program end (shell::termination) counts as one.
    void requestCancel() { m_cancelRequested = true; }
    bool cancelRequested() const;
    // Raises ExportCancelled when the user asked to stop.
    void stopIfCancelled() const;

    // ---- Status list.
    const StatusList& status() const { return m_status; }
    // A new row for a section that starts, shown as being written; it becomes the current row.
    void startStatusRow(const QString& element);
    // The current row's end: the record count and the file, or "nothing found" when the section
    // wrote no record.
    void finishStatusRow(const QString& file, StatusList::State state, int records);
    // A Cancel or a failure left the current row's section unfinished.
    void interruptCurrentRow() { m_status.interruptCurrentRow(); }
    // The file (its name as the rows show it) was not saved, whatever its sections wrote.
    void markFileNotSaved(const QString& file) { m_status.markFileNotSaved(file); }
    // An older file the run did not write was moved out of the month's folder.
    void statusOfSetAside(const QString& element, const QString& movedTo) {
        m_status.addSetAside(element, movedTo);
    }
    // The check of the files written, one row per file and one for the files together.
    void statusOfCheck(const QString& element, const QString& file, int violations) {
        m_status.addChecked(element, file, violations);
    }

    // ---- Whether any section found data to write.
    void markDataFound() { m_dataFound = true; }
    void forgetDataFound() { m_dataFound = false; }
    bool dataFound() const { return m_dataFound; }

    // ---- Error list.
    // Lists a data problem, unless the list already holds one of that section and key (a record
    // with several faults is listed once, with the first).
    void addError(int section, const QString& kind, const QString& key, const QString& error,
                  const QString& solution);
    // Whether this run listed any problem.
    bool hasErrors() const { return m_errorsListed; }
    const dataset::Table& errors() const { return m_errors; }
    const QString& errorListPath() const { return m_errorListPath; }
    // Deletes the list on disk, starts a new one and saves it empty, marked as the list of a run
    // that has not finished (a run killed halfway leaves it so).
    void resetErrorList();
    void saveErrorList() const;
    // The run has ended, whichever way: its list is the whole list.
    void markErrorListComplete() const;
    // Whether the list at that path belongs to a run that never finished.
    static bool isErrorListIncomplete(const QString& errorListPath);
    // The columns of the list (SEQ, STATUS, TIPO, ID, ERRO, SOLUCAO).
    static dataset::Table newErrorList();
    // The first 250 characters of a solution, as the error grid shows it.
    static QString solutionSummary(const QString& solution);

    // ---- The run's start: status list, caption, flags and cancel cleared.
    void startRun();

    // ---- Developer entry log (developer mode only; elsewhere logging does nothing).
    void logEntry(const QString& sequence, const QString& natureType, const QString& account,
                  const QString& kind, const QString& note, const db::Decimal& amount);
    const dataset::Table& entryLog() const { return m_entryLog; }
    void setEntryLog(dataset::Table log) { m_entryLog = std::move(log); }
    static dataset::Table newEntryLog();

private:
    void letPendingInputThrough();

    shell::UserInteraction& m_ui;
    QString m_errorListPath;
    bool m_developerMode;
    ProgressObserver* m_progress = nullptr;
    QString m_caption;
    bool m_cancelRequested = false;
    bool m_dataFound = false;
    bool m_errorsListed = false;
    StatusList m_status;
    dataset::Table m_errors;
    dataset::Table m_entryLog;
};

} // namespace tcepi::exportrun
