#pragma once

#include "db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace tcepi::reports {

// Display masks as the suite's reports write them, printed with Brazilian separators.
//
// Number masks ("#,0.00;-#,0.00", "$#,0.00;($#,0.00)", "00000", "#,0.####;-#,0.####"):
//   - up to three sections separated by ";": positive, negative, zero. An empty or missing
//     negative section uses the positive one with a leading "-"; an empty or missing zero
//     section uses the positive one.
//   - "0" a digit always written, "#" a digit written when significant, "." the decimal point,
//     "," anywhere in the integer part: thousands grouped. The point prints as "," and the
//     grouping as "." (1.234,56).
//   - decimals: as many as the mask has "0" and "#" after the point, rounded half away from zero
//     on the exact value; trailing zeros are dropped down to the number of "0"s.
//   - the section is chosen after rounding, so an amount that rounds to zero never prints "-0,00".
//   - "$" prints the Brazilian currency sign followed by a blank: "$#,0.00" gives "R$ 1.234,56"
//     and "($#,0.00)" gives "(R$ 1.234,56)".
//   - any other character, and text in single or double quotes, is printed as it stands before or
//     after the digits; text between digit placeholders is not supported.
class NumberMask {
public:
    // Empty when the mask cannot be read.
    static std::optional<NumberMask> parse(const QString& mask);
    QString format(const db::Decimal& value) const;

private:
    struct Section {
        QString prefix;
        QString suffix;
        bool hasDigits = false;
        bool grouping = false;
        int minInteger = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool empty = true;
    };
    static std::optional<Section> parseSection(const QString& text);
    static QString formatWith(const Section& section, const db::Decimal& magnitude);

    QVector<Section> m_sections;
};

// True when the mask is a date mask ("dd/mm/yyyy", "DD/MM/YYYY", "dd/mm/yyyy hh:nn"): it has date
// or time letters and no digit placeholders.
bool isDateMask(const QString& mask);
// True when the mask is a number mask that NumberMask reads.
bool isNumberMask(const QString& mask);

// Dates with the suite's date masks, letters in either case: d dd ddd dddd (day, weekday names),
// m mm mmm mmmm (month, month names; minutes right after an hour), yy yyyy, h hh, n nn (minutes),
// s ss; "/" and ":" as written; quoted text as it stands. Names are Portuguese.
QString formatDate(const QDateTime& value, const QString& mask);

// A number as an exact Decimal: Decimal as it is, integers exactly, a double (some queries return
// DOUBLE PRECISION) on its shortest decimal text, a text with a point or a comma as decimal
// separator. Empty for NULL and for anything else.
std::optional<db::Decimal> toDecimal(const QVariant& value);

// An amount as the reports print it: exact, rounded to cents, and 0,00 for NULL (a sum over no
// row) or anything that is no number.
db::Decimal toCents(const QVariant& value);

// The amounts' mask of the court's reports: grouped thousands, two decimals, a minus sign.
inline const QString MoneyMask = QStringLiteral("#,0.00;-#,0.00");

// A field's value as the report prints it. With a number mask numbers (and texts that are
// numbers) go through NumberMask; with a date mask dates go through formatDate. Without a mask:
// numbers with a decimal comma and no grouping, dates as dd/mm/yyyy, booleans as "Sim"/"Não".
// NULL prints as nothing.
QString formatValue(const QVariant& value, const QString& mask = {});

// The same for a Decimal (what sums give).
QString formatDecimal(const db::Decimal& value, const QString& mask = {});

} // namespace tcepi::reports
