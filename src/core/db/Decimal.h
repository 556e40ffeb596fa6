#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace tcepi::db {

// An exact decimal number: an integer count of units of 10^-scale.
// Money never passes through floating point: the engine hands NUMERIC values over as scaled
// integers and they stay that way until the moment a text is written.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    // The value units / 10^scale. Throws std::invalid_argument for a scale outside 0..18.
    Decimal(qint64 units, int scale);

    static Decimal fromInteger(qint64 value) { return Decimal(value, 0); }

    // Parses "[+-]digits[.digits]" (a point as decimal separator, no thousands separators).
    // The scale of the result is the number of digits after the point. Empty when malformed.
    static std::optional<Decimal> parse(QStringView text);
    // Like parse, but throws std::invalid_argument naming the text.
    static Decimal fromString(QStringView text);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    bool isPositive() const { return m_units > 0; }

    // The same value written with exactly `decimals` digits after the point,
    // rounded half away from zero (the engine's CAST rule and the court's).
    Decimal rounded(int decimals) const;
    // Drops trailing zero decimals (1.50 -> 1.5, 2.00 -> 2).
    Decimal normalized() const;

    Decimal abs() const;
    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    // Quotient rounded half away from zero to `scale` decimals. Throws on division by zero.
    Decimal dividedBy(const Decimal& divisor, int scale) const;

    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

    // "-1234.50": a point, exactly scale() decimals, no thousands separators.
    QString toString() const;
    // Rounded to `decimals` and written as toString() would.
    QString toString(int decimals) const { return rounded(decimals).toString(); }

    // For the few places that must hand a number to a floating-point API (never for sums).
    double toDouble() const;
    // The value of a floating-point number written with `decimals` digits, rounded half away
    // from zero on its shortest decimal representation.
    static Decimal fromDouble(double value, int decimals);

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace tcepi::db

Q_DECLARE_METATYPE(tcepi::db::Decimal)
