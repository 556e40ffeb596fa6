#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tcepi::db {
class Connection;
}

// The references of sending: the month in which SAGRES receives a registry, written MM.YYYY.
namespace tcepi::utilities {

// "01.YYYY" to "12.YYYY", in month order.
QStringList sendingReferences(const QString& year);
// The same for the fiscal year of the open database (CADCLI.MEXER).
QStringList sendingReferences(db::Connection& connection);

// The first day of the reference's month (01.MM.YYYY), the way the registries other than the
// suppliers store it; an invalid date when the text is no MM.YYYY.
QDate firstDayOfReference(const QString& reference);

} // namespace tcepi::utilities
