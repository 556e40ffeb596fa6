/*
 * Builds the dated period of one reference month and writes it in the forms the files' headers,
 * the bookkeeping tables and the suite's SQL use. It also keeps the export window's list of month
 * items, with conversions both ways between item text and month number. Periods come only from
 * of(), which rejects months outside 1 to 14 and years outside 1 to 9999.
 */
#include "ReferencePeriod.h"

namespace tcepi::court {

std::optional<ReferencePeriod> ReferencePeriod::of(int month, int year) {
    if (month < 1 || month > ConsolidationMonth || year < 1 || year > 9999)
        return std::nullopt;
    // Months 13 and 14 collapse to a single day, so both firstDay and lastDay are 31 December of
    // the year.
    if (month >= ClosingMonth) {
        const QDate last(year, 12, 31);
        return ReferencePeriod(month, last, last);
    }
    const QDate first(year, month, 1);
    // Other months span the whole calendar month; daysInMonth gives 29 for February of a leap
    // year.
    return ReferencePeriod(month, first, QDate(year, month, first.daysInMonth()));
}

QString ReferencePeriod::monthCode() const {
    return QStringLiteral("%1").arg(m_month, 2, 10, QLatin1Char('0'));
}

QString ReferencePeriod::calendarMonthCode() const {
    return m_first.toString(QStringLiteral("MM"));
}

QString ReferencePeriod::bookkeepingReference() const {
    return m_last.toString(QStringLiteral("MM.yyyy"));
}

QString ReferencePeriod::firstDayLiteral() const {
    return sqlDateLiteral(m_first);
}

QString ReferencePeriod::lastDayLiteral() const {
    return sqlDateLiteral(m_last);
}

// Both bounds are inclusive. They are written as literals, not parameters, so the condition can be
// pasted straight into query text.
QString ReferencePeriod::dateCondition(const QString& column) const {
    return QLatin1Char('(') + column + QStringLiteral(" >= ") + firstDayLiteral() + QStringLiteral(" AND ") +
           column + QStringLiteral("<= ") + lastDayLiteral() + QLatin1Char(')');
}

QString sqlDateLiteral(const QDate& date) {
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

QStringList referenceMonthItems() {
    return {QStringLiteral("01 - Janeiro"),     QStringLiteral("02 - Fevereiro"),
            QStringLiteral("03 - Março"),       QStringLiteral("04 - Abril"),
            QStringLiteral("05 - Maio"),        QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),       QStringLiteral("08 - Agosto"),
            QStringLiteral("09 - Setembro"),    QStringLiteral("10 - Outubro"),
            QStringLiteral("11 - Novembro"),    QStringLiteral("12 - Dezembro"),
            referenceSeparatorItem(),           QStringLiteral("13 - Movimento 13"),
            QStringLiteral("14 - Movimento 14")};
}

QString referenceSeparatorItem() {
    return QString(30, QLatin1Char('='));
}

int monthOfItem(const QString& item) {
    // Only the exact item text is recognised. Anything else, such as a month number typed alone,
    // gives 0.
    if (item == referenceSeparatorItem() || !referenceMonthItems().contains(item))
        return 0;
    return item.left(2).toInt();
}

QString itemOfMonth(int month) {
    for (const QString& item : referenceMonthItems()) {
        // The separator is skipped explicitly because toInt reads its leading "==" as 0, so
        // itemOfMonth(0) would otherwise return it.
        if (item != referenceSeparatorItem() && item.left(2).toInt() == month)
            return item;
    }
    return {};
}

} // namespace tcepi::court
