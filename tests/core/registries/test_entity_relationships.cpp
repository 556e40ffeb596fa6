/*
 * Checks the entity-relationship registry on the demo session's year database. Saving an entity's
 * code and unit must leave both lock dates as they were, and empty values must be stored as nulls.
 * A write the database refuses must leave the row unchanged and no transaction open. initTestCase
 * builds the session once, and every later slot reads and writes entity 1 through it, so each slot
 * first sets the lock columns it checks. The entity helper rereads the row after each save.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "db/DbError.h"
#include "registries/EntityRelationships.h"
#include "shell/SuiteSession.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// How the court knows each entity, written on the demo's database around the suite's locks.
class TestEntityRelationships : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void locksSurviveTheSave_data();
    void locksSurviveTheSave();
    void refusedSaveChangesNothing();

private:
    // Reads the code, unit and both lock columns of the entity with the given EMPRESA number. When
    // no row matches it returns an empty Record, so later value() calls give invalid values
    // instead of failing.
    db::Record entity(int number);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    // Owns the demo session; m_session points into it and stays valid while m_demo lives, which is
    // the whole run.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestEntityRelationships::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The session takes the scripted interaction, so m_ui must outlive it. m_ui is declared before
    // m_demo and is therefore destroyed after it.
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

db::Record TestEntityRelationships::entity(int number) {
    db::ResultSet rows = m_session->yearDatabase().query(
        QStringLiteral("SELECT CODAUDESP, CODLO_TCE, TRAVA, TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?"),
        {number});
    if (!rows.next())
        return {};
    return db::Record::fromCurrentRow(rows);
}

void TestEntityRelationships::locksSurviveTheSave_data() {
    QTest::addColumn<QDate>("movementLock");
    QTest::addColumn<QDate>("journalLock");
    // The rows cover both dates, only the journal date, and neither. An invalid QDate is written
    // as NULL and reads back as an invalid date, so the comparisons also hold for the null rows.
    QTest::newRow("both locks") << QDate(2019, 5, 31) << QDate(2019, 4, 30);
    QTest::newRow("journal only") << QDate() << QDate(2019, 2, 28);
    QTest::newRow("no lock") << QDate() << QDate();
}

void TestEntityRelationships::locksSurviveTheSave() {
    QFETCH(QDate, movementLock);
    QFETCH(QDate, journalLock);
    db::Connection& db = m_session->yearDatabase();
    // The locks are written before the save so the test can see whether the save writes over them.
    db.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = ?, TRAVADIARIO = ? WHERE EMPRESA = 1"),
               {movementLock.isValid() ? QVariant(movementLock) : QVariant(),
                journalLock.isValid() ? QVariant(journalLock) : QVariant()});
    // Entity 1 must come first in the list. Its current unit is kept so the save changes only the
    // code.
    const dataset::Table before = registries::entityRelationships(db);
    QVERIFY(before.rowCount() > 0);
    QCOMPARE(before.value(0, QStringLiteral("EMPRESA")).toInt(), 1);
    const QString unit = before.text(0, QStringLiteral("CODLO_TCE"));

    // Saves code 4242 with the unchanged unit. The reread row must hold 4242 and exactly the lock
    // dates written above.
    registries::saveEntityRelationship(db, {1, 4242, unit});
    const db::Record after = entity(1);
    QCOMPARE(after.value(QStringLiteral("CODAUDESP")).toInt(), 4242);
    QCOMPARE(after.text(QStringLiteral("CODLO_TCE")), unit);
    QCOMPARE(after.value(QStringLiteral("TRAVA")).toDate(), movementLock);
    QCOMPARE(after.value(QStringLiteral("TRAVADIARIO")).toDate(), journalLock);
    // No unit and no code are stored as none.
    registries::saveEntityRelationship(db, {1, std::nullopt, QString()});
    // An invalid QVariant is what a NULL column reads back as here.
    QVERIFY(!entity(1).value(QStringLiteral("CODAUDESP")).isValid());
    QVERIFY(!entity(1).value(QStringLiteral("CODLO_TCE")).isValid());
    // Puts back the original code and unit so later data rows and slots start from the demo's
    // values.
    registries::saveEntityRelationship(db, {1, before.value(0, QStringLiteral("CODAUDESP")).toInt(), unit});
}

void TestEntityRelationships::refusedSaveChangesNothing() {
    db::Connection& db = m_session->yearDatabase();
    // Literal dates are set so the comparisons below test known values, not whatever the earlier
    // slot left.
    db.execute(QStringLiteral("UPDATE TABEMPRESA SET TRAVA = '2019-06-30', TRAVADIARIO = '2019-06-15' WHERE "
                              "EMPRESA = 1"));
    const db::Record before = entity(1);
    // A unit code wider than the entity's column: the database refuses the write.
    try {
        // Eight characters exceed the unit column, so the call must throw DbError; reaching QFAIL
        // means the write was accepted.
        registries::saveEntityRelationship(db, {1, 777, QStringLiteral("12345678")});
        QFAIL("the database took a unit wider than its column");
    } catch (const db::DbError& error) {
        // Only the prefix of the user-facing text is fixed, ending in a carriage return; the rest
        // comes from the error's message.
        QVERIFY(registries::relationshipSaveFailure(error.message())
                    .startsWith(QStringLiteral("Não Foi Possivel Salvar o Relacionamento:\r")));
    }
    // A refused save must not leave a transaction open, or later statements on this connection
    // would run inside it.
    QVERIFY(!db.inTransaction());
    const db::Record after = entity(1);
    // The code and both locks must match the values read before the attempt, so no part of the
    // write was kept.
    QCOMPARE(after.value(QStringLiteral("CODAUDESP")), before.value(QStringLiteral("CODAUDESP")));
    QCOMPARE(after.value(QStringLiteral("TRAVA")).toDate(), QDate(2019, 6, 30));
    QCOMPARE(after.value(QStringLiteral("TRAVADIARIO")).toDate(), QDate(2019, 6, 15));
}

QTEST_GUILESS_MAIN(TestEntityRelationships)
#include "test_entity_relationships.moc"
