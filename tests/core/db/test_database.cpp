/*
 * Runs the db layer (Connection, Statement, ResultSet, Record, Transaction and DbError) against
 * one scratch database that initTestCase creates in a temporary directory. Every slot shares the
 * connection m_db. Each slot that inserts rows first deletes the rows of that table, so slots
 * don't depend on the order they run in. CHILD is emptied before MONEY wherever its foreign key
 * could hold MONEY rows. The slots cover exact decimal round trips, text conversion and widths,
 * statement reuse, named parameters, transaction nesting and lock waits, error messages, and
 * opening connections.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Record.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi::db;

// The database layer against a real embedded engine, on a scratch database created the way
// the program creates the suite's (dialect 3, WIN1252).
class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls initTestCase once before the first slot and cleanupTestCase once after the
    // last; every slot in between uses the same scratch database.
    void initTestCase();
    void cleanupTestCase();

    void moneyRoundTripsExactly_data();
    void moneyRoundTripsExactly();
    void engineRoundsCastsHalfAwayFromZero();
    void sumOfManyRowsEqualsDecimalSum();
    void accentsRoundTrip_data();
    void accentsRoundTrip();
    void valuesOfEveryKindRoundTrip();
    void charColumnsKeepTheirDeclaredWidth();
    void utf8CharColumnsKeepTheirWidth_data();
    void utf8CharColumnsKeepTheirWidth();
    void reusedStatementStoresValuesOfChangingKinds_data();
    void reusedStatementStoresValuesOfChangingKinds();
    void statementRunsAgainAfterAnEngineError();
    void columnsAreFoundByNameInAnyCase_data();
    void columnsAreFoundByNameInAnyCase();
    void columnsAreDescribed();
    void namedParametersAreBoundByName();
    void namedParametersInsideLiteralsStayText();
    void nullParameterBinds();
    void transactionCommitsAsAWhole();
    void transactionRollsBackWhenLeftUncommitted();
    void innerTransactionJoinsTheActiveOne();
    void lockTimeoutWaitsThenFails();
    void statementsOutsideTransactionsCommitOnTheirOwn();
    void engineErrorsCarryTheFullMessage_data();
    void engineErrorsCarryTheFullMessage();
    void sequenceGivesNextValue();
    void sequenceNameMustBeAnIdentifier();
    void unknownColumnNameIsReported();
    void openCursorDoesNotBlockClose();
    void serverNamesAreRecognised_data();
    void serverNamesAreRecognised();
    void missingDatabaseIsAnError();
    void missingClientLibraryIsReported();

private:
    // Holds scratch.fdb. The directory and its files are removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the directory is removed.
    std::unique_ptr<Connection> m_db;
};

// Creates the database file first, then opens a connection to it and runs one script that creates
// every table and the sequence the slots use.
void TestDatabase::initTestCase() {
    QVERIFY(m_dir.isValid());
    ConnectionParams params;
    // Only the database path is set; later slots copy m_db->params() to open second connections
    // with the same settings.
    params.database = m_dir.filePath(QStringLiteral("scratch.fdb"));
    Connection::createDatabase(params);
    m_db = std::make_unique<Connection>(params);
    // CHILD's foreign key lets the error slots cause a FOREIGN KEY violation. MIXED's CH column is
    // declared UTF8, so its width is checked apart from the database's WIN1252 default.
    m_db->executeScript(QStringLiteral(R"(
        CREATE TABLE MONEY (ID INTEGER NOT NULL, AMOUNT NUMERIC(15,2), CONSTRAINT PK_MONEY PRIMARY KEY (ID));
        CREATE TABLE TEXTS (ID INTEGER, NAME VARCHAR(60), CODE CHAR(4), NOTE BLOB SUB_TYPE TEXT);
        CREATE TABLE KINDS (I INTEGER, B BIGINT, S SMALLINT, D DATE, T TIME, TS TIMESTAMP, F DOUBLE PRECISION,
                            OK BOOLEAN, BIN BLOB SUB_TYPE 0, SMALLDEC NUMERIC(4,2), DEC9 DECIMAL(9,3));
        CREATE TABLE CHILD (ID INTEGER, MONEY_ID INTEGER,
                            CONSTRAINT FK_CHILD_MONEY FOREIGN KEY (MONEY_ID) REFERENCES MONEY (ID));
        CREATE TABLE MIXED (ID INTEGER, TXT VARCHAR(300), NUM NUMERIC(15,4), NOTE BLOB SUB_TYPE TEXT,
                            CH CHAR(5) CHARACTER SET UTF8);
        CREATE SEQUENCE GEN_TEST_ID;
    )"),
                        QStringLiteral("scratch"));
}

// Closes the shared connection while scratch.fdb still exists.
void TestDatabase::cleanupTestCase() {
    m_db->close();
}

// Amounts at both ends of NUMERIC(15,2), including its upper bound and a negative with cents, must
// each come back with the same digits.
void TestDatabase::moneyRoundTripsExactly_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("largest amounts of a city") << "1234567890123.45";
    QTest::newRow("negative with cents") << "-29999.94";
    QTest::newRow("one cent") << "0.01";
    QTest::newRow("zero") << "0.00";
    QTest::newRow("upper bound of NUMERIC(15,2)") << "9999999999999.99";
}

// Each amount goes in twice, once bound as a Decimal and once as text for the engine to convert.
// Both must read back as Decimals whose text matches the source.
void TestDatabase::moneyRoundTripsExactly() {
    QFETCH(QString, amount);
    // ID is MONEY's primary key, so the table is emptied before IDs 1 and 2 are used again for
    // each data row.
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    const Decimal value = Decimal::fromString(amount);
    m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, ?)"),
                  {QVariant::fromValue(value)});
    // The same amount written as text by the engine from a text parameter.
    m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (2, ?)"), {amount});
    ResultSet rows = m_db->query(QStringLiteral("SELECT AMOUNT FROM MONEY ORDER BY ID"));
    QVERIFY(rows.next());
    // The column reads back as a Decimal, not a double, so no binary rounding can get in.
    QCOMPARE(rows.value(0).typeId(), qMetaTypeId<Decimal>());
    QCOMPARE(rows.decimal(QStringLiteral("AMOUNT")).toString(), amount);
    QVERIFY(rows.next());
    QCOMPARE(rows.decimal(QStringLiteral("AMOUNT")).toString(), amount);
    QVERIFY(!rows.next());
}

void TestDatabase::engineRoundsCastsHalfAwayFromZero() {
    // The suite's SQL relies on CAST rounding and on integer division truncating.
    ResultSet rows = m_db->query(
        QStringLiteral("SELECT CAST(-0.015 AS NUMERIC(14,2)) AS A, CAST(2.345 AS NUMERIC(14,2)) AS B, "
                       "CAST(10.00 AS NUMERIC(15,2)) / 3 AS C FROM RDB$DATABASE"));
    QVERIFY(rows.next());
    // Half away from zero: -0.015 becomes -0.02 and 2.345 becomes 2.35. Rounding half to even
    // would give 2.34, and rounding half up would give -0.01.
    QCOMPARE(rows.decimal(QStringLiteral("A")).toString(), QStringLiteral("-0.02"));
    QCOMPARE(rows.decimal(QStringLiteral("B")).toString(), QStringLiteral("2.35"));
    // 10.00 / 3 keeps two decimal places, so 3.333... reads back as 3.33.
    QCOMPARE(rows.decimal(QStringLiteral("C")).toString(), QStringLiteral("3.33"));
}

// The fixed seed makes the 5000 amounts the same on every run, so a failure can be reproduced.
void TestDatabase::sumOfManyRowsEqualsDecimalSum() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    QRandomGenerator random(20190131);
    Decimal expected;
    {
        // One transaction and one prepared statement serve all rows; the statement is rebound and
        // run again for each row.
        Transaction transaction(*m_db);
        Statement insert(*m_db, QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (?, ?)"));
        for (int i = 1; i <= 5000; ++i) {
            // QRandomGenerator::bounded excludes the upper bound, and the lower bound is negative,
            // so the amounts include negative values.
            const Decimal amount(random.bounded(-5000000, 50000000), 2);
            expected += amount;
            insert.bind(0, i);
            insert.bind(1, QVariant::fromValue(amount));
            insert.execute();
        }
        transaction.commit();
    }
    // SUM over NUMERIC(15,2) must come back as a Decimal equal to the total built with Decimal's
    // own += in memory.
    const QVariant sum = m_db->scalar(QStringLiteral("SELECT SUM(AMOUNT) FROM MONEY"));
    QCOMPARE(sum.typeId(), qMetaTypeId<Decimal>());
    QCOMPARE(sum.value<Decimal>().toString(), expected.toString());
}

// Portuguese accents plus curly quotes, the en dash, the ellipsis and the euro sign: WIN1252 has
// these punctuation marks but Latin-1 lacks them.
void TestDatabase::accentsRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("budget") << "ORÇAMENTO";
    QTest::newRow("attention") << "Atenção";
    QTest::newRow("every accent") << "áéíóú ÁÉÍÓÚ âêô ÂÊÔ ãõ ÃÕ à À ü Ü ç Ç º ª §";
    QTest::newRow("code page punctuation") << "“aspas” – travessão … €";
}

void TestDatabase::accentsRoundTrip() {
    QFETCH(QString, text);
    m_db->execute(QStringLiteral("DELETE FROM TEXTS"));
    // Row 1 binds the text as parameters for both the VARCHAR and the text blob column. The
    // literal statement that follows works only because none of these texts contains a single
    // quote.
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, NAME, NOTE) VALUES (1, ?, ?)"), {text, text});
    // A literal inside the statement text goes through the same transliteration.
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, NAME, NOTE) VALUES (2, '") + text +
                  QStringLiteral("', '") + text + QStringLiteral("')"));
    ResultSet rows =
        m_db->query(QStringLiteral("SELECT NAME, NOTE, CHAR_LENGTH(NAME) AS N FROM TEXTS ORDER BY ID"));
    // Both rows, the bound one and the literal one, must read back equal to the source text in the
    // VARCHAR and in the blob.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(rows.next());
        QCOMPARE(rows.text(QStringLiteral("NAME")), text);
        QCOMPARE(rows.text(QStringLiteral("NOTE")), text);
        // Stored as one WIN1252 character each, not as UTF-8 bytes.
        QCOMPARE(rows.integer(QStringLiteral("N")), text.size());
    }
}

void TestDatabase::valuesOfEveryKindRoundTrip() {
    m_db->execute(QStringLiteral("DELETE FROM KINDS"));
    const QDate date(2019, 2, 28);
    const QTime time(14, 5, 7, 250);
    const QDateTime moment(QDate(2019, 12, 31), QTime(23, 59, 58, 100));
    // The length is passed explicitly because the data starts with a zero byte, where a length
    // taken from the C string would stop.
    const QByteArray bytes("\x00\x01\xFF\x80 binary", 11);
    m_db->execute(QStringLiteral("INSERT INTO KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QVariant(-7), QVariant(qlonglong(9007199254740993LL)), QVariant(12), date, time, moment,
                   QVariant(12.5), true, bytes, QVariant::fromValue(Decimal::fromString(u"-12.34")),
                   QVariant::fromValue(Decimal::fromString(u"123456.789"))});
    m_db->execute(QStringLiteral("INSERT INTO KINDS (I) VALUES (NULL)"));
    // NULLS LAST puts the filled row first.
    ResultSet rows = m_db->query(QStringLiteral("SELECT * FROM KINDS ORDER BY I NULLS LAST"));
    QVERIFY(rows.next());
    // INTEGER comes back as a qlonglong, so this comparison checks the type as well as the value.
    QCOMPARE(rows.value(QStringLiteral("I")), QVariant(qlonglong(-7)));
    QCOMPARE(rows.value(QStringLiteral("B")).toLongLong(), 9007199254740993LL);
    QCOMPARE(rows.value(QStringLiteral("S")).toLongLong(), 12);
    QCOMPARE(rows.value(QStringLiteral("D")).toDate(), date);
    QCOMPARE(rows.value(QStringLiteral("T")).toTime(), time);
    // Times and timestamps keep their milliseconds (250 and 100).
    QCOMPARE(rows.value(QStringLiteral("TS")).toDateTime(), moment);
    QCOMPARE(rows.value(QStringLiteral("F")).toDouble(), 12.5);
    QCOMPARE(rows.value(QStringLiteral("OK")).toBool(), true);
    QCOMPARE(rows.value(QStringLiteral("BIN")).toByteArray(), bytes);
    QCOMPARE(rows.decimal(QStringLiteral("SMALLDEC")).toString(), QStringLiteral("-12.34"));
    QCOMPARE(rows.decimal(QStringLiteral("DEC9")).toString(), QStringLiteral("123456.789"));
    QVERIFY(rows.next());
    // Every column of the second row must be NULL; the failing column's name goes into the
    // message.
    for (int i = 0; i < rows.columnCount(); ++i)
        QVERIFY2(rows.isNull(i), qPrintable(rows.columns()[i].name));
    QVERIFY(!rows.next());
}

// CHAR(4) pads to four characters. 'ÇA' is two characters, so two spaces follow, and Ç counts as
// one character.
void TestDatabase::charColumnsKeepTheirDeclaredWidth() {
    m_db->execute(QStringLiteral("DELETE FROM TEXTS"));
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, CODE) VALUES (1, 'ÇA')"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT CODE FROM TEXTS")).toString(), QStringLiteral("ÇA  "));
}

// CH is CHAR(5) in UTF8. Its width counts characters whatever their byte length, so each value
// reads back padded with spaces to five characters.
void TestDatabase::utf8CharColumnsKeepTheirWidth_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("accents padded") << "ÇÃO" << QStringLiteral("ÇÃO  ");
    QTest::newRow("accents to the full width") << "ééééé" << QStringLiteral("ééééé");
    // 'a€b' is three characters but five bytes, since € takes three. It reads back with two
    // spaces, padded by characters, not by bytes.
    QTest::newRow("three-byte character") << "a€b" << QStringLiteral("a€b  ");
    QTest::newRow("plain letters") << "abcde" << QStringLiteral("abcde");
    // An empty string reads back as five spaces, not as NULL.
    QTest::newRow("empty") << "" << QStringLiteral("     ");
}

void TestDatabase::utf8CharColumnsKeepTheirWidth() {
    QFETCH(QString, stored);
    QFETCH(QString, read);
    m_db->execute(QStringLiteral("DELETE FROM MIXED"));
    m_db->execute(QStringLiteral("INSERT INTO MIXED (ID, CH) VALUES (1, ?)"), {stored});
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT CH FROM MIXED")).toString(), read);
}

namespace {

// Wraps a Decimal parsed from a Latin-1 literal in a QVariant, for the step tables below.
QVariant decimal(const char* text) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// A value bound and what its column gives back, as text (NULL as an invalid QVariant).
struct Step {
    QVariant value;
    QVariant stored;
};

// Splits the steps into two parallel lists, the values to bind and the expected read-back texts,
// and adds them as one data row under name.
void addSteps(const char* name, const QString& column, std::initializer_list<Step> steps) {
    QVariantList values;
    QVariantList stored;
    for (const Step& step : steps) {
        values.append(step.value);
        stored.append(step.stored);
    }
    QTest::newRow(name) << column << values << stored;
}

} // namespace

void TestDatabase::reusedStatementStoresValuesOfChangingKinds_data() {
    // One statement runs for every value in turn: a value of another kind than the one before,
    // a NULL, or a text longer than any before must still be stored as it is.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariantList>("stored");
    // A default QVariant stands for NULL, both as a value to bind and as an expected read-back.
    const QVariant null;
    // 200 accented letters: longer than any value bound before it in its column.
    const QString accented(200, u'é');
    // TXT is VARCHAR(300), so integers, decimals and bytes bound into it are stored as their text.
    // The last step, a null QString, sits in a valid QVariant, so it must come back as empty text,
    // not NULL.
    addSteps("text column", QStringLiteral("TXT"),
             {{7, QStringLiteral("7")},
              {null, null},
              {QStringLiteral("a"), QStringLiteral("a")},
              {accented, accented},
              {QStringLiteral("bc"), QStringLiteral("bc")},
              {decimal("12.345"), QStringLiteral("12.345")},
              {decimal("-0.5"), QStringLiteral("-0.5")},
              {QByteArray("octets"), QStringLiteral("octets")},
              {qlonglong(8), QStringLiteral("8")},
              {QString(), QString()}});
    // NUM is NUMERIC(15,4): every value, whether a Decimal, an int or text, reads back with four
    // decimal places, so 1.25 becomes 1.2500 and 3 becomes 3.0000.
    addSteps("numeric column", QStringLiteral("NUM"),
             {{null, null},
              {decimal("1.25"), QStringLiteral("1.2500")},
              {decimal("1.2345"), QStringLiteral("1.2345")},
              {3, QStringLiteral("3.0000")},
              {null, null},
              {decimal("-0.1"), QStringLiteral("-0.1000")},
              {QStringLiteral("2.5"), QStringLiteral("2.5000")}});
    // NOTE is a text blob: a NULL between values, and a long text followed by a short one, must
    // come back exactly as bound.
    addSteps("text blob column", QStringLiteral("NOTE"),
             {{QStringLiteral("first"), QStringLiteral("first")},
              {null, null},
              {accented, accented},
              {QStringLiteral("x"), QStringLiteral("x")}});
}

// The column name goes into the statement text through arg(); it only ever comes from the data
// rows above.
void TestDatabase::reusedStatementStoresValuesOfChangingKinds() {
    QFETCH(QString, column);
    QFETCH(QVariantList, values);
    QFETCH(QVariantList, stored);
    m_db->execute(QStringLiteral("DELETE FROM MIXED"));
    {
        // One Statement, prepared once, is rebound for each value. The loop index is the ID, so
        // ORDER BY ID reads the values back in the order they were bound.
        Transaction transaction(*m_db);
        Statement insert(*m_db, QStringLiteral("INSERT INTO MIXED (ID, %1) VALUES (?, ?)").arg(column));
        for (int i = 0; i < values.size(); ++i) {
            insert.bind(0, i);
            insert.bind(1, values[i]);
            insert.execute();
        }
        transaction.commit();
    }
    ResultSet rows = m_db->query(QStringLiteral("SELECT %1 FROM MIXED ORDER BY ID").arg(column));
    for (int i = 0; i < stored.size(); ++i) {
        QVERIFY(rows.next());
        // NULL is expected exactly where the step's stored value is an invalid QVariant; otherwise
        // the text must match.
        QCOMPARE(rows.isNull(0), !stored[i].isValid());
        QCOMPARE(rows.text(0), stored[i].toString());
    }
    // No extra rows: each bound value produced exactly one row.
    QVERIFY(!rows.next());
}

// A Statement whose execution failed must stay usable: after a primary key violation the same
// Statement runs again with new values.
void TestDatabase::statementRunsAgainAfterAnEngineError() {
    // CHILD goes first because its foreign key references MONEY.
    m_db->execute(QStringLiteral("DELETE FROM CHILD"));
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    Statement insert(*m_db, QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (?, ?)"));
    insert.bindAll({1, decimal("1.00")});
    insert.execute();
    try {
        // The bound values are the same as before, so ID 1 repeats and the PK_MONEY constraint
        // rejects it.
        insert.execute();
        QFAIL("the engine accepted a repeated key");
    } catch (const DbError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("\"PK_MONEY\"")), qPrintable(error.message()));
    }
    insert.bindAll({2, decimal("2.00")});
    // execute() returns the number of rows affected, 1 for this insert.
    QCOMPARE(insert.execute(), 1);
    // 3.00 = 1.00 + 2.00: both successful inserts are stored, and the failed one left nothing
    // behind.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT SUM(AMOUNT) FROM MONEY")).value<Decimal>().toString(),
             QStringLiteral("3.00"));
}

// The query names its columns ONE, TWO, "two" and "AÇÃO", in that order, so two of them differ
// only in case.
void TestDatabase::columnsAreFoundByNameInAnyCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("as written") << "ONE" << 0;
    QTest::newRow("lower case") << "one" << 0;
    QTest::newRow("mixed case") << "One" << 0;
    // TWO and "two" differ only in case, and the lookup returns the first of them, index 1.
    QTest::newRow("first of equal names") << "TWO" << 1;
    // Case folding covers accented letters: "aÇão" finds "AÇÃO".
    QTest::newRow("accented name in another case") << "aÇão" << 3;
    QTest::newRow("absent") << "THREE" << -1;
    // Names match whole, never as a prefix.
    QTest::newRow("prefix of a name") << "ON" << -1;
}

void TestDatabase::columnsAreFoundByNameInAnyCase() {
    QFETCH(QString, name);
    QFETCH(int, index);
    ResultSet rows = m_db->query(
        QStringLiteral("SELECT 1 AS ONE, 2 AS TWO, 3 AS \"two\", 4 AS \"AÇÃO\" FROM RDB$DATABASE"));
    QVERIFY(rows.next());
    QCOMPARE(rows.indexOf(name), index);
    // A Record copied from the current row must find names the same way the ResultSet does.
    const Record record = Record::fromCurrentRow(rows);
    QCOMPARE(record.indexOf(name), index);
    if (index >= 0) {
        // The selected values are 1 to 4, so the value at index i is i + 1.
        QCOMPARE(rows.integer(name), index + 1);
        QCOMPARE(record.value(name).toLongLong(), index + 1);
    }
    // Builds a Record from the columns and values. Setting a name it lacks appends a fifth column,
    // found at index 4 in any case, and leaves the earlier lookups unchanged.
    Record built(rows.columns(), record.values());
    built.set(QStringLiteral("Added"), 5);
    QCOMPARE(built.indexOf(name), index);
    QCOMPARE(built.indexOf(QStringLiteral("ADDED")), 4);
}

// WHERE 1 = 0 returns no rows, yet the column descriptions are there without fetching one.
void TestDatabase::columnsAreDescribed() {
    ResultSet rows = m_db->query(QStringLiteral("SELECT NAME, CODE, NOTE FROM TEXTS WHERE 1 = 0"));
    QCOMPARE(rows.columnCount(), 3);
    QCOMPARE(rows.columns()[0].kind, ColumnKind::Text);
    // Lengths come from the declarations VARCHAR(60) and CHAR(4).
    QCOMPARE(rows.columns()[0].length, 60);
    QCOMPARE(rows.columns()[1].length, 4);
    QCOMPARE(rows.columns()[2].kind, ColumnKind::TextBlob);
    // relation names the table a column was read from.
    QCOMPARE(rows.columns()[0].relation, QStringLiteral("TEXTS"));
    ResultSet money =
        m_db->query(QStringLiteral("SELECT AMOUNT, SUM(AMOUNT) AS TOTAL FROM MONEY GROUP BY AMOUNT"));
    // NUMERIC(15,2) is described as Decimal with scale 2, and the aggregate takes its AS name.
    QCOMPARE(money.columns()[0].kind, ColumnKind::Decimal);
    QCOMPARE(money.columns()[0].scale, 2);
    QCOMPARE(money.columns()[1].name, QStringLiteral("TOTAL"));
}

// Named parameters are upper-cased, and one bind by name fills every position with that name. Both
// :CODIGO and :codigo get 2, so the query matches ID 2 or ID 12, and only ID 2 exists.
void TestDatabase::namedParametersAreBoundByName() {
    m_db->execute(QStringLiteral("DELETE FROM TEXTS"));
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, NAME) VALUES (1, 'A')"));
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, NAME) VALUES (2, 'B')"));
    Statement statement(*m_db,
                        QStringLiteral("SELECT NAME FROM TEXTS WHERE ID = :CODIGO OR ID = :codigo + 10"));
    // One entry per placeholder, in order, so a repeated name appears twice.
    QCOMPARE(statement.parameterNames(), QStringList({QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}));
    statement.bind(QStringLiteral("CODIGO"), 2);
    ResultSet rows = statement.open();
    QVERIFY(rows.next());
    QCOMPARE(rows.text(0), QStringLiteral("B"));
    QVERIFY(!rows.next());
    // Binding a name the statement doesn't have throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, statement.bind(QStringLiteral("NOME"), 1));
}

// translateNamedParameters turns only the :names in plain statement text into ?. Those inside a
// string literal, a quoted identifier, a line comment or a block comment are left as they are.
void TestDatabase::namedParametersInsideLiteralsStayText() {
    const ParameterizedSql sql = translateNamedParameters(
        QStringLiteral("SELECT ':X', \"A:B\" FROM T -- :Y\nWHERE A = :Z AND B = ? /* :W */"));
    QCOMPARE(sql.sql, QStringLiteral("SELECT ':X', \"A:B\" FROM T -- :Y\nWHERE A = ? AND B = ? /* :W */"));
    // names holds one entry per ? in the result: "Z" for the translated parameter and an empty
    // QString for the one that was already positional.
    QCOMPARE(sql.names, QStringList({QStringLiteral("Z"), QString()}));
}

// An invalid QVariant binds as NULL, both for a VARCHAR and for a text blob column.
void TestDatabase::nullParameterBinds() {
    m_db->execute(QStringLiteral("DELETE FROM TEXTS"));
    m_db->execute(QStringLiteral("INSERT INTO TEXTS (ID, NAME, NOTE) VALUES (?, ?, ?)"),
                  {1, QVariant(), QVariant()});
    ResultSet rows =
        m_db->query(QStringLiteral("SELECT NAME, NOTE FROM TEXTS WHERE NAME IS NULL AND ID = ?"), {1});
    QVERIFY(rows.next());
    QVERIFY(rows.isNull(0));
    QVERIFY(rows.isNull(1));
}

// Statements run through m_db while a Transaction is open belong to it, so rolling back after the
// failure also removes the insert that had succeeded.
void TestDatabase::transactionCommitsAsAWhole() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    {
        Transaction transaction(*m_db);
        m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
        // ID 1 repeats, so the primary key rejects this insert.
        QVERIFY_THROWS_EXCEPTION(
            DbError, m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 2)")));
        transaction.rollback();
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MONEY")).toLongLong(), 0);
    {
        Transaction transaction(*m_db);
        m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
        m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (2, 2)"));
        // After the commit both rows are stored.
        transaction.commit();
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MONEY")).toLongLong(), 2);
}

// A record another transaction holds: a transaction with a lock timeout waits that long, then
// fails with a lock conflict; once the holder ends, the record is there to take. (The engine counts
// the timeout by the clock's whole seconds: two seconds wait more than one.)
void TestDatabase::lockTimeoutWaitsThenFails() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
    Transaction held(*m_db);
    // held, opened on m_db, takes the lock on row 1 through WITH LOCK and keeps it until it is
    // rolled back below.
    m_db->scalar(QStringLiteral("SELECT ID FROM MONEY WHERE ID = 1 WITH LOCK"));

    // A second connection with the same parameters, so its transaction competes with held for the
    // row.
    Connection other(m_db->params());
    QElapsedTimer waited;
    waited.start();
    {
        // Waits for the lock with a timeout of 2; leaving this scope ends the transaction without
        // a commit.
        Transaction waiting(other, 2);
        try {
            other.scalar(QStringLiteral("SELECT ID FROM MONEY WHERE ID = 1 WITH LOCK"));
            QFAIL("a record another transaction holds was taken");
        } catch (const DbError& error) {
            // Transaction::isLockConflict tells a lock conflict apart from other engine errors.
            QVERIFY2(Transaction::isLockConflict(error), qPrintable(error.message()));
        }
    }
    // At least one second, since a timeout of 2 counted in whole clock seconds can't end sooner.
    // The 10-second bound catches a wait that never times out.
    QVERIFY2(waited.elapsed() >= 1000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(waited.elapsed() < 10000);
    // Once held rolls back, the lock is released and other takes the row with a timeout of 1.
    held.rollback();
    Transaction again(other, 1);
    QCOMPARE(other.scalar(QStringLiteral("SELECT ID FROM MONEY WHERE ID = 1 WITH LOCK")).toInt(), 1);
    again.rollback();
    other.close();
}

// The exception leaves the scope with the Transaction uncommitted, and its destructor must roll
// back: the insert disappears and the connection is no longer in a transaction.
void TestDatabase::transactionRollsBackWhenLeftUncommitted() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    try {
        Transaction transaction(*m_db);
        m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
        throw std::runtime_error("failure in the middle of the work");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MONEY")).toLongLong(), 0);
}

// A Transaction opened while another is active doesn't own it: owns() is false, and its commit
// leaves the decision to the outer one.
void TestDatabase::innerTransactionJoinsTheActiveOne() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    {
        Transaction outer(*m_db);
        QVERIFY(outer.owns());
        {
            Transaction inner(*m_db);
            QVERIFY(!inner.owns());
            m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
            inner.commit(); // leaves the decision to the outer transaction
        }
        // The inner commit ended nothing, so the outer transaction is still active.
        QVERIFY(m_db->inTransaction());
        outer.rollback();
    }
    // The outer rollback undid the insert made under the inner Transaction.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM MONEY")).toLongLong(), 0);
}

// Without a Transaction each statement commits by itself, and a later failing statement doesn't
// undo an earlier one.
void TestDatabase::statementsOutsideTransactionsCommitOnTheirOwn() {
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)"));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             m_db->execute(QStringLiteral("INSERT INTO MONEY (ID, AMOUNT) VALUES (1, 1)")));
    // A second connection sees the first insert: it was committed by itself.
    Connection other(m_db->params());
    QCOMPARE(other.scalar(QStringLiteral("SELECT COUNT(*) FROM MONEY")).toLongLong(), 1);
}

// Each statement breaks a constraint or names an unknown column or table, and every fragment must
// appear in the DbError message.
void TestDatabase::engineErrorsCarryTheFullMessage_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("fragments");
    QTest::newRow("primary key") << "INSERT INTO MONEY (ID) VALUES (1)"
                                 << QStringList{QStringLiteral("PRIMARY or UNIQUE KEY"),
                                                QStringLiteral("\"PK_MONEY\"")};
    // MONEY has no row with ID 999, so the foreign key rejects it.
    QTest::newRow("foreign key") << "INSERT INTO CHILD (ID, MONEY_ID) VALUES (1, 999)"
                                 << QStringList{QStringLiteral("FOREIGN KEY"),
                                                QStringLiteral("\"FK_CHILD_MONEY\"")};
    QTest::newRow("unknown column") << "SELECT NOPE FROM MONEY"
                                    << QStringList{QStringLiteral("Column unknown"), QStringLiteral("NOPE")};
    QTest::newRow("unknown table") << "SELECT * FROM NOPE"
                                   << QStringList{QStringLiteral("Table unknown"), QStringLiteral("NOPE")};
}

void TestDatabase::engineErrorsCarryTheFullMessage() {
    QFETCH(QString, sql);
    QFETCH(QStringList, fragments);
    // Sets up one MONEY row with ID 1 so the primary key case collides; CHILD is emptied first
    // because of its foreign key.
    m_db->execute(QStringLiteral("DELETE FROM CHILD"));
    m_db->execute(QStringLiteral("DELETE FROM MONEY"));
    m_db->execute(QStringLiteral("INSERT INTO MONEY (ID) VALUES (1)"));
    try {
        m_db->execute(sql);
        QFAIL("the engine accepted the statement");
    } catch (const DbError& error) {
        for (const QString& fragment : fragments)
            QVERIFY2(error.message().contains(fragment), qPrintable(error.message()));
        // Besides the text, the error carries the engine's numeric code.
        QVERIFY(error.engineCode() != 0);
    }
}

// Each call takes the next value, so two calls in a row differ by one.
void TestDatabase::sequenceGivesNextValue() {
    const qint64 first = m_db->nextSequenceValue(QStringLiteral("GEN_TEST_ID"));
    QCOMPARE(m_db->nextSequenceValue(QStringLiteral("GEN_TEST_ID")), first + 1);
}

// A name with SQL after it is rejected with DbError instead of being put into a statement.
void TestDatabase::sequenceNameMustBeAnIdentifier() {
    QVERIFY_THROWS_EXCEPTION(DbError,
                             m_db->nextSequenceValue(QStringLiteral("GEN_TEST_ID FROM RDB$DATABASE; --")));
}

// Reading a column the result doesn't have throws a DbError that names the column, whereas indexOf
// returns -1.
void TestDatabase::unknownColumnNameIsReported() {
    ResultSet rows = m_db->query(QStringLiteral("SELECT 1 AS ONE FROM RDB$DATABASE"));
    QVERIFY(rows.next());
    try {
        rows.value(QStringLiteral("TWO"));
        QFAIL("no error for a missing column");
    } catch (const DbError& error) {
        QVERIFY(error.message().contains(QStringLiteral("TWO")));
    }
}

// Uses its own connection, so closing it leaves m_db open.
void TestDatabase::openCursorDoesNotBlockClose() {
    Connection connection(m_db->params());
    ResultSet rows = connection.query(QStringLiteral("SELECT * FROM RDB$RELATIONS"));
    QVERIFY(rows.next());
    connection.close(); // ends the cursor's own transaction first
    QVERIFY(!connection.isOpen());
    // After close() the cursor reports that no rows remain, without throwing.
    QVERIFY(!rows.next());
}

void TestDatabase::serverNamesAreRecognised_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::newRow("linux path") << "/dados/VORN_8/ARQ2019/VORN2019.FDB" << false;
    QTest::newRow("windows drive") << "C:\\VORN_8\\ARQ2019\\VORN2019.FDB" << false;
    QTest::newRow("relative") << "VORN2019.FDB" << false;
    QTest::newRow("host and linux path") << "srv:/dados/VORN_8/ARQ2019/VORN2019.FDB" << true;
    // The drive's colon after the host doesn't make the name local.
    QTest::newRow("host and windows path") << "srv:C:\\VORN_8\\VORN2019.FDB" << true;
    QTest::newRow("host and port") << "srv/3051:/dados/x.fdb" << true;
    QTest::newRow("url") << "inet://srv/dados/x.fdb" << true;
}

void TestDatabase::serverNamesAreRecognised() {
    QFETCH(QString, name);
    QFETCH(bool, server);
    QCOMPARE(isServerDatabase(name), server);
}

// The path lies in a directory that doesn't exist, so the database can't be opened.
void TestDatabase::missingDatabaseIsAnError() {
    ConnectionParams params;
    params.database = m_dir.filePath(QStringLiteral("missing/nothing.fdb"));
    // Constructing the connection doesn't throw; open() does, and leaves the connection closed.
    Connection connection(params);
    QVERIFY_THROWS_EXCEPTION(DbError, connection.open());
    QVERIFY(!connection.isOpen());
}

// A client library path that doesn't exist must make open() throw ClientLibraryError.
void TestDatabase::missingClientLibraryIsReported() {
    ConnectionParams params = m_db->params();
    params.clientLibrary = m_dir.filePath(QStringLiteral("libmissing.so"));
    Connection connection(params);
    QVERIFY_THROWS_EXCEPTION(ClientLibraryError, connection.open());
}

// Runs without a GUI application; the .moc include serves the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
