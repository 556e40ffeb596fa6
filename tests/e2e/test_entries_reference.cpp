#include "CityHallRequest.h"
#include "FileContents.h"
#include "PerEntryLedgerLines.h"
#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "export/ExportRun.h"
#include "shell/SuiteSession.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// The accounting-entries file of the demo's city hall written twice, month by month: by the
// export as it runs, which reads the month's lines in one query, and by the plain design, which
// runs one query per entry and section. The same bytes prove that reading in bulk changed
// neither the entries, nor their items, nor the order of either.
class TestEntriesReference : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameBytesAsOneQueryPerEntryAndSection_data();
    void sameBytesAsOneQueryPerEntryAndSection();

private:
    QByteArray exportMonth(int month, const QString& folder, bool perEntry, int* queries = nullptr);

    QTemporaryDir m_dir;
    QString m_ini;
};

void TestEntriesReference::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_ini = options.folder + QStringLiteral("/VORN.INI");
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
}

QByteArray TestEntriesReference::exportMonth(int month, const QString& folder, bool perEntry, int* queries) {
    QDir().mkpath(folder);
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_ini)), ui);
    session.open();
    exportrun::NoPreExportChecks checks;
    exportrun::ExportRun run(session, checks, false);
    if (perEntry) {
        run.setEntryLineSource([&](const exportrun::ExportContext& context) {
            return std::make_unique<test::PerEntryLedgerLines>(session.yearDatabase(), *session.chartRules(),
                                                               context, queries);
        });
    }
    // The demo's city hall, consolidated with the health fund of its unit.
    exportrun::ExportRequest request = test::cityHallRequest(month, folder);
    request.entityName = QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA SERRA AZUL");
    request.unit = QStringLiteral("117");
    request.consolidated = true;
    const exportrun::ExportResult result = run.run(request);
    if (result.failure)
        std::rethrow_exception(result.failure);
    if (result.monthFolder.isEmpty())
        qWarning() << "the run wrote nothing:" << ui.texts();
    return test::fileContents(result.monthFolder + QStringLiteral("LancamentosContabeis.xml"));
}

void TestEntriesReference::sameBytesAsOneQueryPerEntryAndSection_data() {
    QTest::addColumn<int>("month");
    QTest::newRow("January") << 1;
    QTest::newRow("June") << 6;
    QTest::newRow("December") << 12;
    QTest::newRow("closing") << 13;
    QTest::newRow("consolidation") << 14;
}

void TestEntriesReference::sameBytesAsOneQueryPerEntryAndSection() {
    QFETCH(int, month);
    const QByteArray bulk = exportMonth(month, m_dir.filePath(QStringLiteral("bulk")), false);
    int queries = 0;
    const QByteArray plain = exportMonth(month, m_dir.filePath(QStringLiteral("plain")), true, &queries);
    QVERIFY(!bulk.isEmpty());
    QVERIFY2(bulk.contains("<lan:LancamentoContabilItem>"), "the month has items");
    QVERIFY2(queries > 1, "the reference ran its own queries");
    QCOMPARE(bulk.size(), plain.size());
    QVERIFY(bulk == plain);
}

QTEST_GUILESS_MAIN(TestEntriesReference)
#include "test_entries_reference.moc"
