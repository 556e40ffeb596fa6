/*
 * Runs the `annex` command for annex IV, March 2019, entity 1, against a demo installation built
 * once in a temporary folder, and checks its output PDFs. initTestCase builds the demo and stores
 * the city hall's signatures for annex IV before any run. marchOfTheCityHall then runs once per
 * layout option. It checks the page size of the report written to --out, checks that the portal
 * copy is letter-sized with the expected labels, and matches its "Totais" row against sums
 * recomputed by SQL from the demo database. unknownLayoutIsAUsageError checks that a layout
 * outside official/landscape ends with exit code 2.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex --annex IV` on a demo installation, in both layouts: the portal copy is the
// official layout every time, and its "Totais" equal the sums the test makes from the demo's
// revenue fichas and receipts.
class TestRevenueExecutionCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void marchOfTheCityHall_data();
    void marchOfTheCityHall();
    void unknownLayoutIsAUsageError();

private:
    // Fixed arguments (installation, output folder, month 03, annex IV, entity 1, --answer no)
    // come first and `extra` is appended after them, so each row only adds its --layout option.
    test::CommandResult annex(const QStringList& extra);
    db::Decimal sum(const QString& sql);
    // Runs `tool` on `path` and returns its standard output, which is empty if the tool cannot
    // start or prints nothing, so the comparisons then fail instead of crashing.
    static QString pdfTool(const QString& tool, const QString& path);

    QTemporaryDir m_dir;
    // The demo installation's folder; VORN.INI and the PORTAL output live under it.
    QString m_folder;
};

namespace {

// Formats with the same mask for every total, so the expected values can be compared as strings
// with the cells pdftotext extracts.
QString money(const db::Decimal& value) {
    return reports::formatDecimal(value, QStringLiteral("#,0.00;-#,0.00"));
}

} // namespace

void TestRevenueExecutionCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    // Storing the signatures here means no run meets the "Definir Assinaturas" prompt that
    // marchOfTheCityHall checks stderr for.
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    test::storeCityHallSignatures(session, {QStringLiteral("IV")});
    session.closeAll();
}

db::Decimal TestRevenueExecutionCommand::sum(const QString& sql) {
    return test::demoAmount(m_folder, sql);
}

QString TestRevenueExecutionCommand::pdfTool(const QString& tool, const QString& path) {
    QProcess process;
    QStringList arguments{path};
    // pdftotext gets -layout to keep the columns on one line, UTF-8 for the accented labels, and
    // "-" to print to standard output; other tools get only the path.
    if (tool == QLatin1String("pdftotext"))
        arguments = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                     QStringLiteral("-")};
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

test::CommandResult TestRevenueExecutionCommand::annex(const QStringList& extra) {
    const QStringList arguments = QStringList{QStringLiteral("annex"),
                                              QStringLiteral("--ini"),
                                              m_folder + QStringLiteral("/VORN.INI"),
                                              QStringLiteral("--out"),
                                              m_dir.filePath(QStringLiteral("out")),
                                              QStringLiteral("--month"),
                                              QStringLiteral("03"),
                                              QStringLiteral("--annex"),
                                              QStringLiteral("IV"),
                                              QStringLiteral("--entity"),
                                              QStringLiteral("1"),
                                              QStringLiteral("--answer"),
                                              QStringLiteral("no")} +
                                  extra;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

void TestRevenueExecutionCommand::marchOfTheCityHall_data() {
    QTest::addColumn<QStringList>("layoutOption");
    QTest::addColumn<QString>("shownPage");
    // shownPage is the page size pdfinfo reports for the --out report: letter for official, with
    // or without the option, and A4 for landscape.
    QTest::newRow("official by default") << QStringList{} << QStringLiteral("612 x 792 pts (letter)");
    QTest::newRow("official") << QStringList{QStringLiteral("--layout"), QStringLiteral("official")}
                              << QStringLiteral("612 x 792 pts (letter)");
    QTest::newRow("landscape") << QStringList{QStringLiteral("--layout"), QStringLiteral("landscape")}
                               << QStringLiteral("842 x 595 pts (A4)");
}

void TestRevenueExecutionCommand::marchOfTheCityHall() {
    QFETCH(QStringList, layoutOption);
    QFETCH(QString, shownPage);
    const QString portal = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX05_03.PDF"));
    // Removing the portal copy first makes the checks below see the file of this row's run, not
    // one left by a previous row.
    QFile::remove(portal);
    const test::CommandResult result = annex(layoutOption);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("ATENÇÃO - Tipo de Relatório")), qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    // The first line names the report written to --out, the last the portal copy.
    const QStringList written = result.out.trimmed().split(QLatin1Char('\n'));
    // Exactly two paths are expected: the --out report, then the portal copy.
    QCOMPARE(written.size(), 2);
    // Keeps pdfinfo's "Page size:" line and drops its 10-character label. For example "Page size:
    // 612 x 792 pts (letter)" becomes "612 x 792 pts (letter)". A missing line gives an empty
    // string, which fails the comparison.
    QCOMPARE(pdfTool(QStringLiteral("pdfinfo"), written.first().trimmed())
                 .split(QLatin1Char('\n'))
                 .filter(QStringLiteral("Page size:"))
                 .value(0)
                 .mid(10)
                 .trimmed(),
             shownPage);
    QCOMPARE(QDir::fromNativeSeparators(written.last().trimmed()), portal);
    // The portal copy is letter-sized whichever layout was asked for.
    QVERIFY(pdfTool(QStringLiteral("pdfinfo"), portal).contains(QStringLiteral("612 x 792 pts (letter)")));

    const QString text = pdfTool(QStringLiteral("pdftotext"), portal);
    for (const QString& expected :
         {QStringLiteral("ANEXO IV"), QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"),
          QStringLiteral("Anexos - Resolução nº 1.605/2007"), QStringLiteral("Referência : Março de 2019"),
          QStringLiteral("Entidade: "), QStringLiteral("Classificação Orçamentária"),
          QStringLiteral("Código"), QStringLiteral("Título"), QStringLiteral("Prevista e"),
          QStringLiteral("Atualizada"), QStringLiteral("Arrecadação"), QStringLiteral("No Mês"),
          QStringLiteral("Até o Mês"), QStringLiteral("Diferença"), QStringLiteral("Mais ( + )"),
          QStringLiteral("Menos ( - )"), QStringLiteral("MARIA PREFEITA"), QStringLiteral("JOÃO CONTADOR"),
          QStringLiteral("CPF: 529.982.247-25")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The entity line must name entity 1, not the consolidation.
    QVERIFY(!text.contains(QStringLiteral("Entidade: Consolidado")));

    // What the revenue procedure reckons, made again here: the city hall's budget fichas, their
    // updated expectation (TOTOR), what they received in March and since 1 January, and per ficha
    // the part received beyond the expectation or still short of it.
    const QString perFicha =
        QStringLiteral("SELECT F.FICHA, COALESCE(F.TOTOR, 0) PREVISTO, "
                       "(SELECT COALESCE(SUM(R.VAREC), 0) FROM RECEIT R WHERE R.FICHA = F.FICHA "
                       "AND R.DTREC BETWEEN DATE '2019-03-01' AND DATE '2019-03-31') MES, "
                       "(SELECT COALESCE(SUM(R.VAREC), 0) FROM RECEIT R WHERE R.FICHA = F.FICHA "
                       "AND R.DTREC BETWEEN DATE '2019-01-01' AND DATE '2019-03-31') ATUAL "
                       "FROM RECDIS F WHERE F.EMPRESA = 1 AND COALESCE(F.EXTRA, 'N') = 'N'");
    // Wraps the per-ficha query as `SELECT SUM(expression) FROM (...) X`, so each total runs over
    // every ordinary budget ficha of entity 1.
    const auto total = [this, &perFicha](const QString& expression) {
        return sum(QStringLiteral("SELECT SUM(") + expression + QStringLiteral(") FROM (") + perFicha +
                   QStringLiteral(") X"));
    };
    const db::Decimal expected = total(QStringLiteral("PREVISTO"));
    const db::Decimal month = total(QStringLiteral("MES"));
    const db::Decimal upToDate = total(QStringLiteral("ATUAL"));
    // Above and below are reckoned per ficha and summed apart, so they do not net out. A ficha
    // with PREVISTO 100 and ATUAL 130 adds 30 above and 0 below; one with PREVISTO 100 and ATUAL
    // 70 adds 0 above and 30 below.
    const db::Decimal above = total(QStringLiteral("IIF(ATUAL > PREVISTO, ATUAL - PREVISTO, 0)"));
    const db::Decimal below = total(QStringLiteral("IIF(ATUAL > PREVISTO, 0, PREVISTO - ATUAL)"));
    // Guards that the demo data gives distinct, non-zero columns: receipts outside March make the
    // year-to-date total exceed the month's.
    QVERIFY(expected.isPositive() && month.isPositive() && upToDate > month);
    // In the -layout text the totals row reads "Totais" followed by five space-separated values,
    // in the column order expected, month, up to the month, above, below.
    static const QRegularExpression totals(
        QStringLiteral("Totais\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch line = totals.match(text);
    QVERIFY2(line.hasMatch(), qPrintable(text));
    QCOMPARE(line.captured(1), money(expected));
    QCOMPARE(line.captured(2), money(month));
    QCOMPARE(line.captured(3), money(upToDate));
    QCOMPARE(line.captured(4), money(above));
    QCOMPARE(line.captured(5), money(below));
}

void TestRevenueExecutionCommand::unknownLayoutIsAUsageError() {
    // "portrait" is not one of the two accepted layouts, so the command must refuse it as a usage
    // error (exit 2) with its message on stderr.
    const test::CommandResult result = annex({QStringLiteral("--layout"), QStringLiteral("portrait")});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("--layout deve ser official ou landscape")),
             qPrintable(result.err));
}

QTEST_MAIN(TestRevenueExecutionCommand)
#include "test_revenue_execution_command.moc"
