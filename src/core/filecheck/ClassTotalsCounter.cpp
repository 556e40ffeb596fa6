/*
 * Sums cents per account class, the class being the first non-blank character of the account and
 * '?' when there is none; totals() turns each pair of sums into two-place decimals keyed by that
 * character as a string.
 */
#include "FileCheckTypes.h"

namespace tcepi::filecheck {

void ClassTotalsCounter::add(QStringView account, bool debit, qint64 cents) {
    const QStringView trimmed = account.trimmed();
    // trimmed() drops any whitespace, so "  31110" falls in class '3'.
    addToClass(trimmed.isEmpty() ? QLatin1Char('?') : trimmed.front(), debit, cents);
}

void ClassTotalsCounter::add(std::string_view account, bool debit, qint64 cents) {
    // Only space, TAB, CR and LF are skipped here; the byte found is taken as Latin-1.
    const std::size_t first = account.find_first_not_of(" \t\r\n");
    addToClass(first == std::string_view::npos ? QLatin1Char('?') : QLatin1Char(account[first]), debit,
               cents);
}

void ClassTotalsCounter::addToClass(QChar accountClass, bool debit, qint64 cents) {
    // A class seen for the first time starts from a zeroed pair.
    auto& sums = m_cents[accountClass];
    (debit ? sums.first : sums.second) += cents;
}

TotalsByClass ClassTotalsCounter::totals() const {
    TotalsByClass totals;
    for (auto it = m_cents.cbegin(); it != m_cents.cend(); ++it)
        totals[QString(it.key())] = {db::Decimal(it.value().first, 2), db::Decimal(it.value().second, 2)};
    return totals;
}

} // namespace tcepi::filecheck
