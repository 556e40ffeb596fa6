#include "Decimal.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tcepi::db {

namespace {

// A 128-bit integer, wide enough for a qint64 times 10^18 (about 9.2e36) or the product of two
// qint64 values.
__extension__ typedef __int128 Wide;

constexpr Wide powerOfTen(int exponent) {
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// The single exit from 128-bit to 64-bit arithmetic: results beyond qint64 throw rather than wrap.
qint64 narrow(Wide value) {
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Decimal overflow: the value does not fit 18 digits");
    return static_cast<qint64>(value);
}

void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("Decimal scale out of range: " + std::to_string(scale));
}

// Divides rounding half away from zero.
Wide divideRounded(Wide numerator, Wide denominator) {
    // Moving the sign to the numerator lets the sign of the numerator alone choose the direction
    // of rounding below.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    if (remainder * 2 >= denominator)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// The caller passes a scale no smaller than value.scale(), so the exponent is never negative: (15,
// 1) at scale 3 gives 1500.
Wide unitsAt(const Decimal& value, int scale) {
    return static_cast<Wide>(value.units()) * powerOfTen(scale - value.scale());
}

} // namespace

Decimal::Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {
    checkScale(scale);
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    // Surrounding blanks are allowed, but a blank inside the number fails the digit check below.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (afterPoint)
                return std::nullopt;
            afterPoint = true;
            continue;
        }
        // Anything other than digits and one point, including a second sign or a separator, makes
        // the text malformed.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (afterPoint) {
            // A 19th decimal fails parsing here rather than being rounded away.
            if (++scale > MaxScale)
                return std::nullopt;
        }
        units = units * 10 + (c.unicode() - u'0');
        // The magnitude is checked as digits accumulate, so it must stay within qint64's positive
        // maximum.
        if (units > std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++digits;
    }
    // Rejects "", "-" and ".", which pass the loop without a digit; "5." and ".5" are accepted.
    if (digits == 0)
        return std::nullopt;
    return Decimal(static_cast<qint64>(negative ? -units : units), scale);
}

Decimal Decimal::fromString(QStringView text) {
    if (auto value = parse(text))
        return *value;
    throw std::invalid_argument("not a decimal number: \"" + text.toString().toStdString() + "\"");
}

// Widening the scale only appends zeros: 1.5 to 3 decimals gives 1500 at scale 3. Narrowing it
// rounds: 1.25 to 1 decimal is 125 / 10, remainder 5, giving 13, that is 1.3.
Decimal Decimal::rounded(int decimals) const {
    checkScale(decimals);
    if (decimals >= m_scale)
        return Decimal(narrow(unitsAt(*this, decimals)), decimals);
    return Decimal(narrow(divideRounded(m_units, powerOfTen(m_scale - decimals))), decimals);
}

Decimal Decimal::normalized() const {
    qint64 units = m_units;
    int scale = m_scale;
    // Zero loses its whole scale as well: 0.00 becomes 0 at scale 0.
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    return Decimal(units, scale);
}

Decimal Decimal::abs() const {
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const {
    // Negation goes through 128 bits, so negating qint64's minimum reaches narrow and throws
    // instead of overflowing.
    return Decimal(narrow(-static_cast<Wide>(m_units)), m_scale);
}

Decimal Decimal::operator+(const Decimal& other) const {
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(narrow(unitsAt(*this, scale) + unitsAt(other, scale)), scale);
}

Decimal Decimal::operator-(const Decimal& other) const {
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(narrow(unitsAt(*this, scale) - unitsAt(other, scale)), scale);
}

Decimal Decimal::operator*(const Decimal& other) const {
    // Scales add: 1.25 * 0.5 is 125 * 5 = 625 at scale 3, that is 0.625.
    Wide product = static_cast<Wide>(m_units) * other.m_units;
    int scale = m_scale + other.m_scale;
    // Keep the exact product when it fits; shed decimals (rounding) only beyond 18.
    if (scale > MaxScale) {
        // Two scale-10 factors give scale 20; the product is divided by 100 with rounding to come
        // back to 18 decimals.
        product = divideRounded(product, powerOfTen(scale - MaxScale));
        scale = MaxScale;
    }
    return Decimal(narrow(product), scale);
}

Decimal Decimal::dividedBy(const Decimal& divisor, int scale) const {
    checkScale(scale);
    if (divisor.m_units == 0)
        throw std::domain_error("Decimal division by zero");
    // value / divisor = (u1 / 10^s1) / (u2 / 10^s2); scaled to 10^scale:
    // u1 * 10^(scale + s2 - s1) / u2
    const int shift = scale + divisor.m_scale - m_scale;
    Wide numerator = m_units;
    Wide denominator = divisor.m_units;
    if (shift >= 0)
        numerator *= powerOfTen(shift);
    else
        denominator *= powerOfTen(-shift);
    return Decimal(narrow(divideRounded(numerator, denominator)), scale);
}

// Comparing at the common scale makes 1.50 and 1.5 equal, and operator== inherits that.
std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    const int scale = std::max(m_scale, other.m_scale);
    const Wide a = unitsAt(*this, scale);
    const Wide b = unitsAt(other, scale);
    if (a < b)
        return std::strong_ordering::less;
    if (a > b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

QString Decimal::toString() const {
    const bool negative = m_units < 0;
    // The magnitude is taken in 128 bits, so qint64's minimum has a positive counterpart.
    Wide magnitude = m_units;
    if (negative)
        magnitude = -magnitude;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (m_scale > 0) {
        // Pads with leading zeros until at least one digit precedes the point: units 5 at scale 3
        // give "5", then "0005", then "0.005".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const {
    return static_cast<double>(m_units) / std::pow(10.0, m_scale);
}

Decimal Decimal::fromDouble(double value, int decimals) {
    if (!std::isfinite(value))
        throw std::invalid_argument("not a finite number");
    // The shortest text that reads back as the same double: 2.675 is written "2.675", not its
    // longer binary expansion.
    QString shortest = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    // Commas are dropped from the text before it is parsed.
    const auto exact = parse(shortest.remove(QLatin1Char(',')));
    if (!exact) {
        // More than 18 decimals: let the C library round first, then apply our rule.
        return fromString(QString::number(value, 'f', MaxScale)).rounded(decimals);
    }
    // Rounds the shortest decimal text, so 2.675 to 2 decimals gives 2.68 although the double lies
    // slightly below 2.675.
    return exact->rounded(decimals);
}

} // namespace tcepi::db
