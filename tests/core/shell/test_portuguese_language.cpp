#include "shell/PortugueseLanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTest>

using namespace tcepi;

// Qt's own texts and the numbers and dates it shows, in Brazilian Portuguese once the program
// starts speaking it.
class TestPortugueseLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void qtTextsAreTranslated_data();
    void qtTextsAreTranslated();
    void numbersAndDatesAreBrazilian();
};

void TestPortugueseLanguage::initTestCase() {
    const QString missing = shell::speakPortuguese(*QCoreApplication::instance());
    // The project installs Qt's translations (qt6-translations-l10n); without them the program
    // says what is missing instead.
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestPortugueseLanguage::qtTextsAreTranslated_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    // The command line's help and errors as QCommandLineParser makes them.
    QTest::newRow("help option") << "QCommandLineParser"
                                 << "Displays help on commandline options."
                                 << "Mostra a ajuda nas opções da linha de comando.";
    QTest::newRow("unknown option") << "QCommandLineParser"
                                    << "Unknown option '%1'."
                                    << "Opção desconhecida '%1'.";
    QTest::newRow("missing value") << "QCommandLineParser"
                                   << "Missing value after '%1'."
                                   << "Faltando valor após '%1'.";
    // The desktop's boxes and the text fields' menu.
    QTest::newRow("cancel") << "QPlatformTheme"
                            << "Cancel"
                            << "Cancelar";
    QTest::newRow("file dialog's folders") << "QAbstractFileIconProvider"
                                           << "Folder"
                                           << "Pasta";
    QTest::newRow("paste") << "QLineEdit"
                           << "&Paste"
                           << "C&olar";
}

void TestPortugueseLanguage::qtTextsAreTranslated() {
    QFETCH(QString, context);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toUtf8().constData()),
             portuguese);
}

void TestPortugueseLanguage::numbersAndDatesAreBrazilian() {
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
    QCOMPARE(QLocale().toString(QDate(2019, 12, 14), QStringLiteral("d MMM")), QStringLiteral("14 dez."));
}

QTEST_GUILESS_MAIN(TestPortugueseLanguage)
#include "test_portuguese_language.moc"
