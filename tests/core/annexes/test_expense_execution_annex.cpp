/*
 * Checks ANEXO V, the execution of each budget unit's expenses, on a unit 88001 added to the demo
 * once in initTestCase. The unit has allocation changes, commitments, a cancellation, liquidations
 * and payments dated around March. rows compares every column of the unit's rows with
 * hand-computed lines for several months, entities and link filters, ignoring the demo's own
 * units. balances checks the derived columns through expenseBalances alone. The two print tests go
 * through the catalogue and read the portal PDF, once with rows and once with a link that no ficha
 * has.
 */
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/ExpenseExecutionAnnex.h"
#include "annexes/ReportSignatures.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO V on a budget unit of its own added to the demo: five fichas under three classifications,
// two links and two entities, with allocation changes, commitments, a cancellation, liquidations
// and payments around the reference month.
class TestExpenseExecutionAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void rows_data();
    void rows();
    void balances_data();
    void balances();
    void printsCopiesTheAnnex();
    void withoutRowsPrintsTheHeader();

private:
    // Builds the selection by hand with a named entity, so the PDF's entity line can be checked;
    // an empty group and code mean no link filter.
    static AnnexSelection selection(int month, const QString& entity, const QString& group = {},
                                    const QString& code = {});

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestExpenseExecutionAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // Every insert below shares this transaction, which is committed at the end of initTestCase.
    db::Transaction transaction(connection);
    for (const char* sql : {
             "INSERT INTO TABPODER (PODER, NOME) VALUES ('88', 'PODER DE ENSAIO')",
             "INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('88', '01', 'ÓRGÃO DE ENSAIO')",
             "INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('88', '99', 'ÓRGÃO EXTRAORÇAMENTÁRIO')",
             "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('88001', 'UNIDADE DE ENSAIO')",
         })
        connection.execute(QString::fromUtf8(sql));
    // FICHA, EMPRESA, ORGAO, PROJATIV, VINGRUPO, VINCODIGO, EXTRA, DOTAC.
    const auto ficha = [&connection](int number, int entity, const char* body, const char* action,
                                     const char* group, const char* code, const char* extra, int allocation) {
        // Every ficha is inserted under power 88, unit 001, CODLO 88001, function 04, subfunction
        // 122, program 0001 and the same CATEC, so only entity, body, action, link and extra flag
        // tell them apart. CFPRO is 04.122.0001. followed by the action.
        connection.execute(
            QStringLiteral(
                "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
                "PROGRAMA, PROJATIV, CFPRO, CATEC, VINGRUPO, VINCODIGO, EXTRA, DOTAC) VALUES "
                "(?, ?, '88', ?, '001', '88001', '04', '122', '0001', ?, ?, '3.3.90.30.00', ?, ?, "
                "?, ?)"),
            {number, entity, QString::fromLatin1(body), QString::fromLatin1(action),
             QStringLiteral("04.122.0001.") + QString::fromLatin1(action), QString::fromLatin1(group),
             QString::fromLatin1(code), QString::fromLatin1(extra), allocation});
    };
    // Only 99101 and 99103 share link group 001. 99101 and 99102 share entity, body and action, so
    // they fold into one row when both pass the filters.
    ficha(99101, 1, "01", "2001", "001", "000", "N", 1000); // the chosen link
    ficha(99102, 1, "01", "2001", "002", "000", "N", 500);  // another link, same classification
    ficha(99103, 2, "01", "2001", "001", "000", "N", 400);  // another entity, same classification
    ficha(99104, 1, "99", "2002", "010", "000", "N", 0);    // body 99
    ficha(99105, 1, "01", "2003", "011", "000", "S", 0);    // extra-budget
    // Amounts are bound as db::Decimal values parsed from their text.
    const auto money = [](const char* value) {
        return QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(value)));
    };
    // Allocation changes go to DESALD with IE 1; a negative value is a reduction.
    const auto change = [&](int number, const QDate& date, const char* value) {
        connection.execute(QStringLiteral("INSERT INTO DESALD (FICHA, DTLAN, VALOR, IE) VALUES (?, ?, ?, 1)"),
                           {number, date, money(value)});
    };
    // key is the commitment's PKEMP and also its number, while number is the ficha. So
    // commitment(99102, 99101, ...) below is a -100.00 cancellation on ficha 99101, not a row of
    // ficha 99102.
    const auto commitment = [&](int key, int number, const QDate& date, const char* value) {
        connection.execute(
            QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, TPEM, CATEC) "
                           "VALUES (?, ?, ?, ?, ?, 'OR', '3.3.90.30.00')"),
            {key, QString::number(key), number, date, money(value)});
    };
    // Liquidations and payments attach to a commitment key, not to a ficha.
    const auto liquidation = [&](int key, const QDate& date, const char* value) {
        connection.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) "
                                          "VALUES (?, 1, 'L', ?, ?)"),
                           {key, date, money(value)});
    };
    const auto payment = [&](int key, const QDate& date, const char* value) {
        connection.execute(
            QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PKEMP, DTLAN, VALOR) VALUES (?, ?, ?)"),
            {key, date, money(value)});
    };
    // Ficha 99101 in March: the 1000.00 allocation plus February's 200.00 gives the current
    // 1200.00, and March's -50.00 is the additional credit. April's 999.00 falls after the month.
    change(99101, QDate(2019, 2, 10), "200.00");
    change(99101, QDate(2019, 3, 5), "-50.00");
    change(99101, QDate(2019, 4, 1), "999.00");
    // 300.00 is committed in February and cancelled by -100.00 in March. 250.00 is liquidated, and
    // 100.00 + 50.00 = 150.00 is paid by the end of March; April's 25.00 falls outside.
    commitment(99101, 99101, QDate(2019, 2, 4), "300.00");
    commitment(99102, 99101, QDate(2019, 3, 6), "-100.00");
    liquidation(99101, QDate(2019, 3, 10), "250.00");
    payment(99101, QDate(2019, 2, 20), "100.00");
    payment(99101, QDate(2019, 3, 20), "50.00");
    payment(99101, QDate(2019, 4, 20), "25.00");

    // Ficha 99102 (link 002): 70.00 added in January, and an 80.00 March commitment liquidated in
    // full and paid 30.00.
    change(99102, QDate(2019, 1, 15), "70.00");
    commitment(99103, 99102, QDate(2019, 3, 2), "80.00");
    liquidation(99103, QDate(2019, 3, 2), "80.00");
    payment(99103, QDate(2019, 3, 25), "30.00");

    // Ficha 99103 (entity 2, link 001): 5.00 added in March and a 20.00 commitment of January.
    change(99103, QDate(2019, 3, 1), "5.00");
    commitment(99104, 99103, QDate(2019, 1, 10), "20.00");

    // Body 99's ficha: 60.00 committed, liquidated and paid in March.
    commitment(99105, 99104, QDate(2019, 3, 3), "60.00");
    liquidation(99105, QDate(2019, 3, 3), "60.00");
    payment(99105, QDate(2019, 3, 4), "60.00");

    // The extra-budget ficha: 70.00 committed, liquidated and paid in March.
    commitment(99106, 99105, QDate(2019, 3, 3), "70.00");
    liquidation(99106, QDate(2019, 3, 3), "70.00");
    payment(99106, QDate(2019, 3, 4), "70.00");
    transaction.commit();
}

void TestExpenseExecutionAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestExpenseExecutionAnnex::selection(int month, const QString& entity, const QString& group,
                                                    const QString& code) {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = month;
    selection.entityCode = entity;
    selection.entityName = QStringLiteral("PREFEITURA MUNICIPAL");
    selection.linkGroup = group;
    selection.linkCode = code;
    return selection;
}

void TestExpenseExecutionAnnex::rows_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("code");
    // The unit's rows: PROJATIV | ORGAO | DOTAC | SUPLEPOSANT | SUPLENEGANT | SUPLEPOSMES |
    // SUPLENEGMES | EMPMES | EMPACU | EMPANUMES | EMPANUACU | EMPLIQMES | EMPLIQACU | EMPPAGMES |
    // EMPPAGACU || DotacaoAtu | Suplementacao | SaldoDisponivel | RestosPagar.
    QTest::addColumn<QStringList>("lines");

    // Body 99's row shows its 60.00 payment but not its liquidation. With no allocation, its
    // balance falls to -60.00 and nothing remains to pay.
    const QString body99 = QStringLiteral("2002|8899|0.00|0.00|0.00|0.00|0.00|60.00|60.00|0.00|0.00|0.00|0."
                                          "00|60.00|60.00||0.00|0.00|-60.00|0.00");
    // The extra-budget row shows its 70.00 liquidation but no payment, so all 70.00 remains to
    // pay.
    const QString extra = QStringLiteral("2003|8801|0.00|0.00|0.00|0.00|0.00|70.00|70.00|0.00|0.00|70.00|70."
                                         "00|0.00|0.00||0.00|0.00|-70.00|70.00");
    // Only ficha 99101 passes. DotacaoAtu is 1000.00 + 200.00 = 1200.00, SaldoDisponivel is
    // 1200.00 - 50.00 - 300.00 + 100.00 = 950.00, and RestosPagar is 300.00 - 100.00 - 150.00 =
    // 50.00.
    QTest::newRow("March, the chosen link only")
        << 3 << QStringLiteral("01") << QStringLiteral("001") << QString()
        << QStringList{QStringLiteral("2001|8801|1000.00|200.00|0.00|0.00|-50.00|0.00|300.00|-100.00|-100.00|"
                                      "250.00|250.00|50.00|150.00||1200.00|-50.00|950.00|50.00")};
    // A code of 00 matches 000 by its beginning, so the result equals the row above.
    QTest::newRow("March, the link's code by its beginning")
        << 3 << QStringLiteral("01") << QStringLiteral("001") << QStringLiteral("00")
        << QStringList{QStringLiteral("2001|8801|1000.00|200.00|0.00|0.00|-50.00|0.00|300.00|-100.00|-100.00|"
                                      "250.00|250.00|50.00|150.00||1200.00|-50.00|950.00|50.00")};
    // "00" begins both 001 and 002, not 010 nor 011.
    QTest::newRow("March, a group by its beginning")
        << 3 << QStringLiteral("01") << QStringLiteral("00") << QString()
        << QStringList{
               QStringLiteral("2001|8801|1500.00|270.00|0.00|0.00|-50.00|80.00|380.00|-100.00|-100.00|"
                              "330.00|330.00|80.00|180.00||1770.00|-50.00|1440.00|100.00")};
    // Entity 01 without a link also lists the body 99 row and the extra-budget row, each on its
    // own line after action 2001.
    QTest::newRow("March, city hall")
        << 3 << QStringLiteral("01") << QString() << QString()
        << QStringList{
               QStringLiteral("2001|8801|1500.00|270.00|0.00|0.00|-50.00|80.00|380.00|-100.00|-100.00|"
                              "330.00|330.00|80.00|180.00||1770.00|-50.00|1440.00|100.00"),
               body99, extra};
    // Every entity with link 001 joins 99101 and 99103. That gives an allocation of 1000.00 +
    // 400.00, a March credit of +5.00 - 50.00 = -45.00, and commitments of 300.00 + 20.00.
    QTest::newRow("March, every entity, the link")
        << 3 << QStringLiteral("00") << QStringLiteral("001") << QString()
        << QStringList{QStringLiteral("2001|8801|1400.00|200.00|0.00|5.00|-50.00|0.00|320.00|-100.00|-100.00|"
                                      "250.00|250.00|50.00|150.00||1600.00|-45.00|1335.00|70.00")};
    // Every entity gives 1000 + 500 + 400 = 1900.00 allocated, 200 + 70 = 270.00 added before
    // March, and commitments of 300 + 80 + 20 = 400.00.
    QTest::newRow("March, every entity")
        << 3 << QStringLiteral("00") << QString() << QString()
        << QStringList{
               QStringLiteral("2001|8801|1900.00|270.00|0.00|5.00|-50.00|80.00|400.00|-100.00|-100.00|"
                              "330.00|330.00|80.00|180.00||2170.00|-45.00|1825.00|120.00"),
               body99, extra};
    // Nothing lies before January, so the 70.00 of 15 January is an in-month credit and
    // SaldoDisponivel is 1900.00 + 70.00 - 20.00 = 1950.00. The other two actions still get rows
    // of zeros.
    QTest::newRow("January: nothing before it")
        << 1 << QStringLiteral("00") << QString() << QString()
        << QStringList{QStringLiteral("2001|8801|1900.00|0.00|0.00|70.00|0.00|20.00|20.00|0.00|0.00|"
                                      "0.00|0.00|0.00|0.00||1900.00|70.00|1950.00|20.00"),
                       QStringLiteral("2002|8899|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
                                      "0.00||0.00|0.00|0.00|0.00"),
                       QStringLiteral("2003|8801|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
                                      "0.00||0.00|0.00|0.00|0.00")};
    // No ficha has link 999, so no row of the unit is expected.
    QTest::newRow("March, a link no ficha has")
        << 3 << QStringLiteral("00") << QStringLiteral("999") << QString() << QStringList{};
}

void TestExpenseExecutionAnnex::rows() {
    QFETCH(int, month);
    QFETCH(QString, entity);
    QFETCH(QString, group);
    QFETCH(QString, code);
    QFETCH(QStringList, lines);
    const dataset::Table rows =
        annexes::expenseExecutionRows(m_session->yearDatabase(), selection(month, entity, group, code));
    QStringList got;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Rows of the demo's own units are skipped, so only the unit added here is compared.
        if (rows.text(row, QStringLiteral("CODLO")) != QLatin1String("88001"))
            continue;
        QCOMPARE(rows.text(row, QStringLiteral("NOMEUNIDADE")), QStringLiteral("UNIDADE DE ENSAIO"));
        QStringList line{rows.text(row, QStringLiteral("PROJATIV")), rows.text(row, QStringLiteral("ORGAO"))};
        for (const char* field :
             {"DOTAC", "SUPLEPOSANT", "SUPLENEGANT", "SUPLEPOSMES", "SUPLENEGMES", "EMPMES", "EMPACU",
              "EMPANUMES", "EMPANUACU", "EMPLIQMES", "EMPLIQACU", "EMPPAGMES", "EMPPAGACU", "", "DotacaoAtu",
              "Suplementacao", "SaldoDisponivel", "RestosPagar"}) {
            // The empty field name stands for the separator and produces the || between the stored
            // and the derived columns.
            if (!*field) {
                line << QString();
                continue;
            }
            const std::optional<db::Decimal> value =
                reports::toDecimal(rows.value(row, QString::fromLatin1(field)));
            // A null column prints NULL, so it never compares equal to an expected 0.00.
            line << (value ? value->toString(2) : QStringLiteral("NULL"));
        }
        got << line.join(QLatin1Char('|'));
    }
    QCOMPARE(got, lines);
}

void TestExpenseExecutionAnnex::balances_data() {
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("cancelled");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("toPay");
    // An allocation of 1.000,00, +200,00 before the month and -50,00 in it: 1.150,00 to commit.
    QTest::newRow("cancellation kept negative") << "300.00"
                                                << "-100.00"
                                                << "150.00"
                                                << "950.00"
                                                << "50.00";
    QTest::newRow("cancellation kept positive") << "300.00"
                                                << "100.00"
                                                << "150.00"
                                                << "750.00"
                                                << "50.00";
    QTest::newRow("nothing cancelled") << "300.00"
                                       << "0.00"
                                       << "300.00"
                                       << "850.00"
                                       << "0.00";
}

// Calls expenseBalances without the database. The current allocation, 1000.00 + 200.00, and the
// additional credit, -50.00, are the same in every case.
void TestExpenseExecutionAnnex::balances() {
    QFETCH(QString, committed);
    QFETCH(QString, cancelled);
    QFETCH(QString, paid);
    QFETCH(QString, available);
    QFETCH(QString, toPay);
    annexes::ExpenseAmounts amounts;
    amounts.allocation = db::Decimal::fromString(u"1000.00");
    amounts.addedBefore = db::Decimal::fromString(u"200.00");
    amounts.reducedInMonth = db::Decimal::fromString(u"-50.00");
    amounts.committed = db::Decimal::fromString(committed);
    amounts.cancelled = db::Decimal::fromString(cancelled);
    amounts.paid = db::Decimal::fromString(paid);
    const annexes::ExpenseBalances balances = annexes::expenseBalances(amounts);
    QCOMPARE(balances.currentAllocation.toString(2), QStringLiteral("1200.00"));
    QCOMPARE(balances.additionalCredits.toString(2), QStringLiteral("-50.00"));
    QCOMPARE(balances.available.toString(2), available);
    QCOMPARE(balances.toPay.toString(2), toPay);
}

// Prints March for entity 01 and link 001 through the catalogue, with a stored signature for
// entity 1 and annex V. It then checks the header, the unit, the totals and the signature blocks
// in the portal PDF.
void TestExpenseExecutionAnnex::printsCopiesTheAnnex() {
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("1");
    signature.annex = QStringLiteral("V");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("MARIA PREFEITA"),
                                            QStringLiteral("PREFEITA"), QStringLiteral("529.982.247-25"), 1};
    signature.blocks[annexes::CentreBlock] = {false, QStringLiteral("NINGUÉM"), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                             QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"), 2};
    annexes::confirmSignature(*m_session, signature);

    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO V"));
    annexes::AnnexContext context{*m_session, selection(3, QStringLiteral("01"), QStringLiteral("001")),
                                  shell::PublishingRight{false, {}}};
    // No scripted answer is queued before this print.
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // The portal copy for this annex is expected as ANX06 for month 03.
    QCOMPARE(QFileInfo(result.portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX06_03.PDF"));
    const QString text = test::pdfText(result.portalPdfPath);
    // The link line shows an empty VINCODIGO because the selection has no code.
    for (const QString& expected :
         {QStringLiteral("ANEXO V"), QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA"),
          QStringLiteral("VINGRUPO = 001 VINCODIGO ="), QStringLiteral("Entidade: PREFEITURA MUNICIPAL"),
          QStringLiteral("Anexos - Instrução Normativa nº 9/2018"), QStringLiteral("Unidade Orçamentária"),
          QStringLiteral("UNIDADE DE ENSAIO"), QStringLiteral("Referência : Março de 2019"),
          QStringLiteral("Despesa Empenhada"), QStringLiteral("Restos à Pagar"),
          QStringLiteral("TOTAL DA UNIDADE"), QStringLiteral("TOTAL GERAL"), QStringLiteral("MARIA PREFEITA"),
          QStringLiteral("CPF: 111.444.777-35")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("NINGUÉM")), "a block without its flag is not printed");

    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    // The screenshots cover every entity, not the entity 01 and link printed above.
    page.selection = selection(3, QStringLiteral("00"));
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    page.signatures.left = {true, QStringLiteral("MARIA PREFEITA"), QStringLiteral("PREFEITA"),
                            QStringLiteral("529.982.247-25")};
    page.signatures.right = {true, QStringLiteral("JOÃO CONTADOR"), QStringLiteral("CONTADOR"),
                             QStringLiteral("111.444.777-35")};
    const reports::ReportDocument document(annexes::expenseExecutionReport(
        annexes::expenseExecutionRows(m_session->yearDatabase(), page.selection), page));
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-v-first-page.png")));
    QVERIFY(reports::renderPage(document, document.pageCount() - 1, 80)
                .save(folder + QStringLiteral("/annex-v-last-page.png")));
}

// With link 999 the annex has no rows, yet it still prints its header, the link line and the grand
// total. TOTAL DA UNIDADE must be absent because no unit has rows.
void TestExpenseExecutionAnnex::withoutRowsPrintsTheHeader() {
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO V"));
    annexes::AnnexContext context{*m_session, selection(3, QStringLiteral("01"), QStringLiteral("999")),
                                  shell::PublishingRight{false, {}}};
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    const QString text = test::pdfText(result.portalPdfPath);
    for (const QString& expected : {QStringLiteral("ANEXO V"), QStringLiteral("VINGRUPO = 999 VINCODIGO ="),
                                    QStringLiteral("TOTAL GERAL")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("TOTAL DA UNIDADE")), qPrintable(text));
}

QTEST_MAIN(TestExpenseExecutionAnnex)
#include "test_expense_execution_annex.moc"
