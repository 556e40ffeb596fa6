#pragma once

#include "ErrorList.h"
#include "ExportJournal.h"
#include "ExportRequest.h"
#include "ExportTurn.h"
#include "PreExportChecks.h"
#include "StatusList.h"
#include "dataset/Table.h"
#include "export/entries/AccountingEntriesFile.h"
#include "filecheck/FileCheckTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <exception>
#include <memory>
#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

class ExportContext;

// What the export window shows besides messages: focus, the error pane, its buttons. The window
// implements it; the command line has nothing to show.
class ExportRunView {
public:
    enum class Control { Month, Folder, Entity, Accountant, Manager };
    virtual ~ExportRunView() = default;
    virtual void focus(Control) {}
    // Percentage of the window given to the status list (100: the error pane hidden).
    virtual void setStatusPanePercent(int) {}
    virtual void setRunning(bool) {}
    virtual void setPrintErrorsVisible(bool) {}
    virtual void resetBars() {}
    // The caption of the section being written, emptied when the run ends.
    virtual void clearCaption() {}
};

// How a run ended.
enum class ExportOutcome {
    NotAvailable,      // the year is beyond what this version exports
    Stopped,           // a validation, a check or the user stopped it (or data the files cannot take)
    Cancelled,         // the user cancelled while the files were being written
    Failed,            // a database or file failure: see ExportResult::failure
    NothingToExport,   // it ran to the end and found nothing to write
    Written,           // files written
    WrittenWithErrors, // files written, with data problems listed
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Stopped;
    // The month's folder, once the run got that far (empty when it stopped before).
    QString monthFolder;
    QVector<StatusList::Row> status;
    dataset::Table errors;
    QString errorListPath;
    // What made the run fail (outcome Failed), for the front end's error handling after it has
    // shown what the run did.
    std::exception_ptr failure;
    // When the run got its turn on the database (the server's clock); invalid when it stopped
    // before it needed one.
    QDateTime turnTaken;
    // The check of the files written, as the court will take them (none when no file was written).
    std::optional<filecheck::MonthCheck> check;
};

// The monthly SAGRES export: takes a request, validates it, runs the checks, and writes the
// files of the month, in order, into "<output folder>/<month>/contabil/". Every ending passes
// through one closing step that tells the user how the run ended and keeps the error list.
class ExportRun {
public:
    ExportRun(shell::SuiteSession& session, PreExportChecks& checks, bool developerMode);

    void setView(ExportRunView* view) { m_view = view; }
    void setProgressObserver(ProgressObserver* observer) { m_journal.setProgressObserver(observer); }
    // Where the accounting-entries file reads the lines of its entries (a reference reader in
    // the tests and the benchmarks); by default the month's lines in one query.
    void setEntryLineSource(AccountingEntriesFile::LineSourceFactory factory) {
        m_entryLines = std::move(factory);
    }

    ExportResult run(const ExportRequest& request);
    // "Cancelar": the running generator stops after its section.
    void cancel();

    // The last run's status list and error list, as the window shows them while it runs.
    const ExportJournal& journal() const { return m_journal; }

private:
    enum class Flow { Continue, Stop };
    // StoppedByData: data the files cannot be written with, found while writing them; the user
    // was told why, and the file being written was left out.
    enum class Ending { Completed, Stopped, StoppedByData, Cancelled, Failed };

    Flow validate(const ExportRequest& request, const QString& year, qint64& entity);
    // The envelope's versions, the database's version and the run's entities.
    std::optional<ExportContext> prepareContext(const ExportRequest& request, const QString& year,
                                                qint64 entity);
    // The checks, the CPFs, the month's folder (named in `monthFolder` once it
    // exists) and the revenue relationship, whose errors may end the run without a word.
    Flow checkAndPrepare(const ExportRequest& request, const ExportContext& context, QString& monthFolder,
                         bool& endSilently);
    // Takes the run's turn on the database (ExportStopped when another run keeps it).
    void takeTurn(const ExportRequest& request, const ExportContext& context);
    void writeFiles(const ExportContext& context);
    ExportOutcome close(Ending ending);
    Flow stopWith(const QString& text, std::optional<ExportRunView::Control> control = std::nullopt);

    shell::SuiteSession& m_session;
    PreExportChecks& m_checks;
    bool m_developerMode;
    ExportRunView* m_view = nullptr;
    ExportJournal m_journal;
    AccountingEntriesFile::LineSourceFactory m_entryLines;
    // The run's turn on the database, from its first write to its end.
    std::unique_ptr<ExportTurn> m_turn;
    // The month's folder while the run's staging folder is there, not yet moved in.
    QString m_staging;
    std::optional<filecheck::MonthCheck> m_check;
};

} // namespace tcepi::exportrun
