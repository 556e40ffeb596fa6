/*
 * Tests FolderChoice's static helpers against a QTemporaryDir that lives as long as the test
 * object, so folders made by one case remain for the next. current() returns that folder's path in
 * the form currentPathOf produces, and the create and select cases pass it as the parent.
 */
#include "shell/FolderChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tcepi::shell::FolderChoice;

// The folder picker's rules: the current path, new folders, removing and choosing one.
class TestFolderChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currentPath_data();
    void currentPath();
    void newFolder();
    void removeFolder();
    void select();

private:
    QTemporaryDir m_dir;
    QString current() const { return FolderChoice::currentPathOf(m_dir.path()); }
};

// A plain folder gets the native separator appended, from QDir::separator(); "/" and "C:\\"
// already end in one and are kept as they are.
void TestFolderChoice::currentPath_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder") << "/home/maria/sagres"
                              << "/home/maria/sagres" + QString(QDir::separator());
    QTest::newRow("the root") << "/"
                              << "/";
    QTest::newRow("a drive root") << "C:\\"
                                  << "C:\\";
}

void TestFolderChoice::currentPath() {
    QFETCH(QString, selected);
    QFETCH(QString, path);
    QCOMPARE(FolderChoice::currentPathOf(selected), path);
}

void TestFolderChoice::newFolder() {
    // An empty string means success; the failure text is returned instead of being thrown.
    QCOMPARE(FolderChoice::createFolder(current(), QStringLiteral("Nova Pasta")), QString());
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("Nova Pasta"))).exists());
    // Once more: it exists, and nothing is created.
    QCOMPARE(FolderChoice::createFolder(current(), QStringLiteral("Nova Pasta")),
             FolderChoice::AlreadyExists);
    QCOMPARE(FolderChoice::AlreadyExists, QStringLiteral("Diretório Já Existe!"));
    // Missing folders above it are made too.
    QCOMPARE(FolderChoice::createFolder(current(), QStringLiteral("2019/sagres")), QString());
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("2019/sagres"))).exists());
}

void TestFolderChoice::removeFolder() {
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("vazia"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("cheia"))));
    QFile file(m_dir.filePath(QStringLiteral("cheia/arquivo.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Paths end in a slash; removing an empty folder returns an empty string and the folder is
    // gone.
    QCOMPARE(FolderChoice::removeFolder(m_dir.filePath(QStringLiteral("vazia/"))), QString());
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("vazia"))).exists());
    // A folder holding a file also returns an empty string, yet the file is still there
    // afterwards.
    QCOMPARE(FolderChoice::removeFolder(m_dir.filePath(QStringLiteral("cheia/"))), QString());
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("cheia/arquivo.xml"))));
    QCOMPARE(FolderChoice::removeFolder(m_dir.filePath(QStringLiteral("nenhuma/"))),
             QStringLiteral("Diretório Selecionado Não Existe ou Caminho Inválido!"));
}

void TestFolderChoice::select() {
    QString message;
    // A valid folder comes back unchanged and the message stays empty; a missing folder or a bare
    // backslash gives an empty path and sets InvalidFolder.
    QCOMPARE(FolderChoice::select(current(), message), current());
    QVERIFY(message.isEmpty());
    QCOMPARE(FolderChoice::select(m_dir.filePath(QStringLiteral("nenhuma/")), message), QString());
    QCOMPARE(message, FolderChoice::InvalidFolder);
    QCOMPARE(FolderChoice::select(QStringLiteral("\\"), message), QString());
    QCOMPARE(message, FolderChoice::InvalidFolder);
}

QTEST_GUILESS_MAIN(TestFolderChoice)
#include "test_folder_choice.moc"
