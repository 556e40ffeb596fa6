#pragma once

#include "FileCheckTypes.h"
#include "FileFacts.h"
#include "LayoutSchemas.h"

#include <QString>
#include <vector>

namespace tcepi::filecheck {

// Where a month's files are and which month they must be.
struct MonthFilesRequest {
    // The folder that holds the month's files ("<output folder>/<month>/contabil/").
    QString folder;
    // The month the files must be (1..14); 0 takes it from the folder's name or, failing that,
    // from the registries file's header.
    int month = 0;
    // The output folder whose "<m>/contabil/" folders hold the unit's earlier months; empty
    // takes the folder two levels above `folder` when its name is the month's number.
    QString outputFolder;
};

// One file of the month, read: its report and what the cross-checks need of it.
struct ScannedFile {
    FileKind kind;
    FileReport report;
    FileFacts facts;
};

// Reads one file of the month (see FileScan); safe to run on any thread.
ScannedFile scanMonthFile(const QString& path, FileKind kind);

// Checks a month's files as the court will take them: each against its layout's schema, then
// together and with the unit's earlier months found in the output folder (names registered,
// entries that balance, the same unit and month in all three). The comparison with the ledger
// needs the database and is made apart (compareWithLedger). Throws nothing for a broken file:
// every problem is a violation.
// Files already read (`scanned`, by a run that read each file as soon as it was written) are
// taken as they are, under the name they have in the month's folder.
MonthCheck checkMonthFiles(const MonthFilesRequest& request, std::vector<ScannedFile> scanned = {});

// The entries' debits and credits per account class against the ledger's for the same period.
void compareWithLedger(MonthCheck& check, const TotalsByClass& ledger);

// A reference month as the files write it: "06".
QString monthCode(int month);

// "LancamentosContabeis.xml: /lan:...[3]/lan:valorLancado (linha 120): valor \"1,50\"; esperado: ..."
QString describe(const Violation& violation);

} // namespace tcepi::filecheck
