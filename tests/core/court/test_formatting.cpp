/*
 * Data-driven Qt Test suite that pins down the text, number, amount and date rules of the court
 * formatting helpers by example. Each `X_data` slot declares typed columns and adds named rows.
 * QTest then runs the matching slot `X` once per row, and that slot reads the row with QFETCH and
 * compares the helper's output exactly with QCOMPARE. The only state the slots share is the
 * `Complemento` constant that the history rows expect. Beyond the `_data`/test pairing by name, no
 * slot depends on another having run.
 */
#include "court/Formatting.h"

#include <QDateTime>
#include <QTest>

using tcepi::db::Decimal;
using namespace tcepi::court;

namespace {

// Exact suffix that completeHistory is expected to append. Its leading and trailing blanks are
// part of the compared text, so changing them fails every row that expects it.
const QString Complemento =
    QStringLiteral(" COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO ");

} // namespace

// QTest treats every private slot as a test function, and it runs a slot's row table first when a
// slot of the same name with the `_data` suffix exists. Renaming one half of a pair silently drops
// its rows.
class TestFormatting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void soNumeros_data();
    void soNumeros();
    void zerosEsquerda_data();
    void zerosEsquerda();
    void tiraQuebraLinha_data();
    void tiraQuebraLinha();
    void tiraAcentos_data();
    void tiraAcentos();
    void limpaTexto_data();
    void limpaTexto();
    void formataCodigo_data();
    void formataCodigo();
    void formataNumero_data();
    void formataNumero();
    void valorFixoAndArredonda_data();
    void valorFixoAndArredonda();
    void amounts_data();
    void amounts();
    void formataValorOfText_data();
    void formataValorOfText();
    void formataData_data();
    void formataData();
    void dataValida_data();
    void dataValida();
    void completaTexto_data();
    void completaTexto();
    void complementaHistorico_data();
    void complementaHistorico();
    void formataConta_data();
    void formataConta();
    void formataAgencia_data();
    void formataAgencia();
};

// digitsOnly must keep the ASCII digits in their order and drop every other character, so text
// with no digits, and empty text, both give empty text.
void TestFormatting::soNumeros_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cpf with punctuation") << "123.456.789-09"
                                          << "12345678909";
    QTest::newRow("letters between digits") << "a1b2c3"
                                            << "123";
    QTest::newRow("no digits") << "abc -./"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // Only 0-9 are digits for the court; other scripts' digits are not numbers of its codes.
    QTest::newRow("non-ascii digits") << QStringLiteral("1\u0662\u00B23\uFF14") << "13";
}

void TestFormatting::soNumeros() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(digitsOnly(text), expected);
}

// zeroPadLeft fills with '0' on the left up to the width and never truncates. A width of 0, or one
// at or below the length, returns the text unchanged, and empty text becomes width zeros.
void TestFormatting::zerosEsquerda_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded") << "12" << 5 << "00012";
    QTest::newRow("exact width") << "12345" << 5 << "12345";
    QTest::newRow("longer is never cut") << "123456" << 3 << "123456";
    QTest::newRow("empty") << "" << 3 << "000";
    QTest::newRow("zero width") << "7" << 0 << "7";
}

void TestFormatting::zerosEsquerda() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(zeroPadLeft(text, width), expected);
}

// withoutLineBreaks must remove each CR and each LF on its own, not only CRLF pairs, while tabs
// and blanks pass through untouched.
void TestFormatting::tiraQuebraLinha_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("crlf") << "linha 1\r\nlinha 2"
                          << "linha 1linha 2";
    QTest::newRow("lone lf and cr") << "a\nb\rc"
                                    << "abc";
    QTest::newRow("tab and blanks stay") << "a\t b "
                                         << "a\t b ";
}

void TestFormatting::tiraQuebraLinha() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withoutLineBreaks(text), expected);
}

// withoutAccents maps each listed accented letter to its base letter in the same case. The last
// row shows it works from a fixed table rather than general decomposition: lower y with diaeresis
// folds to y, yet its capital form is left as is, as are æ, ø, œ, ß and the two stray marks.
void TestFormatting::tiraAcentos_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every folded letter") << QStringLiteral("áâãàäå ÁÂÃÀÄÅ éêèë ÉÊÈË íîìï ÍÎÌÏ óôõòö ÓÔÕÒÖ "
                                                           "úûùü ÚÛÙÜ ç Ç ñ Ñ ýÿ Ý")
                                         << QStringLiteral("aaaaaa AAAAAA eeee EEEE iiii IIII ooooo OOOOO "
                                                           "uuuu UUUU c C n N yy Y");
    QTest::newRow("case is kept") << QStringLiteral("São João") << QStringLiteral("Sao Joao");
    QTest::newRow("letters outside the table stay")
        << QStringLiteral("æøœßŸº´`") << QStringLiteral("æøœßŸº´`");
}

void TestFormatting::tiraAcentos() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withoutAccents(text), expected);
}

// Taken together, these rows fix cleanText's steps. Apostrophe, slash, backslash and CR each
// become a blank. Hyphens, double quotes, the grave and acute marks and character 31 are removed.
// Accents are folded, the text is upper-cased, and only plain blanks are trimmed at the ends. The
// blank runs fit a single pass that turns each pair of blanks into one: 2 becomes 1, 3 becomes 2
// and 4 becomes 2.
void TestFormatting::limpaTexto_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("apostrophe and slash") << QStringLiteral("água d'oeste/rio") << "AGUA D OESTE RIO";
    QTest::newRow("hyphen between blanks") << "a - b"
                                           << "A B";
    // Removing the hyphen leaves five characters of which four are blanks, and the pair pass
    // halves those four to the two blanks expected.
    QTest::newRow("four blanks after hyphen") << "a,  -  b"
                                              << "A,  B";
    QTest::newRow("three blanks become two") << "a   b"
                                             << "A  B";
    QTest::newRow("double quotes") << "diz \"sim\""
                                   << "DIZ SIM";
    QTest::newRow("backslash") << "c:\\pasta"
                               << "C: PASTA";
    QTest::newRow("cr becomes a blank, lf stays") << "linha1\r\nlinha2"
                                                  << "LINHA1 \nLINHA2";
    QTest::newRow("lone cr") << "a\rb"
                             << "A B";
    QTest::newRow("tab inside stays") << "a\tb"
                                      << "A\tB";
    QTest::newRow("character 31") << QStringLiteral("a\x1F"
                                                    "b")
                                  << "AB";
    QTest::newRow("grave and acute marks") << QStringLiteral("d`agua l´eau") << "DAGUA LEAU";
    QTest::newRow("hyphens only") << "--"
                                  << "";
    QTest::newRow("blanks trimmed at both ends") << "   rua A \r"
                                                 << "RUA A";
    // Worked trace: one leading blank is trimmed and the tab stops the trim. The two blanks after
    // the tab halve to one. The trailing CR becomes a blank, giving two blanks that halve to one
    // before the LF, and the LF ends trimming at that end.
    QTest::newRow("a tab or line feed at an end is no blank") << " \t  rua A \r\n"
                                                              << "\t RUA A \n";
    // Folding must come before upper-casing. Lower y with diaeresis folds to Y, but upper-casing
    // first would produce the capital form, which the accent table leaves unfolded.
    QTest::newRow("accents folded then upper") << QStringLiteral("ação ÿ") << "ACAO Y";
    QTest::newRow("other letters upper-cased") << QStringLiteral("æøœ") << QStringLiteral("ÆØŒ");
    QTest::newRow("empty") << ""
                           << "";
}

void TestFormatting::limpaTexto() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(cleanText(text), expected);
}

// formatCode strips dots, slashes, hyphens and every blank, including inner ones, then folds
// accents, upper-cases, and zero-pads on the left without cutting. For example, " 12 34 " becomes
// "1234" and then "001234".
void TestFormatting::formataCodigo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dots removed") << "1.2.3" << 6 << "000123";
    QTest::newRow("never cut") << "1234567" << 3 << "1234567";
    QTest::newRow("inner and outer blanks") << " 12 34 " << 6 << "001234";
    QTest::newRow("slash and hyphen") << "1-2/3" << 5 << "00123";
    QTest::newRow("letters upper-cased") << QStringLiteral("aç") << 4 << "00AC";
    QTest::newRow("empty") << "" << 3 << "000";
}

void TestFormatting::formataCodigo() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(formatCode(text, width), expected);
}

// formatNumber keeps only the digits, drops leading zeros, then zero-pads to the width. For
// example, "00a12" gives "0012", then "12", then "0012". It works on the digit text, so the
// 30-digit row keeps every digit, and an all-zero input pads back to width zeros.
void TestFormatting::formataNumero_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << 4 << "0000";
    QTest::newRow("leading zeros and a letter") << "00a12" << 4 << "0012";
    QTest::newRow("no digits") << "abc" << 3 << "000";
    QTest::newRow("zeros only") << "000" << 2 << "00";
    QTest::newRow("number and year") << "12/2019" << 6 << "122019";
    // Leading zeros are dropped even when the result stays wider than the width, so "0012345" at
    // width 3 gives "12345" rather than the input.
    QTest::newRow("never cut") << "0012345" << 3 << "12345";
    QTest::newRow("beyond 64 bits") << "000123456789012345678901234567890" << 6
                                    << "123456789012345678901234567890";
}

void TestFormatting::formataNumero() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(text, width), expected);
}

// Both fixedDecimals and roundHalfAway round half away from zero and pad with trailing zeros to
// the requested decimals. A result that rounds to zero is written without a minus sign, as the
// "-0.004" row shows, and 0 decimals yields no point at all: "-2.5" becomes "-3".
void TestFormatting::valorFixoAndArredonda_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded decimals") << "1234.5" << 2 << "1234.50";
    QTest::newRow("negative") << "-1234.5" << 2 << "-1234.50";
    QTest::newRow("half rounds up") << "2.345" << 2 << "2.35";
    QTest::newRow("negative half rounds away from zero") << "-2.345" << 2 << "-2.35";
    QTest::newRow("below half rounds down") << "2.3449" << 2 << "2.34";
    QTest::newRow("no negative zero") << "-0.004" << 2 << "0.00";
    QTest::newRow("zero") << "0" << 2 << "0.00";
    QTest::newRow("large amount") << "1234567890123.45" << 2 << "1234567890123.45";
    QTest::newRow("no decimals") << "-2.5" << 0 << "-3";
    QTest::newRow("more decimals") << "1.5" << 4 << "1.5000";
}

void TestFormatting::valorFixoAndArredonda() {
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const Decimal x = Decimal::fromString(value);
    QCOMPARE(fixedDecimals(x, decimals), expected);
    // roundHalfAway is the value fixedDecimals writes, to the same number of decimals.
    const Decimal rounded = roundHalfAway(x, decimals);
    QCOMPARE(rounded.toString(), expected);
    // The rounded Decimal must carry exactly the requested scale, so that 1.5 at four decimals
    // holds four decimal places rather than one.
    QCOMPARE(rounded.scale(), decimals);
}

// formatAmount writes the absolute value with two decimals, rounded half away from zero, and
// zero-pads on the left to 16 characters counting the point. A value needing 17 characters, such
// as "12345678901234.50", is written in full.
void TestFormatting::amounts_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << "1234.5"
                             << "0000000001234.50";
    QTest::newRow("zero") << "0"
                          << "0000000000000.00";
    QTest::newRow("negative written as absolute") << "-12.5"
                                                  << "0000000000012.50";
    QTest::newRow("whole number") << "100"
                                  << "0000000000100.00";
    QTest::newRow("half rounds up") << "2.345"
                                    << "0000000000002.35";
    QTest::newRow("negative half rounds away from zero") << "-2.345"
                                                         << "0000000000002.35";
    // Half a cent shows the rounding in the smallest case: 0.005 rounds up to 0.01, not down to
    // zero.
    QTest::newRow("half a cent") << "0.005"
                                 << "0000000000000.01";
    QTest::newRow("fills the width") << "1234567890123.45"
                                     << "1234567890123.45";
    QTest::newRow("wider than the field is never cut") << "-12345678901234.5"
                                                       << "12345678901234.50";
}

void TestFormatting::amounts() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const Decimal v = Decimal::fromString(value);
    // The text the regional settings write ("1234,50") comes out the same as the exact amount.
    QCOMPARE(formatAmount(fixedDecimals(v, 2).replace(u'.', u','), 16), expected);
    // The Decimal overload must agree with the text overload on every row, so a change to either
    // rounding path shows up here.
    QCOMPARE(formatAmount(v, 16), expected);
}

// The text overload of formatAmount reads a comma as the decimal separator and drops points as
// thousands separators. It also removes blanks and the minus sign before padding, so " 1 234,50 "
// at width 10 becomes "1234.50" and then "0001234.50".
void TestFormatting::formataValorOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma becomes the point") << "1234,50" << 16 << "0000000001234.50";
    QTest::newRow("thousands points dropped") << "1.234,56" << 16 << "0000000001234.56";
    QTest::newRow("millions") << "-1.234.567,89" << 16 << "0000001234567.89";
    QTest::newRow("blanks removed") << " 1 234,50 " << 10 << "0001234.50";
    QTest::newRow("minus removed") << "-0,10" << 6 << "000.10";
    QTest::newRow("never cut") << "1.234,50" << 3 << "1234.50";
}

void TestFormatting::formataValorOfText() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(formatAmount(text, width), expected);
}

// formatDate writes yyyy-MM-dd with a four-digit year. A null value, a null or invalid QDate, and
// empty or blank text all become the zero date. Text is read as ISO, as day/month/year with
// slashes, or as dotted day.month.year with an optional trailing time; any other non-blank text is
// expected to throw.
void TestFormatting::formataData_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    const QString zero = QStringLiteral("1899-12-30");
    QTest::newRow("date") << QVariant(QDate(2019, 1, 5)) << "2019-01-05";
    QTest::newRow("early year keeps four digits") << QVariant(QDate(5, 3, 1)) << "0005-03-01";
    QTest::newRow("null date") << QVariant(QDate()) << zero;
    // QDate rejects February 30, so this row takes the same path as a null date and gets the zero
    // date.
    QTest::newRow("invalid date") << QVariant(QDate(2019, 2, 30)) << zero;
    QTest::newRow("null value") << QVariant() << zero;
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2019, 3, 31), QTime(23, 59, 59))) << "2019-03-31";
    QTest::newRow("iso text") << QVariant(QStringLiteral("2019-03-31")) << "2019-03-31";
    QTest::newRow("slashed text") << QVariant(QStringLiteral("31/03/2019")) << "2019-03-31";
    QTest::newRow("dotted text") << QVariant(QStringLiteral("31.03.2019")) << "2019-03-31";
    QTest::newRow("text with time") << QVariant(QStringLiteral("31.03.2019 10:20:30")) << "2019-03-31";
    QTest::newRow("empty text") << QVariant(QString()) << zero;
    QTest::newRow("blank text") << QVariant(QStringLiteral("  ")) << zero;
    // A text that is no date is an error naming it: written as the zero date it would reach the
    // court as a date of 1899.
    QTest::newRow("impossible text") << QVariant(QStringLiteral("31.02.2019"))
                                     << "Data inválida: \"31.02.2019\" não é uma data.";
    QTest::newRow("not a date") << QVariant(QStringLiteral("ontem"))
                                << "Data inválida: \"ontem\" não é uma data.";
}

void TestFormatting::formataData() {
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // Rows whose expected text is an error message are checked by requiring a DateTextError whose
    // message matches exactly. Reaching QFAIL means formatDate returned normally instead of
    // throwing.
    if (expected.startsWith(QStringLiteral("Data inválida"))) {
        try {
            formatDate(value);
            QFAIL("a text that is no date was written as a date");
        } catch (const DateTextError& error) {
            QCOMPARE(error.message(), expected);
        }
        return;
    }
    QCOMPARE(formatDate(value), expected);
    // When the variant holds a plain QDate, the QDate overload is also checked, so the two
    // overloads must give identical text.
    if (value.typeId() == QMetaType::QDate)
        QCOMPARE(formatDate(value.toDate()), expected);
}

// isDateSet is true only for a valid date in years 1 through 9999 that is not the zero date. The
// zero date, a null date or value, impossible or empty text, and years outside that range are all
// false.
void TestFormatting::dataValida_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("date") << QVariant(QDate(2019, 1, 5)) << true;
    QTest::newRow("leap day") << QVariant(QDate(2020, 2, 29)) << true;
    QTest::newRow("first year") << QVariant(QDate(1, 1, 1)) << true;
    QTest::newRow("last year") << QVariant(QDate(9999, 12, 31)) << true;
    // Only the zero date itself counts as unset; the following day is an ordinary set date.
    QTest::newRow("day after the zero date") << QVariant(QDate(1899, 12, 31)) << true;
    QTest::newRow("zero date") << QVariant(QDate(1899, 12, 30)) << false;
    QTest::newRow("null date") << QVariant(QDate()) << false;
    QTest::newRow("year 10000") << QVariant(QDate(10000, 1, 1)) << false;
    QTest::newRow("year before 1") << QVariant(QDate(-1, 1, 1)) << false;
    QTest::newRow("null value") << QVariant() << false;
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2019, 3, 31), QTime(8, 0))) << true;
    QTest::newRow("valid text") << QVariant(QStringLiteral("29/02/2020")) << true;
    QTest::newRow("impossible text") << QVariant(QStringLiteral("29/02/2019")) << false;
    QTest::newRow("empty text") << QVariant(QString()) << false;
}

void TestFormatting::dataValida() {
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QCOMPARE(isDateSet(value), expected);
    // As in formatData, the QDate overload must agree with the QVariant overload on each row that
    // holds a plain date.
    if (value.typeId() == QMetaType::QDate)
        QCOMPARE(isDateSet(value.toDate()), expected);
}

// padRight both pads with blanks and cuts, so the result length always equals the width. A zero or
// negative width yields empty text.
void TestFormatting::completaTexto_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("filled") << "abc" << 5 << "abc  ";
    QTest::newRow("cut") << "abcdef" << 3 << "abc";
    QTest::newRow("empty") << "" << 2 << "  ";
    QTest::newRow("zero width") << "abc" << 0 << "";
    QTest::newRow("negative width") << "abc" << -1 << "";
}

void TestFormatting::completaTexto() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(padRight(text, width), expected);
}

// completeHistory appends the suffix when the text length is at most the minimum and returns the
// text unchanged beyond it. "PAGTO 1234" has exactly 10 characters and still gets the suffix,
// while 11 characters do not. Empty text becomes the suffix alone, with no blank added before it.
void TestFormatting::complementaHistorico_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << "PAGTO" << 10 << QStringLiteral("PAGTO") + Complemento;
    QTest::newRow("exactly the minimum") << "PAGTO 1234" << 10 << QStringLiteral("PAGTO 1234") + Complemento;
    QTest::newRow("one more than the minimum") << "PAGTO 12345" << 10 << "PAGTO 12345";
    QTest::newRow("empty") << "" << 50 << Complemento;
}

void TestFormatting::complementaHistorico() {
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(QString, expected);
    QCOMPARE(completeHistory(text, minimum), expected);
}

// formatBankAccount drops points and hyphens and upper-cases a letter check digit. The rows also
// require empty output whenever the last character is a blank, even if digits come before it.
void TestFormatting::formataConta_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter check digit") << "1234-x"
                                        << "1234X";
    QTest::newRow("digit check digit") << "12.345-6"
                                       << "123456";
    QTest::newRow("no separator") << "12345"
                                  << "12345";
    QTest::newRow("blank last character") << "1234-5 "
                                          << "";
    QTest::newRow("single character") << "x"
                                      << "X";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFormatting::formataConta() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(formatBankAccount(text), expected);
}

// formatAgency keeps at most the first four digits, so a check digit after the hyphen is dropped,
// then zero-pads them on the left to five. For example, "12345678" keeps "1234" and gives "01234",
// and empty text gives five zeros.
void TestFormatting::formataAgencia_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("check digit dropped") << "1234-5"
                                         << "01234";
    QTest::newRow("leading zero kept") << "0123-4"
                                       << "00123";
    QTest::newRow("short") << "12"
                           << "00012";
    QTest::newRow("only the first four digits") << "12345678"
                                                << "01234";
    QTest::newRow("empty") << ""
                           << "00000";
}

void TestFormatting::formataAgencia() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(formatAgency(text), expected);
}

// The GUI-less main runs the suite without a GUI application. The moc include supplies the
// meta-object code that Q_OBJECT needs because the class is declared inside this source file.
QTEST_GUILESS_MAIN(TestFormatting)
#include "test_formatting.moc"
