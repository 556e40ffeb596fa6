/*
 * Checks that a write either reaches its destination whole or fails with a message for the user.
 * io::writeAll is driven against FillingDevice, an in-memory device with a byte budget, and must
 * throw io::FileWriteError on any short write. Four savers (XML tree, data packet, settings file,
 * raw bytes) are then pointed at a tiny mounted disk. Each must fail without touching the older
 * file there and without leaving any other file behind. savedFileIsWhole is the control case on an
 * ordinary temporary folder, and the disk tests are skipped when test::SmallDisk cannot mount.
 */
#include "FileContents.h"
#include "SmallDisk.h"
#include "dataset/Table.h"
#include "export/files/XmlTree.h"
#include "io/WholeFile.h"
#include "shell/IniFile.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tcepi;

namespace {

// A device that takes `budget` bytes and then refuses: the first write that crosses the limit
// takes what still fits, the next one fails, as a disk that fills up does.
class FillingDevice : public QIODevice {
public:
    // Opens itself write-only at once, since QIODevice refuses writes on a device that is not
    // open; with budget 0 the very first write fails.
    explicit FillingDevice(qint64 budget) : m_budget(budget) { open(QIODevice::WriteOnly); }
    // Everything accepted so far; its size is what the test compares against the budget.
    QByteArray written;

protected:
    // Nothing reads from this device, so reading reports failure.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // Example: budget 10 and a 100-byte write give room 10, so 10 bytes are taken; a further
        // call for the remaining 90 finds room 0 and gets -1.
        const qint64 room = m_budget - written.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        // Returning fewer bytes than asked is the short write the caller has to notice.
        const qint64 taken = qMin(room, size);
        written.append(data, taken);
        return taken;
    }

private:
    qint64 m_budget;
};

// Twice the small disk's size, so that no writer can fit it.
QString largeText() {
    // All characters are ASCII, so the UTF-8 form is 163840 bytes, one per character.
    return QString(160 * 1024, QLatin1Char('a'));
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeStopsAtTheFirstByteRefused_data();
    void writeStopsAtTheFirstByteRefused();
    void fullDiskKeepsTheOlderFile_data();
    void fullDiskKeepsTheOlderFile();
    void savedFileIsWhole();
};

void TestWholeFile::writeStopsAtTheFirstByteRefused_data() {
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<int>("size");
    // Budget 0 refuses the first call outright, 10 accepts part and then refuses, and 4095 of 4096
    // leaves out only the last byte.
    QTest::newRow("nothing fits") << qint64(0) << 100;
    QTest::newRow("part fits") << qint64(10) << 100;
    QTest::newRow("all but the last byte") << qint64(4095) << 4096;
}

void TestWholeFile::writeStopsAtTheFirstByteRefused() {
    QFETCH(qint64, budget);
    QFETCH(int, size);
    FillingDevice device(budget);
    try {
        // The path is used only in the error message; nothing is written to the file system.
        io::writeAll(device, QByteArray(size, 'x'), QStringLiteral("/dados/CadastrosAuxiliares.xml"));
        QFAIL("a short write passed as whole");
    } catch (const io::FileWriteError& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo ")),
                 qPrintable(error.message()));
        QVERIFY(error.message().contains(QStringLiteral("CadastrosAuxiliares.xml")));
        // The device's "No space left on device" is told in the user's words.
        QVERIFY2(error.message().contains(QStringLiteral("o disco está cheio")), qPrintable(error.message()));
        QVERIFY(!error.message().contains(QStringLiteral("No space left on device")));
    }
    // Exactly the budget landed, so no bytes were dropped before the device filled.
    QCOMPARE(device.written.size(), budget);

    // A budget equal to the payload must pass without an exception, because the write that fills
    // the device exactly counts as complete.
    FillingDevice roomy(size);
    io::writeAll(roomy, QByteArray(size, 'x'), QStringLiteral("x"));
    QCOMPARE(roomy.written.size(), size);
}

void TestWholeFile::fullDiskKeepsTheOlderFile_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("XML tree") << "tree";
    QTest::newRow("data packet") << "packet";
    QTest::newRow("settings file") << "ini";
    QTest::newRow("bytes") << "bytes";
}

void TestWholeFile::fullDiskKeepsTheOlderFile() {
    QFETCH(QString, writer);
    // When the disk cannot be mounted, the test is skipped with the reason the disk gives.
    test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.reason()));
    const QString path = disk.filePath(QStringLiteral("arquivo"));
    const QByteArray older("a good older file\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    const QString text = largeText();
    try {
        if (writer == QLatin1String("tree")) {
            exportrun::XmlTree tree;
            tree.root(QStringLiteral("aux:CadastrosAuxiliares")).text(QStringLiteral("nome"), text);
            tree.save(path);
        } else if (writer == QLatin1String("packet")) {
            dataset::Table table({dataset::Field::memo(QStringLiteral("TEXTO"))});
            table.appendRow({text});
            store::savePacketFile(table, path);
        } else if (writer == QLatin1String("ini")) {
            // The settings file is loaded from the existing file, so this saver rewrites a file it
            // has just read.
            shell::IniFile ini = shell::IniFile::load(path);
            ini.setValue(QStringLiteral("PCEPI"), QStringLiteral("XML_CAMINHO"), text);
            ini.save();
        } else {
            io::saveWholeFile(path, text.toUtf8());
        }
        // Reached only if the chosen saver returned normally.
        QFAIL("a file larger than the disk was reported as saved");
    } catch (const io::FileWriteError& error) {
        // The message must carry the path in the platform's own separators, as the user would see
        // it.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
    }
    // After the failure the older bytes are still there, byte for byte.
    QCOMPARE(test::fileContents(path), older);
    // Nothing else is left on the disk: the temporary file went with the failure.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("arquivo")});
}

void TestWholeFile::savedFileIsWhole() {
    // An ordinary folder with room: the same large text that overflows the small disk is saved and
    // read back unchanged.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("arquivo"));
    const QByteArray bytes = largeText().toUtf8();
    io::saveWholeFile(path, bytes);
    QCOMPARE(test::fileContents(path), bytes);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
