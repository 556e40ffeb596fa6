/*
 * Checks the Windows-1252 conversions in both directions and the flag that reports lost
 * characters. Also checks decodeSuiteText, which decides whether a suite text file is UTF-8 or
 * 8-bit and reports which one it chose.
 */
#include "text/Windows1252.h"

#include <QTest>

using namespace tcepi::text;

class TestWindows1252 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesEveryByteAndBack();
    void knownCharacters_data();
    void knownCharacters();
    void unrepresentableBecomesQuestionMark();
    void suiteTextsDetectTheirEncoding_data();
    void suiteTextsDetectTheirEncoding();
};

// Every one of the 256 byte values must decode to exactly one character and encode back to the
// same byte. lossy starts true so the check shows that toWindows1252 clears it.
void TestWindows1252::decodesEveryByteAndBack() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString decoded = fromWindows1252(all);
    QCOMPARE(decoded.size(), 256);
    bool lossy = true;
    QCOMPARE(toWindows1252(decoded, &lossy), all);
    QVERIFY(!lossy);
}

void TestWindows1252::knownCharacters_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Each row pairs bytes with the text they must decode to, and that text must encode back to
    // exactly the same bytes.
    QTest::newRow("cedilla and tilde") << QByteArray("OR\xC7"
                                                     "AMENTO Aten\xE7\xE3o")
                                       << QStringLiteral("ORÇAMENTO Atenção");
    QTest::newRow("euro and quotes") << QByteArray("\x80 \x93x\x94 \x96") << QStringLiteral("€ “x” –");
    QTest::newRow("ordinals") << QByteArray("n\xBA 1\xAA") << QStringLiteral("nº 1ª");
}

void TestWindows1252::knownCharacters() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromWindows1252(bytes), text);
    QCOMPARE(toWindows1252(text), bytes);
}

void TestWindows1252::unrepresentableBecomesQuestionMark() {
    // lossy starts false so the check shows it being set when the arrow, which has no byte of its
    // own, is written as a question mark.
    bool lossy = false;
    QCOMPARE(toWindows1252(QStringLiteral("a→b"), &lossy), QByteArray("a?b"));
    QVERIFY(lossy);
    QVERIFY(!fitsWindows1252(QStringLiteral("日本")));
}

void TestWindows1252::suiteTextsDetectTheirEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    // A 0xC3 followed by a plain letter is not a valid UTF-8 sequence, so these bytes are read as
    // 8-bit, as the expected text shows.
    QTest::newRow("8-bit") << QByteArray("Caminho=C:\\S\xC3O JO\xC3O\\")
                           << QStringLiteral("Caminho=C:\\SÃO JOÃO\\") << false;
    QTest::newRow("utf-8") << QByteArray("Caminho=S\xC3\x83O") << QStringLiteral("Caminho=SÃO") << true;
    // The byte order mark is dropped from the decoded text. The next row shows that plain ASCII is
    // reported as not UTF-8.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFx=\xC3\xA7") << QStringLiteral("x=ç") << true;
    QTest::newRow("ascii") << QByteArray("Ano=2019") << QStringLiteral("Ano=2019") << false;
}

void TestWindows1252::suiteTextsDetectTheirEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    // Starts opposite to the expected answer, so the comparison fails unless decodeSuiteText sets
    // the flag.
    bool wasUtf8 = !utf8;
    QCOMPARE(decodeSuiteText(bytes, &wasUtf8), text);
    QCOMPARE(wasUtf8, utf8);
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "test_windows1252.moc"
