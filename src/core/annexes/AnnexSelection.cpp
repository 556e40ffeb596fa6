/*
 * Derives AnnexSelection's values from its stored fields: the entity number, the month's dates and
 * names, and the SQL fragments that narrow a query to the chosen entity and link. Each fragment is
 * empty when there is nothing to narrow by, and otherwise begins with AND, so callers append it to
 * an existing condition and bind its parameters in order.
 */
#include "AnnexSelection.h"

#include "court/ReferencePeriod.h"

#include <QRegularExpression>

namespace tcepi::annexes {

bool AnnexSelection::consolidated() const {
    return entityNumber() == 0;
}

int AnnexSelection::entityNumber() const {
    bool ok = false;
    const int number = entityCode.trimmed().toInt(&ok);
    // "007" gives 7. A blank, non-numeric, zero or negative code gives 0, which consolidated()
    // reads as the consolidated entity.
    return ok && number > 0 ? number : 0;
}

QDate AnnexSelection::monthStart() const {
    return hasMonth() ? QDate(year, month, 1) : QDate();
}

QDate AnnexSelection::periodStart() const {
    if (!hasMonth())
        return {};
    // January's period starts on the 2nd; every other month starts on the 1st.
    return QDate(year, month, month == 1 ? 2 : 1);
}

QDate AnnexSelection::periodEnd() const {
    if (!hasMonth())
        return {};
    const QDate first(year, month, 1);
    // The month's own day count gives its last day; for example, February of a leap year ends on
    // the 29th.
    return QDate(year, month, first.daysInMonth());
}

QString AnnexSelection::monthName() const {
    // The name is the month item without its first five characters; with no month, both the item
    // and the name are empty.
    return monthItem().mid(5);
}

QString AnnexSelection::monthItem() const {
    return hasMonth() ? court::itemOfMonth(month) : QString();
}

QStringList annexMonthItems() {
    QStringList items;
    for (int month = 1; month <= 12; ++month)
        items << court::itemOfMonth(month);
    return items;
}

bool isLinkPart(const QString& text) {
    // After trimming, "001" and "7" match, while "1234", "" and "1a" do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    return digits.match(text.trimmed()).hasMatch();
}

SqlCondition entityCondition(const AnnexSelection& selection, const QString& column) {
    if (selection.consolidated())
        return {};
    // The entity's number is bound, not its code text, so "007" and "7" select the same rows.
    return {QStringLiteral(" AND ") + column + QStringLiteral(" = ?"), {selection.entityNumber()}};
}

SqlCondition linkCondition(const AnnexSelection& selection, const QString& groupColumn,
                           const QString& codeColumn) {
    // "starting with" is the suite's "like 'GGG%'" without its text in the SQL: a bound
    // "like ?" would take the column's width, and "001%" no longer fits a three-character link.
    if (!selection.hasLink())
        return {};
    SqlCondition condition{QStringLiteral(" and ") + groupColumn + QStringLiteral(" starting with ? "),
                           {selection.linkGroup.trimmed()}};
    // The code column is narrowed only when a link code is set; the group alone is matched
    // otherwise.
    if (selection.hasLinkCode()) {
        condition.text += QStringLiteral(" and ") + codeColumn + QStringLiteral(" starting with ? ");
        condition.parameters << selection.linkCode.trimmed();
    }
    return condition;
}

} // namespace tcepi::annexes
