#pragma once

#include <QString>

namespace tcepi::exportrun {

class TudmGeral;

// The frame every section of a SAGRES file follows: a status row while it runs, the section's
// condition ("1" written, "0" written with data errors, "3" nothing found), the progress bars,
// the record count, and the stop check once the section is done.
class SectionFrame {
public:
    // Opens the status row (state "being written") and sets the caption.
    SectionFrame(TudmGeral& owner, const QString& element, const QString& file, const QString& caption);

    // The section's query found rows: the file has something to export, the section bar gets
    // the row count as its total.
    void begin(int rowCount);
    // begin() on the rows the section's query found; with none, closes the section as nothing
    // found and answers false, and the section has nothing more to do.
    bool beginRows(int rowCount);
    // The section found nothing, or does not apply to the month.
    void nothingFound() { m_condition = QStringLiteral("3"); }
    // nothingFound() and finish(): the section has nothing more to do.
    void finishNothingFound();
    // A failed check: listed, the record is still written.
    void error(int seq, const QString& tipo, const QString& id, const QString& erro, const QString& solucao);
    void markErrors() { m_condition = QStringLiteral("0"); }
    // One record written.
    void recordWritten();
    // Closes the status row with the count and the condition, steps the overall bar, and stops
    // the run (ExportCancelled) when the user asked to.
    void finish();

    const QString& condition() const { return m_condition; }

private:
    TudmGeral& m_owner;
    QString m_element;
    QString m_file;
    QString m_condition = QStringLiteral("1");
};

} // namespace tcepi::exportrun
