/*
 * Checks the supplier-reference utilities against the year database of a demo installation built
 * once in a temporary folder. initTestCase creates the demo and opens one session, and every test
 * uses that session's year database. init then empties SAGRES_FORNECEDOR and inserts six
 * suppliers, so each test starts from the same rows whatever the one before it saved. The tests
 * load rows with allSuppliers or filteredSuppliers, change them with setReferenceOfAll or by hand,
 * and save them with saveSupplierReferences. They then read the table back through storedReference
 * or a second listing, and keys reduces each listing to its CPF/CNPJ values in order, so every
 * comparison checks order as well as membership.
 */
#include "ScriptedInteraction.h"
#include "db/DbError.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"
#include "utilities/SendingReferences.h"
#include "utilities/SupplierReferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using utilities::SupplierRow;

// The suppliers' references of sending on the demo's year database, with suppliers of the test's
// own: the lists of the first opening and of "Filtrar", "Alterar Todas" and the save.
class TestSupplierReferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void referencesOfTheFiscalYear();
    void firstOpeningListsEverySupplier();
    void filter_data();
    void filter();
    void changeAll_data();
    void changeAll();
    void refusedSaveWritesNothing();
    void eachUnitsListIsItsOwn();

private:
    // Every test reads and writes through this one connection of the session opened in
    // initTestCase.
    db::Connection& database() { return m_session->yearDatabase(); }
    QString storedReference(const QString& cpfCnpj);
    static QStringList keys(const QVector<SupplierRow>& rows);

    // Holds the demo installation; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
    // The interaction the session is built with; it must outlive m_session, which is declared
    // after it and so is destroyed first.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestSupplierReferences::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    // The session finds the demo through the VORN.INI the installation wrote into its folder, and
    // it stays open for the whole test case.
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
}

// Every test starts from the same suppliers.
void TestSupplierReferences::init() {
    database().execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    const QList<QStringList> suppliers = {
        {"11111111000111", "01.2019", "ALFA COMERCIO", "TERESINA"},
        {"22222222000122", "02.2019", "BETA 100% LTDA", "PICOS"},
        {"33333333000133", "03.2019", "BETA1000 LTDA", "PICOS"},
        {"44444444000144", "", "GAMA SEM REFERENCIA", "FLORIANO"},
        {"55555555000155", "01.2019", "A_B SERVICOS", "PARNAIBA"},
        {"66666666000166", "01.2019", "AXB SERVICOS", "PARNAIBA"},
    };
    // An empty reference is stored as NULL, not as an empty string; this is what makes the fourth
    // supplier the one without a reference.
    for (const QStringList& supplier : suppliers)
        database().execute(
            QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME, CIDADE) VALUES (?, ?, ?, ?)"),
            {supplier[0], supplier[1].isEmpty() ? QVariant() : QVariant(supplier[1]), supplier[2],
             supplier[3]});
}

// Reads the reference now stored for a CPF/CNPJ; a NULL reference comes back as an empty QString.
QString TestSupplierReferences::storedReference(const QString& cpfCnpj) {
    return database()
        .scalar(QStringLiteral("SELECT REF FROM SAGRES_FORNECEDOR WHERE CPFCNPJ = ?"), {cpfCnpj})
        .toString();
}

QStringList TestSupplierReferences::keys(const QVector<SupplierRow>& rows) {
    QStringList cpfCnpj;
    for (const SupplierRow& row : rows)
        cpfCnpj.append(row.cpfCnpj);
    return cpfCnpj;
}

// The sending references of the fiscal year run month by month in the form MM.YYYY, so 2019 gives
// 12 of them and index 8 is the ninth month.
void TestSupplierReferences::referencesOfTheFiscalYear() {
    const QStringList references = utilities::sendingReferences(database());
    QCOMPARE(references.size(), 12);
    QCOMPARE(references.first(), QStringLiteral("01.2019"));
    QCOMPARE(references.at(8), QStringLiteral("09.2019"));
    QCOMPARE(references.last(), QStringLiteral("12.2019"));
}

// After the NULL row, the expected order is by reference and then by name in character order:
// under 01.2019 that gives ALFA, AXB, A_B, since L < X < _.
void TestSupplierReferences::firstOpeningListsEverySupplier() {
    // The supplier without a reference comes first: NULL sorts before every text.
    QCOMPARE(keys(utilities::allSuppliers(database())),
             QStringList({"44444444000144", "11111111000111", "66666666000166", "55555555000155",
                          "22222222000122", "33333333000133"}));
}

// Each row gives the name box, the CPF/CNPJ box and the CPF/CNPJ values filteredSuppliers must
// return, in order. A box of blanks counts as empty, both boxes must match when both are filled,
// and a text too long for the column gives an empty list rather than an error.
void TestSupplierReferences::filter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cpfCnpj");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("both boxes empty: only those with a reference")
        << ""
        << "   "
        << QStringList{"11111111000111", "66666666000166", "55555555000155", "22222222000122",
                       "33333333000133"};
    QTest::newRow("part of the name") << "BETA"
                                      << "" << QStringList{"22222222000122", "33333333000133"};
    // BETA1000 LTDA is left out, so the typed % does not act as a wildcard.
    QTest::newRow("a typed % is a percent sign") << "100%"
                                                 << "" << QStringList{"22222222000122"};
    // AXB SERVICOS is left out, so the typed _ does not match just any one character.
    QTest::newRow("a typed _ is an underscore") << "A_B"
                                                << "" << QStringList{"55555555000155"};
    QTest::newRow("part of the CPF/CNPJ") << ""
                                          << "3333" << QStringList{"33333333000133"};
    // SERVICOS alone matches 55555555000155 and 66666666000166; the CPF/CNPJ part narrows the
    // result to one of them.
    QTest::newRow("name and CPF/CNPJ together") << "SERVICOS"
                                                << "6666" << QStringList{"66666666000166"};
    QTest::newRow("a text longer than the column") << ""
                                                   << "111111110001119999999999" << QStringList{};
    QTest::newRow("a supplier without a reference is never filtered in") << "GAMA"
                                                                         << "" << QStringList{};
}

void TestSupplierReferences::filter() {
    QFETCH(QString, name);
    QFETCH(QString, cpfCnpj);
    QFETCH(QStringList, listed);
    QCOMPARE(keys(utilities::filteredSuppliers(database(), name, cpfCnpj)), listed);
}

// setReferenceOfAll returns an optional warning, empty when the reference is accepted. changed
// lists the suppliers whose reference must end up as reference, and its size is the count the save
// must report.
void TestSupplierReferences::changeAll_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("the filtered suppliers only") << "BETA"
                                                 << "05.2019"
                                                 << "" << QStringList{"22222222000122", "33333333000133"};
    QTest::newRow("no reference chosen") << "BETA"
                                         << ""
                                         << "Referência Inválida!" << QStringList{};
}

void TestSupplierReferences::changeAll() {
    QFETCH(QString, name);
    QFETCH(QString, reference);
    QFETCH(QString, warning);
    QFETCH(QStringList, changed);
    QVector<SupplierRow> rows = utilities::filteredSuppliers(database(), name, QString());
    QCOMPARE(utilities::setReferenceOfAll(rows, reference).value_or(QString()), warning);
    QCOMPARE(utilities::saveSupplierReferences(database(), rows), changed.size());
    // Reloading from the table checks what was stored: changed rows carry the new reference, and
    // every other row, just loaded, must not differ from its stored value.
    for (const SupplierRow& row : utilities::allSuppliers(database())) {
        if (changed.contains(row.cpfCnpj))
            QCOMPARE(row.reference, reference);
        else
            QVERIFY2(!row.changed(), qPrintable(row.cpfCnpj));
    }
    QCOMPARE(storedReference(QStringLiteral("11111111000111")), QStringLiteral("01.2019"));
}

// In listing order, rows[1] is 11111111000111 and rows[2] is 66666666000166. The first change is
// valid and the second is too long for the column.
void TestSupplierReferences::refusedSaveWritesNothing() {
    QVector<SupplierRow> rows = utilities::allSuppliers(database());
    rows[1].reference = QStringLiteral("07.2019");
    // Longer than the column: the database refuses it, and the whole save with it.
    rows[2].reference = QStringLiteral("07.2019.TOO.LONG");
    QVERIFY_THROWS_EXCEPTION(db::DbError, utilities::saveSupplierReferences(database(), rows));
    // Both stored references still match what was loaded, so the save writes all or nothing.
    // rows[1] still counts as changed, so a failed save leaves the rows in memory as they were.
    QCOMPARE(storedReference(rows[1].cpfCnpj), rows[1].storedReference);
    QCOMPARE(storedReference(rows[2].cpfCnpj), rows[2].storedReference);
    QVERIFY(rows[1].changed());
}

// One supplier in two units' lists: the grid says whose each row is, and a change is stored
// in that list only.
void TestSupplierReferences::eachUnitsListIsItsOwn() {
    // Unit 117 with entity 0 and unit 118 with entity 2 give the two scopes checked below: with
    // entity 0 the unit stands alone, and with entity 2 the entity follows a slash.
    for (const auto& [unit, entity] : {std::pair{"117", 0}, std::pair{"118", 2}})
        database().execute(
            QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (UNIDADE_GESTORA, EMPRESA, CPFCNPJ, REF, "
                           "NOME, CIDADE) VALUES (?, ?, '77777777000177', '04.2019', 'DELTA "
                           "OBRAS', 'TERESINA')"),
            {QString::fromLatin1(unit), entity});
    QVector<SupplierRow> rows = utilities::filteredSuppliers(database(), QStringLiteral("DELTA"), QString());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(utilities::supplierScope(rows[0]), QStringLiteral("117"));
    QCOMPARE(utilities::supplierScope(rows[1]), QStringLiteral("118 / 2"));
    rows[1].reference = QStringLiteral("06.2019");
    // Only the second row differs from its stored reference, so exactly one row is written.
    QCOMPARE(utilities::saveSupplierReferences(database(), rows), 1);
    // LIST joins UNIDADE_GESTORA:REF of both rows, ordered by unit, which shows that unit 117 kept
    // its reference and only unit 118 took the new one.
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT LIST(UNIDADE_GESTORA || ':' || REF, ',') FROM (SELECT "
                                        "UNIDADE_GESTORA, REF FROM SAGRES_FORNECEDOR WHERE CPFCNPJ = "
                                        "'77777777000177' ORDER BY UNIDADE_GESTORA)"))
                 .toString(),
             QStringLiteral("117:04.2019,118:06.2019"));
}

QTEST_MAIN(TestSupplierReferences)
#include "test_supplier_references.moc"
