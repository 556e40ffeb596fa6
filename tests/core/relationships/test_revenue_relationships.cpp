/*
 * Tests the court codes of budget revenues in two layers. The pure functions work on
 * QVector<RevenueRow> and catalogue tables that are built in memory: repair on opening, filling
 * empty codes, automatic classification, toggling the export mark and filtering the pick list. The
 * database tests share one demo session that initTestCase opens, and they run in declaration order
 * against the same year database. The RECDIS row that demoRevenues inserts is not removed.
 * relatedRevenuePassesTheExportCheck runs last and saves new court codes, so any test added after
 * it sees those codes.
 */
#include "CityHallRequest.h"
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "db/DbError.h"
#include "export/ExportJournal.h"
#include "export/checks/ConsistencyChecks.h"
#include "lookup/EntityChoices.h"
#include "relationships/CourtCodeCatalogues.h"
#include "relationships/RevenueRelationships.h"
#include "shell/SuiteSession.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using relationships::RevenueRow;

// QTest data columns and QFETCH can carry std::optional<QString> only once it is a registered
// metatype.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// courtCode and storedCourtCode start equal, so changed() is false until a function under test
// alters courtCode. openingRepairs relies on this when it compares changed() with whether the
// stored code differs from the repaired one.
RevenueRow revenue(const QString& suiteCode, const std::optional<QString>& courtCode) {
    RevenueRow row;
    row.suiteCode = suiteCode;
    row.courtCode = courtCode;
    row.storedCourtCode = courtCode;
    return row;
}

// Each description is "RECEITA " followed by the code. That is why the pick list's description
// filter "receita 1721" can only match codes that begin with 1721.
dataset::Table catalogue(const QStringList& codes) {
    dataset::Table table({dataset::Field::string(QStringLiteral("CODIGO"), 25),
                          dataset::Field::string(QStringLiteral("DESCRICAO"), 256)});
    for (const QString& code : codes)
        table.appendRow({code, QStringLiteral("RECEITA ") + code});
    return table;
}

} // namespace

// The budget revenues' court codes: the repairs made on opening, the automatic classification,
// the pick list, and the codes stored on the demo's database, which the export then accepts.
class TestRevenueRelationships : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingRepairs_data();
    void openingRepairs();
    void filterFillsTheCourtForm();
    void automaticClassification_data();
    void automaticClassification();
    void exportMark_data();
    void exportMark();
    void pickList_data();
    void pickList();

    void initTestCase();
    void demoRevenues();
    void refusedSaveStoresNothing();
    void relatedRevenuePassesTheExportCheck();

private:
    // Holds the error journal file and the path given to the city hall context in the export
    // check.
    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    // m_session points into m_demo. It is null until initTestCase runs and stays valid only while
    // m_demo lives.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// In these rows the expected code is the suite code's digits cut to eight, for example
// "1112.50.01.00" giving "11125001". Only the dotted repair raises a notice. An empty string is
// kept as it is, unlike an absent code, which is filled.
void TestRevenueRelationships::openingRepairs_data() {
    QTest::addColumn<QString>("suiteCode");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("repaired");
    QTest::addColumn<bool>("notice");
    QTest::newRow("no code") << "1112.50.01.00" << std::optional<QString>() << "11125001" << false;
    QTest::newRow("dotted code") << "1112.50.01.00" << std::optional<QString>("1112.50.01") << "11125001"
                                 << true;
    QTest::newRow("court code") << "1721.99.00.00" << std::optional<QString>("17219999") << "17219999"
                                << false;
    QTest::newRow("empty code kept") << "1112.50.01.00" << std::optional<QString>("") << "" << false;
}

// repairOnOpening's return value is the notice flag. The row counts as changed exactly when the
// repaired code differs from the stored one.
void TestRevenueRelationships::openingRepairs() {
    QFETCH(QString, suiteCode);
    QFETCH(std::optional<QString>, stored);
    QFETCH(QString, repaired);
    QFETCH(bool, notice);
    QVector<RevenueRow> rows{revenue(suiteCode, stored)};
    QCOMPARE(relationships::repairOnOpening(rows), notice);
    QCOMPARE(rows[0].courtCode, std::optional<QString>(repaired));
    QCOMPARE(rows[0].changed(), stored != std::optional<QString>(repaired));
}

void TestRevenueRelationships::filterFillsTheCourtForm() {
    QVector<RevenueRow> rows{revenue(QStringLiteral("1112.50.01.00"), std::nullopt),
                             revenue(QStringLiteral("1112.50.02.00"), QStringLiteral("1112.50.02"))};
    // The return value counts only the rows it filled: here one of the two.
    QCOMPARE(relationships::fillEmptyCourtCodes(rows), 1);
    QCOMPARE(rows[0].courtCode, std::optional<QString>(QStringLiteral("11125001")));
    // A stored code is the opening's to repair, not the filter's.
    QCOMPARE(rows[1].courtCode, std::optional<QString>(QStringLiteral("1112.50.02")));
}

// The catalogue is deliberately out of code order. "1721.3" matches both 17213002 and 17213001 and
// gets 17213001 although it sits later in the table, so the pick goes by code order. A blank "  "
// is treated as no code here, while openingRepairs keeps an empty code.
void TestRevenueRelationships::automaticClassification_data() {
    QTest::addColumn<QString>("suiteCode");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<std::optional<QString>>("classified");
    QTest::newRow("first code that begins with the revenue's")
        << "1112.50.01.00" << std::optional<QString>() << std::optional<QString>("11125001");
    QTest::newRow("blank counts as none")
        << "1112.50.01.00" << std::optional<QString>("  ") << std::optional<QString>("11125001");
    QTest::newRow("a shorter code takes the first of its family")
        << "1721.3" << std::optional<QString>() << std::optional<QString>("17213001");
    QTest::newRow("a code already there stays")
        << "1112.50.01.00" << std::optional<QString>("99999999") << std::optional<QString>("99999999");
    QTest::newRow("nothing in the catalogue")
        << "4444.00.00.00" << std::optional<QString>() << std::optional<QString>();
}

void TestRevenueRelationships::automaticClassification() {
    QFETCH(QString, suiteCode);
    QFETCH(std::optional<QString>, stored);
    QFETCH(std::optional<QString>, classified);
    QVector<RevenueRow> rows{revenue(suiteCode, stored)};
    relationships::classifyAutomatically(rows,
                                         catalogue({QStringLiteral("17213002"), QStringLiteral("11125002"),
                                                    QStringLiteral("11125001"), QStringLiteral("17213001")}));
    QCOMPARE(rows[0].courtCode, classified);
}

// Only "S" becomes "N". Every other mark, including empty and "X", becomes "S".
void TestRevenueRelationships::exportMark_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("toggled");
    QTest::newRow("S") << "S"
                       << "N";
    QTest::newRow("N") << "N"
                       << "S";
    QTest::newRow("empty") << ""
                           << "S";
    QTest::newRow("other") << "X"
                           << "S";
}

void TestRevenueRelationships::exportMark() {
    QFETCH(QString, mark);
    QFETCH(QString, toggled);
    QCOMPARE(relationships::toggledExportMark(mark), toggled);
}

// An empty filter returns the whole catalogue sorted by code. The description filter ignores case.
// A quote or percent sign matches literally rather than acting as query syntax, so neither finds
// anything.
void TestRevenueRelationships::pickList_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("everything, in code order") << ""
                                               << "" << QStringList{"11125001", "11125002", "17213001"};
    QTest::newRow("by code") << "1112"
                             << "" << QStringList{"11125001", "11125002"};
    QTest::newRow("by description, case aside") << ""
                                                << "receita 1721" << QStringList{"17213001"};
    QTest::newRow("both") << "1112"
                          << "5002" << QStringList{"11125002"};
    QTest::newRow("a quote is text") << ""
                                     << "'" << QStringList{};
    QTest::newRow("a percent is text") << "%"
                                       << "" << QStringList{};
}

void TestRevenueRelationships::pickList() {
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(QStringList, codes);
    QStringList found;
    for (const auto& row : relationships::revenuePickList(
             catalogue({QStringLiteral("17213001"), QStringLiteral("11125002"), QStringLiteral("11125001")}),
             code, description))
        found.append(row.first);
    QCOMPARE(found, codes);
}

// One demo session serves all the database tests. m_dir is checked here because the export check
// writes its journal into it.
void TestRevenueRelationships::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestRevenueRelationships::demoRevenues() {
    db::Connection& db = m_session->yearDatabase();
    const QVector<lookup::EntityChoice> entities = lookup::entityChoices(db);
    QVERIFY(entities.size() > 1);
    // The first choice is the consolidated entry 00, followed by the real entities.
    QCOMPARE(entities[0].caption, QStringLiteral("00 - CONSOLIDADO"));
    QVERIFY(entities[1].caption.startsWith(QStringLiteral("01 - ")));
    // A deduction kept as a budget revenue of its own is never listed.
    db.execute(
        QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) SELECT FIRST 1 9999, 1, CODRE, "
                       "'N' FROM RECTAB WHERE CODRE STARTING WITH '9510'"));
    // Confirms that RECTAB had a code starting with 9510 and the insert happened. Otherwise the
    // loop below would prove nothing about exclusion.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM RECDIS WHERE FICHA = 9999")).toInt(), 1);
    const QVector<RevenueRow> all = relationships::budgetRevenues(db);
    QVERIFY(!all.isEmpty());
    for (const RevenueRow& row : all)
        QVERIFY2(!row.suiteCode.startsWith(QLatin1String("9510")), qPrintable(row.suiteCode));
    // One entity's revenues are a part of the whole.
    const QVector<RevenueRow> cityHall = relationships::budgetRevenuesOfEntity(db, 1);
    QVERIFY(!cityHall.isEmpty());
    QVERIFY(cityHall.size() <= all.size());
    // Entity 0, the consolidated choice, yields every budget revenue rather than a subset.
    QCOMPARE(relationships::budgetRevenuesOfEntity(db, 0).size(), all.size());
}

void TestRevenueRelationships::refusedSaveStoresNothing() {
    db::Connection& db = m_session->yearDatabase();
    QVector<RevenueRow> rows = relationships::budgetRevenues(db);
    // Two rows are needed: the first gets a valid change, and the second makes the whole save
    // fail.
    QVERIFY(rows.size() >= 2);
    const std::optional<QString> first = rows[0].courtCode;
    rows[0].courtCode = QStringLiteral("11111111");
    rows[1].courtCode = QString(19, u'1'); // wider than the column
    // The 19-character code fails in the database. Saving both rows must then leave no transaction
    // open and roll back the valid change to row 0 as well.
    QVERIFY_THROWS_EXCEPTION(db::DbError, relationships::saveRevenueRows(db, rows));
    QVERIFY(!db.inTransaction());
    QCOMPARE(relationships::budgetRevenues(db)[0].courtCode, first);
    // The failure text is the fixed prefix followed by the error message.
    QCOMPARE(relationships::revenueSaveFailure(QStringLiteral("x")),
             QStringLiteral("Ocorreram Problemas: x"));
}

void TestRevenueRelationships::relatedRevenuePassesTheExportCheck() {
    db::Connection& db = m_session->yearDatabase();
    // Each call opens a fresh SuiteSession on the same config, so the check reads what is stored
    // at that moment. Only the RevenueRelationship step runs, and the error IDs come from the
    // journal's ID column. The scripted No answers whatever question the session asks.
    auto revenueCheck = [&] {
        test::ScriptedInteraction ui;
        ui.answer(shell::Answer::No);
        shell::SuiteSession session(m_session->config(), ui);
        session.open();
        exportrun::ExportJournal journal(ui, m_dir.filePath(QStringLiteral("LOG_ERROS.XML")), false);
        exportrun::ConsistencyChecks checks(session);
        checks.run(exportrun::PreExportChecks::Step::RevenueRelationship,
                   test::cityHallContext(1, m_dir.path() + QLatin1Char('/')), journal);
        QStringList ids;
        for (int row = 0; row < journal.errors().rowCount(); ++row)
            ids.append(journal.errors().text(row, QStringLiteral("ID")));
        return ids;
    };
    // Before any change, the demo data's code 17219999 is reported by the check.
    QVERIFY(revenueCheck().contains(QStringLiteral("17219999")));

    // The revenue 1721.99.00.00 gets the first code the pick list offers for it.
    const std::optional<dataset::Table> revenues =
        relationships::loadCourtCatalogue(m_session->config(), relationships::RevenueCatalogueFile);
    QVERIFY(revenues);
    QVector<RevenueRow> rows = relationships::budgetRevenues(db);
    int changed = 0;
    for (RevenueRow& row : rows) {
        if (row.courtCode == std::optional<QString>(QStringLiteral("17219999"))) {
            // The pick list is filtered by the first four characters of the suite code, for
            // example "1721" from "1721.99.00.00", and its first entry is the lowest code.
            const auto offered = relationships::revenuePickList(*revenues, row.suiteCode.left(4), QString());
            QVERIFY(!offered.isEmpty());
            row.courtCode = offered.first().first;
            ++changed;
        }
    }
    QVERIFY(changed > 0);
    // rows holds every revenue, yet the count returned equals only the rows given a new code. So
    // saving counts the rows whose code differs from the stored one.
    QCOMPARE(relationships::saveRevenueRows(db, rows), changed);
    // After the save, a new check no longer reports 17219999.
    QVERIFY(!revenueCheck().contains(QStringLiteral("17219999")));
}

QTEST_MAIN(TestRevenueRelationships)
#include "test_revenue_relationships.moc"
