/*
 * Checks that the development-mode entry log is written as versioned, tab-separated text with
 * escapes and null markers, and that reading it back restores every cell. It also checks that an
 * empty log survives a trip through a file with its six columns, and that malformed input is
 * refused with an EntryLogError naming the source and line. Tables are built from
 * ExportJournal::newEntryLog, so the column order the tests expect follows that schema.
 */
#include "db/Decimal.h"
#include "export/EntryLogFile.h"
#include "export/ExportJournal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::EntryLogError;

// Developer mode's entry log as a file: the compact form, read back as it was written.
class TestEntryLogFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenInTheCompactForm();
    void readBackAsWritten();
    void emptyLogThroughAFile();
    void refused_data();
    void refused();
};

namespace {

// Three rows cover the format's cases: a plain row, a row whose decimal has four places and whose
// text holds a tab, a backslash and a newline, and a row with a literal \N string, null variants
// and empty strings.
dataset::Table sampleLog() {
    dataset::Table log = exportrun::ExportJournal::newEntryLog();
    log.appendRow({QStringLiteral("1"), QStringLiteral("111110100"), QStringLiteral("1"),
                   QVariant::fromValue(db::Decimal::fromString(u"10.5")), QStringLiteral("CC01"),
                   QStringLiteral("PAGAMENTO")});
    log.appendRow({QStringLiteral("2"), QStringLiteral("621200000"), QStringLiteral("2"),
                   QVariant::fromValue(db::Decimal::fromString(u"-1234.5678")), QStringLiteral("CC02"),
                   QStringLiteral("tab\there\\ and\nline")});
    // The literal text \N has to stay distinct from a null cell, so the writer escapes its
    // backslash and writes \\N.
    log.appendRow({QStringLiteral("3"), QStringLiteral("\\N"), QVariant(), QVariant(), QString(), QString()});
    return log;
}

} // namespace

void TestEntryLogFile::writtenInTheCompactForm() {
    const QByteArray bytes = exportrun::writeEntryLog(sampleLog());
    QCOMPARE(bytes, QByteArray("TCEPI-LOG-LANCAMENTOS 1\n"
                               "sequencia\tbalco\ttiponaturezalancamento\tvalor\ttipo\tobs\n"
                               "1\t111110100\t1\t10.5000\tCC01\tPAGAMENTO\n"
                               "2\t621200000\t2\t-1234.5678\tCC02\ttab\\there\\\\ and\\nline\n"
                               "3\t\\\\N\t\\N\t\\N\t\t\n"));
}

void TestEntryLogFile::readBackAsWritten() {
    const dataset::Table written = sampleLog();
    const dataset::Table read =
        exportrun::readEntryLog(exportrun::writeEntryLog(written), QStringLiteral("log"));
    QCOMPARE(read.rowCount(), written.rowCount());
    for (int row = 0; row < written.rowCount(); ++row) {
        for (const dataset::Field& field : written.fields()) {
            // Comparing null-ness apart from text keeps a null cell from passing as the literal \N
            // or as an empty string.
            QCOMPARE(read.isNull(row, field.name), written.isNull(row, field.name));
            QCOMPARE(read.text(row, field.name), written.text(row, field.name));
        }
    }
    // valor comes back as a Decimal rather than text, with all four places kept.
    QCOMPARE(read.value(1, QStringLiteral("valor")).value<db::Decimal>(),
             db::Decimal::fromString(u"-1234.5678"));
}

void TestEntryLogFile::emptyLogThroughAFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LancamentoContabil.xml"));
    // A log with no rows must still carry its column line, since the table read back has to have
    // six fields.
    exportrun::saveEntryLogFile(exportrun::ExportJournal::newEntryLog(), path);
    const dataset::Table read = exportrun::loadEntryLogFile(path);
    QCOMPARE(read.rowCount(), 0);
    QCOMPARE(read.fieldCount(), 6);
    // Only the file name of entryLogPath is checked.
    QVERIFY(exportrun::entryLogPath().endsWith(QStringLiteral("LancamentoContabil.xml")));
}

void TestEntryLogFile::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray header =
        "TCEPI-LOG-LANCAMENTOS 1\nsequencia\tbalco\ttiponaturezalancamento\tvalor\ttipo\tobs\n";
    QTest::newRow("pacote XML")
        << QByteArray("<?xml version=\"1.0\"?>\n<DATAPACKET/>\n")
        << QStringLiteral("log, linha 1: não é um registro de lançamentos do modo de desenvolvimento");
    QTest::newRow("colunas") << QByteArray("TCEPI-LOG-LANCAMENTOS 1\nsequencia\tbalco\n")
                             << QStringLiteral("log, linha 2: as colunas devem ser sequencia, balco, "
                                               "tiponaturezalancamento, valor, tipo, obs");
    QTest::newRow("valores a menos") << header + "1\t2\t3\n"
                                     << QStringLiteral("log, linha 3: 6 valores, e não 3");
    QTest::newRow("escape desconhecido") << header + "1\t2\t1\t1.0\tx\\q\ty\n"
                                         << QStringLiteral("log, linha 3: valor mal escrito em tipo");
    // Only the source and line are pinned for this case; the wording after them is not.
    QTest::newRow("valor que não é número") << header + "1\t2\t1\tdez\tx\ty\n"
                                            << QStringLiteral("log, linha 3: ");
}

void TestEntryLogFile::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        // readEntryLog must throw, so returning normally fails the row.
        exportrun::readEntryLog(bytes, QStringLiteral("log"));
        QFAIL("read");
    } catch (const EntryLogError& error) {
        // Messages are matched by prefix, and the full message is printed when the match fails.
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
}

QTEST_MAIN(TestEntryLogFile)
#include "test_entry_log_file.moc"
