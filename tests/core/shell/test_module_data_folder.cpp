#include "export/ErrorList.h"
#include "shell/ModuleDataFolder.h"
#include "shell/ModuleSettings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// Where the module writes its own files: the program's folder while it can be written, the
// user's data folder when the program lies in a system folder.
class TestModuleDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void writableProgramFolderIsKept();
    void readOnlyProgramFolderMovesToTheUser();
    void logFolderSettingStillWins();

private:
    QTemporaryDir m_program;
    // A folder no one can create files in, root included.
    const QString m_readOnly = QStringLiteral("/proc");
};

void TestModuleDataFolder::initTestCase() {
    QVERIFY(m_program.isValid());
    QStandardPaths::setTestModeEnabled(true); // the user's folder under ~/.qttest
    qunsetenv("TCEPI_MODULE_INI");
    qunsetenv("TCEPI_LOG_FOLDER");
    QVERIFY(!shell::canWriteInto(m_readOnly));
}

void TestModuleDataFolder::writableProgramFolderIsKept() {
    QCOMPARE(shell::moduleDataFolder(m_program.path()), m_program.path());
    QCOMPARE(shell::ModuleSettings(m_program.path()).path(), m_program.filePath(QStringLiteral("TCEPI.INI")));
    QCOMPARE(exportrun::errorListPath(m_program.path()), m_program.filePath(QStringLiteral("LOG_ERROS.XML")));
    // The probe leaves nothing behind.
    QCOMPARE(QDir(m_program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestModuleDataFolder::readOnlyProgramFolderMovesToTheUser() {
    const QString user = shell::userDataFolder();
    QVERIFY(user.endsWith(QStringLiteral("/tcepi")));
    QCOMPARE(shell::moduleDataFolder(m_readOnly), user);
    QVERIFY(QDir(user).exists());
    QCOMPARE(exportrun::errorListPath(m_readOnly), QDir(user).filePath(QStringLiteral("LOG_ERROS.XML")));

    // The validator path the user keeps is written, and read back, in the user's settings file.
    const shell::ModuleSettings settings(m_readOnly);
    QCOMPARE(settings.path(), QDir(user).filePath(QStringLiteral("TCEPI.INI")));
    settings.setValue(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015"),
                      QStringLiteral("C:\\validador"));
    QCOMPARE(shell::ModuleSettings(m_readOnly).value(QStringLiteral("PATH"), QStringLiteral("FILETESTE2015")),
             QStringLiteral("C:\\validador"));
    QFile::remove(settings.path());
}

void TestModuleDataFolder::logFolderSettingStillWins() {
    QTemporaryDir logs;
    qputenv("TCEPI_LOG_FOLDER", logs.path().toLocal8Bit());
    QCOMPARE(exportrun::errorListPath(m_readOnly), logs.filePath(QStringLiteral("LOG_ERROS.XML")));
    qunsetenv("TCEPI_LOG_FOLDER");
}

QTEST_GUILESS_MAIN(TestModuleDataFolder)
#include "test_module_data_folder.moc"
