/*
 * Drives an ExportJournal through one section. The constructor opens the status row, begin
 * restarts the section bar with the row count, recordWritten counts and steps it, and finish steps
 * the overall bar, closes the row and checks for Cancel.
 */
#include "Section.h"

#include "ExportJournal.h"

namespace tcepi::exportrun {

using Bar = ProgressObserver::Bar;
using Change = ProgressObserver::Change;

Section::Section(ExportJournal& journal, const QString& element, const QString& file, const QString& caption)
    : m_journal(journal), m_file(file) {
    m_journal.startStatusRow(element);
    m_journal.setCaption(caption);
}

void Section::begin(int rowCount) {
    m_journal.markDataFound();
    // The count is reset, so a section that begins twice reports only its last count.
    m_records = 0;
    m_journal.progress(Bar::Section, Change::Restart, rowCount);
}

bool Section::beginRows(int rowCount) {
    if (rowCount == 0) {
        finishNothingFound();
        return false;
    }
    begin(rowCount);
    return true;
}

void Section::finishNothingFound() {
    nothingFound();
    finish();
}

void Section::error(int section, const QString& kind, const QString& key, const QString& error,
                    const QString& solution) {
    m_journal.addError(section, kind, key, error, solution);
    m_hasErrors = true;
}

void Section::recordWritten() {
    ++m_records;
    m_journal.progress(Bar::Section, Change::Step);
}

void Section::finish() {
    m_journal.progress(Bar::Overall, Change::Step);
    // NothingFound wins over errors: a section marked both is reported as nothing found.
    const StatusList::State state = m_nothingFound ? StatusList::State::NothingFound
                                    : m_hasErrors  ? StatusList::State::WrittenWithErrors
                                                   : StatusList::State::Written;
    m_journal.finishStatusRow(m_file, state, m_records);
    // Checked after the row is closed, so a cancelled run still shows this section's outcome.
    m_journal.stopIfCancelled();
}

} // namespace tcepi::exportrun
