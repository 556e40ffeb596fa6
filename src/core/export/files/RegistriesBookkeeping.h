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

// The month's new creditors (SAGRES_FORNECEDOR): suppliers with a commitment of the run's
// entities up to the period's end, or named in the period's ledger, that no other month has
// sent. Their data problems go to the creditors' section. `startsTheYear` replaces every month's
// rows (January starts the year's list anew), in the same transaction.
void storeCreditors(const ExportContext& context, ExportJournal& journal, Section& section,
                    db::Connection& connection, const QString& reference, bool startsTheYear);

} // namespace tcepi::exportrun
