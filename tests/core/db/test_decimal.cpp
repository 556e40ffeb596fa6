/*
 * Exercises the fixed-point Decimal type through Qt Test's data-driven slots: each _data slot
 * fills a table of rows, and the slot of the same name fetches one row at a time and compares. The
 * rows pin down several behaviours. Parsing must keep a scale (the digits after the point) and
 * format canonically. Rounding goes half away from zero. Arithmetic is exact, with a result scale
 * that follows the operands. Division rounds to a requested scale and comparison ignores scale.
 * Overflow and division by zero must throw, and conversion from double is covered too.
 */
#include "db/Decimal.h"

#include <QTest>

using tcepi::db::Decimal;

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAndFormat_data();
    void parseAndFormat();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void rounding_data();
    void rounding();
    void arithmetic_data();
    void arithmetic();
    void sumOfManyAmountsIsExact();
    void division_data();
    void division();
    void comparisonIgnoresScale();
    void overflowIsReported();
    void fromDouble_data();
    void fromDouble();
};

// The scale column counts the digits after the point that parse keeps, trailing zeros included: "
// +7.10 " keeps scale 2 and prints "7.10", and ".5" gains a leading zero but keeps scale 1.
void TestDecimal::parseAndFormat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<int>("scale");
    QTest::newRow("large amount") << "1234567890123.45"
                                  << "1234567890123.45" << 2;
    QTest::newRow("negative") << "-29999.94"
                              << "-29999.94" << 2;
    QTest::newRow("integer") << "42"
                             << "42" << 0;
    QTest::newRow("leading point") << ".5"
                                   << "0.5" << 1;
    QTest::newRow("small negative") << "-0.05"
                                    << "-0.05" << 2;
    QTest::newRow("plus sign and blanks") << "  +7.10 "
                                          << "7.10" << 2;
    // A negative zero keeps its scale of 2 but must print without the sign.
    QTest::newRow("negative zero") << "-0.00"
                                   << "0.00" << 2;
}

// Each row must parse, print back in the canonical form and report the expected scale.
void TestDecimal::parseAndFormat() {
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QFETCH(int, scale);
    const auto value = Decimal::parse(text);
    QVERIFY(value.has_value());
    QCOMPARE(value->toString(), formatted);
    QCOMPARE(value->scale(), scale);
}

void TestDecimal::rejectsMalformed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("letters") << "12a";
    QTest::newRow("thousands") << "1 000";
    // The last two rows require parse to refuse text whose digits do not fit, by scale and by
    // magnitude, rather than accept it.
    QTest::newRow("too many decimals") << "0.1234567890123456789";
    QTest::newRow("too large") << "99999999999999999999";
}

void TestDecimal::rejectsMalformed() {
    QFETCH(QString, text);
    QVERIFY(!Decimal::parse(text).has_value());
    // Both entry points must agree: parse reports malformed text with an empty optional, and
    // fromString with std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal::fromString(text));
}

void TestDecimal::rounding_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Ties round away from zero on either sign: 2.345 goes to 2.35 and -2.345 to -2.35, so -0.015
    // becomes -0.02, not -0.01.
    QTest::newRow("half up") << "2.345" << 2 << "2.35";
    QTest::newRow("half away negative") << "-2.345" << 2 << "-2.35";
    QTest::newRow("engine example") << "-0.015" << 2 << "-0.02";
    QTest::newRow("below half") << "2.3449" << 2 << "2.34";
    QTest::newRow("half cent") << "0.005" << 2 << "0.01";
    QTest::newRow("to integer") << "12.5" << 0 << "13";
    QTest::newRow("to integer negative") << "-12.5" << 0 << "-13";
    // Rounding to more decimals than the value has pads with zeros: 1.5 at 3 decimals prints
    // 1.500.
    QTest::newRow("widening") << "1.5" << 3 << "1.500";
    QTest::newRow("already rounded") << "10.00" << 2 << "10.00";
}

void TestDecimal::rounding() {
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Decimal::fromString(value).rounded(decimals).toString(), expected);
}

void TestDecimal::arithmetic_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("product");
    // Sums and differences take the larger operand scale and products the sum of the scales: 0.10
    // times 0.20 is 0.0200 (2+2 digits), 1.5 times 2.25 is 3.375 (1+2), and -29999.94 times
    // 29999.94 keeps four digits in -899996400.0036.
    QTest::newRow("cents") << "0.10"
                           << "0.20"
                           << "0.30"
                           << "-0.10"
                           << "0.0200";
    QTest::newRow("mixed scales") << "1.5"
                                  << "2.25"
                                  << "3.75"
                                  << "-0.75"
                                  << "3.375";
    QTest::newRow("negative") << "-29999.94"
                              << "29999.94"
                              << "0.00"
                              << "-59999.88"
                              << "-899996400.0036";
    QTest::newRow("integers") << "7"
                              << "-3"
                              << "4"
                              << "10"
                              << "-21";
}

// toString shows the scale of each result, so these comparisons check the digits after the point
// as well as the value.
void TestDecimal::arithmetic() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, difference);
    QFETCH(QString, product);
    const Decimal x = Decimal::fromString(a);
    const Decimal y = Decimal::fromString(b);
    QCOMPARE((x + y).toString(), sum);
    QCOMPARE((x - y).toString(), difference);
    QCOMPARE((x * y).toString(), product);
}

void TestDecimal::sumOfManyAmountsIsExact() {
    // A hundred thousand ten-cent amounts: floating point drifts, the decimal must not.
    Decimal total;
    // The double runs alongside only to show the drift: 0.1 has no exact binary form, so 100000
    // additions miss 10000.0, while the decimal total must print exactly 10000.00, with the scale
    // of its addends.
    double drifting = 0;
    for (int i = 0; i < 100000; ++i) {
        total += Decimal::fromString(u"0.10");
        drifting += 0.10;
    }
    QCOMPARE(total.toString(), QStringLiteral("10000.00"));
    QVERIFY(drifting != 10000.0);
}

void TestDecimal::division_data() {
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("quotient");
    QTest::newRow("rate of payroll") << "2200.00"
                                     << "100" << 2 << "22.00";
    QTest::newRow("thirds") << "10"
                            << "3" << 2 << "3.33";
    QTest::newRow("two thirds round up") << "20"
                                         << "3" << 2 << "6.67";
    // The quotient is rounded half away from zero at the given scale whatever the signs: 1/8 is
    // 0.125, so -1/8 and 1/-8 both give -0.13, and 20/3 = 6.666… gives 6.67.
    QTest::newRow("negative half away") << "-1"
                                        << "8" << 2 << "-0.13";
    QTest::newRow("negative divisor") << "1"
                                      << "-8" << 2 << "-0.13";
}

void TestDecimal::division() {
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(int, scale);
    QFETCH(QString, quotient);
    QCOMPARE(Decimal::fromString(dividend).dividedBy(Decimal::fromString(divisor), scale).toString(),
             quotient);
}

void TestDecimal::comparisonIgnoresScale() {
    // 1.50 and 1.5 must compare equal, so equality follows the value, not the scale; a default
    // Decimal serves as zero.
    QCOMPARE(Decimal::fromString(u"1.50"), Decimal::fromString(u"1.5"));
    QVERIFY(Decimal::fromString(u"-0.01") < Decimal());
    QVERIFY(Decimal::fromString(u"10") > Decimal::fromString(u"9.999"));
}

void TestDecimal::overflowIsReported() {
    // Built from the largest qint64 with scale 2: adding 0.01 at the same scale must throw
    // std::overflow_error, and dividing by a default Decimal, which is zero, must throw
    // std::domain_error.
    const Decimal big(std::numeric_limits<qint64>::max(), 2);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + Decimal::fromString(u"0.01"));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, big.dividedBy(Decimal(), 2));
}

void TestDecimal::fromDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // As a double, 0.1 + 0.2 is 0.30000000000000004 and must give 0.30. The double nearest 1.005
    // lies just below it, yet must give 1.01, so fromDouble cannot simply round the exact binary
    // value at two places.
    QTest::newRow("binary fraction") << 0.1 + 0.2 << "0.30";
    QTest::newRow("half") << 1.005 << "1.01";
    QTest::newRow("negative") << -29999.94 << "-29999.94";
}

void TestDecimal::fromDouble() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Every row asks fromDouble for scale 2.
    QCOMPARE(Decimal::fromDouble(value, 2).toString(), expected);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "test_decimal.moc"
