/*
 * Checks the in-memory dataset Table: locating, sorting, filtering and typing values, its change
 * log of modified, inserted and deleted rows, and how applyUpdates writes that log back through a
 * db::Connection. The helper errors() builds a fresh four-row table for each test that needs one.
 * It loads the rows with appendOriginalRow, so the table starts with no changes. column() reads
 * one column back in the table's current row order. The tests from loadsAQuery on need the shared
 * test installation's database, and those that write empty SAGRES_FORNECEDOR first, so they don't
 * depend on one another.
 */
#include "TestInstallation.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Decimal.h"
#include "db/Transaction.h"

#include <QTest>

using namespace tcepi;
using dataset::Field;
using dataset::Table;

namespace {

// Rows in order: 0 is SEQ 10, ID "123", SOLUCAO a; 1 is SEQ 2, ID "0201", b; 2 is SEQ 10, ID
// "045", c; 3 is SEQ 2 with a null ID, d. The repeated SEQ values and the IDs with leading zeros
// let the sort and locate cases below tell stable from unstable sorting and text from numeric
// order.
Table errors() {
    Table table({Field::integer(QStringLiteral("SEQ")), Field::string(QStringLiteral("STATUS"), 1),
                 Field::string(QStringLiteral("TIPO"), 60), Field::string(QStringLiteral("ID"), 60),
                 Field::memo(QStringLiteral("SOLUCAO"))});
    table.appendOriginalRow({10, QStringLiteral("E"), QStringLiteral("FORNECEDORES"), QStringLiteral("123"),
                             QStringLiteral("a")});
    table.appendOriginalRow(
        {2, QStringLiteral("E"), QStringLiteral("UNIDADE"), QStringLiteral("0201"), QStringLiteral("b")});
    table.appendOriginalRow({10, QStringLiteral("E"), QStringLiteral("FORNECEDORES"), QStringLiteral("045"),
                             QStringLiteral("c")});
    // A null QString for ID, which the locate case "empty id matches empty id" finds with an empty
    // string.
    table.appendOriginalRow(
        {2, QStringLiteral("E"), QStringLiteral("UNIDADE"), QString(), QStringLiteral("d")});
    return table;
}

// Reads one column as text for every row in the table's current order, so a comparison after
// sort() checks the order the rows were left in.
QStringList column(const Table& table, const QString& name) {
    QStringList values;
    for (int row = 0; row < table.rowCount(); ++row)
        values.append(table.text(row, name));
    return values;
}

} // namespace

class TestTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locatesByKey_data();
    void locatesByKey();
    void sortsByFieldsKeepingTies();
    void sortsNumbersAsNumbers();
    void filtersRows();
    void textsAreCutToTheirWidth();
    void valuesTakeTheFieldsKind();
    void changeLogTracksEveryChange();
    void cancelRestoresTheMergedState();
    void loadsAQuery();
    void appliesChangesInOneTransaction();
    void failedApplyRollsBackAndKeepsTheLog();
    void applyJoinsTheCallersTransaction();
    void columnNamesNeverBecomeStatementText();
};

// Each row gives the SEQ and ID to look for and the row locate should return, or -1 when none
// matches.
void TestTable::locatesByKey_data() {
    QTest::addColumn<QString>("seq");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("row");
    QTest::newRow("first") << "10"
                           << "123" << 0;
    QTest::newRow("same seq other id") << "10"
                                       << "045" << 2;
    QTest::newRow("empty id matches empty id") << "2"
                                               << "" << 3;
    QTest::newRow("absent") << "2"
                            << "999" << -1;
    // ID is a string field, so "45" must not match "045" as it would if the values were compared
    // as numbers.
    QTest::newRow("ids compare exactly") << "10"
                                         << "45" << -1;
}

void TestTable::locatesByKey() {
    QFETCH(QString, seq);
    QFETCH(QString, id);
    QFETCH(int, row);
    // errors() is called afresh for each data row, so no case sees another case's table.
    QCOMPARE(errors().locate({QStringLiteral("SEQ"), QStringLiteral("ID")}, {seq, id}), row);
}

// sort() keeps rows with equal keys in their previous order: for SEQ 2, row 1 'b' stays before row
// 3 'd'. Later fields only break ties of earlier ones.
void TestTable::sortsByFieldsKeepingTies() {
    Table table = errors();
    table.sort({QStringLiteral("SEQ")});
    QCOMPARE(column(table, QStringLiteral("SOLUCAO")), QStringList({"b", "d", "a", "c"}));
    // Within SEQ 2 the null ID sorts before "0201", and within SEQ 10 "045" sorts before "123",
    // which gives d, b, c, a.
    table.sort({QStringLiteral("SEQ"), QStringLiteral("ID")});
    QCOMPARE(column(table, QStringLiteral("SOLUCAO")), QStringList({"d", "b", "c", "a"}));
    // The second argument sorts descending. IDs compare as text, so "045" ranks above "0201" (its
    // '4' beats the '2'), and the null ID comes last.
    table.sort({QStringLiteral("ID")}, true);
    QCOMPARE(column(table, QStringLiteral("ID")), QStringList({"123", "045", "0201", ""}));
}

// Integer and fixed fields must order by value: as text, "10" would come before "9" and "100"
// would fall between "10" and "9".
void TestTable::sortsNumbersAsNumbers() {
    Table table({Field::fixed(QStringLiteral("V"), 15, 2), Field::integer(QStringLiteral("N"))});
    table.appendOriginalRow({QVariant::fromValue(db::Decimal::fromString(u"10.00")), 10});
    table.appendOriginalRow({QVariant::fromValue(db::Decimal::fromString(u"9.50")), 9});
    // A null V sorts before every number and reads back as empty text.
    table.appendOriginalRow({QVariant(), 100});
    table.sort({QStringLiteral("V")});
    QCOMPARE(column(table, QStringLiteral("V")), QStringList({"", "9.50", "10.00"}));
    table.sort({QStringLiteral("N")});
    QCOMPARE(column(table, QStringLiteral("N")), QStringList({"9", "10", "100"}));
}

void TestTable::filtersRows() {
    const Table table = errors();
    // filter() returns, in row order, the indices of the rows the predicate accepts, and it leaves
    // the table untouched.
    const QVector<int> rows = table.filter(
        [](const Table& t, int row) { return t.value(row, QStringLiteral("SEQ")).toInt() == 2; });
    QCOMPARE(rows, QVector<int>({1, 3}));
    // Only row 1 ("0201") starts with "02": "045" shares just the first character, and row 3's ID
    // is null.
    QCOMPARE(table.locatePrefix(QStringLiteral("ID"), QStringLiteral("02")), 1);
}

void TestTable::textsAreCutToTheirWidth() {
    // STATUS is one character wide and ERRO five. appendRow keeps the leading characters of longer
    // text up to the field width rather than rejecting it.
    Table table({Field::string(QStringLiteral("STATUS"), 1), Field::string(QStringLiteral("ERRO"), 5)});
    const int row = table.appendRow({QStringLiteral("ERRO"), QStringLiteral("123456789")});
    QCOMPARE(table.text(row, QStringLiteral("STATUS")), QStringLiteral("E"));
    QCOMPARE(table.text(row, QStringLiteral("ERRO")), QStringLiteral("12345"));
}

// appendRow converts each value to its field's kind: integer text is trimmed and parsed, a fixed
// field keeps two decimals, "TRUE" becomes a boolean and a date field drops the time.
void TestTable::valuesTakeTheFieldsKind() {
    Table table({Field::integer(QStringLiteral("N")), Field::fixed(QStringLiteral("V"), 15, 2),
                 Field::boolean(QStringLiteral("B")), Field::date(QStringLiteral("D"))});
    const int row = table.appendRow({QStringLiteral(" 42 "), QStringLiteral("12.345"), QStringLiteral("TRUE"),
                                     QDateTime(QDate(2019, 3, 1), QTime(10, 0))});
    QCOMPARE(table.value(row, QStringLiteral("N")), QVariant(qlonglong(42)));
    // Fixed 15,2 rounds rather than truncating: 12.345 reads back as 12.35, not 12.34.
    QCOMPARE(table.text(row, QStringLiteral("V")), QStringLiteral("12.35"));
    QCOMPARE(table.value(row, QStringLiteral("B")), QVariant(true));
    QCOMPARE(table.value(row, QStringLiteral("D")), QVariant(QDate(2019, 3, 1)));
    // A value that can't take the field's kind throws std::invalid_argument, and an unknown field
    // name throws std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             table.setValue(row, QStringLiteral("N"), QStringLiteral("abc")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.value(row, QStringLiteral("NOPE")));
}

void TestTable::changeLogTracksEveryChange() {
    Table table = errors();
    QVERIFY(!table.hasChanges());
    table.setValue(0, QStringLiteral("SOLUCAO"), QStringLiteral("a")); // same value: no change
    QVERIFY(!table.hasChanges());
    table.setValue(0, QStringLiteral("SOLUCAO"), QStringLiteral("z"));
    // appendRow gets two of the five values and returns the new row's index. Deleting row 1 below
    // moves that row up by one.
    const int added = table.appendRow({1, QStringLiteral("E")});
    table.deleteRow(1);
    QCOMPARE(table.rowState(0), Table::RowState::Modified);
    QCOMPARE(table.rowState(added - 1), Table::RowState::Inserted);
    // One modification, one insertion and one deletion: the first setValue on row 0 left no entry
    // because the value was unchanged.
    QCOMPARE(table.changeCount(), 3);
    // mergeChangeLog keeps the current rows as the new original state: four loaded, one added and
    // one deleted leaves four rows.
    table.mergeChangeLog();
    QVERIFY(!table.hasChanges());
    QCOMPARE(table.rowCount(), 4);
}

void TestTable::cancelRestoresTheMergedState() {
    Table table = errors();
    table.setValue(0, QStringLiteral("SOLUCAO"), QStringLiteral("z"));
    table.appendRow({1});
    table.deleteRow(1);
    // cancelUpdates undoes all three kinds of change at once: the deleted row 'b' returns, the
    // appended row goes and row 0 gets its old value back.
    table.cancelUpdates();
    QVERIFY(!table.hasChanges());
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.text(0, QStringLiteral("SOLUCAO")), QStringLiteral("a"));
    // Only the deleted row's return is checked, not the position it comes back to.
    QVERIFY(table.locate(QStringLiteral("SOLUCAO"), QStringLiteral("b")) >= 0);
}

// Needs the shared test installation's database, whose CADCLI holds one row.
void TestTable::loadsAQuery() {
    db::Connection connection(test::TestInstallation::shared().yearParams());
    const Table table =
        Table::fromQuery(connection, QStringLiteral("SELECT MEXER, CLNT1, EMPRESA FROM CADCLI"));
    QCOMPARE(table.rowCount(), 1);
    // Field names match regardless of case: "mexer" finds the MEXER column.
    QCOMPARE(table.text(0, QStringLiteral("mexer")), QStringLiteral("2019"));
    // The field's kind and width come from the query's column description.
    QCOMPARE(int(table.field(QStringLiteral("CLNT1")).type), int(dataset::FieldType::String));
    QCOMPARE(table.field(QStringLiteral("CLNT1")).width, 80);
    // Rows loaded from a query are original rows with an empty change log.
    QVERIFY(!table.hasChanges());
}

// Starts from two known rows, then changes row 0, deletes row 1 and adds a third row, so
// applyUpdates must write an update, a delete and an insert.
void TestTable::appliesChangesInOneTransaction() {
    db::Connection connection(test::TestInstallation::shared().yearParams());
    connection.execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    connection.execute(
        QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME) VALUES ('1', '01.2019', 'A')"));
    connection.execute(
        QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME) VALUES ('2', '01.2019', 'B')"));
    Table table = Table::fromQuery(
        connection, QStringLiteral("SELECT CPFCNPJ, REF, NOME FROM SAGRES_FORNECEDOR ORDER BY CPFCNPJ"));
    table.setValue(0, QStringLiteral("REF"), QStringLiteral("03.2019"));
    table.setValue(0, QStringLiteral("NOME"), QStringLiteral("NÃO GRAVAR"));
    table.deleteRow(1);
    table.appendRow({QStringLiteral("3"), QStringLiteral("02.2019"), QStringLiteral("JOÃO")});
    // The descriptor names the table, then the key fields that identify a stored row, then the
    // fields an update may write. Only REF is listed here, so the NOME change on row 0 must not
    // reach the database.
    table.applyUpdates(
        connection,
        {QStringLiteral("SAGRES_FORNECEDOR"), {QStringLiteral("CPFCNPJ")}, {QStringLiteral("REF")}});
    // A successful apply empties the change log.
    QVERIFY(!table.hasChanges());
    const Table stored = Table::fromQuery(
        connection, QStringLiteral("SELECT CPFCNPJ, REF, NOME FROM SAGRES_FORNECEDOR ORDER BY CPFCNPJ"));
    QCOMPARE(column(stored, QStringLiteral("CPFCNPJ")), QStringList({"1", "3"}));
    QCOMPARE(column(stored, QStringLiteral("REF")), QStringList({"03.2019", "02.2019"}));
    // Only the columns that may change are written to existing rows.
    QCOMPARE(stored.text(0, QStringLiteral("NOME")), QStringLiteral("A"));
}

// The appended row repeats key "1" of the loaded row, so applyUpdates must fail.
void TestTable::failedApplyRollsBackAndKeepsTheLog() {
    db::Connection connection(test::TestInstallation::shared().yearParams());
    connection.execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    connection.execute(
        QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF) VALUES ('1', '01.2019')"));
    Table table = Table::fromQuery(connection, QStringLiteral("SELECT CPFCNPJ, REF FROM SAGRES_FORNECEDOR"));
    table.setValue(0, QStringLiteral("REF"), QStringLiteral("05.2019"));
    table.appendRow({QStringLiteral("1"), QStringLiteral("06.2019")}); // duplicate key
    QVERIFY_THROWS_EXCEPTION(
        db::DbError, table.applyUpdates(
                         connection, {QStringLiteral("SAGRES_FORNECEDOR"), {QStringLiteral("CPFCNPJ")}, {}}));
    // After the failure both changes are still in the log, the stored REF is still the old one,
    // and the connection has no open transaction.
    QCOMPARE(table.changeCount(), 2);
    QCOMPARE(connection.scalar(QStringLiteral("SELECT REF FROM SAGRES_FORNECEDOR")).toString(),
             QStringLiteral("01.2019"));
    QVERIFY(!connection.inTransaction());
}

// The caller's transaction is open while applyUpdates runs. Rolling that outer transaction back
// leaves the table empty, which shows applyUpdates wrote inside it rather than committing by
// itself.
void TestTable::applyJoinsTheCallersTransaction() {
    db::Connection connection(test::TestInstallation::shared().yearParams());
    connection.execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    Table table = Table::fromQuery(connection, QStringLiteral("SELECT CPFCNPJ, REF FROM SAGRES_FORNECEDOR"));
    table.appendRow({QStringLiteral("9"), QStringLiteral("01.2019")});
    {
        db::Transaction outer(connection);
        table.applyUpdates(connection,
                           {QStringLiteral("SAGRES_FORNECEDOR"), {QStringLiteral("CPFCNPJ")}, {}});
        outer.rollback();
    }
    QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM SAGRES_FORNECEDOR")).toInt(), 0);
}

void TestTable::columnNamesNeverBecomeStatementText() {
    db::Connection connection(test::TestInstallation::shared().yearParams());
    connection.execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    connection.execute(
        QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME) VALUES ('1', '01.2019', 'ANA')"));
    // A column whose name is a piece of SQL: written as it stands it would set NOME as well.
    Table table = Table::fromQuery(
        connection,
        QStringLiteral("SELECT CPFCNPJ, REF AS \"NOME = UPPER('x'), REF\" FROM SAGRES_FORNECEDOR"));
    // setValue accepts the odd name because it is the field's name as the query reported it.
    table.setValue(0, QStringLiteral("NOME = UPPER('x'), REF"), QStringLiteral("02.2019"));
    // applyUpdates must refuse the name with a DbError that names it; reaching QFAIL means a
    // statement was built from the name.
    try {
        table.applyUpdates(connection,
                           {QStringLiteral("SAGRES_FORNECEDOR"), {QStringLiteral("CPFCNPJ")}, {}});
        QFAIL("a column name that is not an identifier was written into a statement");
    } catch (const db::DbError& error) {
        QCOMPARE(error.message(), QStringLiteral("Nome de tabela ou campo inválido: NOME = UPPER('x'), REF"));
    }
    // Neither NOME nor REF changed in the database, and the refused change stays in the log.
    QCOMPARE(connection.scalar(QStringLiteral("SELECT NOME || '|' || REF FROM SAGRES_FORNECEDOR")).toString(),
             QStringLiteral("ANA|01.2019"));
    QVERIFY(table.hasChanges());
}

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
