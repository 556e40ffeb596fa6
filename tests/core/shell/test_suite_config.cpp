/*
 * Checks SuiteConfig's reading of the suite's INI file under a temporary base folder. It covers
 * how folder codes such as D, B, DA, BA, TD, TB and AP turn into paths for a local or a server
 * install, and how cutAfterVorn8 shortens a path. It also covers errors for missing or bad
 * settings and where findSuiteIni takes the file from when terminal services give each user a
 * private copy. The remaining tests check whether databases are reachable in the shared test
 * installation and how ReadOnce holds the files' contents for one run while copies of the config
 * share them. Each test writes its own files, so no test depends on another.
 */
#include "TestInstallation.h"
#include "shell/ConfigError.h"
#include "shell/IniFile.h"
#include "shell/SuiteConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi::shell;

namespace {

// Creates the parent folders first. A failed open fails the calling test, but QVERIFY inside a
// void helper only returns from the helper.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestSuiteConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suiteFolder_data();
    void suiteFolder();
    void serverTabdefFolderIsCreated();
    void tabdefFolderThatCannotBeCreated();
    void unknownFolderCode();
    void cutAfterVorn8_data();
    void cutAfterVorn8();
    void badConfiguration_data();
    void badConfiguration();
    void privateCopySurvivesAChangeOfTheSharedFile();
    void privateCopyOnTheMakersNetworkHasNoInstallationName();
    void withoutTerminalServicesTheSharedFileIsUsed();
    void forcedLookupOfAMissingFile();
    void filesAreReadOnceWhileHeld();
    void databaseReachable_data();
    void databaseReachable();
};

void TestSuiteConfig::suiteFolder_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    // Server install: B codes prefix Caminho_Base_Dados with the server name and a colon, while D
    // codes use Diretorio_Servidor with no prefix.
    const QString linuxServer = QStringLiteral("[VORN]\nAno=2019\nServidor=srv\nSO_Servidor=LINUX\nCaminho_"
                                               "Base_Dados=/dados/VORN_8/\nDiretorio_Servidor=/mnt/vorn/\n");
    // B is the server, a colon, Caminho_Base_Dados, then ARQ followed by Ano.
    QTest::newRow("server linux B") << linuxServer << "B"
                                    << "srv:/dados/VORN_8/ARQ2019/";
    // The A suffix means the previous year, so Ano 2019 gives ARQ2018.
    QTest::newRow("server linux BA") << linuxServer << "BA"
                                     << "srv:/dados/VORN_8/ARQ2018/";
    QTest::newRow("server linux D") << linuxServer << "D"
                                    << "/mnt/vorn/ARQ2019/";
    QTest::newRow("server linux DA") << linuxServer << "DA"
                                     << "/mnt/vorn/ARQ2018/";
    // TB with no keys of its own: Caminho_Base_Dados cut after VORN_8, then TABDEF.
    QTest::newRow("server linux TB derived") << linuxServer << "TB"
                                             << "srv:/dados/VORN_8/TABDEF/";
    // AP is Diretorio_Servidor itself.
    QTest::newRow("server AP") << linuxServer << "AP"
                               << "/mnt/vorn/";
    // SO_Servidor is matched without regard to case.
    QTest::newRow("server so lower case")
        << QString(linuxServer).replace(QStringLiteral("LINUX"), QStringLiteral("linux")) << "B"
        << "srv:/dados/VORN_8/ARQ2019/";

    // Without SO_Servidor the joined parts keep backslashes, as in srv:C:\VORN_8\DADOS\ARQ2019\.
    const QString windowsServer = QStringLiteral("[VORN]\nAno=2019\nServidor=srv\nCaminho_Base_Dados=C:"
                                                 "\\VORN_8\\DADOS\\\nDiretorio_Servidor=/mnt/vorn/\n");
    QTest::newRow("server windows B") << windowsServer << "B"
                                      << "srv:C:\\VORN_8\\DADOS\\ARQ2019\\";
    // The cut gives C:\VORN_8, then TABDEF and a closing backslash are added.
    QTest::newRow("server windows TB cut after VORN_8") << windowsServer << "TB"
                                                        << "srv:C:\\VORN_8\\TABDEF\\";
    // ServidorTABDEF and Caminho_Base_Dados_TABDEF replace the server and the path for TB, and a
    // separator is added since /tabdef has none.
    QTest::newRow("server TB own path and server")
        << QStringLiteral("[VORN]\nAno=2019\nServidor=srv\nServidorTABDEF=tab\nSO_Servidor=LINUX\n"
                          "Caminho_Base_Dados=/dados/VORN_8/\nCaminho_Base_Dados_TABDEF=/tabdef\n")
        << "TB"
        << "tab:/tabdef/TABDEF/";
    // Empty or blank TB keys count as absent, so TB falls back to the derived path.
    QTest::newRow("server TB with empty keys of its own")
        << QString(linuxServer)
               .replace(QStringLiteral("SO_Servidor"), QStringLiteral("ServidorTABDEF=\nDiretorio_Servidor_"
                                                                      "TABDEF= \nSO_Servidor"))
        << "TB"
        << "srv:/dados/VORN_8/TABDEF/";

    // An empty Servidor means a local install with no prefix, so B equals D and TB equals TD.
    const QString local =
        QStringLiteral("[VORN]\nAno=2019\nServidor=\nCaminho_Base_Dados=/home/pm/VORN_8/\n");
    QTest::newRow("local D") << local << "D"
                             << "/home/pm/VORN_8/ARQ2019/";
    QTest::newRow("local B equals D") << local << "B"
                                      << "/home/pm/VORN_8/ARQ2019/";
    QTest::newRow("local DA") << local << "DA"
                              << "/home/pm/VORN_8/ARQ2018/";
    QTest::newRow("local BA") << local << "BA"
                              << "/home/pm/VORN_8/ARQ2018/";
    QTest::newRow("local TD") << local << "TD"
                              << "/home/pm/VORN_8/TABDEF/";
    QTest::newRow("local TB equals TD") << local << "TB"
                                        << "/home/pm/VORN_8/TABDEF/";
    // AP is Caminho_Base_Dados itself for a local install.
    QTest::newRow("local AP") << local << "AP"
                              << "/home/pm/VORN_8/";
    // The lower-case vorn_8 is still found, and the cut keeps the path's own spelling.
    QTest::newRow("local lower-case key word cut")
        << QStringLiteral("[VORN]\nAno=2019\nCaminho_Base_Dados=/srv/vorn_8/dados/\n") << "TD"
        << "/srv/vorn_8/TABDEF/";
    // With no VORN_8 the whole path is kept, and a separator goes before TABDEF.
    QTest::newRow("local without VORN_8 gets a separator")
        << QStringLiteral("[VORN]\nAno=2019\nCaminho_Base_Dados=/data\n") << "TD"
        << "/data/TABDEF/";
    // Section, key and code all ignore case: "d" works, and ANO 2020 gives ARQ2020.
    QTest::newRow("keys ignore case") << QStringLiteral("[vorn]\nANO=2020\ncaminho_base_dados=/x/\n") << "d"
                                      << "/x/ARQ2020/";
}

void TestSuiteConfig::suiteFolder() {
    QFETCH(QString, ini);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("VORN.INI")), ini.toUtf8());
    SuiteLocation location;
    location.baseFolder = dir.path();
    QCOMPARE(SuiteConfig(location).suiteFolder(code), expected);
}

void TestSuiteConfig::serverTabdefFolderIsCreated() {
    QTemporaryDir dir;
    // Diretorio_Servidor points below VORN_8, so TD cuts back to share/VORN_8 and adds TABDEF, a
    // folder that does not exist yet.
    const QString share = dir.filePath(QStringLiteral("share/VORN_8/ARQUIVOS"));
    writeFile(dir.filePath(QStringLiteral("VORN.INI")),
              QStringLiteral("[VORN]\nAno=2019\nServidor=srv\nDiretorio_Servidor=%1/\n").arg(share).toUtf8());
    SuiteLocation location;
    location.baseFolder = dir.path();
    const QString expected = dir.filePath(QStringLiteral("share/VORN_8/TABDEF/"));
    QCOMPARE(SuiteConfig(location).suiteFolder(QStringLiteral("TD")), expected);
    // suiteFolder creates the TD folder when it is missing.
    QVERIFY(QDir(expected).exists());
}

void TestSuiteConfig::tabdefFolderThatCannotBeCreated() {
    QTemporaryDir dir;
    // A plain file at this path makes creating TABDEF under it fail.
    writeFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    const QString share = dir.filePath(QStringLiteral("blocker"));
    writeFile(
        dir.filePath(QStringLiteral("VORN.INI")),
        QStringLiteral("[VORN]\nAno=2019\nServidor=srv\nDiretorio_Servidor_TABDEF=%1\n").arg(share).toUtf8());
    SuiteLocation location;
    location.baseFolder = dir.path();
    try {
        SuiteConfig(location).suiteFolder(QStringLiteral("TD"));
        QFAIL("no error");
    } catch (const ConfigError& error) {
        // The message names the folder it tried to create: the blocker path plus /TABDEF/.
        QCOMPARE(error.message(),
                 QStringLiteral("Não é possível criar o diretório: ") + share + QStringLiteral("/TABDEF/"));
    }
}

void TestSuiteConfig::unknownFolderCode() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("VORN.INI")), "[VORN]\nAno=2019\n");
    SuiteLocation location;
    location.baseFolder = dir.path();
    // An unrecognised code throws ConfigError instead of returning a path.
    QVERIFY_THROWS_EXCEPTION(ConfigError, SuiteConfig(location).suiteFolder(QStringLiteral("XX")));
}

void TestSuiteConfig::cutAfterVorn8_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The result ends right after VORN_8 and drops what follows, separator included.
    QTest::newRow("in the middle") << "C:\\VORN_8\\DADOS\\"
                                   << "C:\\VORN_8";
    // The match ignores case, but the value keeps its own spelling.
    QTest::newRow("ignores case") << "/srv/Vorn_8/x"
                                  << "/srv/Vorn_8";
    // Only the first occurrence counts.
    QTest::newRow("first occurrence") << "/VORN_8/VORN_8/"
                                      << "/VORN_8";
    // Without VORN_8 the value is returned unchanged, trailing slash included.
    QTest::newRow("absent") << "/data/"
                            << "/data/";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSuiteConfig::cutAfterVorn8() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(tcepi::shell::cutAfterVorn8(value), expected);
}

void TestSuiteConfig::badConfiguration_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("fragments");
    // An empty content means no file is written at all.
    QTest::newRow("missing file") << QByteArray() << QStringList{QStringLiteral("VORN.INI")};
    QTest::newRow("no Ano") << QByteArray("[VORN]\nServidor=\n")
                            << QStringList{QStringLiteral("VORN.INI"), QStringLiteral("Ano")};
    QTest::newRow("empty Ano") << QByteArray("[VORN]\nAno=\n")
                               << QStringList{QStringLiteral("VORN.INI"), QStringLiteral("Ano")};
    QTest::newRow("Ano in another section") << QByteArray("[TCEPI]\nAno=2019\n")
                                            << QStringList{QStringLiteral("VORN.INI"), QStringLiteral("Ano")};
    // A two-digit Ano is refused, and the message quotes the value.
    QTest::newRow("Ano not a year") << QByteArray("[VORN]\nAno=19\nCaminho_Base_Dados=/x/\n")
                                    << QStringList{QStringLiteral("VORN.INI"), QStringLiteral("Ano"),
                                                   QStringLiteral("19")};
}

void TestSuiteConfig::badConfiguration() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, fragments);
    QTemporaryDir dir;
    if (!content.isEmpty())
        writeFile(dir.filePath(QStringLiteral("VORN.INI")), content);
    SuiteLocation location;
    location.baseFolder = dir.path();
    try {
        // D needs Ano, so each row's fault is reached.
        SuiteConfig(location).suiteFolder(QStringLiteral("D"));
        QFAIL("no error");
    } catch (const ConfigError& error) {
        // Every fragment must appear; the full message is printed when one is missing.
        for (const QString& fragment : fragments)
            QVERIFY2(error.message().contains(fragment), qPrintable(error.message()));
    }
}

void TestSuiteConfig::privateCopySurvivesAChangeOfTheSharedFile() {
    QTemporaryDir dir;
    // Program folder two levels below an install folder whose name has spaces.
    const QString programFolder = dir.filePath(QStringLiteral("Prefeitura de Exemplo/VORN_8/TCEPI"));
    const QString appData = dir.filePath(QStringLiteral("appdata"));
    writeFile(QDir(programFolder).filePath(QStringLiteral("VORN.INI")),
              "[VORN]\nAno=2019\nTERMINAL_SERVICES=S\nCaminho_Base_Dados=/dados/VORN_8/\n");
    SuiteLocation location;
    location.baseFolder = programFolder;
    location.appData = appData;

    // With TERMINAL_SERVICES=S and an appData folder, the copy sits under the per-user folder,
    // named after the install folder with its spaces made underscores, then VORN_8.
    const QString expected = appData + QStringLiteral("/VornSistemas/Prefeitura_de_Exemplo/VORN_8/");
    // False means a missing file is no error; the call returns the folder, not the file's path.
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false), expected);
    // The first lookup copies the shared file into that folder.
    QVERIFY(QFile::exists(expected + QStringLiteral("VORN.INI")));

    // The shared file changes; this user's copy stays as it was.
    writeFile(QDir(programFolder).filePath(QStringLiteral("VORN.INI")),
              "[VORN]\nAno=2020\nTERMINAL_SERVICES=S\nCaminho_Base_Dados=/outro/\n");
    // Once the copy exists, it is not refreshed from the shared file.
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false), expected);
    const SuiteConfig config(location);
    // SuiteConfig reads the private copy, so Ano is still 2019 and D uses the old base path.
    QCOMPARE(config.read().ano, QStringLiteral("2019"));
    QCOMPARE(config.suiteFolder(QStringLiteral("D")), QStringLiteral("/dados/VORN_8/ARQ2019/"));
}

void TestSuiteConfig::privateCopyOnTheMakersNetworkHasNoInstallationName() {
    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("Cliente/VORN_8/TCEPI"));
    writeFile(QDir(programFolder).filePath(QStringLiteral("VORN.INI")),
              "[VORN]\nAno=2019\nTERMINAL_SERVICES=S\n");
    SuiteLocation location;
    location.baseFolder = programFolder;
    location.appData = dir.filePath(QStringLiteral("appdata"));
    // The domains match when case is ignored, and then the private folder leaves out the
    // installation name.
    location.makerDomain = QStringLiteral("maker.local");
    location.localDomain = QStringLiteral("MAKER.LOCAL");
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false),
             location.appData + QStringLiteral("/VornSistemas/VORN_8/"));
}

void TestSuiteConfig::withoutTerminalServicesTheSharedFileIsUsed() {
    QTemporaryDir dir;
    // TERMINAL_SERVICES=N keeps the shared file and creates no private folder.
    writeFile(dir.filePath(QStringLiteral("VORN.INI")), "[VORN]\nAno=2019\nTERMINAL_SERVICES=N\n");
    SuiteLocation location;
    location.baseFolder = dir.path();
    location.appData = dir.filePath(QStringLiteral("appdata"));
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false), dir.path());
    QVERIFY(!QDir(location.appData).exists());
    // Without APPDATA there is no private folder either.
    writeFile(dir.filePath(QStringLiteral("VORN.INI")), "[VORN]\nAno=2019\nTERMINAL_SERVICES=S\n");
    location.appData.clear();
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false), dir.path());
}

void TestSuiteConfig::forcedLookupOfAMissingFile() {
    QTemporaryDir dir;
    SuiteLocation location;
    location.baseFolder = dir.path();
    // A missing file without forcing gives the base folder back; with forcing, the same lookup
    // throws.
    QCOMPARE(findSuiteIni(location, QStringLiteral("VORN.INI"), false), dir.path());
    QVERIFY_THROWS_EXCEPTION(ConfigError, findSuiteIni(location, QStringLiteral("VORN.INI"), true));
}

void TestSuiteConfig::databaseReachable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("year database") << "VORN2019.FDB"
                                   << "D" << true;
    // B finds the same year file as D.
    QTest::newRow("year database by connection folder") << "VORN2019.FDB"
                                                        << "B" << true;
    QTest::newRow("previous year missing") << "VORN2018.FDB"
                                           << "DA" << false;
    QTest::newRow("rules database") << "TCE_PCASP.FDB"
                                    << "TD" << true;
    // The file has to lie in the folder the code names.
    QTest::newRow("wrong folder") << "TCE_PCASP.FDB"
                                  << "D" << false;
}

void TestSuiteConfig::databaseReachable() {
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(bool, reachable);
    // Rows rely on the shared test installation having the year database for D and the rules
    // database under TD, with no previous year's file.
    const auto& installation = tcepi::test::TestInstallation::shared();
    QCOMPARE(installation.config().databaseReachable(file, code), reachable);
}

void TestSuiteConfig::filesAreReadOnceWhileHeld() {
    QTemporaryDir dir;
    const QString vorn = dir.filePath(QStringLiteral("VORN.INI"));
    const QString params = dir.filePath(QStringLiteral("ARQ2019/TCEPIPARAM.ini"));
    QDir().mkpath(dir.filePath(QStringLiteral("ARQ2019")));
    writeFile(vorn, "[VORN]\nAno=2019\nCaminho_Base_Dados=" + dir.path().toUtf8() + "/\n");
    writeFile(params, "[PCEPI]\nXML_UNIDADE=101\n");
    SuiteLocation location;
    location.baseFolder = dir.path();
    const SuiteConfig config(location);
    // ReadOnce is made on config, yet the copy also sees what was read, so copies share the held
    // contents.
    const SuiteConfig copy = config; // a session keeps a copy of its own
    {
        // While once lives, every read of these files through config or its copy returns what was
        // read first.
        const SuiteConfig::ReadOnce once(config);
        QCOMPARE(copy.read().ano, QStringLiteral("2019"));
        QCOMPARE(config.loadIni(params).value(QStringLiteral("PCEPI"), QStringLiteral("XML_UNIDADE"), {}),
                 QStringLiteral("101"));
        // Changed behind the run's back: the run goes on with what it read.
        writeFile(vorn, "[VORN]\nAno=2020\nCaminho_Base_Dados=/outro/\n");
        writeFile(params, "[PCEPI]\nXML_UNIDADE=999\n");
        QCOMPARE(copy.read().ano, QStringLiteral("2019"));
        QCOMPARE(copy.suiteFolder(QStringLiteral("D")), dir.path() + QStringLiteral("/ARQ2019/"));
        QCOMPARE(config.loadIni(params).value(QStringLiteral("PCEPI"), QStringLiteral("XML_UNIDADE"), {}),
                 QStringLiteral("101"));
        // Its own writes it sees, and they reach the file.
        IniFile ini = config.loadIni(params);
        ini.setValue(QStringLiteral("PCEPI"), QStringLiteral("XML_GESTOR"), QStringLiteral("111"));
        // saveIni writes the file, and during the run copy.loadIni sees the new key.
        config.saveIni(ini);
        QCOMPARE(copy.loadIni(params).value(QStringLiteral("PCEPI"), QStringLiteral("XML_GESTOR"), {}),
                 QStringLiteral("111"));
    }
    // Between runs every use reads the files again.
    QCOMPARE(config.read().ano, QStringLiteral("2020"));
    // IniFile::load reads the file without SuiteConfig, showing that the write reached the disk.
    QCOMPARE(IniFile::load(params).value(QStringLiteral("PCEPI"), QStringLiteral("XML_GESTOR"), {}),
             QStringLiteral("111"));
}

QTEST_GUILESS_MAIN(TestSuiteConfig)
#include "test_suite_config.moc"
