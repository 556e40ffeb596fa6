#pragma once

#include "db/Decimal.h"
#include "errors/MessageError.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Every value written into a SAGRES file passes through these functions. The court's collector
// validates each field by shape: codes are digits padded with zeros on the left, free texts are
// upper case without accents or the characters it rejects, amounts carry two decimals and a point,
// dates are year-month-day. The functions are plain and stateless; texts are never cut unless a
// function says so: a code too long for its field reaches the collector whole, where the court
// judges it, rather than being silently changed here.
namespace tcepi::court {

// The ASCII digits of s, in order (CPF, CNPJ, bank numbers typed with punctuation).
QString digitsOnly(const QString& s);

// s with "0" in front up to n characters; a longer s is kept whole.
QString zeroPadLeft(const QString& s, int n);

// s without line feeds and carriage returns, for fields that must stay on one line.
QString withoutLineBreaks(const QString& s);

// Folds the accented vowels, c cedilla, n tilde and y acute/diaeresis to their plain letter,
// character by character and keeping case; every other character is kept.
QString withoutAccents(const QString& s);

// The cleaned free text the collector accepts: quotes, backslash, slash and carriage returns
// become blanks (line feeds stay); character 31, hyphens and stray accent marks go; each pair of
// blanks becomes one in a single pass; accents folded; upper case; blanks trimmed at both ends.
QString cleanText(const QString& s);

// A code for the court: dots and blanks removed, text cleaned, zeros in front up to n characters
// (never cut).
QString formatCode(const QString& s, int n);

// A number typed as text (a licitation number "00a12"): its digits as an integer without leading
// zeros ("0" when there are none), then written as a code of n characters.
QString formatNumber(const QString& s, int n);

// An amount for the court from a text the regional settings wrote ("-1.234,56"): the points
// dropped, the comma turned into "." and the sign dropped, zeros in front up to n characters.
QString formatAmount(const QString& s, int n);
// The way amounts are written: the absolute value with two decimals and "." as decimal
// separator, zeros in front up to n characters.
QString formatAmount(const db::Decimal& v, int n);

// x in fixed notation with exactly `decimals` digits after a point, rounded half away from zero,
// no thousands separator ("-1234.50").
QString fixedDecimals(const db::Decimal& x, int decimals);

// x rounded half away from zero to n decimals: the value fixedDecimals(x, n) writes.
db::Decimal roundHalfAway(const db::Decimal& x, int n);

// A date as "YYYY-MM-DD". A date that is not set (a null or invalid QDate) is written as the
// suite's zero date, "1899-12-30"; writers that must not send it check isDateSet first.
QString formatDate(const QDate& d);
// The same for a column value: null gives the zero date; a QDate or QDateTime gives its date;
// a text is read as "yyyy-MM-dd", "dd/MM/yyyy" or "dd.MM.yyyy" (a time after the date is
// ignored); an empty text counts as not set, and any other text throws DateTextError naming it.
QString formatDate(const QVariant& d);

// A date held as text that is no date.
class DateTextError : public MessageError {
public:
    using MessageError::MessageError;
};

// True when the date is set and a valid calendar date of the years 1 to 9999. The suite's zero
// date (1899-12-30) is how the suite holds "no date", so it counts as not set.
bool isDateSet(const QDate& d);
// The same for a column value, read as formatDate(const QVariant&) reads it; a text that is no
// date is not set.
bool isDateSet(const QVariant& d);

// The first n characters of s, filled with blanks on the right up to n characters.
QString padRight(const QString& s, int n);

// Histories must reach a minimum length in the court's files: when s has n characters or fewer, a
// fixed complement is appended; a longer s is returned unchanged.
QString completeHistory(const QString& s, int n);

// A bank account as the court numbers it: the digits of the account without its check digit,
// followed by the check digit upper-cased ("1234-x" -> "1234X"). Empty when the account ends in a
// blank (no check digit typed) or is empty.
QString formatBankAccount(const QString& s);

// A bank agency as the court numbers it: its first four digits (the check digit drops), with
// zeros in front up to five characters ("1234-5" -> "01234").
QString formatAgency(const QString& s);

} // namespace tcepi::court
