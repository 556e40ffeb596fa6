/*
 * Tests the warehouse-flow annex and the helpers around it: destination codes, destination search
 * and lookup, the search's start option read from an ini file, month bounds, number masks, flow
 * rows and the printed, published report. initTestCase commits one small warehouse into the demo
 * year, shared by every test. init resets the scripted interaction before each test. Flow rows,
 * whether read from the database or built from in-memory movements, are compared as lines of
 * pipe-joined cells, so a mismatch shows the whole row. The last test prints with a signature,
 * checks the PDF copy's text and the publication row, and can save a rendered page.
 */
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/DestinationSearch.h"
#include "annexes/ReportSignatures.h"
#include "annexes/WarehouseFlowAnnex.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;
using annexes::DestinationSearchOption;
using annexes::WarehouseFilter;
using annexes::WarehouseFlowOptions;

// Registers the two enums so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(tcepi::annexes::DestinationSearchOption)
Q_DECLARE_METATYPE(tcepi::annexes::WarehouseFilter)

// ANEXO II on a small warehouse written into the demo's year: four destinations, three cost
// centres, three items moved in February and March 2019.
//
//   ALCOOL 70% (P1): February 100 in and 30 out at the health store (cost centre 10); March 20 in
//                    for 60,00 at the store, 15 out at the health post (11).
//   LUVA DE PROCEDIMENTO (P2): nothing before March; March 3 in for 10,00 at the school (20).
//   PAPEL A4 (P3): nothing before March; March 8 in for 20,02 at the school, 2 out there.
class TestWarehouseFlowAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void paddedCode_data();
    void paddedCode();
    void destinationSearch_data();
    void destinationSearch();
    void codeCheck_data();
    void codeCheck();
    void startOption_data();
    void startOption();
    void optionsTitle_data();
    void optionsTitle();
    void monthDays_data();
    void monthDays();
    void flowRows_data();
    void flowRows();
    void filters_data();
    void filters();
    void builtInMemory_data();
    void builtInMemory();
    void masks_data();
    void masks();
    void printsCopiesAndPublishes();

private:
    // A March 2019 selection for the given entity code; "00" is the consolidated choice, as
    // optionsTitle shows.
    AnnexSelection march(const QString& entity = QStringLiteral("00")) const;
    // Renders the report's first page to a PNG, only when a screenshot folder is named in the
    // environment.
    void saveScreenshot(const dataset::Table& rows, const WarehouseFlowOptions& options);

    // Scripted interaction: queued answers and the reports rendered, read back by
    // printsCopiesAndPublishes.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestWarehouseFlowAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // All warehouse rows go in one transaction, committed after the last statement.
    db::Transaction transaction(connection);
    // Destinations 000000123 and 000000124 belong to entity 3, the other three to entity 1. Cost
    // centres 10 and 11 hang on 000000123 and 20 on 000001234; 000000124 has no cost centre. In
    // ICADREQ QUAN1 is the quantity in, QUAN2 the quantity out and VATO1 the entry's value.
    const QStringList statements{
        QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000123', "
                       "'SECRETARIA DE SAUDE - FUNDO MUNICIPAL', 'ANA', 3)"),
        QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000124', 'SAUDE BUCAL', "
                       "'RUI', 3)"),
        QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000125', "
                       "'SAUDE E FUNDO ROTATIVO', 'RUI', 1)"),
        QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000012', "
                       "'FUNDO DE SAUDE ANIMAL', 'LIA', 1)"),
        QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000001234', "
                       "'SECRETARIA DE EDUCACAO', 'LIA', 1)"),
        QStringLiteral(
            "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (10, 'ALMOXARIFADO SAUDE', "
            "'000000123')"),
        QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (11, 'POSTO CENTRO', "
                       "'000000123')"),
        QStringLiteral("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (20, 'ESCOLA JOAO XXIII', "
                       "'000001234')"),
        QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'ALCOOL 70%', 'LT')"),
        QStringLiteral(
            "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', 'LUVA DE PROCEDIMENTO', 'CX')"),
        QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P3', 'PAPEL A4', 'RESMA')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (1, DATE '2019-02-10', 'S', 'N')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (2, DATE '2019-02-20', 'N', 'S')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (3, DATE '2019-03-01', 'S', 'N')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (4, DATE '2019-03-15', 'N', 'S')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (5, DATE '2019-03-31', 'S', 'N')"),
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (6, DATE '2019-03-31', 'N', 'S')"),
        // April: in neither the stock before March nor March's movements.
        QStringLiteral(
            "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (7, DATE '2019-04-01', 'S', 'N')"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(1, 'P1', 10, 100, 0, 250)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(2, 'P1', 10, 0, 30, 0)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(3, 'P1', 10, 20, 0, 60)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(4, 'P1', 11, 0, 15, 0)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(5, 'P2', 20, 3, 0, 10)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(5, 'P3', 20, 8, 0, 20.02)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(6, 'P3', 20, 0, 2, 0)"),
        QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                       "(7, 'P1', 10, 500, 0, 1000)"),
    };
    // Statements run in list order, so the destinations, cost centres and items exist before the
    // rows that name them.
    for (const QString& statement : statements)
        connection.execute(statement);
    transaction.commit();
}

// Called before every test function to reset the scripted interaction.
void TestWarehouseFlowAnnex::init() {
    m_ui.clear();
}

AnnexSelection TestWarehouseFlowAnnex::march(const QString& entity) const {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = 3;
    selection.entityCode = entity;
    return selection;
}

void TestWarehouseFlowAnnex::paddedCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("padded");
    // Codes are trimmed and left-padded with zeros to nine digits; nine digits stay as they are
    // and nothing becomes nine zeros.
    QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("000000123");
    QTest::newRow("blanks around") << QStringLiteral(" 12 ") << QStringLiteral("000000012");
    QTest::newRow("nine digits") << QStringLiteral("000001234") << QStringLiteral("000001234");
    QTest::newRow("nothing") << QString() << QStringLiteral("000000000");
}

void TestWarehouseFlowAnnex::paddedCode() {
    QFETCH(QString, typed);
    QFETCH(QString, padded);
    QCOMPARE(annexes::paddedDestinationCode(typed), padded);
}

// Each row gives the search option, the typed text and the destination codes expected, in the
// order the search returns them.
void TestWarehouseFlowAnnex::destinationSearch_data() {
    QTest::addColumn<DestinationSearchOption>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    const auto code = DestinationSearchOption::Code;
    const auto starts = DestinationSearchOption::StartsWith;
    const auto contains = DestinationSearchOption::Contains;
    QTest::newRow("code 123 is the prefix 000000123")
        << code << QStringLiteral("123") << QStringList{QStringLiteral("000000123")};
    QTest::newRow("code 12 is the prefix 000000012")
        << code << QStringLiteral("12") << QStringList{QStringLiteral("000000012")};
    QTest::newRow("code 1234") << code << QStringLiteral("1234") << QStringList{QStringLiteral("000001234")};
    // Ten digits cannot fit the nine-digit code, so no destination matches.
    QTest::newRow("code of ten digits finds nothing")
        << code << QStringLiteral("1234567890") << QStringList{};
    // '%' is taken literally, not as a LIKE wildcard, so "12%" finds nothing.
    QTest::newRow("code with LIKE's characters finds nothing")
        << code << QStringLiteral("12%") << QStringList{};
    // With StartsWith the first word must begin DESTI and later words may appear anywhere. Only
    // 000000125 begins with SAUDE and also contains FUNDO; 000000124 lacks FUNDO.
    QTest::newRow("begins with SAUDE, contains FUNDO")
        << starts << QStringLiteral("SAUDE;FUNDO") << QStringList{QStringLiteral("000000125")};
    // Case and the blanks around ';' do not matter: "saude ; fundo" finds the same destination.
    QTest::newRow("begins with, lower case")
        << starts << QStringLiteral("saude ; fundo") << QStringList{QStringLiteral("000000125")};
    QTest::newRow("begins with one word")
        << starts << QStringLiteral("SAUDE")
        << QStringList{QStringLiteral("000000124"), QStringLiteral("000000125")};
    // With Contains every word must appear somewhere in DESTI, in any order; 000000124 lacks FUNDO
    // and 000001234 has neither word.
    QTest::newRow("contains SAUDE and FUNDO")
        << contains << QStringLiteral("SAUDE;FUNDO")
        << QStringList{QStringLiteral("000000012"), QStringLiteral("000000123"), QStringLiteral("000000125")};
    QTest::newRow("contains FUNDO and SAUDE, either order")
        << contains << QStringLiteral("FUNDO;SAUDE")
        << QStringList{QStringLiteral("000000012"), QStringLiteral("000000123"), QStringLiteral("000000125")};
    QTest::newRow("contains a percent sign as itself") << contains << QStringLiteral("%") << QStringList{};
    // Empty text with Contains returns every destination in the table, ordered by code.
    QTest::newRow("contains nothing typed: every destination")
        << contains << QString()
        << QStringList{QStringLiteral("000000012"), QStringLiteral("000000123"), QStringLiteral("000000124"),
                       QStringLiteral("000000125"), QStringLiteral("000001234")};
}

void TestWarehouseFlowAnnex::destinationSearch() {
    QFETCH(DestinationSearchOption, option);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    const lookup::LookupQuery query = annexes::destinationSearchQuery(option, typed);
    // The typed text, trimmed and upper-cased, must not appear in the SQL, so it reaches the
    // database only as a bound value; empty text is skipped because any string contains it.
    QVERIFY2(typed.isEmpty() || !query.sql.contains(typed.trimmed().toUpper()), "typed text only as a value");
    const dataset::Table rows = annexes::searchDestinations(m_session->yearDatabase(), option, typed);
    QStringList found;
    for (int row = 0; row < rows.rowCount(); ++row)
        found << rows.text(row, QStringLiteral("CODIGO"));
    QCOMPARE(found, codes);
    // Whatever the option, the result table must have these five columns.
    for (const QString& column : {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("RESP"), QStringLiteral("EMPRESA"), QStringLiteral("NOME")})
        QVERIFY2(rows.hasField(column), qPrintable(column));
}

void TestWarehouseFlowAnnex::codeCheck_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("name");
    using Outcome = annexes::DestinationCheck::Outcome;
    // checkDestinationCode looks the code up exactly as given and returns the destination's name
    // when found.
    QTest::newRow("found") << QStringLiteral("000001234") << int(Outcome::Found)
                           << QStringLiteral("SECRETARIA DE EDUCACAO");
    QTest::newRow("not found") << QStringLiteral("000009999") << int(Outcome::NotFound) << QString();
    // No padding is done here: "1234" misses although 000001234 exists.
    QTest::newRow("short code is not padded")
        << QStringLiteral("1234") << int(Outcome::NotFound) << QString();
    QTest::newRow("too long") << QStringLiteral("0000012345") << int(Outcome::NotFound) << QString();
    // A quote in the code just fails to match, with an empty name.
    QTest::newRow("quote typed") << QStringLiteral("1' OR '1") << int(Outcome::NotFound) << QString();
    // Empty or blank input gives Empty rather than NotFound.
    QTest::newRow("empty clears") << QString() << int(Outcome::Empty) << QString();
    QTest::newRow("blanks clear") << QStringLiteral("   ") << int(Outcome::Empty) << QString();
}

void TestWarehouseFlowAnnex::codeCheck() {
    QFETCH(QString, code);
    QFETCH(int, outcome);
    QFETCH(QString, name);
    const annexes::DestinationCheck check = annexes::checkDestinationCode(m_session->yearDatabase(), code);
    QCOMPARE(int(check.outcome), outcome);
    QCOMPARE(check.name, name);
}

void TestWarehouseFlowAnnex::startOption_data() {
    // The option is read from the [FrmPesqDestino] section's OPC key: 1 means StartsWith and 2
    // Contains. The section and key match in any case, and a missing file, a missing key, another
    // value or a non-number all give Code.
    QTest::addColumn<QString>("ini"); // the file's text; "-" for no file
    QTest::addColumn<DestinationSearchOption>("option");
    QTest::newRow("no Compras.ini: the code") << QStringLiteral("-") << DestinationSearchOption::Code;
    QTest::newRow("no key") << QStringLiteral("[Outra]\nOPC=2\n") << DestinationSearchOption::Code;
    QTest::newRow("begins with") << QStringLiteral("[FrmPesqDestino]\nOPC=1\n")
                                 << DestinationSearchOption::StartsWith;
    QTest::newRow("contains, any case")
        << QStringLiteral("[frmpesqdestino]\nopc=2\n") << DestinationSearchOption::Contains;
    QTest::newRow("out of range") << QStringLiteral("[FrmPesqDestino]\nOPC=7\n")
                                  << DestinationSearchOption::Code;
    QTest::newRow("not a number") << QStringLiteral("[FrmPesqDestino]\nOPC=X\n")
                                  << DestinationSearchOption::Code;
}

void TestWarehouseFlowAnnex::startOption() {
    QFETCH(QString, ini);
    QFETCH(DestinationSearchOption, option);
    // A fresh folder per row, removed when the test function ends.
    QTemporaryDir folder;
    if (ini != QStringLiteral("-")) {
        // The QFile closes at the end of the if block, so the text is written out before the
        // option is read.
        QFile file(QDir(folder.path()).filePath(QStringLiteral("Compras.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    QCOMPARE(annexes::destinationSearchStartOption(folder.path()), option);
}

void TestWarehouseFlowAnnex::optionsTitle_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("title");
    // Entity "00" is titled as consolidated; any other code appears as given, with its leading
    // zero.
    QTest::newRow("consolidated") << QStringLiteral("00") << QStringLiteral("Almoxarifado (Consolidado)");
    QTest::newRow("entity 3") << QStringLiteral("03") << QStringLiteral("Almoxarifado (Empresa: 03)");
}

void TestWarehouseFlowAnnex::optionsTitle() {
    QFETCH(QString, entity);
    QFETCH(QString, title);
    QCOMPARE(annexes::warehouseOptionsTitle(march(entity)), title);
}

void TestWarehouseFlowAnnex::monthDays_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // Month bounds are the first and last calendar days; February 2020 ends on the 29th.
    QTest::newRow("January starts on the 1st") << 2019 << 1 << QDate(2019, 1, 1) << QDate(2019, 1, 31);
    QTest::newRow("February") << 2019 << 2 << QDate(2019, 2, 1) << QDate(2019, 2, 28);
    QTest::newRow("February, leap year") << 2020 << 2 << QDate(2020, 2, 1) << QDate(2020, 2, 29);
    QTest::newRow("December") << 2019 << 12 << QDate(2019, 12, 1) << QDate(2019, 12, 31);
}

void TestWarehouseFlowAnnex::monthDays() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QCOMPARE(annexes::warehouseMonthStart(year, month), first);
    QCOMPARE(annexes::warehouseMonthEnd(year, month), last);
}

namespace {

// Writes a numeric cell in normalized form, without trailing zeros, so 90.0000 reads "90". A cell
// that does not convert reads "-".
QString cell(const dataset::Table& rows, int row, const QString& field) {
    const std::optional<db::Decimal> value = reports::toDecimal(rows.value(row, field));
    return value ? value->normalized().toString() : QStringLiteral("-");
}

// A flow row as "DISC1|DESTINO|SALDOANT|ENTRADAS|SAIDAS|SALDO|CUSTOMEDIO|CUSTOTOTAL", "-" for no value.
QStringList flowLines(const dataset::Table& rows) {
    // Rows keep the table's order, so the expected list also checks the row order.
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList parts{rows.text(row, QStringLiteral("DISC1")), rows.text(row, QStringLiteral("DESTINO"))};
        for (const char* field : {"SALDOANT", "ENTRADAS", "SAIDAS", "SALDO", "CUSTOMEDIO", "CUSTOTOTAL"})
            parts << cell(rows, row, QLatin1String(field));
        lines << parts.join(u'|');
    }
    return lines;
}

} // namespace

void TestWarehouseFlowAnnex::flowRows_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("March, every destination") << QStringList{
        // The store's row opens with February's 100 in less 30 out; 60,00 for 20 is 3 each.
        QStringLiteral("ALCOOL 70%|ALMOXARIFADO SAUDE|70|20|0|90|3|60"),
        // The item's second row opens with the first row's closing stock; nothing came in:
        // no cost.
        QStringLiteral("ALCOOL 70%|POSTO CENTRO|90|0|15|75|-|-"),
        // Nothing before March: opens at 0; 10,00 for 3 is 3,333 (3,3333... cut to the mask).
        QStringLiteral("LUVA DE PROCEDIMENTO|ESCOLA JOAO XXIII|0|3|0|3|3.333|10"),
        // 20,02 for 8 is 2,5025, rounded half up to 2,503.
        QStringLiteral("PAPEL A4|ESCOLA JOAO XXIII|0|8|2|6|2.503|20.02"),
    };
}

// Reads March's flow for every destination from the database; April's requisition 7 must leave no
// trace.
void TestWarehouseFlowAnnex::flowRows() {
    QFETCH(QStringList, lines);
    WarehouseFlowOptions options;
    // The options' month is set separately from the selection's month, and both are March here.
    options.month = 3;
    const dataset::Table rows = annexes::warehouseFlowRows(m_session->yearDatabase(), march(), options);
    QCOMPARE(flowLines(rows), lines);
    // Every flow row belongs to GRUPO 1.
    for (int row = 0; row < rows.rowCount(); ++row)
        QCOMPARE(rows.value(row, QStringLiteral("GRUPO")).toInt(), 1);
}

// Each row gives the selection's entity code, the filter, the destination code and the flow lines
// expected. The rows keep the figures of the unfiltered run, such as the post row still opening at
// 90.
void TestWarehouseFlowAnnex::filters_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<WarehouseFilter>("filter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("lines");
    const QString storeRow = QStringLiteral("ALCOOL 70%|ALMOXARIFADO SAUDE|70|20|0|90|3|60");
    const QString postRow = QStringLiteral("ALCOOL 70%|POSTO CENTRO|90|0|15|75|-|-");
    const QString glovesRow = QStringLiteral("LUVA DE PROCEDIMENTO|ESCOLA JOAO XXIII|0|3|0|3|3.333|10");
    const QString paperRow = QStringLiteral("PAPEL A4|ESCOLA JOAO XXIII|0|8|2|6|2.503|20.02");
    QTest::newRow("the health destination") << QStringLiteral("00") << WarehouseFilter::Destination
                                            << QStringLiteral("000000123") << QStringList{storeRow, postRow};
    QTest::newRow("the school destination")
        << QStringLiteral("00") << WarehouseFilter::Destination << QStringLiteral("000001234")
        << QStringList{glovesRow, paperRow};
    // Destination 000000124 has no cost centre, so the filter leaves no rows.
    QTest::newRow("a destination without cost centres")
        << QStringLiteral("00") << WarehouseFilter::Destination << QStringLiteral("000000124")
        << QStringList{};
    // The Entity filter uses the selection's entity code: "03" keeps the health destination's rows
    // and "01" the school's.
    QTest::newRow("the entity of the health destination")
        << QStringLiteral("03") << WarehouseFilter::Entity << QString() << QStringList{storeRow, postRow};
    QTest::newRow("the entity of the school")
        << QStringLiteral("01") << WarehouseFilter::Entity << QString() << QStringList{glovesRow, paperRow};
    QTest::newRow("the entity option, consolidated")
        << QStringLiteral("00") << WarehouseFilter::Entity << QString()
        << QStringList{storeRow, postRow, glovesRow, paperRow};
    // With the Entity filter the destination code is ignored: entity 03 with the school's code
    // still gives the health rows.
    QTest::newRow("the entity option ignores a code")
        << QStringLiteral("03") << WarehouseFilter::Entity << QStringLiteral("000001234")
        << QStringList{storeRow, postRow};
}

void TestWarehouseFlowAnnex::filters() {
    QFETCH(QString, entity);
    QFETCH(WarehouseFilter, filter);
    QFETCH(QString, code);
    QFETCH(QStringList, lines);
    WarehouseFlowOptions options;
    options.month = 3;
    options.filter = filter;
    options.destinationCode = code;
    const dataset::Table rows = annexes::warehouseFlowRows(m_session->yearDatabase(), march(entity), options);
    QCOMPARE(flowLines(rows), lines);
}

// Feeds movements and earlier stock straight to warehouseFlowRows, without the database. Each row
// opens with the item's earlier entries less exits, or with the previous row's closing for the
// same item. Average cost is the row's value divided by its entries, rounded to three places half
// up; with no entries both costs are left empty.
void TestWarehouseFlowAnnex::builtInMemory_data() {
    QTest::addColumn<QStringList>("movements"); // "item|entries|exits|value" in order
    QTest::addColumn<QStringList>("before");    // "item|entries|exits"
    QTest::addColumn<QStringList>("expected");  // "SALDOANT|SALDO|CUSTOMEDIO|CUSTOTOTAL"
    // A opens at 0 because only B has earlier stock; 5 in and 1 out close at 4, and 10 for 5 costs
    // 2.
    QTest::newRow("item absent from the earlier queries opens at 0")
        << QStringList{QStringLiteral("A|5|1|10")} << QStringList{QStringLiteral("B|7|2")}
        << QStringList{QStringLiteral("0|4|2|10")};
    // Earlier 0 in and 2 out open at -2; 1 out closes at -3, and with no entries there is no cost.
    QTest::newRow("item with only exits before opens negative")
        << QStringList{QStringLiteral("A|0|1|0")} << QStringList{QStringLiteral("A|0|2")}
        << QStringList{QStringLiteral("-2|-3|-|-")};
    // 10 plus 1 gives 11 at 3 each; 11 less 4 is 7 with no cost; 7 plus 2.5 is 9.5, and 1 for 2.5
    // is 0.4.
    QTest::newRow("second and third rows carry the stock on")
        << QStringList{QStringLiteral("A|1|0|3"), QStringLiteral("A|0|4|0"), QStringLiteral("A|2.5|0|1")}
        << QStringList{QStringLiteral("A|10|0")}
        << QStringList{QStringLiteral("10|11|3|3"), QStringLiteral("11|7|-|-"),
                       QStringLiteral("7|9.5|0.4|1")};
    // B does not carry A's stock: it opens at 9 less 1, which is 8, and closes at 7.
    QTest::newRow("a new item opens again from its own stock")
        << QStringList{QStringLiteral("A|0|1|0"), QStringLiteral("B|0|1|0")}
        << QStringList{QStringLiteral("A|5|0"), QStringLiteral("B|9|1")}
        << QStringList{QStringLiteral("5|4|-|-"), QStringLiteral("8|7|-|-")};
    QTest::newRow("average cost rounds half up: 0,0025 to 0,003")
        << QStringList{QStringLiteral("A|8|0|0.02")} << QStringList{}
        << QStringList{QStringLiteral("0|8|0.003|0.02")};
    QTest::newRow("average cost rounds down under the half: 1/3")
        << QStringList{QStringLiteral("A|3|0|1")} << QStringList{}
        << QStringList{QStringLiteral("0|3|0.333|1")};
    // 1 for 0.0003 is 3333.3333..., kept to three places.
    QTest::newRow("average cost of a fractional quantity")
        << QStringList{QStringLiteral("A|0.0003|0|1")} << QStringList{}
        << QStringList{QStringLiteral("0|0.0003|3333.333|1")};
    // Entries with value 0 give costs of 0, not "-": cost is left empty only when nothing came in.
    QTest::newRow("entries without a value cost 0")
        << QStringList{QStringLiteral("A|2|0|0")} << QStringList{} << QStringList{QStringLiteral("0|2|0|0")};
}

void TestWarehouseFlowAnnex::builtInMemory() {
    QFETCH(QStringList, movements);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);
    QVector<annexes::WarehouseMovement> read;
    // Each movement is "item|entries|exits|value"; parts[3] must be present on every row.
    for (const QString& text : movements) {
        const QStringList parts = text.split(u'|');
        annexes::WarehouseMovement movement;
        movement.item = parts[0];
        movement.entries = db::Decimal::fromString(parts[1]);
        movement.exits = db::Decimal::fromString(parts[2]);
        movement.value = db::Decimal::fromString(parts[3]);
        read << movement;
    }
    // Earlier entries and exits are kept in two maps keyed by item; an item missing from both
    // counts as 0.
    annexes::StockBeforeMonth stock;
    for (const QString& text : before) {
        const QStringList parts = text.split(u'|');
        stock.entries.insert(parts[0], db::Decimal::fromString(parts[1]));
        stock.exits.insert(parts[0], db::Decimal::fromString(parts[2]));
    }
    const dataset::Table rows = annexes::warehouseFlowRows(read, stock);
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList parts;
        for (const char* field : {"SALDOANT", "SALDO", "CUSTOMEDIO", "CUSTOTOTAL"})
            parts << cell(rows, row, QLatin1String(field));
        lines << parts.join(u'|');
    }
    QCOMPARE(lines, expected);
}

// Masks print '.' for thousands and ',' for decimals. "#,0.####" keeps up to four decimal places
// and drops the rest when zero, while "#,0.00#" keeps two to three; the part after ';' is used for
// negatives.
void TestWarehouseFlowAnnex::masks_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("printed");
    const QString quantity = QStringLiteral("#,0.####;-#,0.####");
    const QString cost = QStringLiteral("#,0.00#;-#,0.00#");
    QTest::newRow("whole quantity") << QStringLiteral("1234.0000") << quantity << QStringLiteral("1.234");
    QTest::newRow("fractional quantity") << QStringLiteral("0.2500") << quantity << QStringLiteral("0,25");
    QTest::newRow("negative quantity") << QStringLiteral("-3.0001") << quantity << QStringLiteral("-3,0001");
    QTest::newRow("zero quantity") << QStringLiteral("0") << quantity << QStringLiteral("0");
    QTest::newRow("cost with two places") << QStringLiteral("3.000") << cost << QStringLiteral("3,00");
    QTest::newRow("cost with three places") << QStringLiteral("2.503") << cost << QStringLiteral("2,503");
    QTest::newRow("large cost") << QStringLiteral("12345.6") << cost << QStringLiteral("12.345,60");
    QTest::newRow("negative cost") << QStringLiteral("-0.125") << cost << QStringLiteral("-0,125");
}

void TestWarehouseFlowAnnex::masks() {
    QFETCH(QString, value);
    QFETCH(QString, mask);
    QFETCH(QString, printed);
    // Each mask must be recognised as a number mask before formatting.
    QVERIFY(reports::isNumberMask(mask));
    QCOMPARE(reports::formatDecimal(db::Decimal::fromString(value), mask), printed);
}

// Prints the annex for the health destination with a signature and publishing allowed. It checks
// the wait callbacks, the PDF copy's name and text, and the single publication row.
void TestWarehouseFlowAnnex::printsCopiesAndPublishes() {
    QTemporaryDir previews;
    // Rendered reports go to a temporary folder instead of a viewer.
    m_ui.renderReportsTo(previews.path());
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = QStringLiteral("II");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                                            QStringLiteral("529.982.247-25"), 1};
    // The centre block's flag is false, so its name must not be printed.
    signature.blocks[annexes::CentreBlock] = {false, QStringLiteral("NINGUÉM"), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {true, QStringLiteral("ANA LUZ"), QStringLiteral("CONTADORA"),
                                             QStringLiteral("111.444.777-35"), 2};
    // The signature is stored through the session before printing.
    annexes::confirmSignature(*m_session, signature);
    // The publication table is emptied so that exactly one row is found after printing.
    m_session->yearDatabase().execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB"));

    // The catalogue must hold "ANEXO II"; the optional is dereferenced without a check.
    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("ANEXO II"));
    // The catalogue stands on February; the window's month is March.
    AnnexSelection february = march();
    february.month = 2;
    // The context carries the session, the February selection and a publishing right granted as
    // true.
    annexes::AnnexContext context{*m_session, february, shell::PublishingRight{true, {}}};
    QVector<bool> waits;
    // Records each call of the wait callback; printing must switch it on once and then off once.
    context.preparing = [&waits](bool on) { waits << on; };
    WarehouseFlowOptions options;
    options.month = 3;
    options.destinationCode = QStringLiteral("000000123");
    options.destinationName = QStringLiteral("SECRETARIA DE SAUDE - FUNDO MUNICIPAL");
    // Queues the Yes that the publish question receives.
    m_ui.answer(shell::Answer::Yes); // publish
    const annexes::AnnexResult result = annexes::printWarehouseFlow(context, row, options);

    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    QCOMPARE(waits, (QVector<bool>{true, false}));
    QCOMPARE(m_ui.reports().size(), 1);
    QCOMPARE(result.published, shell::PublishOutcome::Published);
    const QFileInfo copy(result.portalPdfPath);
    // The copy's name carries "03", the options' month, not the context's February.
    QCOMPARE(copy.fileName(), QStringLiteral("TCEPI_ANX02_03.PDF"));
    QVERIFY(copy.exists());

    // Extracts the text of the published PDF for the checks below.
    const QString text = test::pdfText(result.portalPdfPath);
    // Checks the title, the reference month and the entity, the destination and the column
    // headings. It also checks an item and a cost centre, the cost 3,00 and the total 60,00, and
    // the signatures.
    for (const QString& expected : {QStringLiteral("ANEXO II"),
                                    QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"),
                                    QStringLiteral("Referência : Março de 2019"),
                                    QStringLiteral("Entidade: Consolidado"),
                                    QStringLiteral("UNIDADE/SETOR: SECRETARIA DE SAUDE - FUNDO MUNICIPAL"),
                                    QStringLiteral("Descrição do Material"),
                                    QStringLiteral("Quantidade"),
                                    QStringLiteral("Entradas"),
                                    QStringLiteral("Saídas"),
                                    QStringLiteral("Anterior"),
                                    QStringLiteral("Atual"),
                                    QStringLiteral("Custo Médio"),
                                    QStringLiteral("Custo Total"),
                                    QStringLiteral("Destino"),
                                    QStringLiteral("ALCOOL 70%"),
                                    QStringLiteral("POSTO CENTRO"),
                                    QStringLiteral("3,00"),
                                    QStringLiteral("60,00"),
                                    QStringLiteral("JOSÉ DA SILVA"),
                                    QStringLiteral("CPF: 111.444.777-35")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The destination filter keeps the school's rows out of the report.
    QVERIFY2(!text.contains(QStringLiteral("ESCOLA")), "another destination's rows are left out");
    QVERIFY2(!text.contains(QStringLiteral("NINGUÉM")), "a block without its flag is not printed");

    db::ResultSet published = m_session->yearDatabase().query(
        QStringLiteral("SELECT CODIGOREL, RELATORIO, PERIODO FROM TAB_TRANSP_WEB"));
    // Exactly one publication row, with month 3 as its period.
    QVERIFY(published.next());
    QCOMPARE(published.value(0).toString(), QStringLiteral("ANX2"));
    QCOMPARE(published.value(1).toString(),
             QStringLiteral("TCE-PI - Anexo 02 - Demonstrativo do Fluxo de Almoxarifado"));
    QCOMPARE(published.value(2).toString(), QStringLiteral("03 - Março"));
    QVERIFY(!published.next());

    // Uses the same options as the printed report; nothing happens unless TCEPI_SCREENSHOTS is
    // set.
    saveScreenshot(annexes::warehouseFlowRows(m_session->yearDatabase(), march(), options), options);
}

// Builds the page by hand from the session's header and logo and two signature blocks, then
// renders page 0 of the report and saves it as a PNG.
void TestWarehouseFlowAnnex::saveScreenshot(const dataset::Table& rows, const WarehouseFlowOptions& options) {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    // Returns without rendering when the environment variable is unset or empty.
    if (folder.isEmpty())
        return;
    annexes::AnnexPage page;
    page.selection = march();
    page.header = m_session->reportHeader();
    page.logo = reports::clientLogo(m_session->yearDatabase());
    page.signatures.left = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                            QStringLiteral("529.982.247-25")};
    page.signatures.right = {true, QStringLiteral("ANA LUZ"), QStringLiteral("CONTADORA"),
                             QStringLiteral("111.444.777-35")};
    const reports::ReportDocument document(annexes::warehouseFlowReport(rows, page, options));
    // A failed save fails the test that called this helper.
    QVERIFY(reports::renderPage(document, 0, 80).save(folder + QStringLiteral("/annex-ii-page.png")));
}

// Runs the tests with a full application object instead of the GUI-less one.
QTEST_MAIN(TestWarehouseFlowAnnex)
#include "test_warehouse_flow_annex.moc"
