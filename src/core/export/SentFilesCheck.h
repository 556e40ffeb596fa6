#pragma once

#include "db/Connection.h"
#include "filecheck/MonthFilesCheck.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;

// Section number of the check's rows in the error list: after every section of the files.
constexpr int CheckErrorSection = 90;

// The check of the month a run writes, as the court will take it: each file against its
// layout, the three together and with the unit's earlier months in the output folder, the
// entries' totals per account class against the ledger. What it finds is listed in the error
// list, with a status row per file: the files stay written whatever it finds.
class SentFilesCheck {
public:
    explicit SentFilesCheck(const ExportContext& context);

    // A file of the month was written; `path` is where it is once the run's files moved in.
    void fileWritten(filecheck::FileKind kind, const QString& path);
    // A file of the month was written and read while it was (ScanWhileWriting).
    void fileScanned(filecheck::ScannedFile file) { m_scanned.push_back(std::move(file)); }
    // The entries file was written: its totals are compared with the ledger's, summed by the
    // database `database` when the check runs, or as given here (read with the file's lines).
    void sumLedger(const db::ConnectionParams& database);
    void useLedgerTotals(const filecheck::TotalsByClass& totals) { m_ledgerTotals = totals; }
    // After the files moved into the month's folder: reads them and lists what it finds in
    // `journal`.
    filecheck::MonthCheck finish(ExportJournal& journal);

private:
    const ExportContext& m_context;
    QVector<QPair<filecheck::FileKind, QString>> m_written;
    std::vector<filecheck::ScannedFile> m_scanned;
    std::optional<db::ConnectionParams> m_ledgerDatabase;
    std::optional<filecheck::TotalsByClass> m_ledgerTotals;
};

// The violations of a check as rows of the error list.
void listViolations(const filecheck::MonthCheck& check, ExportJournal& journal);

} // namespace tcepi::exportrun
