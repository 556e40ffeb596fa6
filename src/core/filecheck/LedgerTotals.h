#pragma once

#include "FileCheckTypes.h"

#include <optional>

namespace tcepi::db {
class Connection;
}
namespace tcepi::exportrun {
class ExportContext;
}

namespace tcepi::filecheck {

// The ledger's debits and credits of the run's period and entities per account class (the
// account's first digit), over the same lines the entries file is written from: every line of
// the month, whether or not a section of the file took it.
TotalsByClass ledgerTotalsByClass(db::Connection& connection, const exportrun::ExportContext& context);

// The context an export of the files' unit and month would have had: every entity of the SAGRES
// unit (consolidated), or the one entity given. Empty, with `why` said, when the database has no
// such unit or entity.
std::optional<exportrun::ExportContext> contextOfFiles(db::Connection& connection, const QString& unit,
                                                       const QString& year, int month,
                                                       std::optional<qint64> entity, QString& why);

// Compares the month's entries with the ledger of the database the files came from (the unit's
// entities, or `entity` alone when the month was exported for one entity): the differences are
// violations; a comparison that cannot be made is a note saying why.
void compareWithDatabase(MonthCheck& check, db::Connection& connection, std::optional<qint64> entity);

} // namespace tcepi::filecheck
