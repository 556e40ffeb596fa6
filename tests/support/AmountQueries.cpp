/*
 * Helpers that turn a query's first value, or a column of an annex's rows, into exact two-decimal
 * amounts for tests to set beside printed figures. demoAmount opens a connection of its own on a
 * demo folder's 2019 year database and hands it to queryAmount.
 */
#include "AmountQueries.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "reports/Masks.h"

namespace tcepi::test {

db::Decimal queryAmount(db::Connection& connection, const QString& sql, const QVariantList& parameters) {
    db::ResultSet rows = connection.query(sql, parameters);
    // With no row at all the result is the same 0,00 as a NULL value.
    if (!rows.next())
        return db::Decimal(0, 2);
    return reports::toDecimal(rows.value(0)).value_or(db::Decimal(0, 2));
}

db::Decimal demoAmount(const QString& demoFolder, const QString& sql, const QVariantList& parameters) {
    db::ConnectionParams params;
    params.database = demoFolder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    db::Connection connection(params);
    return queryAmount(connection, sql, parameters);
}

db::Decimal columnTotal(const dataset::Table& rows, const QString& field) {
    db::Decimal total(0, 2);
    for (int row = 0; row < rows.rowCount(); ++row)
        total += reports::toDecimal(rows.value(row, field)).value_or(db::Decimal());
    return total;
}

} // namespace tcepi::test
