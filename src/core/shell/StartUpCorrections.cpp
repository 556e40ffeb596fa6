#include "StartUpCorrections.h"

#include "BookkeepingTables.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace tcepi::shell {

void applyStartUpCorrections(db::Connection& database) {
    // A change of table commits on its own, before the data corrections. A user who may not make
    // it works on: the export, which needs it, says what it takes.
    try {
        if (!creditorsKeptPerUnit(database))
            keepCreditorsPerUnit(database);
        ensureExportTurnTable(database);
    } catch (const db::DbError&) {
    }
    db::Transaction transaction(database);
    database.execute(QStringLiteral("UPDATE TCEPI_ORDENADOR SET UNIDADE = NULL WHERE UNIDADE = ''"));
    for (const char* table : {"DESDIS", "RECDIS"}) {
        const QString name = QString::fromLatin1(table);
        const qint64 moved =
            database
                .scalar(QStringLiteral("SELECT COUNT(*) AS TOT FROM %1 WHERE COALESCE(COD_TCE, '') <> ''")
                            .arg(name))
                .toLongLong();
        if (moved == 0) {
            database.execute(QStringLiteral("UPDATE %1 SET COD_TCE = BALCO_TCE").arg(name));
            database.execute(QStringLiteral("UPDATE %1 SET BALCO_TCE = NULL").arg(name));
        }
    }
    transaction.commit();
}

} // namespace tcepi::shell
