/*
 * Checks which budget units registries::unitsInUse lists and which single code
 * registries::unitInUse accepts. The checks run on a demo year database, built once in
 * initTestCase and given units 09001 to 09005, budget lines for some of them, and entities 90 and
 * 91. The units helper turns a listing into its UNIDADE codes in row order. Every slot uses the
 * one connection, so rows a slot writes are seen by later slots. The last slot removes the manager
 * row it adds.
 */
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "registries/UnitsInUse.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using registries::SearchOption;
using registries::UnitListForm;

// QTest::addColumn and QFETCH need these enums registered as metatypes.
Q_DECLARE_METATYPE(tcepi::registries::UnitListForm)
Q_DECLARE_METATYPE(tcepi::registries::SearchOption)

// The budget units the year uses, on the demo installation with a few units of the test's own:
// two in use whose names and court codes differ only by a LIKE character, one in use without a
// name, one registered but unused, an entity's unit without a manager and an entity that names a
// unit that does not exist.
class TestUnitsInUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void listForms_data();
    void listForms();
    void namesByForm_data();
    void namesByForm();
    void oneUnit_data();
    void oneUnit();
    void anEntityUnitWithAManagerJoinsTheAssignment();

private:
    // Returns the codes in the order of the table's rows, so listForms can check both order and
    // repeats. An empty search is the default.
    QStringList units(UnitListForm form, const registries::SearchRequest& search = {});

    // Holds the demo installation for the whole run and removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Created only after the demo exists, on the year database that the demo summary names.
    std::unique_ptr<db::Connection> m_connection;
};

void TestUnitsInUse::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    const demo::DemoSummary summary = demo::DemoInstallation(options).create();
    db::ConnectionParams params;
    params.database = summary.yearDatabase;
    m_connection = std::make_unique<db::Connection>(params);
    db::Connection& db = *m_connection;
    // 09002 and 09005 differ in name only by "%" against "0", and in court code by "%" against
    // "1". A search that treated "%" as a LIKE wildcard would match both.
    const QString unit = QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, CODAUDESP) VALUES (?, ?, ?)");
    db.execute(unit, {QStringLiteral("09001"), QStringLiteral("UNIDADE SEM USO"), QStringLiteral("9001")});
    db.execute(unit, {QStringLiteral("09002"), QStringLiteral("FUNDO 50% DE TESTE"), QStringLiteral("9%02")});
    db.execute(unit,
               {QStringLiteral("09003"), QStringLiteral("UNIDADE DA ENTIDADE"), QStringLiteral("9003")});
    // A null name. namesByForm expects the placeholder UNIDADE ORÇAMENTARIA in the Plain and
    // Search listings, and an empty name in the Assignment listing.
    db.execute(unit, {QStringLiteral("09004"), QVariant(), QStringLiteral("9404")});
    db.execute(unit, {QStringLiteral("09005"), QStringLiteral("FUNDO 500 DE TESTE"), QStringLiteral("9102")});
    // Ordinary lines (EXTRA = 'N') for 09002, 09004 and 09005 put those three units in use.
    const QString allocation =
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (?, 1, ?, ?)");
    db.execute(allocation, {90002, QStringLiteral("09002"), QStringLiteral("N")});
    db.execute(allocation, {90004, QStringLiteral("09004"), QStringLiteral("N")});
    db.execute(allocation, {90005, QStringLiteral("09005"), QStringLiteral("N")});
    // An extra-budgetary line does not put its unit in use.
    db.execute(allocation, {90001, QStringLiteral("09001"), QStringLiteral("S")});
    // Entity 90 names 09003, which has no budget line. Entity 91 names 0999, which TABUNIDADE does
    // not register. The tests expect 09003 to be offered and 0999 never to be.
    const QString entity =
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODLO_TCE) VALUES (?, ?, ?)");
    db.execute(entity, {90, QStringLiteral("CONSÓRCIO DE TESTE"), QStringLiteral("09003")});
    db.execute(entity, {91, QStringLiteral("ENTIDADE SEM UNIDADE"), QStringLiteral("0999")});
}

QStringList TestUnitsInUse::units(UnitListForm form, const registries::SearchRequest& search) {
    const dataset::Table table = registries::unitsInUse(*m_connection, form, search);
    QStringList codes;
    for (int row = 0; row < table.rowCount(); ++row)
        codes.append(table.text(row, QStringLiteral("UNIDADE")));
    return codes;
}

void TestUnitsInUse::listForms_data() {
    QTest::addColumn<UnitListForm>("form");
    QTest::addColumn<SearchOption>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // 01001 and 02002 come from the demo data. An empty string in an absent list checks that no
    // row has a blank code.
    const QStringList ours = {"09002", "09004", "09005"};
    QTest::newRow("plain") << UnitListForm::Plain << SearchOption::StartsWith << QString()
                           << (ours + QStringList{"09003", "01001"}) << QStringList{"09001", "0999", ""};
    QTest::newRow("assignment drops an entity's unit without a manager")
        << UnitListForm::Assignment << SearchOption::StartsWith << QString() << (ours + QStringList{"01001"})
        << QStringList{"09001", "09003", "0999", ""};
    // A blank search text does not filter: all three units in use are listed.
    QTest::newRow("search, blank") << UnitListForm::Search << SearchOption::Code << " " << ours
                                   << QStringList{"09001"};
    // Only 09002, court code 9%02, starts with "9%". 09005 (9102) would also match if the "%"
    // acted as a wildcard.
    QTest::newRow("search, court code prefix with a literal %")
        << UnitListForm::Search << SearchOption::Code << "9%" << QStringList{"09002"}
        << QStringList{"09004", "09005", "02002"};
    QTest::newRow("search, court code prefix") << UnitListForm::Search << SearchOption::Code << "91"
                                               << QStringList{"09005"} << QStringList{"09002", "09004"};
    // The search text is lower case and the name is upper case, so the name match ignores case.
    QTest::newRow("search, name begins with a literal %")
        << UnitListForm::Search << SearchOption::StartsWith << "fundo 50%" << QStringList{"09002"}
        << QStringList{"09005", "09004", "02002"};
    QTest::newRow("search, name begins") << UnitListForm::Search << SearchOption::StartsWith << "fundo 50"
                                         << QStringList{"09002", "09005"} << QStringList{"09004"};
    QTest::newRow("search, name contains") << UnitListForm::Search << SearchOption::Contains << "50% de"
                                           << QStringList{"09002"} << QStringList{"09005", "02002"};
    // A semicolon splits the text into words, and a unit needs every word. 09002 has "teste" but
    // not "500", so it is left out.
    QTest::newRow("search, several words") << UnitListForm::Search << SearchOption::Contains << "teste;500"
                                           << QStringList{"09005"} << QStringList{"09002"};
    // The entities' own units are offered whatever was typed.
    QTest::newRow("search keeps the entities' units")
        << UnitListForm::Search << SearchOption::StartsWith << "nada assim" << QStringList{"09003"}
        << (ours + QStringList{"09001"});
}

void TestUnitsInUse::listForms() {
    QFETCH(UnitListForm, form);
    QFETCH(SearchOption, option);
    QFETCH(QString, text);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // {option, text} builds the SearchRequest from its fields in declaration order.
    const QStringList found = units(form, {option, text});
    for (const QString& unit : present)
        QVERIFY2(found.contains(unit),
                 qPrintable(unit + QStringLiteral(" missing from ") + found.join(u',')));
    for (const QString& unit : absent)
        QVERIFY2(!found.contains(unit), qPrintable(unit + QStringLiteral(" in ") + found.join(u',')));
    // The listing must come sorted by code and without repeats.
    QStringList sorted = found;
    sorted.sort();
    QCOMPARE(found, sorted);
    QCOMPARE(QSet<QString>(found.begin(), found.end()).size(), found.size());
}

void TestUnitsInUse::namesByForm_data() {
    QTest::addColumn<UnitListForm>("form");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << UnitListForm::Plain << "UNIDADE ORÇAMENTARIA";
    QTest::newRow("search") << UnitListForm::Search << "UNIDADE ORÇAMENTARIA";
    QTest::newRow("assignment") << UnitListForm::Assignment << "";
}

void TestUnitsInUse::namesByForm() {
    QFETCH(UnitListForm, form);
    QFETCH(QString, name);
    const dataset::Table table = registries::unitsInUse(*m_connection, form);
    // locate gives a negative row when the code is absent, so the checks that follow would read
    // nothing.
    const int row = table.locate(QStringLiteral("UNIDADE"), QStringLiteral("09004"));
    QVERIFY(row >= 0);
    QCOMPARE(table.text(row, QStringLiteral("NOME")), name);
    const int named = table.locate(QStringLiteral("UNIDADE"), QStringLiteral("02002"));
    QVERIFY(named >= 0);
    QCOMPARE(table.text(named, QStringLiteral("NOME")),
             QStringLiteral("SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO"));
}

void TestUnitsInUse::oneUnit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // empty: not offered
    // The surrounding spaces are trimmed. oneUnit compares the returned code with the trimmed
    // text.
    QTest::newRow("in use, spaces around") << " 09002 "
                                           << "FUNDO 50% DE TESTE";
    QTest::newRow("an entity's unit") << "09003"
                                      << "UNIDADE DA ENTIDADE";
    // The unnamed unit gets the same placeholder name as in the listings.
    QTest::newRow("without a name") << "09004"
                                    << "UNIDADE ORÇAMENTARIA";
    QTest::newRow("registered but unused") << "09001"
                                           << "";
    QTest::newRow("named by an entity, not registered") << "0999"
                                                        << "";
    // A prefix is not a match: the code must be whole.
    QTest::newRow("a prefix of a unit") << "0900"
                                        << "";
    QTest::newRow("blank") << "  "
                           << "";
}

void TestUnitsInUse::oneUnit() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    const std::optional<registries::UnitChoice> unit = registries::unitInUse(*m_connection, typed);
    QCOMPARE(unit.has_value(), !name.isEmpty());
    if (unit) {
        QCOMPARE(unit->unit, typed.trimmed());
        QCOMPARE(unit->name, name);
    }
}

void TestUnitsInUse::anEntityUnitWithAManagerJoinsTheAssignment() {
    // At first 09003 has an entity but no manager, so the Assignment listing drops it.
    QVERIFY(!units(UnitListForm::Assignment).contains(QStringLiteral("09003")));
    // A manager row for 09003 is enough to bring the unit into the Assignment listing.
    m_connection->execute(
        QStringLiteral("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, 1, '09003')"));
    QVERIFY(units(UnitListForm::Assignment).contains(QStringLiteral("09003")));
    // Removes the manager row, so 09003 is again without a manager in the shared database.
    m_connection->execute(QStringLiteral("DELETE FROM TCEPI_GESTOR WHERE UNIDADE = '09003'"));
}

QTEST_MAIN(TestUnitsInUse)
#include "test_units_in_use.moc"
