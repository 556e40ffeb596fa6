/*
 * Tests report masks for numbers, dates and mixed values. Number masks have up to three sections
 * (positive;negative;zero), with grouping, required and optional digits and quoted literals, and
 * Decimal values are printed with a decimal comma and point grouping. formatValue picks a
 * formatting by the QVariant's type and falls back to plain text. Masks that cannot be parsed must
 * be rejected both by isNumberMask and by NumberMask::parse.
 */
#include "db/Decimal.h"
#include "reports/Masks.h"

#include <QTest>

using namespace tcepi;
using db::Decimal;

class TestMasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data();
    void numbers();
    void valuesOfOtherTypes_data();
    void valuesOfOtherTypes();
    void dates_data();
    void dates();
    void masksThatCannotBeRead_data();
    void masksThatCannotBeRead();
};

// Rounding is half away from zero on the exact decimal: 0.005 gives 0,01 and -0.005 gives -0,01.
// -0.004 rounds to zero and prints with no minus sign. 999.995 rounds to 1000.00 before grouping,
// giving 1.000,00.
void TestMasks::numbers_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    QTest::newRow("amount zero") << amount << "0"
                                 << "0,00";
    QTest::newRow("amount small") << amount << "0.5"
                                  << "0,50";
    QTest::newRow("amount thousands") << amount << "1234.56"
                                      << "1.234,56";
    QTest::newRow("amount millions") << amount << "1234567.891"
                                     << "1.234.567,89";
    QTest::newRow("amount negative") << amount << "-1234.56"
                                     << "-1.234,56";
    QTest::newRow("amount half up") << amount << "0.005"
                                    << "0,01";
    QTest::newRow("amount half away from zero") << amount << "-0.005"
                                                << "-0,01";
    QTest::newRow("amount below half") << amount << "0.004"
                                       << "0,00";
    QTest::newRow("amount never minus zero") << amount << "-0.004"
                                             << "0,00";
    QTest::newRow("amount exact 2.675") << amount << "2.675"
                                        << "2,68";
    QTest::newRow("amount carries into thousands") << amount << "999.995"
                                                   << "1.000,00";
    QTest::newRow("amount integer") << amount << "100"
                                    << "100,00";

    // "$" prints as "R$ ". The negative section wraps the absolute value in parentheses, and
    // -0.001 rounds to zero and so uses the positive section.
    const QString money = QStringLiteral("$#,0.00;($#,0.00)");
    QTest::newRow("money positive") << money << "1234.56"
                                    << "R$ 1.234,56";
    QTest::newRow("money negative in parentheses") << money << "-1234.56"
                                                   << "(R$ 1.234,56)";
    QTest::newRow("money zero") << money << "0"
                                << "R$ 0,00";
    QTest::newRow("money rounds to zero") << money << "-0.001"
                                          << "R$ 0,00";
    QTest::newRow("money million") << money << "1000000"
                                   << "R$ 1.000.000,00";
    QTest::newRow("money rounding") << money << "-10.125"
                                    << "(R$ 10,13)";

    // Optional '#' decimals drop trailing zeros, and the decimal comma goes too when none remain,
    // as in 1234 giving "1.234". -0.00004 rounds to 0 and prints as "0".
    const QString four = QStringLiteral("#,0.####;-#,0.####");
    QTest::newRow("optional decimals dropped") << four << "1234"
                                               << "1.234";
    QTest::newRow("optional decimals kept") << four << "1234.5"
                                            << "1.234,5";
    QTest::newRow("optional decimals rounded") << four << "0.12345"
                                               << "0,1235";
    QTest::newRow("optional decimals tiny negative") << four << "-0.00004"
                                                     << "0";
    QTest::newRow("optional decimals tiny") << four << "0.00005"
                                            << "0,0001";
    QTest::newRow("optional decimals negative") << four << "-2.5"
                                                << "-2,5";

    // "0.00#" always prints two decimals and a third only when it is not zero.
    const QString three = QStringLiteral("#,0.00#;-#,0.00#");
    QTest::newRow("two or three decimals: two") << three << "1.5"
                                                << "1,50";
    QTest::newRow("two or three decimals: three") << three << "1.234"
                                                  << "1,234";
    QTest::newRow("two or three decimals: rounded") << three << "1.2345"
                                                    << "1,235";
    QTest::newRow("two or three decimals: negative") << three << "-1.2"
                                                     << "-1,20";

    // Zero padding sets a minimum width, never a maximum. 41.5 rounds to 42 before padding. With
    // no negative section, the minus sign goes in front of the padded digits.
    const QString padded = QStringLiteral("00000");
    QTest::newRow("zero padded") << padded << "42"
                                 << "00042";
    QTest::newRow("zero padded zero") << padded << "0"
                                      << "00000";
    QTest::newRow("zero padded wider") << padded << "123456"
                                       << "123456";
    QTest::newRow("zero padded rounds") << padded << "41.5"
                                        << "00042";
    QTest::newRow("zero padded negative") << padded << "-7"
                                          << "-00007";

    // Grouping is every three digits, wherever the commas sit in the mask.
    const QString grouped = QStringLiteral("##,##0.00");
    QTest::newRow("grouped millions") << grouped << "1234567.8"
                                      << "1.234.567,80";
    QTest::newRow("grouped below one") << grouped << "0.5"
                                       << "0,50";
    QTest::newRow("grouped negative") << grouped << "-3"
                                      << "-3,00";

    // The zero section applies to the rounded value, so 0.001, printed as 0,00, shows '-'. An
    // empty negative section falls back to the positive one with a minus. "#.##" prints no integer
    // digit for 0.5. Quoted text and '%' are literal, so 12.5 is not multiplied by 100.
    QTest::newRow("zero section") << "#,0.00;-#,0.00;'-'"
                                  << "0"
                                  << "-";
    QTest::newRow("zero section after rounding") << "#,0.00;-#,0.00;'-'"
                                                 << "0.001"
                                                 << "-";
    QTest::newRow("empty negative section") << "#,0.00;;"
                                            << "-5"
                                            << "-5,00";
    QTest::newRow("no integer digit") << "#.##"
                                      << "0.5"
                                      << ",5";
    QTest::newRow("quoted suffix") << "#,0.00 'kg'"
                                   << "1500"
                                   << "1.500,00 kg";
    QTest::newRow("percent as text") << "0.00%"
                                     << "12.5"
                                     << "12,50%";
}

void TestMasks::numbers() {
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(reports::formatDecimal(Decimal::fromString(value), mask), expected);
    // Every readable number mask must also be recognised as one.
    QVERIFY(reports::isNumberMask(mask));
}

// A null value prints empty. Without a mask, a Decimal keeps its scale without grouping and a
// double its shortest text. Numeric text is read with either a decimal point or a decimal comma,
// and other text passes through unchanged. A boolean prints "Sim", and a date ignores a number
// mask and prints dd/mm/yyyy.
void TestMasks::valuesOfOtherTypes_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    QTest::newRow("null") << QVariant() << amount << "";
    QTest::newRow("double 0.1") << QVariant(0.1) << amount << "0,10";
    // 2.675 is 2.67499999999999982236431605997495353221893310546875 as a double; its shortest text
    // is 2.675, which rounds to 2,68 as the amount the user typed.
    QTest::newRow("double on its shortest text") << QVariant(2.675) << amount << "2,68";
    QTest::newRow("double negative") << QVariant(-1234.5) << amount << "-1.234,50";
    QTest::newRow("integer") << QVariant(qlonglong(7)) << QStringLiteral("00000") << "00007";
    QTest::newRow("decimal") << QVariant::fromValue(Decimal(-12345, 2)) << amount << "-123,45";
    QTest::newRow("decimal without mask")
        << QVariant::fromValue(Decimal(123450, 2)) << QString() << "1234,50";
    QTest::newRow("double without mask") << QVariant(0.1) << QString() << "0,1";
    QTest::newRow("text that is a number") << QVariant(QStringLiteral("1234.5")) << amount << "1.234,50";
    QTest::newRow("text with a decimal comma") << QVariant(QStringLiteral("1.234,5")) << amount << "1.234,50";
    QTest::newRow("text that is not a number") << QVariant(QStringLiteral("abc")) << amount << "abc";
    QTest::newRow("text without mask") << QVariant(QStringLiteral("ORÇAMENTO")) << QString() << "ORÇAMENTO";
    QTest::newRow("boolean") << QVariant(true) << QString() << "Sim";
    QTest::newRow("date without mask") << QVariant(QDate(2019, 3, 7)) << QString() << "07/03/2019";
    QTest::newRow("date with a number mask") << QVariant(QDate(2019, 3, 7)) << amount << "07/03/2019";
}

void TestMasks::valuesOfOtherTypes() {
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(reports::formatValue(value, mask), expected);
}

// Date tokens ignore case. "mm" means minutes right after an hour and the month otherwise, and
// "nn" is minutes. mmmm and dddd print the Portuguese month and weekday names.
void TestMasks::dates_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    const QDateTime day(QDate(2019, 3, 7), QTime(14, 5, 9));
    QTest::newRow("dd/mm/yyyy") << day << "dd/mm/yyyy"
                                << "07/03/2019";
    QTest::newRow("DD/MM/YYYY") << day << "DD/MM/YYYY"
                                << "07/03/2019";
    QTest::newRow("short") << day << "d/m/yy"
                           << "7/3/19";
    QTest::newRow("hour and minutes") << day << "dd/mm/yyyy hh:nn"
                                      << "07/03/2019 14:05";
    QTest::newRow("mm after an hour is minutes") << day << "hh:mm:ss"
                                                 << "14:05:09";
    QTest::newRow("month name") << day << "dd 'de' mmmm 'de' yyyy"
                                << "07 de março de 2019";
    QTest::newRow("weekday") << day << "dddd"
                             << "quinta-feira";
    QTest::newRow("last day of a leap february") << QDateTime(QDate(2020, 2, 29), QTime()) << "dd/mm/yyyy"
                                                 << "29/02/2020";
}

// The mask must be recognised as a date mask, and formatValue on a QDateTime must match
// formatDate.
void TestMasks::dates() {
    QFETCH(QDateTime, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QVERIFY(reports::isDateMask(mask));
    QCOMPARE(reports::formatDate(value, mask), expected);
    QCOMPARE(reports::formatValue(value, mask), expected);
}

// Rejected: an empty mask, literal text between digits, two decimal points, an unclosed quote and
// more than three sections.
void TestMasks::masksThatCannotBeRead_data() {
    QTest::addColumn<QString>("mask");
    QTest::newRow("empty") << "";
    QTest::newRow("text between digits") << "00-00";
    QTest::newRow("two points") << "0.0.0";
    QTest::newRow("open quote") << "#,0.00 'kg";
    QTest::newRow("four sections") << "0;0;0;0";
}

void TestMasks::masksThatCannotBeRead() {
    QFETCH(QString, mask);
    QVERIFY(!reports::isNumberMask(mask));
    QVERIFY(!reports::NumberMask::parse(mask).has_value());
}

QTEST_MAIN(TestMasks)
#include "test_masks.moc"
