/*
 * Checks that runDesktop refuses to start, and opens no window, in five cases. Three concern the
 * launch token: no arguments, a token in the wrong case, and a token set in TCEPI.INI that the
 * arguments do not carry. Two concern the database: a VORN.INI that does not exist and one whose
 * database folder is empty. Each row rewrites TCEPI.INI and runs the start with a scripted
 * interaction and a callback that notes any window shown. It then expects the row's exit code and
 * exactly one error message with the row's caption.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "shell/DesktopStartup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

namespace {

// The text shown for every refused launch; the rows expect it as the start of the message.
const QString WrongLaunch =
    QStringLiteral("O módulo TCE-PI deve ser aberto pelo sistema VORN: a senha de execução recebida não "
                   "confere.\rAbra o módulo pelo menu do sistema ou, se a senha do sistema mudou, informe-a "
                   "em TCEPI.INI, seção [LAUNCH], chave Token.");

// QVERIFY inside this void helper returns only from the helper, so the calling test goes on after
// a failed open.
void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace

// The desktop program's start when it cannot go on: the user is told why, once, and the program
// ends with a non-zero code before any window opens.
class TestDesktopStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startThatCannotGoOn_data();
    void startThatCannotGoOn();

private:
    QTemporaryDir m_dir;
};

void TestDesktopStartup::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Points the module settings at the TCEPI.INI that each row writes into the temporary folder.
    qputenv("TCEPI_MODULE_INI", m_dir.filePath(QStringLiteral("TCEPI.INI")).toLocal8Bit());
    // A suite whose VORN.INI names a folder without the year's database.
    QDir().mkpath(m_dir.filePath(QStringLiteral("empty")));
    // Writes a VORN.INI with Ano=2019 pointing at the empty folder; the expected message then
    // names empty/ARQ2019/VORN2019.FDB under it.
    writeFile(m_dir.filePath(QStringLiteral("VORN.INI")),
              "[VORN]\r\nAno=2019\r\nDLL=\r\nServidor=\r\nCaminho_Base_Dados=" +
                  m_dir.filePath(QStringLiteral("empty")).toLocal8Bit() + "/\r\n");
}

void TestDesktopStartup::startThatCannotGoOn_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("moduleSettings"); // TCEPI.INI's contents
    QTest::addColumn<QString>("suiteIni");       // "@" stands for the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message"); // "@" stands for the test's folder

    // The arguments that pass the token check, so the last two rows fail at the database step
    // instead.
    const QStringList suite{QStringLiteral("TCEPI"), QStringLiteral("7"), QStringLiteral("MARIA")};
    const QString noSettings;
    // The token rows use the shared test installation's VORN.INI, so only the token can cause
    // their failure.
    const QString installed = test::TestInstallation::shared().vornIni();
    QTest::newRow("no arguments") << QStringList() << noSettings << installed << 2 << "Atenção"
                                  << WrongLaunch;
    QTest::newRow("wrong token") << QStringList{"tcepi", "7", "MARIA"} << noSettings << installed << 2
                                 << "Atenção" << WrongLaunch;
    QTest::newRow("the suite's old token after a change")
        << suite << QStringLiteral("[LAUNCH]\r\nToken=NOVA2026\r\n") << installed << 2 << "Atenção"
        << WrongLaunch;
    // A database failure ends with exit code 1; a refused launch ends with 2.
    QTest::newRow("no VORN.INI") << suite << noSettings << "@/nowhere/VORN.INI" << 1
                                 << "Erro na Base de Dados"
                                 << "Arquivo de configuração do sistema não encontrado: @/nowhere/VORN.INI"
                                    "\r\rO Sistema será finalizado.";
    QTest::newRow("no database") << suite << noSettings << "@/VORN.INI" << 1 << "Erro na Base de Dados"
                                 << "Base de Dados do sistema não encontrada !!! O Sistema será finalizado."
                                    "\r\r@/empty/ARQ2019/VORN2019.FDB\r";
}

void TestDesktopStartup::startThatCannotGoOn() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, moduleSettings);
    QFETCH(QString, suiteIni);
    QFETCH(int, exitCode);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    writeFile(m_dir.filePath(QStringLiteral("TCEPI.INI")), moduleSettings.toUtf8());
    const QString folder = m_dir.path();

    ui::DesktopStart start;
    start.arguments = arguments;
    // The '@' in the row is replaced by the temporary folder on a copy, leaving the fetched value
    // unchanged.
    start.suiteIni = QString(suiteIni).replace(QLatin1Char('@'), folder);
    start.moduleFolder = folder;
    test::ScriptedInteraction interaction;
    bool windowShown = false;
    // The callback fires for any window the start would show, so the flag proves none was shown.
    QCOMPARE(ui::runDesktop(start, interaction, [&](QWidget*) { windowShown = true; }), exitCode);
    QVERIFY(!windowShown);
    QCOMPARE(interaction.messages().size(), 1);
    QCOMPARE(interaction.messages()[0].caption, caption);
    QCOMPARE(interaction.messages()[0].icon, shell::MessageIcon::Error);
    // The database's own reason follows its path; only the start of the text is the program's.
    const QString expected = QString(message).replace(QLatin1Char('@'), folder);
    // startsWith rather than equality, because the database's own reason follows the path; the
    // full text is printed on failure.
    QVERIFY2(interaction.messages()[0].text.startsWith(expected), qPrintable(interaction.messages()[0].text));
}

QTEST_MAIN(TestDesktopStartup)
#include "test_desktop_startup.moc"
