#include "PdfText.h"
#include "SagresCommand.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex` on a demo installation: an annex printed without a display, its portal
// copy, its questions answered by --answer, publishing only with --publish and a login allowed to.
class TestAnnexCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void usage_data();
    void usage();
    void printsTheAnnexAndItsPortalCopy();
    void publishesOnlyWhenAskedAndAllowed_data();
    void publishesOnlyWhenAskedAndAllowed();
    void rowsOfOtherModulesSaySo();

private:
    test::CommandResult annex(const QStringList& options);
    int publishedRows();

    QTemporaryDir m_dir;
    QString m_folder;
};

void TestAnnexCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
}

test::CommandResult TestAnnexCommand::annex(const QStringList& options) {
    const QStringList arguments =
        QStringList{QStringLiteral("annex"), QStringLiteral("--ini"), m_folder + QStringLiteral("/VORN.INI"),
                    QStringLiteral("--out"), m_dir.filePath(QStringLiteral("out"))} +
        options;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

int TestAnnexCommand::publishedRows() {
    db::ConnectionParams params;
    params.database = m_folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    db::Connection connection(params);
    db::ResultSet rows = connection.query(QStringLiteral("SELECT COUNT(*) FROM TAB_TRANSP_WEB"));
    rows.next();
    return rows.value(0).toInt();
}

void TestAnnexCommand::usage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no month") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII")}
                              << QStringLiteral("falta a opção --month");
    QTest::newRow("month 13") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                             QStringLiteral("--month"), QStringLiteral("13")}
                              << QStringLiteral("mês inválido: 13 (01 a 12)");
    QTest::newRow("unknown annex") << QStringList{QStringLiteral("--annex"), QStringLiteral("XXX"),
                                                  QStringLiteral("--month"), QStringLiteral("03")}
                                   << QStringLiteral("anexo desconhecido: XXX");
    QTest::newRow("link of letters") << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                                    QStringLiteral("--month"), QStringLiteral("03"),
                                                    QStringLiteral("--link"),  QStringLiteral("1'0")}
                                     << QStringLiteral("vínculo inválido: 1'0");
    QTest::newRow("publish without login")
        << QStringList{QStringLiteral("--annex"), QStringLiteral("VII"), QStringLiteral("--month"),
                       QStringLiteral("03"), QStringLiteral("--publish")}
        << QStringLiteral("--publish precisa de --login");
}

void TestAnnexCommand::usage() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const test::CommandResult result = annex(options);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void TestAnnexCommand::printsTheAnnexAndItsPortalCopy() {
    const test::CommandResult result = annex(
        {QStringLiteral("--annex"), QStringLiteral("ANEXO VII"), QStringLiteral("--month"),
         QStringLiteral("03"), QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--link"),
         QStringLiteral("110.001"), QStringLiteral("--answer"), QStringLiteral("no")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Without signatures, "no" prints without them; the cancellations stay.
    QVERIFY(result.err.contains(QStringLiteral("[Definir Assinaturas?]")));
    QVERIFY(
        result.err.contains(QStringLiteral("Deseja ocultar os Empenhos de Cancelamento (-) ?\n  -> não")));
    const QString portalCopy = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX08_03.PDF"));
    QVERIFY2(result.out.contains(QDir::toNativeSeparators(portalCopy)), qPrintable(result.out));
    const QString text = test::pdfText(portalCopy);
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS")));
    QVERIFY(text.contains(QStringLiteral("VINGRUPO = 110 VINCODIGO = 001")));
    QVERIFY(text.contains(QStringLiteral("Total Geral")));
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

void TestAnnexCommand::publishesOnlyWhenAskedAndAllowed_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("published");
    QTest::addColumn<QString>("message");
    QTest::newRow("not asked") << QStringList{} << 0 << QString();
    // The demo's client does not publish: a user's right is never read then.
    QTest::newRow("a user, client not publishing")
        << QStringList{QStringLiteral("--publish"), QStringLiteral("--login"), QStringLiteral("ADMIN")} << 0
        << QString();
    QTest::newRow("developer") << QStringList{QStringLiteral("--publish"), QStringLiteral("--login"),
                                              QStringLiteral("qvplmz")}
                               << 1
                               << QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da "
                                                 "Transparência?\n  -> sim");
}

void TestAnnexCommand::publishesOnlyWhenAskedAndAllowed() {
    QFETCH(QStringList, options);
    QFETCH(int, published);
    QFETCH(QString, message);
    const test::CommandResult result = annex(QStringList{QStringLiteral("--annex"), QStringLiteral("VII"),
                                                         QStringLiteral("--month"), QStringLiteral("03")} +
                                             options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(publishedRows(), published);
    if (!message.isEmpty())
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void TestAnnexCommand::rowsOfOtherModulesSaySo() {
    const test::CommandResult result = annex(
        {QStringLiteral("--annex"), QStringLiteral("X"), QStringLiteral("--month"), QStringLiteral("03")});
    QCOMPARE(result.exitCode, 6);
    QVERIFY2(result.err.contains(QStringLiteral("[Relatórios] Emitir Relatório pelo Módulo ::CONTAS::\n"
                                                "Menu Relatórios> Opção> 17. Relação de Adiantamentos")),
             qPrintable(result.err));
}

QTEST_MAIN(TestAnnexCommand)
#include "test_annex_command.moc"
