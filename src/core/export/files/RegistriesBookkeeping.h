#pragma once

#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;
class Section;

// The bookkeeping tables behind two record kinds of CadastrosAuxiliares.xml. Each replaces the
// rows of one month (a reference "MM.YYYY") in one transaction: a failure keeps the month's
// earlier rows, and is listed in the error list so that the user knows the file holds those.

// The month's bank reconciliation lines of an entity (SAGRES_CONCILIA), numbered from the
// sequence GEN_SAGRES_CONCILIA_ID.
void storeReconciliationLines(const ExportContext& context, ExportJournal& journal,
                              db::Connection& connection, const QString& reference, qint64 entity);

// Whose list of creditors sent a run keeps and reads in SAGRES_FORNECEDOR: a consolidated run
// its SAGRES unit's (entity 0), a run of one entity that entity's, under its unit. The court
// registers creditors per unit, so that each unit's files must send every creditor they name,
// whatever was sent before for another unit.
struct CreditorScope {
    QString unit;
    qint64 entity = 0;

    static CreditorScope of(const ExportContext& context);
};

// The month's new creditors of the scope (SAGRES_FORNECEDOR): suppliers with a commitment of the
// run's entities up to the period's end, or named in the period's ledger, that no other month of
// the scope has sent, each under the document the files send for it (courtCreditorDocument), so
// that a document goes out once per file. Their data problems go to the creditors' section.
// `startsTheYear` replaces every month's rows of the scope (January starts the year's list
// anew), in the same transaction.
void storeCreditors(const ExportContext& context, ExportJournal& journal, Section& section,
                    db::Connection& connection, const CreditorScope& scope, const QString& reference,
                    bool startsTheYear);

} // namespace tcepi::exportrun
