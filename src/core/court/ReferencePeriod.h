#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tcepi::court {

// The reference months of the court's calendar: the twelve months of the year, then the
// closing of the accounts (13) and the consolidation of the entities (14), both dated the 31st
// of December.
constexpr int ClosingMonth = 13;
constexpr int ConsolidationMonth = 14;

// The period one SAGRES delivery covers.
class ReferencePeriod {
public:
    // The period of a reference month (1 to 14) of a year; nothing for any other month or year.
    static std::optional<ReferencePeriod> of(int month, int year);

    int month() const { return m_month; }
    int year() const { return m_first.year(); }
    // "01" to "14", as the files' headers carry it.
    QString monthCode() const;
    bool isClosingOrConsolidation() const { return m_month >= ClosingMonth; }
    bool isJanuary() const { return m_month == 1; }

    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }
    // The calendar month of the first day as two digits: "12" for the closing months.
    QString calendarMonthCode() const;
    // The month of the last day as the bookkeeping tables key it: "MM.YYYY".
    QString bookkeepingReference() const;

    // The two days as the suite's SQL writes dates: '01.02.2019'.
    QString firstDayLiteral() const;
    QString lastDayLiteral() const;
    // A date column within the period, as the registries' queries test it:
    // "(T.DT_INSERIR >= '01.02.2019' AND T.DT_INSERIR<= '28.02.2019')".
    QString dateCondition(const QString& column) const;

private:
    ReferencePeriod(int month, QDate first, QDate last) : m_month(month), m_first(first), m_last(last) {}

    int m_month;
    QDate m_first;
    QDate m_last;
};

// A date as a quoted SQL literal in the suite's form: '31.12.2019'.
QString sqlDateLiteral(const QDate& date);

// The reference list of the export window: "01 - Janeiro" to "12 - Dezembro", a separator of
// thirty "=", then "13 - Movimento 13" and "14 - Movimento 14".
QStringList referenceMonthItems();
QString referenceSeparatorItem();
// The month an item of that list stands for; 0 for the separator or any other text.
int monthOfItem(const QString& item);
// The item of a month (1 to 14); empty for any other number.
QString itemOfMonth(int month);

} // namespace tcepi::court
