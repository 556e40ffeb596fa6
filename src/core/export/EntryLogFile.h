#pragma once

#include "dataset/Table.h"
#include "errors/MessageError.h"

#include <QByteArray>
#include <QString>

namespace tcepi::exportrun {

// Developer mode's log of the accounting entry lines written (ExportJournal::newEntryLog), kept
// in a compact text form rather than as a data packet: a month of a large city logs hundreds of
// thousands of lines, which the packet's markup would triple, and a developer reads it in any
// editor or with grep, awk or a spreadsheet.
//
// The form, in UTF-8:
//   line 1  "TCEPI-LOG-LANCAMENTOS 1" (the form and its version)
//   line 2  the column names, separated by tabs: sequencia, balco, tiponaturezalancamento,
//           valor, tipo, obs
//   then    one line per entry line logged, its values in that order, separated by tabs; the
//           amount with its four decimals and a point ("10.5000"); a missing value is "\N"; a
//           backslash, tab, line feed or carriage return inside a text is written "\\", "\t",
//           "\n", "\r".
// Lines end with a line feed.
class EntryLogError : public MessageError {
public:
    using MessageError::MessageError;
};

QByteArray writeEntryLog(const dataset::Table& log);
// Reads the form back into a table of the log's columns. `source` names it in the messages.
// Throws EntryLogError.
dataset::Table readEntryLog(const QByteArray& bytes, const QString& source);

// The same through a file, written whole or not at all (io::FileWriteError).
void saveEntryLogFile(const dataset::Table& log, const QString& path);
dataset::Table loadEntryLogFile(const QString& path);

// Where the log goes: "C:\Temp\PI\LancamentoContabil.xml" on Windows, as the suite's developers
// have always found it (the name is theirs: the file holds the form above, not XML); elsewhere
// the same name in "PI" under the system's temporary folder.
QString entryLogFolder();
QString entryLogPath();

} // namespace tcepi::exportrun
