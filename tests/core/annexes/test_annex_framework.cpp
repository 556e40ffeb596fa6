/*
 * Tests the pieces every annex builds on and loads no fixture of its own. The checks cover the
 * period dates of an AnnexSelection, the link and entity filters as SQL text with bound
 * parameters, the header texts and the CNPJ line. They also cover the catalogue's rows and name
 * lookup, each row's portal entry, what clicking a row does, and where the portal copy is written.
 * Most tests use a March 2019 selection built in code; the click test uses a session on the temp
 * folder, and only portalPath opens the demo.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/AnnexPrinting.h"
#include "annexes/AnnexReportParts.h"
#include "annexes/CatalogueClick.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// What every annex shares: the period of the month, the filters as bound conditions, the header
// texts, the catalogue's rows and what a click on them does, and the portal copy's path.
class TestAnnexFramework : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void period_data();
    void period();
    void linkCondition_data();
    void linkCondition();
    void entityCondition_data();
    void entityCondition();
    void headerTexts_data();
    void headerTexts();
    void cnpjPrintsAsStored_data();
    void cnpjPrintsAsStored();
    void catalogueRows();
    void portalEntries_data();
    void portalEntries();
    void clicks_data();
    void clicks();
    void portalPath();

private:
    // March 2019 with a fixed entity name; callers vary only the entity code.
    static AnnexSelection march(const QString& entity = QStringLiteral("00"));
};

AnnexSelection TestAnnexFramework::march(const QString& entity) {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = 3;
    selection.entityCode = entity;
    selection.entityName = QStringLiteral("PREFEITURA MUNICIPAL");
    return selection;
}

void TestAnnexFramework::period_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("monthStart");
    QTest::addColumn<QDate>("end");
    // January leaves its first day to the year's opening entries.
    QTest::newRow("January") << 2019 << 1 << QDate(2019, 1, 2) << QDate(2019, 1, 1) << QDate(2019, 1, 31);
    QTest::newRow("February") << 2019 << 2 << QDate(2019, 2, 1) << QDate(2019, 2, 1) << QDate(2019, 2, 28);
    // In 2020 February ends on the 29th.
    QTest::newRow("leap February") << 2020 << 2 << QDate(2020, 2, 1) << QDate(2020, 2, 1)
                                   << QDate(2020, 2, 29);
    QTest::newRow("April") << 2019 << 4 << QDate(2019, 4, 1) << QDate(2019, 4, 1) << QDate(2019, 4, 30);
    QTest::newRow("December") << 2019 << 12 << QDate(2019, 12, 1) << QDate(2019, 12, 1)
                              << QDate(2019, 12, 31);
    // Month 0 means no month was chosen, and all three dates come back invalid.
    QTest::newRow("no month") << 2019 << 0 << QDate() << QDate() << QDate();
}

void TestAnnexFramework::period() {
    QFETCH(int, year);
    QFETCH(int, month);
    AnnexSelection selection;
    selection.year = year;
    selection.month = month;
    QTEST(selection.periodStart(), "start");
    QTEST(selection.monthStart(), "monthStart");
    QTEST(selection.periodEnd(), "end");
}

void TestAnnexFramework::linkCondition_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("parameters");
    QTest::newRow("no link") << QString() << QString() << QString() << QVariantList();
    // A blank group drops the whole condition even when a code is given, so the code never forms a
    // clause alone.
    QTest::newRow("blank group") << QStringLiteral("   ") << QStringLiteral("001") << QString()
                                 << QVariantList();
    // Each clause has a leading and a trailing space, which is why two clauses meet with a double
    // space; the values are bound as parameters, not spliced into the text.
    QTest::newRow("group only") << QStringLiteral("001") << QString()
                                << QStringLiteral(" and D.VINGRUPO starting with ? ")
                                << QVariantList{QStringLiteral("001")};
    QTest::newRow("group and code")
        << QStringLiteral("001") << QStringLiteral("02")
        << QStringLiteral(" and D.VINGRUPO starting with ?  and D.VINCODIGO starting with ? ")
        << QVariantList{QStringLiteral("001"), QStringLiteral("02")};
    // Group and code are trimmed first, so " 1 " binds "1" and the blank code adds no clause.
    QTest::newRow("trimmed") << QStringLiteral(" 1 ") << QStringLiteral(" ")
                             << QStringLiteral(" and D.VINGRUPO starting with ? ")
                             << QVariantList{QStringLiteral("1")};
}

void TestAnnexFramework::linkCondition() {
    QFETCH(QString, group);
    QFETCH(QString, code);
    AnnexSelection selection = march();
    selection.linkGroup = group;
    selection.linkCode = code;
    const annexes::SqlCondition condition =
        annexes::linkCondition(selection, QStringLiteral("D.VINGRUPO"), QStringLiteral("D.VINCODIGO"));
    QTEST(condition.text, "text");
    QTEST(condition.parameters, "parameters");
}

void TestAnnexFramework::entityCondition_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("parameters");
    // "00" is the consolidated choice and adds no condition at all.
    QTest::newRow("consolidated") << QStringLiteral("00") << QString() << QVariantList();
    // The entity column is a number: "01" is entity 1.
    QTest::newRow("one entity") << QStringLiteral("01") << QStringLiteral(" AND DESDIS.EMPRESA = ?")
                                << QVariantList{1};
    // The code is parsed as a number, so "12" binds the integer 12.
    QTest::newRow("two digits") << QStringLiteral("12") << QStringLiteral(" AND DESDIS.EMPRESA = ?")
                                << QVariantList{12};
}

void TestAnnexFramework::entityCondition() {
    QFETCH(QString, code);
    const annexes::SqlCondition condition =
        annexes::entityCondition(march(code), QStringLiteral("DESDIS.EMPRESA"));
    QTEST(condition.text, "text");
    QTEST(condition.parameters, "parameters");
}

void TestAnnexFramework::headerTexts_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entityText");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("consolidated, no link") << QStringLiteral("00") << QString() << QString()
                                           << QStringLiteral("Entidade: Consolidado") << QString();
    QTest::newRow("entity and link") << QStringLiteral("01") << QStringLiteral("001") << QStringLiteral("002")
                                     << QStringLiteral("Entidade: PREFEITURA MUNICIPAL")
                                     << QStringLiteral("VINGRUPO = 001 VINCODIGO = 002");
    // Without a code, the link text still prints VINCODIGO with nothing after it.
    QTest::newRow("group only") << QStringLiteral("01") << QStringLiteral("001") << QString()
                                << QStringLiteral("Entidade: PREFEITURA MUNICIPAL")
                                << QStringLiteral("VINGRUPO = 001 VINCODIGO = ");
}

void TestAnnexFramework::headerTexts() {
    QFETCH(QString, entity);
    AnnexSelection selection = march(entity);
    QFETCH(QString, group);
    QFETCH(QString, code);
    selection.linkGroup = group;
    selection.linkCode = code;
    const reports::HeaderTexts texts =
        annexes::annexHeaderTexts(selection, QStringLiteral("ANEXO VII"), QStringLiteral("RELAÇÃO"));
    // March prints in Portuguese with its year, whatever the entity or link.
    QCOMPARE(texts.rightInfo, QStringLiteral("Referência : Março de 2019"));
    QCOMPARE(texts.resolution, QStringLiteral("Anexos - Instrução Normativa nº 9/2018"));
    QCOMPARE(texts.annexNumber, QStringLiteral("ANEXO VII"));
    QTEST(texts.leftInfo, "entityText");
    QTEST(texts.middleInfo, "linkText");
}

void TestAnnexFramework::cnpjPrintsAsStored_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("with its mask") << QStringLiteral("12.345.678/0001-90");
    // Both stored forms print the same masked CNPJ after the address, with a dash set off by two
    // spaces on each side.
    QTest::newRow("digits and slash") << QStringLiteral("12345678/000190");
}

void TestAnnexFramework::cnpjPrintsAsStored() {
    QFETCH(QString, stored);
    db::Record client;
    client.set(QStringLiteral("ENDERE"), QStringLiteral("PRAÇA CENTRAL, 1"));
    client.set(QStringLiteral("CGC"), stored);
    QCOMPARE(reports::addressAndCnpj(client),
             QStringLiteral("PRAÇA CENTRAL, 1  -  CNPJ: 12.345.678/0001-90"));
}

void TestAnnexFramework::catalogueRows() {
    const QVector<annexes::CatalogueRow>& rows = annexes::annexCatalogue();
    // 26 rows, with ANEXO VII at index 6 and ANEXO ÚNICO last.
    QCOMPARE(rows.size(), 26);
    QCOMPARE(rows[6].number, QStringLiteral("ANEXO VII"));
    QCOMPARE(rows[6].title, QStringLiteral("Relação de Empenhos Emitidos"));
    QCOMPARE(rows[25].number, QStringLiteral("ANEXO ÚNICO"));
    // Exactly the first 18 rows mark themselves done; the click test's rows 9, 14 and 15 fall
    // inside them, and rows 19, 22 and 23 fall after.
    for (int row = 0; row < rows.size(); ++row)
        QVERIFY2(rows[row].marksDone == (row < 18), qPrintable(rows[row].number));
    // The lookup ignores case, the ANEXO prefix and the accent on ÚNICO; an unknown numeral finds
    // nothing.
    QVERIFY(annexes::catalogueRowByName(QStringLiteral("vii")).has_value());
    QCOMPARE(annexes::catalogueRowByName(QStringLiteral("ANEXO XIV"))->signatureCode, QStringLiteral("XIV"));
    QCOMPARE(annexes::catalogueRowByName(QStringLiteral("UNICO"))->number, QStringLiteral("ANEXO ÚNICO"));
    QVERIFY(!annexes::catalogueRowByName(QStringLiteral("XXX")).has_value());
    // The unnumbered demonstratives by their own word or their whole title.
    QCOMPARE(annexes::catalogueRowByName(QStringLiteral("metas"))->title,
             QStringLiteral("Demonstrativo de Metas e Prioridades"));
    QCOMPARE(annexes::catalogueRowByName(QStringLiteral("Demonstrativo de Metas e Prioridades"))->title,
             QStringLiteral("Demonstrativo de Metas e Prioridades"));
    QCOMPARE(annexes::catalogueRowByName(QStringLiteral("FINANCEIRO"))->title,
             QStringLiteral("Demonstrativo Financeiro"));
    // DEMONSTRATIVO, which begins both titles above, finds no row.
    QVERIFY(!annexes::catalogueRowByName(QStringLiteral("DEMONSTRATIVO")).has_value());
}

void TestAnnexFramework::portalEntries_data() {
    QTest::addColumn<QString>("annex");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("VII") << QStringLiteral("VII") << 3 << QStringLiteral("TCEPI_ANX08_03.PDF")
                         << QStringLiteral("ANX8")
                         << QStringLiteral("TCE-PI - Anexo 08 - Relação de Empenhos Emitidos");
    // The portal numbers differ from the Roman numerals: IV is 05, VII 08, XIV 15, XIX 20 and
    // ÚNICO 24. The month is written with two digits.
    QTest::newRow("IV skips 04") << QStringLiteral("IV") << 12 << QStringLiteral("TCEPI_ANX05_12.PDF")
                                 << QStringLiteral("ANX5")
                                 << QStringLiteral("TCE-PI - Anexo 05 - Demonstrativo da Execução da Receita "
                                                   "Orçamentária");
    QTest::newRow("XIV") << QStringLiteral("XIV") << 1 << QStringLiteral("TCEPI_ANX15_01.PDF")
                         << QStringLiteral("ANX15")
                         << QStringLiteral("TCE-PI - Anexo 15 - Relação de Convênios Firmados");
    QTest::newRow("XIX")
        << QStringLiteral("XIX") << 6 << QStringLiteral("TCEPI_ANX20_06.PDF") << QStringLiteral("ANX20")
        << QStringLiteral("TCE-PI - Anexo 20 - Relação dos Parcelamentos e/ou Reparcelamentos em Vigor");
    QTest::newRow("UNICO") << QStringLiteral("UNICO") << 6 << QStringLiteral("TCEPI_ANX24_06.PDF")
                           << QStringLiteral("ANX24")
                           << QStringLiteral("TCE-PI - Anexo Único - Empenhos - Liquidações - Pagamentos");
}

void TestAnnexFramework::portalEntries() {
    QFETCH(QString, annex);
    QFETCH(int, month);
    const std::optional<annexes::CatalogueRow> row = annexes::catalogueRowByName(annex);
    // The row must exist and have a portal entry before its fields are read.
    QVERIFY(row && row->portal);
    QTEST(row->portal->fileName(month), "file");
    QTEST(row->portal->code, "code");
    QTEST(row->portal->title, "title");
}

void TestAnnexFramework::clicks_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("linkFilterAfter");
    // Without a month the click only warns, moves focus to the month, and is the one case that
    // leaves the link filter showing.
    QTest::newRow("no month") << 0 << 6 << QStringLiteral("Atenção")
                              << QStringLiteral("Escolha o Mês de Referência !") << false << true;
    // Rows 9, 14 and 15 are marked done after their message, while rows 19, 22 and 23, past the
    // first 18, are not.
    QTest::newRow("M1") << 3 << 9 << QStringLiteral("Relatórios")
                        << QStringLiteral(
                               "Emitir Relatório pelo Módulo ::CONTAS::\r\nMenu Relatórios> Opção> 17. "
                               "Relação de Adiantamentos")
                        << true << false;
    QTest::newRow("M2 on XV") << 3 << 14 << QStringLiteral("Relatórios")
                              << QStringLiteral(
                                     "Emitir Relatório pelo Módulo :: Sistema Integrado de Pagamento!")
                              << true << false;
    QTest::newRow("M3") << 3 << 15 << QStringLiteral("Relatórios")
                        << QStringLiteral("Guia Emitida pelo setor de \r\nRH (Recursos Humanos)!") << true
                        << false;
    QTest::newRow("M2 on XX, not marked")
        << 3 << 19 << QStringLiteral("Relatórios")
        << QStringLiteral("Emitir Relatório pelo Módulo :: Sistema Integrado de "
                          "Pagamento!")
        << false << false;
    QTest::newRow("M4") << 3 << 22 << QStringLiteral("Relatórios")
                        << QStringLiteral(
                               "Emitir Relatório pelo Módulo ::DIÁRIO/RAZÃO::\r\nMenu Anexos> Opção> "
                               "Balancete")
                        << false << false;
    QTest::newRow("M5") << 3 << 23 << QStringLiteral("Relatórios")
                        << QStringLiteral(
                               "Emitir Relatório pelo Módulo ::CONTAS::\r\nMenu Relatórios> Opção> 6. "
                               "Balancete Financeiro")
                        << false << false;
}

void TestAnnexFramework::clicks() {
    QFETCH(int, month);
    QFETCH(int, row);
    test::ScriptedInteraction ui;
    // A click that only shows a message never reaches the database.
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(QDir::tempPath())), ui);
    AnnexSelection selection = march();
    selection.month = month;
    // The publishing right is default-built, since the rows tried here only show a message.
    annexes::AnnexContext context{session, selection, {}};
    const annexes::CatalogueClick click = annexes::clickCatalogueRow(context, annexes::annexCatalogue()[row]);
    // Every case expects exactly one message from the click.
    QCOMPARE(ui.messages().size(), 1);
    QTEST(ui.messages()[0].caption, "caption");
    QTEST(ui.messages()[0].text, "message");
    QTEST(click.markDone, "marked");
    QTEST(click.showLinkFilter, "linkFilterAfter");
    // Focus moves to the month only when no month was chosen.
    QCOMPARE(click.focusMonth, month == 0);
}

void TestAnnexFramework::portalPath() {
    test::ScriptedInteraction ui;
    test::DemoSession demo(ui);
    // VII's portal entry, whose file carries the number 08.
    const annexes::PortalEntry entry = *annexes::catalogueRowByName(QStringLiteral("VII"))->portal;
    const QString path = annexes::portalPdfPath(demo.session(), 2019, entry, 3);
    const QString base = demo.session().config().suiteFolder(QStringLiteral("AP"));
    // cleanPath on both sides makes doubled or trailing separators irrelevant. The copy goes under
    // the AP suite folder, then PORTAL, then the year.
    QCOMPARE(QDir::cleanPath(path),
             QDir::cleanPath(base + QStringLiteral("/PORTAL/2019/TCEPI_ANX08_03.PDF")));
}

QTEST_MAIN(TestAnnexFramework)
#include "test_annex_framework.moc"
