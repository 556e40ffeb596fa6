#include "FileContents.h"
#include "SagresCommand.h"
#include "demo/DemoInstallation.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// The registries file of the demo's city hall, exported through the command line month after month
// as an accountant would (01, 12, 13, 14, in this order, on a new installation), against the files
// kept in tests/e2e/data: the same bytes, apart from the reconciliation lines' sequence numbers,
// which depend on the database's sequence.
class TestRegistriesReference : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameBytesAsTheReference_data();
    void sameBytesAsTheReference();

private:
    QTemporaryDir m_dir;
    QString m_ini;
    QString m_output;
};

void TestRegistriesReference::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_ini = options.folder + QStringLiteral("/VORN.INI");
    m_output = m_dir.filePath(QStringLiteral("sagres"));
    QVERIFY(QDir().mkpath(m_output));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
}

void TestRegistriesReference::sameBytesAsTheReference_data() {
    QTest::addColumn<int>("month");
    // In this order: each month's creditors depend on the months exported before it.
    QTest::newRow("January") << 1;
    QTest::newRow("December") << 12;
    QTest::newRow("closing") << 13;
    QTest::newRow("consolidation") << 14;
}

void TestRegistriesReference::sameBytesAsTheReference() {
    QFETCH(int, month);
    const test::CommandResult result = test::runSagres(
        {QStringLiteral("export"), QStringLiteral("--ini"), m_ini, QStringLiteral("--month"),
         QString::number(month), QStringLiteral("--entity"), QStringLiteral("1"),
         QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"), QStringLiteral("--manager"),
         QStringLiteral("111.444.777-35"), QStringLiteral("--out"), m_output, QStringLiteral("--user"),
         QStringLiteral("MARIA DO SOCORRO")},
        test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));

    const QByteArray written =
        test::fileContents(m_output + QStringLiteral("/%1/contabil/CadastrosAuxiliares.xml").arg(month));
    const QByteArray reference =
        test::fileContents(QStringLiteral(TCEPI_SOURCE_DIR "/tests/e2e/data/CadastrosAuxiliares_%1.xml")
                               .arg(month, 2, 10, QLatin1Char('0')));
    QVERIFY(!reference.isEmpty());
    QVERIFY(!written.isEmpty());
    QCOMPARE(test::withoutSequenceNumbers(written), test::withoutSequenceNumbers(reference));
}

QTEST_GUILESS_MAIN(TestRegistriesReference)
#include "test_registries_reference.moc"
