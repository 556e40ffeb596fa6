/*
 * Checks splitScript, which cuts an SQL script into ScriptStatement entries carrying the statement
 * text and the line it starts on. A terminator inside quoted text or a quoted name must not cut.
 * Comments are dropped, and SET TERM changes the terminator for what follows. Client-side commands
 * are left out, each terminator is removed, and a final unterminated statement is kept.
 */
#include "db/ScriptSplitter.h"

#include <QTest>

using namespace tcepi::db;

class TestScriptSplitter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splits_data();
    void splits();
    void reportsStartingLines();
};

void TestScriptSplitter::splits_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("plain") << "CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);"
                           << QStringList{"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"};
    QTest::newRow("terminator in text and names")
        << "INSERT INTO A VALUES ('a;b', 'it''s;');\nSELECT \"x;y\" FROM A;"
        << QStringList{"INSERT INTO A VALUES ('a;b', 'it''s;')", "SELECT \"x;y\" FROM A"};
    QTest::newRow("comments dropped")
        << "-- heading; with a terminator\nCREATE TABLE A (X INTEGER); /* note; */\n"
        << QStringList{"CREATE TABLE A (X INTEGER)"};
    // Between SET TERM ^ and SET TERM ; the semicolons of the procedure body stay in its text and
    // only ^ ends it; the SET TERM lines give no statement of their own.
    QTest::newRow("set term around a procedure")
        << "SET TERM ^ ;\nCREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END^\nSET TERM ; "
           "^\n"
           "SELECT 1 FROM RDB$DATABASE;"
        << QStringList{"CREATE PROCEDURE P RETURNS (X INTEGER) AS BEGIN X = 1; SUSPEND; END",
                       "SELECT 1 FROM RDB$DATABASE"};
    QTest::newRow("client commands left out") << "SET SQL DIALECT 3;\nCREATE DATABASE 'x.fdb';\nSET AUTODDL "
                                                 "ON;\nCREATE TABLE A (X INTEGER);\nCOMMIT;\n"
                                              << QStringList{"CREATE TABLE A (X INTEGER)"};
    QTest::newRow("last statement without terminator")
        << "SELECT 1 FROM RDB$DATABASE" << QStringList{"SELECT 1 FROM RDB$DATABASE"};
}

void TestScriptSplitter::splits() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QStringList texts;
    for (const ScriptStatement& statement : splitScript(script))
        texts.append(statement.text);
    QCOMPARE(texts, statements);
}

void TestScriptSplitter::reportsStartingLines() {
    const auto statements = splitScript(
        QStringLiteral("-- one\n\nCREATE TABLE A (X INTEGER);\n/* two\nlines */\nSELECT\n1 FROM T;"));
    QCOMPARE(statements.size(), 2);
    QCOMPARE(statements[0].line, 3);
    QCOMPARE(statements[1].line, 6);
}

QTEST_GUILESS_MAIN(TestScriptSplitter)
#include "test_script_splitter.moc"
