#include "Formatting.h"

#include <QDateTime>
#include <iterator>

namespace tcepi::court {

namespace {

// The suite's zero date: what a date that was never set reads as.
const QDate ZeroDate(1899, 12, 30);

constexpr char16_t AccentedLetters[] = u"áâãàäåÁÂÃÀÄÅéêèëÉÊÈËíîìïÍÎÌÏóôõòöÓÔÕÒÖúûùüÚÛÙÜçÇñÑýÿÝ";
constexpr char16_t PlainLetters[] = u"aaaaaaAAAAAAeeeeEEEEiiiiIIIIoooooOOOOOuuuuUUUUcCnNyyY";
static_assert(std::size(AccentedLetters) == std::size(PlainLetters),
              "every accented letter needs its plain letter");

// Trims blanks and control characters (tabs, line breaks) at both ends: a field never starts or
// ends with one on purpose. Characters beyond ASCII (a no-break space) are data and stay.
// Blanks only: a tab or a line feed at an end is the text's own, and stays.
QString trimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.mid(begin, end - begin);
}

// Reads a column value as a date; an invalid QDate when it holds none. `unreadable`, when given,
// is set for a text that is not empty and is no date.
QDate toDate(const QVariant& value, bool* unreadable = nullptr) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        // A date that went through text may carry its time ("15.01.2019 00:00:00").
        QString text = value.toString().trimmed();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u' ' || text[i] == u'T') {
                text.truncate(i);
                break;
            }
        }
        for (const QString& pattern :
             {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd.MM.yyyy")}) {
            const QDate date = QDate::fromString(text, pattern);
            if (date.isValid())
                return date;
        }
        if (unreadable)
            *unreadable = !text.isEmpty();
        return {};
    }
    default:
        return {};
    }
}

} // namespace

QString digitsOnly(const QString& s) {
    QString digits;
    digits.reserve(s.size());
    for (const QChar c : s) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString zeroPadLeft(const QString& s, int n) {
    return s.rightJustified(n, u'0');
}

QString withoutLineBreaks(const QString& s) {
    QString result = s;
    result.remove(u'\n');
    result.remove(u'\r');
    return result;
}

namespace {

// The plain letter of every character below U+0100 (itself when it has no accent): every value of
// a file passes here, so the look-up is one index, not a search of the accented letters.
struct PlainLetterTable {
    char16_t plain[0x100];
    PlainLetterTable() {
        for (char16_t c = 0; c < 0x100; ++c)
            plain[c] = c;
        for (std::size_t i = 0; i + 1 < std::size(AccentedLetters); ++i) {
            if (AccentedLetters[i] < 0x100)
                plain[AccentedLetters[i]] = PlainLetters[i];
        }
    }
};

char16_t plainLetter(char16_t c) {
    static const PlainLetterTable table;
    if (c < 0x100)
        return table.plain[c];
    for (std::size_t i = 0; i + 1 < std::size(AccentedLetters); ++i) {
        if (c == AccentedLetters[i])
            return PlainLetters[i];
    }
    return c;
}

} // namespace

QString withoutAccents(const QString& s) {
    // Most values have no accent at all: they go back as they came, without a copy.
    qsizetype first = 0;
    while (first < s.size() && plainLetter(s[first].unicode()) == s[first].unicode())
        ++first;
    if (first == s.size())
        return s;
    QString result = s;
    for (qsizetype i = first; i < result.size(); ++i)
        result[i] = QChar(plainLetter(result[i].unicode()));
    return result;
}

QString cleanText(const QString& s) {
    QString text = s;
    for (const char16_t c : {u'\'', u'"', u'\\', u'/', u'\r'})
        text.replace(c, u' ');
    for (const char16_t c : {char16_t(31), u'-', u'`', u'\u00B4'})
        text.remove(c);
    // One pass, left to right: the collector's texts have always been cleaned this way, so three
    // blanks become two and four become two.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    text = withoutAccents(text);
    text = text.toUpper();
    return trimBlanks(text);
}

QString formatCode(const QString& s, int n) {
    QString code = s;
    code.remove(u'.');
    code = cleanText(code);
    code.remove(u' ');
    return zeroPadLeft(code, n);
}

QString formatNumber(const QString& s, int n) {
    // Dropping the leading zeros of the digits is reading them as an integer and writing it
    // back, without the limit of a machine integer for a long run of digits.
    QString digits = digitsOnly(s);
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() - 1 && digits[firstSignificant] == u'0')
        ++firstSignificant;
    digits.remove(0, firstSignificant);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    return formatCode(digits, n);
}

QString formatAmount(const QString& s, int n) {
    // An amount as the regional settings write it ("1.234,56"): the points group thousands and
    // go, the comma is the decimal separator and becomes the point. The minus sign drops: the
    // court takes amounts without sign.
    QString value = s;
    value.remove(u'.');
    value = cleanText(value);
    value.remove(u' ');
    value.replace(u',', u'.');
    value.remove(u'-');
    return zeroPadLeft(value, n);
}

QString formatAmount(const db::Decimal& v, int n) {
    // What the text form does to fixedDecimals(v, 2), without its clean-up passes: an exact number has
    // nothing to clean but the sign, and rounding half away from zero is the same on both sides.
    return zeroPadLeft(v.abs().toString(2), n);
}

QString fixedDecimals(const db::Decimal& x, int decimals) {
    return x.toString(decimals);
}

db::Decimal roundHalfAway(const db::Decimal& x, int n) {
    return x.rounded(n);
}

QString formatDate(const QDate& d) {
    return (d.isValid() ? d : ZeroDate).toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatDate(const QVariant& d) {
    bool unreadable = false;
    const QDate date = toDate(d, &unreadable);
    // Written as the zero date, a date typed wrong ("31.02.2019") would reach the court as a
    // date of 1899 without anyone knowing.
    if (unreadable)
        throw DateTextError(QStringLiteral("Data inválida: \"%1\" não é uma data.").arg(d.toString()));
    return formatDate(date);
}

bool isDateSet(const QDate& d) {
    return d.isValid() && d.year() >= 1 && d.year() <= 9999 && d != ZeroDate;
}

bool isDateSet(const QVariant& d) {
    return isDateSet(toDate(d));
}

QString padRight(const QString& s, int n) {
    if (n <= 0)
        return {};
    return s.left(n).leftJustified(n, u' ');
}

QString completeHistory(const QString& s, int n) {
    if (s.size() > n)
        return s;
    return s +
           QStringLiteral(" COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO ");
}

QString formatBankAccount(const QString& s) {
    // The suite keeps the account and its check digit in one field, the digit last; a trailing
    // blank means no check digit was typed, and then there is no account number to send.
    if (s.isEmpty() || s.back() == u' ')
        return {};
    return digitsOnly(s.chopped(1)) + QString(s.back()).toUpper();
}

QString formatAgency(const QString& s) {
    return zeroPadLeft(digitsOnly(s).left(4), 5);
}

} // namespace tcepi::court
