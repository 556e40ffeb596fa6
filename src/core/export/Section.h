#pragma once

#include <QString>

namespace tcepi::exportrun {

class ExportJournal;

// The frame every section of a SAGRES file follows: a status row while it runs, the progress
// bars, the record count, whether it wrote with data errors or found nothing, and the Cancel
// check once it is done.
class Section {
public:
    // Opens the status row (shown as being written) and sets the caption.
    Section(ExportJournal& journal, const QString& element, const QString& file, const QString& caption);

    // The section's query found rows: the run has something to export, and the section bar gets
    // the row count as its total.
    void begin(int rowCount);
    // begin() on the rows the section's query found; with none, closes the section as nothing
    // found and answers false: the section has nothing more to do.
    bool beginRows(int rowCount);
    // The section found nothing, or does not apply to the month.
    void nothingFound() { m_nothingFound = true; }
    // nothingFound() and finish().
    void finishNothingFound();
    // A data problem: listed, and the record is still written.
    void error(int section, const QString& kind, const QString& key, const QString& error,
               const QString& solution);
    // One record written.
    void recordWritten();
    // Closes the status row with the count and the outcome, steps the overall bar, and stops the
    // run (ExportCancelled) when the user asked to.
    void finish();

    int records() const { return m_records; }
    bool hasErrors() const { return m_hasErrors; }

private:
    ExportJournal& m_journal;
    QString m_file;
    int m_records = 0;
    bool m_hasErrors = false;
    bool m_nothingFound = false;
};

} // namespace tcepi::exportrun
