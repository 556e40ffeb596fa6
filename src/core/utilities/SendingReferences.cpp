/*
 * Builds the twelve MM.YYYY sending references of a year, and turns a reference back into the
 * first day of its month.
 */
#include "SendingReferences.h"

#include "db/Connection.h"

namespace tcepi::utilities {

QStringList sendingReferences(const QString& year) {
    QStringList references;
    for (int month = 1; month <= 12; ++month)
        references.append(QStringLiteral("%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(year.trimmed()));
    return references;
}

QStringList sendingReferences(db::Connection& connection) {
    return sendingReferences(
        connection.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toString());
}

QDate firstDayOfReference(const QString& reference) {
    return QDate::fromString(QStringLiteral("01.") + reference.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace tcepi::utilities
