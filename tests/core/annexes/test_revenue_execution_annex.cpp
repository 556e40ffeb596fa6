/*
 * Checks the revenue execution annex against a fixture of its own, built once for all cases.
 * initTestCase marks every existing revenue ficha as extra-budget, then inserts a classification
 * tree, five fichas and their receipts in one committed transaction. It also stores the signature
 * blocks the printed annex uses. The totals and levelsInCodeOrder cases call revenueExecution
 * directly and compare its amounts as pipe-joined two-decimal strings. layoutQuestion and
 * closingTheQuestionPrintsNothing instead go through clickCatalogueRow, with the scripted
 * interaction given its answer to the layout question before the click.
 */
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/CatalogueClick.h"
#include "annexes/ReportSignatures.h"
#include "annexes/RevenueExecutionAnnex.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO IV on five revenue fichas of a classification of their own (the demo's fichas set aside
// as extra-budget, which the revenue procedure leaves out): which fichas the entity and the link
// let in, the period January starts on, the lines per level and the layout question.
//
//   ficha  entity group code  classification   expected  receipts
//   90001  1      001   001   8111.01.01.01    1000.00   01/01 10.00, 02/01 20.00, 15/02 0.10, 31/03 0.20
//   90002  1      001   002   8111.01.01.02     500.00   01/03 600.00
//   90003  2      011   001   8111.02           300.00   28/02 30.00
//   90004  2      01    010   8112              200.00   10/03 5.05
//   90005  1      010   01    8112              100.00   31/01 1.01
class TestRevenueExecutionAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void totals_data();
    void totals();
    void levelsInCodeOrder();
    void layoutQuestion_data();
    void layoutQuestion();
    void closingTheQuestionPrintsNothing();

private:
    // Builds a March-style selection for 2019 and the given month; entity "00" gives the
    // consolidated view ("Entidade: Consolidado" on the page), and an empty group or code puts no
    // link filter on the fichas.
    static AnnexSelection selection(int month, const QString& entity = QStringLiteral("00"),
                                    const QString& group = {}, const QString& code = {});
    QString pageSize(const QString& pdf);

    // Records the messages and reports the code under test shows, and answers a question with
    // whatever button chooseButton set.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Points into m_demo, so it is valid only while m_demo lives.
    shell::SuiteSession* m_session = nullptr;
    // Folder that initTestCase passes to renderReportsTo, so each shown report's pdfPath lies
    // under it for pageSize to inspect.
    QTemporaryDir m_reports;
};

namespace {

// Joins the five totals in the order of the totals_data column, each with two decimals, so one
// comparison checks all five and a failure prints every value.
QString amounts(const annexes::RevenueAmounts& values) {
    return QStringList{values.expected.toString(2), values.month.toString(2), values.upToDate.toString(2),
                       values.above.toString(2), values.below.toString(2)}
        .join(QLatin1Char('|'));
}

} // namespace

void TestRevenueExecutionAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // Setting EXTRA to 'S' on every existing ficha keeps the demo's fichas out of the revenue
    // procedure, so the totals come only from the five fichas inserted below with EXTRA 'N'.
    connection.execute(QStringLiteral("UPDATE RECDIS SET EXTRA = 'S'"));
    // Each prefix from 8 down to the leaf codes needs its own RECTAB row, since levelsInCodeOrder
    // expects a named line for every level.
    for (const auto& [code, name] :
         {std::pair{"8", "RECEITAS DE ENSAIO"}, std::pair{"81", "ENSAIO CORRENTE"},
          std::pair{"811", "ENSAIO TRIBUTÁRIO"}, std::pair{"8111", "ENSAIO DE IMPOSTOS"},
          std::pair{"8112", "ENSAIO DE TAXAS"}, std::pair{"8111.01", "IMPOSTO A"},
          std::pair{"8111.02", "IMPOSTO B"}, std::pair{"8111.01.01", "IMPOSTO A1"},
          std::pair{"8111.01.01.01", "IMPOSTO A1 PRINCIPAL"},
          std::pair{"8111.01.01.02", "IMPOSTO A1 MULTAS"}})
        connection.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, VALIDO) VALUES (?, ?, 'S')"),
                           {QString::fromLatin1(code), QString::fromUtf8(name)});
    // Group and code are stored as strings of differing length, such as "01" against "010", so the
    // cases can tell exact matching from prefix matching.
    const auto ficha = [&connection](int number, int entity, const char* group, const char* code,
                                     const char* classification, const char* expected) {
        connection.execute(
            QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, VINGRUPO, "
                           "VINCODIGO) VALUES (?, ?, ?, 'N', ?, ?, ?)"),
            {number, entity, QString::fromLatin1(classification),
             QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(expected))),
             QString::fromLatin1(group), QString::fromLatin1(code)});
    };
    ficha(90001, 1, "001", "001", "8111.01.01.01", "1000.00");
    ficha(90002, 1, "001", "002", "8111.01.01.02", "500.00");
    ficha(90003, 2, "011", "001", "8111.02", "300.00");
    // 90004 with group 01 and 90005 with group 010 both sit under 8112, so a filter on group 01
    // must pick 90004 alone.
    ficha(90004, 2, "01", "010", "8112", "200.00");
    ficha(90005, 1, "010", "01", "8112", "100.00");
    // Receipt and posting dates are always the same here, so the month boundaries apply to both
    // alike.
    const auto receipt = [&connection](int number, const QDate& date, const char* value) {
        connection.execute(
            QStringLiteral("INSERT INTO RECEIT (FICHA, DTREC, DTLAN, VAREC) VALUES (?, ?, ?, ?)"),
            {number, date, date, QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(value)))});
    };
    // The receipts on 1 and 2 January straddle the start of January's month column, which counts
    // from the 2nd, so the 10.00 enters only the year-to-date total.
    receipt(90001, QDate(2019, 1, 1), "10.00");
    receipt(90001, QDate(2019, 1, 2), "20.00");
    receipt(90001, QDate(2019, 2, 15), "0.10");
    receipt(90001, QDate(2019, 3, 31), "0.20");
    // 90002 receives 600.00 against 500.00 expected, the only ficha over its estimate, which is
    // where the 100.00 in DIF_MAIS comes from.
    receipt(90002, QDate(2019, 3, 1), "600.00");
    receipt(90003, QDate(2019, 2, 28), "30.00");
    receipt(90004, QDate(2019, 3, 10), "5.05");
    receipt(90005, QDate(2019, 1, 31), "1.01");
    transaction.commit();

    // The left and right blocks are shown and the centre block is hidden, so layoutQuestion can
    // check that both visible names appear on the page and the hidden one does not.
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = QStringLiteral("IV");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("MARIA PREFEITA"),
                                            QStringLiteral("PREFEITA"), QStringLiteral("529.982.247-25"), 0};
    signature.blocks[annexes::CentreBlock] = {false, QStringLiteral("OCULTO"), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                             QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"), 0};
    annexes::confirmSignature(*m_session, signature);
    QVERIFY(m_reports.isValid());
    m_ui.renderReportsTo(m_reports.path());
}

// Clears the scripted record before each case, so the single-message checks see only the current
// case's question.
void TestRevenueExecutionAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestRevenueExecutionAnnex::selection(int month, const QString& entity, const QString& group,
                                                    const QString& code) {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = month;
    selection.entityCode = entity;
    selection.entityName =
        entity == QStringLiteral("01") ? QStringLiteral("PREFEITURA MUNICIPAL") : QString();
    selection.linkGroup = group;
    selection.linkCode = code;
    return selection;
}

void TestRevenueExecutionAnnex::totals_data() {
    QTest::addColumn<AnnexSelection>("chosen");
    // PREVISTO | MES | ATUAL | DIF_MAIS | DIF_MENOS
    QTest::addColumn<QString>("expected");
    // Above and below are summed per ficha, not netted: 600.00 - 500.00 = 100.00 above, while
    // 969.70 + 270.00 + 194.95 + 98.99 = 1533.64 below, not 2100.00 - 666.36 = 1433.64.
    QTest::newRow("March, every ficha")
        << selection(3) << QStringLiteral("2100.00|605.25|666.36|100.00|1533.64");
    // Group 001 takes only 90001 and 90002, since 90005's group 010 differs; the month is then
    // 0.20 + 600.00 = 600.20.
    QTest::newRow("group 001, any code") << selection(3, QStringLiteral("00"), QStringLiteral("001"))
                                         << QStringLiteral("1500.00|600.20|630.30|100.00|969.70");
    // Group matching is exact: 01 keeps 90004 and drops 90005 (010) and 90003 (011).
    QTest::newRow("group 01 alone, not 010 or 011")
        << selection(3, QStringLiteral("00"), QStringLiteral("01"))
        << QStringLiteral("200.00|5.05|5.05|0.00|194.95");
    QTest::newRow("group and code 001")
        << selection(3, QStringLiteral("00"), QStringLiteral("001"), QStringLiteral("001"))
        << QStringLiteral("1000.00|0.20|30.30|0.00|969.70");
    // Code matching is exact too, so 00 against 001 and 002 leaves no ficha and every column is
    // zero.
    QTest::newRow("code 00 is no prefix of 001 or 002")
        << selection(3, QStringLiteral("00"), QStringLiteral("001"), QStringLiteral("00"))
        << QStringLiteral("0.00|0.00|0.00|0.00|0.00");
    // Entity 01 takes 90001, 90002 and 90005: year to date 630.30 + 1.01 = 631.31, and below
    // 969.70 + 98.99 = 1068.69.
    QTest::newRow("city hall") << selection(3, QStringLiteral("01"))
                               << QStringLiteral("1600.00|600.20|631.31|100.00|1068.69");
    QTest::newRow("entity 2") << selection(3, QStringLiteral("02"))
                              << QStringLiteral("500.00|5.05|35.05|0.00|464.95");
    // No ficha of entity 2 has group 001, so combining the two filters gives all zeros.
    QTest::newRow("entity 2 and group 001") << selection(3, QStringLiteral("02"), QStringLiteral("001"))
                                            << QStringLiteral("0.00|0.00|0.00|0.00|0.00");
    // The month runs from the 2nd: the receipt of 1 January counts in the year so far only.
    QTest::newRow("January from the 2nd")
        << selection(1) << QStringLiteral("2100.00|21.01|31.01|0.00|2068.99");
    // February adds the 0.10 and the 30.00: month 30.10, and year to date 31.01 + 30.10 = 61.11.
    QTest::newRow("February") << selection(2) << QStringLiteral("2100.00|30.10|61.11|0.00|2038.89");
}

void TestRevenueExecutionAnnex::totals() {
    QFETCH(AnnexSelection, chosen);
    QFETCH(QString, expected);
    const annexes::RevenueExecution execution = annexes::revenueExecution(m_session->yearDatabase(), chosen);
    QCOMPARE(amounts(execution.totals), expected);
}

void TestRevenueExecutionAnnex::levelsInCodeOrder() {
    const annexes::RevenueExecution execution =
        annexes::revenueExecution(m_session->yearDatabase(), selection(3));
    QStringList lines;
    // Each level row is read as code, name and the five amounts in the same order as the totals
    // string.
    for (int row = 0; row < execution.levels.rowCount(); ++row) {
        QStringList line{execution.levels.text(row, QStringLiteral("NIVEL")),
                         execution.levels.text(row, QStringLiteral("NOME"))};
        for (const char* field : {"PREVISTO", "MES", "ATUAL", "DIF_MAIS", "DIF_MENOS"})
            line << reports::toDecimal(execution.levels.value(row, QString::fromLatin1(field)))->toString(2);
        lines << line.join(QLatin1Char('|'));
    }
    // Each level sums the fichas whose classification starts with its code, in code order. For
    // example, 8112 gets 200.00 + 100.00 = 300.00 expected and 5.05 + 1.01 = 6.06 to date, and the
    // three top levels equal the grand totals.
    const QStringList expected{
        QStringLiteral("8|RECEITAS DE ENSAIO|2100.00|605.25|666.36|100.00|1533.64"),
        QStringLiteral("81|ENSAIO CORRENTE|2100.00|605.25|666.36|100.00|1533.64"),
        QStringLiteral("811|ENSAIO TRIBUTÁRIO|2100.00|605.25|666.36|100.00|1533.64"),
        QStringLiteral("8111|ENSAIO DE IMPOSTOS|1800.00|600.20|660.30|100.00|1239.70"),
        QStringLiteral("8111.01|IMPOSTO A|1500.00|600.20|630.30|100.00|969.70"),
        QStringLiteral("8111.01.01|IMPOSTO A1|1500.00|600.20|630.30|100.00|969.70"),
        QStringLiteral("8111.01.01.01|IMPOSTO A1 PRINCIPAL|1000.00|0.20|30.30|0.00|969.70"),
        QStringLiteral("8111.01.01.02|IMPOSTO A1 MULTAS|500.00|600.00|600.00|100.00|0.00"),
        QStringLiteral("8111.02|IMPOSTO B|300.00|0.00|30.00|0.00|270.00"),
        QStringLiteral("8112|ENSAIO DE TAXAS|300.00|5.05|6.06|0.00|293.94"),
    };
    QCOMPARE(lines, expected);
}

// Runs pdfinfo on the file, waits up to 60 seconds, and returns the text after the ten-character
// "Page size:" label, trimmed; it returns an empty string when no such line is printed, as when
// pdfinfo cannot start.
QString TestRevenueExecutionAnnex::pageSize(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    }
    return {};
}

// Button 0 chooses the official letter layout and button 1 the A4 landscape one; each row names
// the report the preview must come from and its page size as pdfinfo prints it.
void TestRevenueExecutionAnnex::layoutQuestion_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownPage");
    QTest::newRow("official") << 0 << QStringLiteral("revenueExecutionReport")
                              << QStringLiteral("612 x 792 pts (letter)");
    QTest::newRow("A4 landscape") << 1 << QStringLiteral("revenueExecutionLandscapeReport")
                                  << QStringLiteral("842 x 595 pts (A4)");
}

void TestRevenueExecutionAnnex::layoutQuestion() {
    QFETCH(int, button);
    QFETCH(QString, shownName);
    QFETCH(QString, shownPage);
    // The catalogue row is looked up by name and dereferenced, so the catalogue must contain ANEXO
    // IV.
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO IV"));
    // Group 001 without a publishing right; the 1.500,00 and 969,70 looked for below are this
    // group's expected and below totals.
    annexes::AnnexContext context{*m_session, selection(3, QStringLiteral("00"), QStringLiteral("001")),
                                  shell::PublishingRight{false, {}}};
    const int reportsBefore = int(m_ui.reports().size());
    // The answer is set before the click, because the question is asked during clickCatalogueRow.
    m_ui.chooseButton(button);
    const annexes::CatalogueClick click = annexes::clickCatalogueRow(context, row);
    const annexes::AnnexResult& result = click.result;
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QVERIFY(click.markDone);

    // Exactly one message, the layout question, so no other prompt may appear before printing.
    QCOMPARE(m_ui.messages().size(), 1);
    const test::ScriptedInteraction::Message& question = m_ui.messages().first();
    QCOMPARE(question.kind, test::ScriptedInteraction::Kind::Choose);
    QCOMPARE(question.caption, QStringLiteral("ATENÇÃO - Tipo de Relatório - IMPORTANTE"));
    QCOMPARE(question.text, QStringLiteral("Qual relatório deseja emitir?\r\n"));
    QCOMPARE(question.buttons,
             (QStringList{QStringLiteral("- TCE-PI (Oficial)"), QStringLiteral("- Rel. A4-Paisagem")}));

    // One new report per click: the preview in the chosen layout.
    QCOMPARE(int(m_ui.reports().size()), reportsBefore + 1);
    const test::ScriptedInteraction::ReportCall& shown = m_ui.reports().last();
    QCOMPARE(shown.name, shownName);
    QCOMPARE(pageSize(shown.pdfPath), shownPage);

    // The portal's copy: the official layout, complete, whichever one was looked at.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX05_03.PDF"));
    QCOMPARE(pageSize(result.portalPdfPath), QStringLiteral("612 x 792 pts (letter)"));
    // Each fragment is searched in the text extracted from the portal PDF, and a failure prints
    // the whole text.
    const QString text = test::pdfText(result.portalPdfPath);
    for (const QString& expected :
         {QStringLiteral("ANEXO IV"), QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"),
          QStringLiteral("VINGRUPO = 001 VINCODIGO ="), QStringLiteral("Entidade: Consolidado"),
          QStringLiteral("Referência : Março de 2019"), QStringLiteral("Anexos - Resolução nº 1.605/2007"),
          QStringLiteral("Classificação Orçamentária"), QStringLiteral("Totais"), QStringLiteral("1.500,00"),
          QStringLiteral("969,70"), QStringLiteral("MARIA PREFEITA"), QStringLiteral("JOÃO CONTADOR")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The centre block was stored hidden, so its name must not reach the page.
    QVERIFY(!text.contains(QStringLiteral("OCULTO")));
    QVERIFY(!text.contains(QStringLiteral("Instrução Normativa")));
}

void TestRevenueExecutionAnnex::closingTheQuestionPrintsNothing() {
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO IV"));
    annexes::AnnexContext context{*m_session, selection(3), shell::PublishingRight{false, {}}};
    const int reportsBefore = int(m_ui.reports().size());
    // -1 closes the question without pressing either button.
    m_ui.chooseButton(-1);
    const annexes::CatalogueClick click = annexes::clickCatalogueRow(context, row);
    const annexes::AnnexResult& result = click.result;
    // A closed question must print nothing: no done mark, no signature window, no portal file and
    // no new report.
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Closed);
    QVERIFY(!click.markDone);
    QVERIFY(!click.openSignatureWindow);
    QVERIFY(result.portalPdfPath.isEmpty());
    QCOMPARE(int(m_ui.reports().size()), reportsBefore);
    QCOMPARE(m_ui.messages().size(), 1); // the question alone
    QCOMPARE(m_ui.messages().first().kind, test::ScriptedInteraction::Kind::Choose);

    // Screenshots are written only when TCEPI_SCREENSHOTS names a folder; otherwise the case ends
    // after its checks.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = selection(3, QStringLiteral("01"), QStringLiteral("001"));
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    page.signatures.left = {true, QStringLiteral("MARIA PREFEITA"), QStringLiteral("PREFEITA"),
                            QStringLiteral("529.982.247-25")};
    page.signatures.right = {true, QStringLiteral("JOÃO CONTADOR"), QStringLiteral("CONTADOR"),
                             QStringLiteral("111.444.777-35")};
    const annexes::RevenueExecution execution =
        annexes::revenueExecution(m_session->yearDatabase(), selection(3));
    // Renders page 0 of each layout from the same execution and page data, saving one PNG per
    // layout.
    for (const auto& [layout, name] :
         {std::pair{annexes::RevenueLayout::Official, QStringLiteral("annex-iv-official-first-page.png")},
          std::pair{annexes::RevenueLayout::Landscape,
                    QStringLiteral("annex-iv-landscape-first-page.png")}}) {
        const reports::ReportDocument document(annexes::revenueExecutionReport(execution, page, layout));
        QVERIFY(reports::renderPage(document, 0, 80).save(folder + QLatin1Char('/') + name));
    }
}

QTEST_MAIN(TestRevenueExecutionAnnex)
#include "test_revenue_execution_annex.moc"
