/*
 * Checks, against the demo session, how three blank forms and the goals and priorities of the
 * budget guidelines are printed as annexes. One DemoSession is built for the whole run around the
 * scripted interaction m_ui, which answers the prompts and records messages and rendered reports.
 * init clears that record before each test, so counts of messages and reports belong to one test.
 * The blank forms are checked both as built reports and through printAnnex, which must write a
 * portal PDF. The goals are checked as a row table whose grouping drives the report's headers,
 * then through the catalogue entry that prints them.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/BlankFormAnnexes.h"
#include "annexes/GoalsAndPrioritiesReport.h"
#include "db/Connection.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// The blank forms (ANEXO XIII, XIX and XXII) and the goals and priorities of the budget
// guidelines, on the demo.
class TestFormAnnexesAndGoals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void blankForms_data();
    void blankForms();
    void blankFormPrintsItsPortalCopy_data();
    void blankFormPrintsItsPortalCopy();
    void goalsRowsComeGroupedByEntityAndProgramme();
    void goalsReport();
    void goalsOnlyPreview();

private:
    static AnnexSelection march();
    static QStringList allTexts(const reports::ReportDocument& document);
    void saveScreenshot(const reports::Report& report, const QString& name);

    // Declared before m_demo, so it is built first and destroyed after it; the demo session is
    // given a reference to it.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Points into m_demo, so it is valid only after initTestCase and while m_demo lives.
    shell::SuiteSession* m_session = nullptr;
};

void TestFormAnnexesAndGoals::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

// Runs before each test function, so answers queued and messages recorded by one test never count
// in the next.
void TestFormAnnexesAndGoals::init() {
    m_ui.clear();
}

// Period of March 2019 shared by every annex here; the blank forms print it as the reference line
// "Referência : Março de 2019".
AnnexSelection TestFormAnnexesAndGoals::march() {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = 3;
    return selection;
}

// Joins the texts of every page in page order, so counts in goalsReport cover the whole document;
// a document without pages gives an empty list.
QStringList TestFormAnnexesAndGoals::allTexts(const reports::ReportDocument& document) {
    QStringList texts;
    for (int page = 0; page < document.pageCount(); ++page)
        texts += document.texts(page);
    return texts;
}

// Does nothing unless TCEPI_SCREENSHOTS names a folder, and then saves only the first page. A
// failed save still fails the calling test, although QVERIFY returns only from this helper.
void TestFormAnnexesAndGoals::saveScreenshot(const reports::Report& report, const QString& name) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const reports::ReportDocument document(report);
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QLatin1Char('/') + name));
}

// Each row gives an annex code, its printed title, whether the page is landscape, and captions of
// the empty table's column heads. A head printed on two lines appears as two captions, as "Nº DO"
// and "ACORDO".
void TestFormAnnexesAndGoals::blankForms_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("XIII") << QStringLiteral("XIII")
                          << QStringLiteral("PROCESSO SELETIVO SIMPLIFICADO REALIZADO") << false
                          << QStringList{QStringLiteral("Lei Nº"),
                                         QStringLiteral("PROCESSO"),
                                         QStringLiteral("LICITATÓRIO"),
                                         QStringLiteral("CNPJ DA EMPRESA"),
                                         QStringLiteral("REALIZADORA DA SELEÇÃO"),
                                         QStringLiteral("PUBLICAÇÃO"),
                                         QStringLiteral("EDITAL"),
                                         QStringLiteral("CONVOCAÇÃO"),
                                         QStringLiteral("DATA PUBLICAÇÃO"),
                                         QStringLiteral("DA CONVOCAÇÃO")};
    QTest::newRow("XIX") << QStringLiteral("XIX")
                         << QStringLiteral("RELAÇÃO DOS PARCELAMENTOS E/OU REPARCELAMENTOS EM VIGOR") << true
                         << QStringList{QStringLiteral("Nº DO"),
                                        QStringLiteral("ACORDO"),
                                        QStringLiteral("DATA DO"),
                                        QStringLiteral("VENCIMENTO DA"),
                                        QStringLiteral("1ª PARCELA"),
                                        QStringLiteral("Nº DA PARCELA PAGA"),
                                        QStringLiteral("REFERÊNCIA DO ACORDO")};
    QTest::newRow("XXII") << QStringLiteral("XXII")
                          << QStringLiteral(
                                 "SITUAÇÃO DA DÍVIDA PARCELADA A PAGAR ATÉ A DATA DA PUBLICAÇÃO DA "
                                 "LEI DE EXTINÇÃO DO RPPS")
                          << true
                          << QStringList{QStringLiteral("Nº DO"),
                                         QStringLiteral("ACORDO"),
                                         QStringLiteral("DATA DO"),
                                         QStringLiteral("QUANTIDADE DE"),
                                         QStringLiteral("PARCELAS ACORDADAS"),
                                         QStringLiteral("MOTANTE ACORDADO"),
                                         QStringLiteral("(SEGUNDO CADA DCP)"),
                                         QStringLiteral("MONTANTE"),
                                         QStringLiteral("PAGO"),
                                         QStringLiteral("A PAGAR")};
}

// Builds the form's report directly, with no catalogue and no prompts, and with one signature on
// the left. For XIII: portrait A4 with one section that has no data rows and no detail band, so
// the document has exactly one page. That page's texts must hold the title, "ANEXO XIII", the
// March 2019 reference, the signer's name and every caption.
void TestFormAnnexesAndGoals::blankForms() {
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(bool, landscape);
    QFETCH(QStringList, captions);
    const std::optional<annexes::BlankForm> form = annexes::blankFormFor(code);
    // Stops here, before *form is dereferenced, when the code has no blank form.
    QVERIFY(form);
    annexes::AnnexPage page;
    page.selection = march();
    page.header = m_session->reportHeader();
    page.signatures.left = {true, QStringLiteral("MARIA GESTORA"), QStringLiteral("PRESIDENTE"),
                            QStringLiteral("529.982.247-25")};
    const reports::Report report = annexes::blankFormReport(*form, page);
    QCOMPARE(report.page.paper, reports::Paper::A4);
    QCOMPARE(report.page.orientation,
             landscape ? reports::Orientation::Landscape : reports::Orientation::Portrait);
    QCOMPARE(report.sections.size(), 1);
    QCOMPARE(report.sections[0].data.rowCount(), 0);
    QVERIFY2(!report.sections[0].detail, "a form prints no rows");
    const reports::ReportDocument document(report);
    QCOMPARE(document.pageCount(), 1);
    const QStringList texts = document.texts(0);
    QVERIFY(texts.contains(title));
    QVERIFY(texts.contains(QStringLiteral("ANEXO ") + code));
    QVERIFY(texts.contains(QStringLiteral("Referência : Março de 2019")));
    QVERIFY(texts.contains(QStringLiteral("MARIA GESTORA")));
    for (const QString& caption : captions)
        QVERIFY2(texts.contains(caption), qPrintable(caption));
    // Named after the lowered code, for example annex-xiii.png.
    saveScreenshot(report, QStringLiteral("annex-%1.png").arg(code.toLower()));
}

// Expected name of the portal copy for each annex; only the file name is compared, so the folder
// printAnnex writes to does not matter.
void TestFormAnnexesAndGoals::blankFormPrintsItsPortalCopy_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    QTest::newRow("XIII") << QStringLiteral("XIII") << QStringLiteral("TCEPI_ANX14_03.PDF");
    QTest::newRow("XIX") << QStringLiteral("XIX") << QStringLiteral("TCEPI_ANX20_03.PDF");
    QTest::newRow("XXII") << QStringLiteral("XXII") << QStringLiteral("TCEPI_ANX23_03.PDF");
}

// Prints through the catalogue with an empty publishing right and a "No" queued for the question
// about missing signatures. The annex must still print and write a portal PDF that has the
// expected name and exists on disk.
void TestFormAnnexesAndGoals::blankFormPrintsItsPortalCopy() {
    QFETCH(QString, code);
    QFETCH(QString, file);
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(code);
    // The empty third member is the publishing right that goalsOnlyPreview fills in.
    annexes::AnnexContext context{*m_session, march(), {}};
    m_ui.answer(shell::Answer::No); // no signatures defined: print without them
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), file);
    QVERIFY(QFileInfo::exists(result.portalPdfPath));
    QVERIFY(!m_ui.messages().isEmpty()); // the signature check asked
}

// Each entity's rows, and each programme's rows within an entity, must form one unbroken run;
// goalsReport's header counts rely on this. Every key already left is remembered, so entities A,
// A, B, A fail at the fourth row. Programmes are keyed as entity/programme, so one programme code
// under two entities makes two runs.
void TestFormAnnexesAndGoals::goalsRowsComeGroupedByEntityAndProgramme() {
    const dataset::Table rows = annexes::goalsAndPrioritiesRows(m_session->yearDatabase());
    QVERIFY(rows.rowCount() > 0);
    // Every entity, and every programme within its entity, is one run of consecutive rows.
    QSet<QString> entitiesSeen;
    QSet<QString> programmesSeen;
    QString entity;
    QString programme;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString e = rows.value(row, QStringLiteral("EMPRESA")).toString();
        const QString p = e + QLatin1Char('/') + rows.value(row, QStringLiteral("PROGRAMA")).toString();
        if (e != entity) {
            QVERIFY2(!entitiesSeen.contains(e), qPrintable(e));
            entitiesSeen.insert(e);
            entity = e;
        }
        if (p != programme) {
            QVERIFY2(!programmesSeen.contains(p), qPrintable(p));
            programmesSeen.insert(p);
            programme = p;
        }
        // Each goal code must begin with its programme code.
        QVERIFY(rows.value(row, QStringLiteral("CODIGOMETA"))
                    .toString()
                    .startsWith(rows.value(row, QStringLiteral("PROGRAMA")).toString()));
    }
    // Every entity with rows in PPA_ACOES must appear among the goals, so the distinct entities
    // read must match this count.
    db::ResultSet planned =
        m_session->yearDatabase().query(QStringLiteral("SELECT COUNT(DISTINCT EMPRESA) FROM PPA_ACOES"));
    QVERIFY(planned.next());
    QCOMPARE(entitiesSeen.size(), planned.value(0).toInt());
}

// Builds the goals report for 2019 from the same rows and the session header, on portrait Letter
// paper. Its first page must carry the titles, the column heads, three header fields and a footer
// whose total is the document's page count.
void TestFormAnnexesAndGoals::goalsReport() {
    const dataset::Table rows = annexes::goalsAndPrioritiesRows(m_session->yearDatabase());
    const db::Record header = m_session->reportHeader();
    const reports::Report report = annexes::goalsAndPrioritiesReport(rows, header, 2019);
    QCOMPARE(report.page.paper, reports::Paper::Letter);
    QCOMPARE(report.page.orientation, reports::Orientation::Portrait);
    const reports::ReportDocument document(report);
    const QStringList first = document.texts(0);
    for (const QString& expected :
         {QStringLiteral("Metas e Prioridades (Art. 2º)"),
          QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2019"),
          QStringLiteral("CLASSE"), QStringLiteral("CÓDIGO"), QStringLiteral("DENOMINAÇÃO"),
          QStringLiteral("META"), QStringLiteral("UNIDADE"), QStringLiteral("ORGÃO"),
          QStringLiteral("Programa"), QStringLiteral("Objetivo"), QStringLiteral("Ação"),
          header.text(QStringLiteral("CLNT1")), header.text(QStringLiteral("ENDERE")),
          header.text(QStringLiteral("CGC")), QStringLiteral("Página 1 de %1").arg(document.pageCount())})
        QVERIFY2(first.contains(expected), qPrintable(expected));

    // One "ORGÃO" header per entity (again on each page an entity continues on), one "Programa"
    // per programme of an entity, one "Ação" per row.
    const QStringList texts = allTexts(document);
    // Distinct entities and entity/programme pairs give the expected header counts; texts.count
    // counts only texts equal to the whole caption.
    QSet<QString> entities;
    QSet<QString> programmes;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString entity = rows.value(row, QStringLiteral("EMPRESA")).toString();
        entities.insert(entity);
        programmes.insert(entity + QLatin1Char('/') + rows.value(row, QStringLiteral("PROGRAMA")).toString());
    }
    // An entity's header may repeat once on each page it continues on, so 3 entities over 2 pages
    // allow 3 to 5 headers.
    QVERIFY(texts.count(QStringLiteral("ORGÃO")) >= entities.size());
    QVERIFY(texts.count(QStringLiteral("ORGÃO")) <= entities.size() + document.pageCount());
    QCOMPARE(texts.count(QStringLiteral("Programa")), programmes.size());
    QCOMPARE(texts.count(QStringLiteral("Objetivo")), programmes.size());
    QCOMPARE(texts.count(QStringLiteral("Ação")), rows.rowCount());
    // The report must print the year it is given, not a fixed year; guidelinesYearText is also
    // checked for a second year.
    QVERIFY(!texts.contains(QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2016")));
    QCOMPARE(annexes::guidelinesYearText(2020),
             QStringLiteral("DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2020"));
    saveScreenshot(report, QStringLiteral("goals-and-priorities.png"));
}

// Prints the goals through their catalogue entry with publishing granted and an entity code set.
// Rendered reports go to a temporary folder that is removed when previews goes out of scope. The
// entry must add one rendered report with pages, write no portal PDF and raise no message at all,
// so no answer is queued.
void TestFormAnnexesAndGoals::goalsOnlyPreview() {
    QTemporaryDir previews;
    m_ui.renderReportsTo(previews.path());
    const std::optional<annexes::CatalogueRow> row = annexes::catalogueRowByName(QStringLiteral("METAS"));
    QVERIFY(row);
    QCOMPARE(row->title, QStringLiteral("Demonstrativo de Metas e Prioridades"));
    AnnexSelection selection = march();
    selection.entityCode = QStringLiteral("02"); // no filter applies
    annexes::AnnexContext context{*m_session, selection, shell::PublishingRight{true, {}}};
    // Taken before printing, so the check below counts only this call.
    const int before = static_cast<int>(m_ui.reports().size());
    const annexes::AnnexResult result = annexes::printAnnex(context, *row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QVERIFY(result.portalPdfPath.isEmpty());
    QVERIFY2(m_ui.messages().isEmpty(), "no signature check, no offer to publish");
    QCOMPARE(m_ui.reports().size(), before + 1);
    QVERIFY(m_ui.reports().last().pageCount > 0);
}

QTEST_MAIN(TestFormAnnexesAndGoals)
#include "test_form_annexes_and_goals.moc"
