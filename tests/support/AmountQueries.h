#pragma once

#include "dataset/Table.h"
#include "db/Decimal.h"

#include <QString>
#include <QVariantList>

namespace tcepi::db {
class Connection;
}

namespace tcepi::test {

// The first column of the first row as an exact amount: the figure a test works out itself to set
// beside what an annex printed. 0,00 when there is no row or the value is NULL.
db::Decimal queryAmount(db::Connection& connection, const QString& sql, const QVariantList& parameters = {});

// The same on the year database of a demo installation (its folder), on a connection of its own, as
// the end-to-end tests check what the command line printed.
db::Decimal demoAmount(const QString& demoFolder, const QString& sql, const QVariantList& parameters = {});

// The sum of a column of amounts of an annex's rows (NULL counts as nothing).
db::Decimal columnTotal(const dataset::Table& rows, const QString& field);

} // namespace tcepi::test
