/*
 * Exercises lookup::lookupQuery's SQL and bound parameters, the choice of a default search column,
 * lookup::entitiesToChoose and shell::applyStartUpCorrections. initTestCase creates one test
 * installation and a connection to its year database, then inserts four TABEMPRESA entities that
 * the later slots share. The pure query tests never touch the database. searchFinds runs the
 * generated SQL against those rows, and the last slot writes extra records and runs the
 * corrections twice.
 */
#include "TestInstallation.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "lookup/EntityList.h"
#include "lookup/LookupSearch.h"
#include "shell/StartUpCorrections.h"

#include <QTest>

using namespace tcepi;
using lookup::LookupQuery;
using lookup::LookupSource;

// The look-up windows' search, the entity list of the export window and the corrections the
// program makes at start: their queries, and what they find in a real database.
class TestLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void queryOfASearch_data();
    void queryOfASearch();
    void defaultColumn_data();
    void defaultColumn();
    void searchFinds_data();
    void searchFinds();
    void entityListKeepsItsColumnsAndKinds();
    void courtCodesMoveOnlyWhileNoneWasMoved();

private:
    // Valid only after initTestCase has made the connection.
    db::Connection& database() { return *m_connection; }

    std::unique_ptr<test::TestInstallation> m_installation;
    // Declared after the installation, so it is destroyed first and the connection closes while
    // the installation still exists.
    std::unique_ptr<db::Connection> m_connection;
};

void TestLookup::initTestCase() {
    m_installation = test::TestInstallation::create();
    m_connection = std::make_unique<db::Connection>(m_installation->yearParams());
    // Four entities with kinds 1, 2, 8 and 5. The fourth name holds a percent sign and, through
    // the doubled quote of the SQL literal, an apostrophe, so searches can be tried on both.
    const QStringList rows = {
        "(1, 'PREFEITURA MUNICIPAL DE SAO JOSE', '1', '529.982.247-25', '111.444.777-35')",
        "(2, 'CAMARA MUNICIPAL DE SAO JOSE', '2', NULL, NULL)",
        "(3, 'FUNDO MUNICIPAL DE SAUDE', '8', '529.982.247-25', NULL)",
        "(4, 'INSTITUTO DE PREVIDENCIA 50% D''AGUA', '5', NULL, NULL)",
    };
    for (const QString& row : rows)
        database().execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CPF_CONT, CPF_GESTOR) VALUES ") +
            row);
}

// Expected SQL is compared character for character, including the double space after where, so any
// change of whitespace in lookupQuery breaks these rows.
void TestLookup::queryOfASearch_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("parameters");
    // Blank input gives no where clause but keeps the ordering.
    QTest::newRow("nothing typed") << "NOME"
                                   << "  "
                                   << "select EMPRESA, NOME from TABEMPRESA order by NOME" << QVariantList{};
    // Without a semicolon the text is upper-cased and matched at the start, so pref becomes PREF%.
    QTest::newRow("the beginning")
        << "NOME"
        << "pref"
        << "select EMPRESA, NOME from TABEMPRESA where  (Upper(NOME) like ? escape '\\') "
           "order by NOME"
        << QVariantList{"PREF%"};
    // A semicolon splits the text. The empty part before it becomes % and matches anything, and
    // the part after it is matched anywhere as %SAUDE%.
    QTest::newRow("anywhere")
        << "NOME"
        << ";saude"
        << "select EMPRESA, NOME from TABEMPRESA where  (Upper(NOME) like ? escape '\\') AND  "
           "(Upper(NOME) like ? escape '\\') order by NOME"
        << QVariantList{"%", "%SAUDE%"};
    // Spaces around each part are dropped, so camara ; jose gives CAMARA% and %JOSE%.
    QTest::newRow("a beginning and a word")
        << "NOME"
        << "camara ; jose"
        << "select EMPRESA, NOME from TABEMPRESA where  (Upper(NOME) like ? "
           "escape '\\') AND  (Upper(NOME) like ? escape '\\') order by NOME"
        << QVariantList{"CAMARA%", "%JOSE%"};
    // Percent and underscore gain the backslash escape the SQL declares, so they match themselves.
    // The apostrophe stays as it is because the text travels as a parameter, and the C++ literal
    // stands for the pattern 50\%\_D'AGUA%.
    QTest::newRow("quotes and wildcards are text")
        << "NOME"
        << "50%_d'agua"
        << "select EMPRESA, NOME from TABEMPRESA where  (Upper(NOME) like ? "
           "escape '\\') order by NOME"
        << QVariantList{"50\\%\\_D'AGUA%"};
    // An empty search column drops both the where clause and the ordering, whatever was typed.
    QTest::newRow("no column: no search") << ""
                                          << "pref"
                                          << "select EMPRESA, NOME from TABEMPRESA" << QVariantList{};
}

void TestLookup::queryOfASearch() {
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QVariantList, parameters);
    // The braces hold, in order, the table, the search column and the selected columns.
    const LookupQuery query =
        lookup::lookupQuery({QStringLiteral("TABEMPRESA"), column, QStringLiteral("EMPRESA, NOME")}, typed);
    QCOMPARE(query.sql, sql);
    QCOMPARE(query.parameters, parameters);
}

void TestLookup::defaultColumn_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("column");
    // NOME_COMPLETO wins over DESCRICAO although it comes later, so a name column is preferred to
    // a description.
    QTest::newRow("a name") << QStringList{"CODIGO", "DESCRICAO", "NOME_COMPLETO"} << "NOME_COMPLETO";
    // The column comes back with its own case, so a description spelled in mixed case still
    // counts.
    QTest::newRow("a description") << QStringList{"CODIGO", "Descricao"} << "Descricao";
    // With no candidate the result is an empty column, which for lookupQuery means no search
    // clause.
    QTest::newRow("neither") << QStringList{"CODIGO", "VALOR"} << "";
}

void TestLookup::defaultColumn() {
    QFETCH(QStringList, columns);
    QFETCH(QString, column);
    QCOMPARE(lookup::defaultSearchColumn(columns), column);
}

void TestLookup::searchFinds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("entities");
    QTest::newRow("beginning") << "pref" << QList<int>{1};
    // Results come in NOME order, so for ;sao jose the CAMARA row (2) comes before the PREFEITURA
    // row (1).
    QTest::newRow("anywhere") << ";sao jose" << QList<int>{2, 1};
    QTest::newRow("beginning and word") << "camara;jose" << QList<int>{2};
    QTest::newRow("a quote") << ";d'agua" << QList<int>{4};
    // The pattern %50\%% matches only the fourth name.
    QTest::newRow("a percent sign is a percent sign") << ";50%" << QList<int>{4};
    // A lone % is escaped to a literal percent at the start, and no name begins with one, so
    // nothing is found.
    QTest::newRow("no wildcard from the user") << "%" << QList<int>{};
}

void TestLookup::searchFinds() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, entities);
    const LookupQuery query = lookup::lookupQuery(
        {QStringLiteral("TABEMPRESA"), QStringLiteral("NOME"), QStringLiteral("EMPRESA, NOME")}, typed);
    // Runs the generated SQL with its parameters against the rows inserted by initTestCase.
    db::ResultSet rows = database().query(query.sql, query.parameters);
    QList<int> found;
    while (rows.next())
        found.append(static_cast<int>(rows.integer(QStringLiteral("EMPRESA"))));
    QCOMPARE(found, entities);
}

void TestLookup::entityListKeepsItsColumnsAndKinds() {
    // With false some entity kinds are left out; with true every entity is taken.
    const dataset::Table some = lookup::entitiesToChoose(database(), false);
    const dataset::Table all = lookup::entitiesToChoose(database(), true);
    // Both variants must give the same six columns in the same order, including CODAUDESP, which
    // the inserted rows never set.
    for (const dataset::Table* table : {&some, &all}) {
        QStringList names;
        for (const dataset::Field& field : table->fields())
            names.append(field.name);
        QCOMPARE(names, QStringList({"EMPRESA", "NOME", "CODAUDESP", "TIPO", "CPF_CONT", "CPF_GESTOR"}));
    }
    // The health fund (8) stays among the entities that send files; the institute (5) does not.
    QCOMPARE(some.rowCount(), 3);
    // The third row is entity 3, and text() gives the integer as a string.
    QCOMPARE(some.text(2, QStringLiteral("EMPRESA")), QStringLiteral("3"));
    // Row 0 is entity 1, whose manager's document comes through unchanged.
    QCOMPARE(some.text(0, QStringLiteral("CPF_GESTOR")), QStringLiteral("111.444.777-35"));
    // With all kinds taken, the institute joins as the fourth row.
    QCOMPARE(all.rowCount(), 4);
}

// QTest runs slots in declaration order, so these writes come after every slot that reads
// TABEMPRESA, and they do not touch it anyway.
void TestLookup::courtCodesMoveOnlyWhileNoneWasMoved() {
    // Each record has its old code in BALCO_TCE and none in COD_TCE, the shape the correction
    // moves from.
    database().execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, BALCO_TCE, COD_TCE) VALUES (1, 1, "
                                      "'3.3.90.39', NULL)"));
    database().execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, BALCO_TCE, COD_TCE) VALUES (1, 1, "
                                      "'11120101', NULL)"));
    database().execute(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, BALCO_TCE, COD_TCE) VALUES (2, 1, "
                                      "'11120102', NULL)"));
    // The agent gives the ordinator's CODIGO_AG a matching row; the ordinator's empty UNIDADE is
    // what the correction turns into NULL.
    database().execute(QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (1, 'JOSE')"));
    database().execute(QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE) VALUES (1, '')"));
    shell::applyStartUpCorrections(database());
    // After the first run the old code sits in COD_TCE and BALCO_TCE is emptied.
    QCOMPARE(database().scalar(QStringLiteral("SELECT COD_TCE FROM DESDIS WHERE FICHA = 1")).toString(),
             QStringLiteral("3.3.90.39"));
    QVERIFY(database().scalar(QStringLiteral("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 1")).isNull());
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_ORDENADOR WHERE UNIDADE IS NULL"))
                 .toInt(),
             1);

    // Moved once: a record's old code written afterwards stays where it is.
    database().execute(
        QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL, BALCO_TCE = '11129999' WHERE FICHA = 2"));
    // The second run must leave that record alone and must not disturb the record moved by the
    // first run.
    shell::applyStartUpCorrections(database());
    QCOMPARE(database().scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 2")).toString(),
             QStringLiteral("11129999"));
    QCOMPARE(database().scalar(QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 1")).toString(),
             QStringLiteral("11120101"));
}

QTEST_GUILESS_MAIN(TestLookup)
#include "test_lookup.moc"
