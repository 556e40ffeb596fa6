/*
 * Tests IniFile, which reads INI text either from a string (fromText) or from disk (load) and
 * writes it back (toText, save). Section and key lookups ignore case. setValue changes only the
 * line it touches, adds new keys at the end of their section and appends new sections. Files keep
 * CRLF line ends and an 8-bit encoding. A missing file reads as empty, while a path that cannot be
 * read throws a ConfigError naming it.
 */
#include "shell/ConfigError.h"
#include "shell/IniFile.h"
#include "text/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi::shell;

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsLikeTheSuite();
    void savingChangesOnlyTheKeyWritten();
    void newKeysAndSectionsAreAdded();
    void keepsTheFileEncoding();
    void missingFileIsEmpty();
    void unreadableFileIsAnErrorNamingIt();
};

// Spaces around '=' are trimmed ("ano = 2019" gives "2019"). An empty value gives an engaged
// optional holding an empty string, which differs from a missing key.
void TestIniFile::readsLikeTheSuite() {
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "; comment\r\n[vorn]\r\nano = "
        "2019\r\nCaminho_Base_Dados=C:\\VORN_8\\\r\nServidor=\r\n[TCEPI]\r\nBLOCO_NOTAS=C:\\x\\n.exe\r\n"));
    QCOMPARE(ini.value(QStringLiteral("VORN"), QStringLiteral("Ano")),
             std::optional<QString>(QStringLiteral("2019")));
    QCOMPARE(ini.value(QStringLiteral("Vorn"), QStringLiteral("CAMINHO_BASE_DADOS"), QString()),
             QStringLiteral("C:\\VORN_8\\"));
    QCOMPARE(ini.value(QStringLiteral("VORN"), QStringLiteral("Servidor")),
             std::optional<QString>(QString()));
    QVERIFY(!ini.value(QStringLiteral("VORN"), QStringLiteral("DLL")).has_value());
    QCOMPARE(ini.value(QStringLiteral("TCEPI"), QStringLiteral("BLOCO_NOTAS"), QString()),
             QStringLiteral("C:\\x\\n.exe"));
}

void TestIniFile::savingChangesOnlyTheKeyWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCEPIPARAM.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Raw bytes, so the exact comparison below checks that comments, blank lines, CRLF endings and
    // the other section survive a save untouched.
    file.write("; keep me\r\n[PCEPI]\r\nXML_CAMINHO=C:\\old\\\r\nXML_UNIDADE=1\r\n\r\n[OTHER]\r\nA=1\r\n");
    file.close();
    IniFile ini = IniFile::load(path);
    ini.setValue(QStringLiteral("PCEPI"), QStringLiteral("XML_CAMINHO"), QStringLiteral("/tmp/out/"));
    ini.save();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray(
                 "; keep me\r\n[PCEPI]\r\nXML_CAMINHO=/tmp/out/\r\nXML_UNIDADE=1\r\n\r\n[OTHER]\r\nA=1\r\n"));
}

void TestIniFile::newKeysAndSectionsAreAdded() {
    IniFile ini = IniFile::fromText(QStringLiteral("[PCEPI]\r\nA=1\r\n\r\n[OTHER]\r\nB=2\r\n"));
    // The new key goes after the section's last key and before the blank line that separates it
    // from the next section; a new section is appended after a blank line.
    ini.setValue(QStringLiteral("PCEPI"), QStringLiteral("XML_GESTOR"), QStringLiteral("123.456.789-09"));
    ini.setValue(QStringLiteral("NEW"), QStringLiteral("K"), QStringLiteral("v"));
    QCOMPARE(
        ini.toText(),
        QStringLiteral(
            "[PCEPI]\r\nA=1\r\nXML_GESTOR=123.456.789-09\r\n\r\n[OTHER]\r\nB=2\r\n\r\n[NEW]\r\nK=v\r\n"));
}

void TestIniFile::keepsTheFileEncoding() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    // The file does not exist yet, so load gives an empty IniFile and save creates it.
    IniFile ini = IniFile::load(path);
    ini.setValue(QStringLiteral("PCEPI"), QStringLiteral("XML_CAMINHO"), QStringLiteral("/dados/SÃO JOÃO/"));
    ini.save();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A new file is written in the suite's 8-bit code page, and reads back the same.
    QVERIFY(bytes.contains("S\xC3O JO\xC3O"));
    // The lower-case section and key names still find the value written in capitals.
    QCOMPARE(IniFile::load(path).value(QStringLiteral("pcepi"), QStringLiteral("xml_caminho"), QString()),
             QStringLiteral("/dados/SÃO JOÃO/"));
}

void TestIniFile::missingFileIsEmpty() {
    // A missing file is not an error: load returns an empty IniFile that reports it does not
    // exist.
    const IniFile ini = IniFile::load(QStringLiteral("/nonexistent/folder/VORN.INI"));
    QVERIFY(!ini.exists());
    QVERIFY(!ini.hasKey(QStringLiteral("VORN"), QStringLiteral("Ano")));
}

void TestIniFile::unreadableFileIsAnErrorNamingIt() {
    QTemporaryDir dir;
    // A folder where a file is expected cannot be read as one.
    const QString path = dir.filePath(QStringLiteral("VORN.INI"));
    // A folder is made under the INI name, so opening it as a file fails.
    QDir().mkpath(path);
    try {
        IniFile::load(path);
        // Reached only if load returns without throwing.
        QFAIL("no error");
    } catch (const ConfigError& error) {
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
