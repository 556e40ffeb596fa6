/*
 * Checks the shell's start-up rules against a temporary settings file. It covers which argument
 * lists checkLaunch accepts and when it sets developer mode, and shows that the token and
 * developer word come from the module's settings. It also covers how the validator path falls back
 * to a default when the stored path names no file, and how the window caption changes once the
 * suite's program exists beside the module. initTestCase points TCEPI_MODULE_INI at a TCEPI.INI in
 * a temporary folder, and init deletes that file before each test, so every test starts from the
 * defaults.
 */
#include "shell/CourtValidator.h"
#include "shell/LaunchArguments.h"
#include "shell/MainWindowCaption.h"
#include "shell/ModuleSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi::shell;

// How the program is started (the launch token, the developer word), where it looks for the
// court's validator, from the module's settings and their defaults, and what its caption says.
class TestLaunchArguments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void launch_data();
    void launch();
    void tokenAndWordAreSettings();
    void validatorPath();
    void captionTellsTheUpdateBesideTheSuite();

private:
    // Lives for the whole run; holds TCEPI.INI and every file the validator and caption tests
    // create.
    QTemporaryDir m_dir;
    // Path of the INI file the environment variable names; init deletes it so settings stored by
    // one test never reach the next.
    QString m_ini;
};

void TestLaunchArguments::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath(QStringLiteral("TCEPI.INI"));
    // Set once for the whole run; the tests then build ModuleSettings from m_dir, whose TCEPI.INI
    // is this same file.
    qputenv("TCEPI_MODULE_INI", m_ini.toLocal8Bit());
}

void TestLaunchArguments::init() {
    // Removing the file brings back the built-in token and developer word, which the launch rows
    // expect; tokenAndWordAreSettings stores others.
    QFile::remove(m_ini);
}

void TestLaunchArguments::launch_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("developer");
    // Three arguments: the token, a second value and the user name; launch compares userName with
    // the third.
    QTest::newRow("from the suite") << QStringList{"TCEPI", "0042", "MARIA DO SOCORRO"} << true << false;
    // The developer word in second place turns on developerMode.
    QTest::newRow("the developer word") << QStringList{"TCEPI", "qvplmz", "SUPORTE"} << true << true;
    QTest::newRow("a wrong token") << QStringList{"OUTRA", "0042", "MARIA"} << false << false;
    // No arguments at all is refused with the same message as a wrong token.
    QTest::newRow("started by hand") << QStringList{} << false << false;
    // The developer word counts only in second place; as the first argument it is just a wrong
    // token.
    QTest::newRow("the word as the token") << QStringList{"qvplmz", "qvplmz", "X"} << false << false;
}

void TestLaunchArguments::launch() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(bool, developer);
    const ModuleSettings settings(m_dir.path());
    // A refusal is a thrown LaunchError; the QFAIL runs only if checkLaunch returns normally.
    if (!accepted) {
        try {
            checkLaunch(arguments, settings);
            QFAIL("the launch was accepted");
        } catch (const LaunchError& error) {
            // Every refused row expects this one message, whatever the cause; its sentences are
            // split by a bare carriage return.
            QCOMPARE(error.message(),
                     QStringLiteral(
                         "O módulo TCE-PI deve ser aberto pelo sistema VORN: a senha de execução recebida "
                         "não confere.\rAbra o módulo pelo menu do sistema ou, se a senha do sistema "
                         "mudou, informe-a em TCEPI.INI, seção [LAUNCH], chave Token."));
        }
        return;
    }
    const Launch launch = checkLaunch(arguments, settings);
    QCOMPARE(launch.developerMode, developer);
    // value(2) gives an empty string instead of failing when there is no third argument.
    QCOMPARE(launch.userName, arguments.value(2));
}

void TestLaunchArguments::tokenAndWordAreSettings() {
    const ModuleSettings settings(m_dir.path());
    settings.setValue(QStringLiteral("LAUNCH"), QStringLiteral("Token"), QStringLiteral("NOVA-SENHA"));
    settings.setValue(QStringLiteral("LAUNCH"), QStringLiteral("DeveloperWord"), QStringLiteral("outra"));
    // Once a Token is stored, the built-in token is refused.
    QVERIFY_THROWS_EXCEPTION(
        LaunchError, checkLaunch({QStringLiteral("TCEPI"), QStringLiteral("1"), QString()}, settings));
    // With DeveloperWord stored, the built-in word gives ordinary mode and only the stored word
    // gives developer mode; an empty user name is still accepted.
    QVERIFY(!checkLaunch({QStringLiteral("NOVA-SENHA"), QStringLiteral("qvplmz"), QString()}, settings)
                 .developerMode);
    QVERIFY(checkLaunch({QStringLiteral("NOVA-SENHA"), QStringLiteral("outra"), QString()}, settings)
                .developerMode);
}

void TestLaunchArguments::validatorPath() {
    const ModuleSettings settings(m_dir.path());
    // With no PATH entry stored, the default path is returned.
    QCOMPARE(courtValidatorPath(settings), defaultCourtValidatorPath());
#ifndef Q_OS_WIN
    // Outside Windows the default lies under the user's home folder.
    QVERIFY(defaultCourtValidatorPath().startsWith(QDir::homePath()));
#endif
    // A path that names no file falls back to the default; one that does is kept.
    settings.setValue(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"),
                      m_dir.filePath(QStringLiteral("x.sh")));
    QCOMPARE(courtValidatorPath(settings), defaultCourtValidatorPath());
    QFile script(m_dir.filePath(QStringLiteral("x.sh")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.close();
    QCOMPARE(courtValidatorPath(settings), m_dir.filePath(QStringLiteral("x.sh")));
    // The collector-path window's round trip: what it stores is what the validator starts.
    QCOMPARE(storedCollectorPath(settings), m_dir.filePath(QStringLiteral("x.sh")));
    // A folder name with a space, stored through storeCollectorPath rather than setValue.
    const QString installed = m_dir.filePath(QStringLiteral("Coletor Sagres/ValidadorSagres.bat"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("Coletor Sagres")));
    QFile batch(installed);
    QVERIFY(batch.open(QIODevice::WriteOnly));
    batch.close();
    storeCollectorPath(settings, installed);
    // New ModuleSettings objects read the stored path back, so a later reader gets what
    // storeCollectorPath wrote.
    QCOMPARE(storedCollectorPath(ModuleSettings(m_dir.path())), installed);
    QCOMPARE(courtValidatorPath(ModuleSettings(m_dir.path())), installed);
    QCOMPARE(collectorPathSavedMessage(), QStringLiteral("Parâmetro Salvo Com Sucesso!"));
    QCOMPARE(missingValidatorMessage(QStringLiteral("/opt/validador/ValidadorSagres.sh")),
             QStringLiteral(
                 "O arquivo /opt/validador/ValidadorSagres.sh não foi encontrado! Verifique se o Coletor "
                 "Sagres foi instalado corretamente ou se o caminho do arquivo esta definido corretamente!"));
}

void TestLaunchArguments::captionTellsTheUpdateBesideTheSuite() {
    const QString suite = m_dir.filePath(QStringLiteral("VORN8"));
    const QString module = m_dir.filePath(QStringLiteral("tcepi"));
    QFile program(module);
    QVERIFY(program.open(QIODevice::WriteOnly));
    // A fixed modification time makes the date and time printed in the caption predictable.
    QVERIFY(
        program.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    program.close();
    // While nothing exists at the suite path, the caption is only the court's name.
    QCOMPARE(mainWindowCaption(suite, module, QStringLiteral("1.2.0.0")),
             QStringLiteral("Tribunal de Contas do Estado do Piauí"));
    QFile suiteProgram(suite);
    QVERIFY(suiteProgram.open(QIODevice::WriteOnly));
    suiteProgram.close();
    // Once the suite program exists, the caption adds the module file's modification time as
    // day/month/year hours:minutes:seconds and the version passed in.
    QCOMPARE(
        mainWindowCaption(suite, module, QStringLiteral("1.2.0.0")),
        QStringLiteral("VORN 8.0 - MODULO TCE-PI - Atualizado dia 05/03/2026 07:08:09   Versão : 1.2.0.0"));
}

QTEST_GUILESS_MAIN(TestLaunchArguments)
#include "test_launch_arguments.moc"
