/*
 * Creates a demo installation, lowers the general bidding limits in its 2019 database to the two
 * smallest distinct values among certain March commitments, and records which commitments fall
 * between them. Each test then runs the annex command for March with an annex name and an answer
 * to the signatures question, and reads the resulting PDF's text. The blank forms and the single
 * annex must leave a copy under PORTAL/2019 and print its path, while goals and priorities must
 * write only to the output folder. keep copies each PDF aside for viewing when the environment
 * asks for it.
 */
#include "PdfText.h"
#include "SagresCommand.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex` for the blank forms, the goals and priorities and the single annex, on a
// demo installation whose general bidding limits the test lowers so that some of March's
// ordinary commitments fall between them.
class TestFormAnnexesCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blankForms_data();
    void blankForms();
    void goalsAndPrioritiesOnlyInTheOutputFolder();
    void singleAnnexListsTheCommitmentsWithinTheLimits();

private:
    // Puts --ini, --out and --month 03 before the caller's options; every run here is for March.
    test::CommandResult annex(const QStringList& options, const QString& out);
    // The only PDF of a folder.
    static QString onlyPdf(const QString& folder);
    // With TCEPI_SCREENSHOTS set to a folder, a copy of the PDF there, to look at.
    static void keep(const QString& pdf, const QString& name);

    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_listed; // the commitments the single annex must list
};

void TestFormAnnexesCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));

    // Opens the demo's 2019 database directly, so the limits can be changed before any annex runs.
    db::ConnectionParams params;
    params.database = m_folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    db::Connection connection(params);
    // March's ordinary commitments liquidated in the month with a payment of the liquidation:
    // the limits become the two smallest values among them.
    const QString candidates = QStringLiteral(
        "FROM DESPES B INNER JOIN DESSUB A ON A.PKEMP = B.PKEMP AND A.TIPO_SUB = 'L' WHERE B.TPEM = 'OR' "
        "AND A.DATAE BETWEEN DATE '2019-03-01' AND DATE '2019-03-31' AND EXISTS (SELECT 1 FROM DESSUB P "
        "WHERE P.PKEMP = A.PKEMP AND P.NUMLIQ = A.NUMSUB)");
    // Distinct commitment values in ascending order; the first two rows become the limits. For
    // example, values 150, 300 and 900 give a lower limit of 150 and an upper limit of 300, and
    // fewer than two distinct values fail the test.
    db::ResultSet values = connection.query(QStringLiteral("SELECT DISTINCT B.VADEM ") + candidates +
                                            QStringLiteral(" ORDER BY 1"));
    QVERIFY(values.next());
    const QVariant lower = values.value(0);
    QVERIFY(values.next());
    const QVariant upper = values.value(0);
    // Writes both values into the two limit columns of the row with code '00000', the row the test
    // treats as the general limits.
    connection.execute(QStringLiteral("UPDATE LIMLIC SET CNVOBR = ?, TMDOBR = ? WHERE COD = '00000'"),
                       {lower, upper});
    // BETWEEN includes both ends, so with limits of 150 and 300 the commitments valued 150 and 300
    // are listed and the one valued 900 is not; the numbers are trimmed before they are searched
    // for in the PDF text.
    db::ResultSet listed = connection.query(QStringLiteral("SELECT DISTINCT B.NEMPG ") + candidates +
                                                QStringLiteral(" AND B.VADEM BETWEEN ? AND ?"),
                                            {lower, upper});
    while (listed.next())
        m_listed << listed.value(0).toString().trimmed();
    // Both limit values come from real commitments, so at least two are expected.
    QVERIFY(m_listed.size() >= 2);
}

test::CommandResult TestFormAnnexesCommand::annex(const QStringList& options, const QString& out) {
    const QStringList arguments = QStringList{QStringLiteral("annex"),
                                              QStringLiteral("--ini"),
                                              m_folder + QStringLiteral("/VORN.INI"),
                                              QStringLiteral("--out"),
                                              out,
                                              QStringLiteral("--month"),
                                              QStringLiteral("03")} +
                                  options;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

// Returns an empty string when the folder has no PDF or more than one, and callers treat an empty
// result as a failure.
QString TestFormAnnexesCommand::onlyPdf(const QString& folder) {
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")});
    return pdfs.size() == 1 ? QDir(folder).filePath(pdfs.first()) : QString();
}

void TestFormAnnexesCommand::keep(const QString& pdf, const QString& name) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The old copy is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(pdf, folder + QLatin1Char('/') + name);
}

// The annex column gives the name as the command receives it, written bare, with the word ANEXO
// and in lower case, and every form must be accepted; copy is the portal file the run must name.
void TestFormAnnexesCommand::blankForms_data() {
    QTest::addColumn<QString>("annex");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("XIII") << QStringLiteral("XIII") << QStringLiteral("TCEPI_ANX14_03.PDF")
                          << QStringList{QStringLiteral("ANEXO XIII"),
                                         QStringLiteral("PROCESSO SELETIVO SIMPLIFICADO REALIZADO"),
                                         QStringLiteral("REALIZADORA DA SELEÇÃO"), QStringLiteral("Lei Nº")};
    QTest::newRow("XIX") << QStringLiteral("ANEXO XIX") << QStringLiteral("TCEPI_ANX20_03.PDF")
                         << QStringList{
                                QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR"),
                                QStringLiteral("Nº DA PARCELA PAGA"), QStringLiteral("REFERÊNCIA DO ACORDO")};
    QTest::newRow("XXII") << QStringLiteral("xxii") << QStringLiteral("TCEPI_ANX23_03.PDF")
                          << QStringList{QStringLiteral("ANEXO XXII"), QStringLiteral("MOTANTE ACORDADO"),
                                         QStringLiteral("(SEGUNDO CADA DCP)"), QStringLiteral("A PAGAR")};
}

void TestFormAnnexesCommand::blankForms() {
    QFETCH(QString, annex);
    QFETCH(QString, copy);
    QFETCH(QStringList, texts);
    // Each row writes to its own output folder named after its data tag, so onlyPdf sees only that
    // row's file.
    const QString out = m_dir.filePath(QStringLiteral("out-") + QString::fromLatin1(QTest::currentDataTag()));
    const test::CommandResult result = this->annex(
        {QStringLiteral("--annex"), annex, QStringLiteral("--answer"), QStringLiteral("no")}, out);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Even with the answer set to no, stderr must show the signatures question.
    QVERIFY2(result.err.contains(QStringLiteral("[Definir Assinaturas?]")), qPrintable(result.err));
    const QString portalCopy = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/") + copy);
    // The path is compared in native separators, the form the command prints.
    QVERIFY2(result.out.contains(QDir::toNativeSeparators(portalCopy)), qPrintable(result.out));
    const QString text = test::pdfText(portalCopy);
    // Besides its own texts, every form must carry March 2019 as the reference and the
    // consolidated entity.
    for (const QString& expected : texts + QStringList{QStringLiteral("Referência : Março de 2019"),
                                                       QStringLiteral("Entidade: Consolidado")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Apart from the portal copy, exactly one PDF must be in the row's output folder.
    QVERIFY(!onlyPdf(out).isEmpty());
    keep(portalCopy, copy);
}

// Runs for entity 1 with the answer yes, and the signatures question must not appear at all.
void TestFormAnnexesCommand::goalsAndPrioritiesOnlyInTheOutputFolder() {
    const QString out = m_dir.filePath(QStringLiteral("out-goals"));
    const test::CommandResult result =
        annex({QStringLiteral("--annex"), QStringLiteral("METAS"), QStringLiteral("--entity"),
               QStringLiteral("1"), QStringLiteral("--answer"), QStringLiteral("yes")},
              out);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    // The only file named is the preview's, in the output folder: no portal copy.
    const QString pdf = onlyPdf(out);
    QVERIFY(!pdf.isEmpty());
    // Stdout must hold only the preview's path, in native separators.
    QCOMPARE(result.out.trimmed(), QDir::toNativeSeparators(pdf));
    const QString text = test::pdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("Metas e Prioridades (Art. 2º)"),
          QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2019"),
          QStringLiteral("ORGÃO"), QStringLiteral("Programa"), QStringLiteral("Objetivo"),
          QStringLiteral("Ação"), QStringLiteral("CLASSE")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // No portal copy of any month.
    QVERIFY(QDir(m_folder + QStringLiteral("/PORTAL/2019"))
                .entryList({QStringLiteral("*METAS*"), QStringLiteral("TCEPI_ANX00*")})
                .isEmpty());
    keep(pdf, QStringLiteral("goals-and-priorities.pdf"));
}

void TestFormAnnexesCommand::singleAnnexListsTheCommitmentsWithinTheLimits() {
    const QString out = m_dir.filePath(QStringLiteral("out-single"));
    const test::CommandResult result = annex({QStringLiteral("--annex"), QStringLiteral("UNICO"),
                                              QStringLiteral("--answer"), QStringLiteral("no")},
                                             out);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The check runs although the layout prints no signature.
    QVERIFY2(result.err.contains(QStringLiteral("[Definir Assinaturas?]")), qPrintable(result.err));
    const QString portalCopy = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX24_03.PDF"));
    QVERIFY2(result.out.contains(QDir::toNativeSeparators(portalCopy)), qPrintable(result.out));
    const QString text = test::pdfText(portalCopy);
    QVERIFY(text.contains(QStringLiteral("EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA")));
    QVERIFY(text.contains(QStringLiteral("ANEXO ÚNICO")));
    // Each commitment that initTestCase found between the lowered limits must appear in the annex
    // text.
    for (const QString& commitment : m_listed)
        QVERIFY2(text.contains(commitment), qPrintable(commitment));
    keep(portalCopy, QStringLiteral("TCEPI_ANX24_03.PDF"));
}

// Creates the application object the test build links and runs every test slot in order.
QTEST_MAIN(TestFormAnnexesCommand)
#include "test_form_annexes_command.moc"
