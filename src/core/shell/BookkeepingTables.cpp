/*
 * Migrates the year database's creditor table to per-unit keys and creates the table through which
 * exports take turns. Every step first reads the engine's system tables (relations, relation
 * fields, constraints and index segments) to learn what already exists. Because of that, running a
 * step again after a partial failure skips the work already done. keyConstraints gathers each
 * primary or unique key with its columns in order. creditorsKeptPerUnit and keepCreditorsPerUnit
 * both compare those lists with PerUnitKey.
 */
#include "BookkeepingTables.h"

#include "db/Connection.h"
#include "db/DbError.h"

#include <QStringList>

namespace tcepi::shell {

namespace {

const QString Table = QStringLiteral("SAGRES_FORNECEDOR");

bool hasColumn(db::Connection& database, const QString& column) {
    // Field names are compared after TRIM, since the stored names carry trailing padding.
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                      "AND TRIM(RDB$FIELD_NAME) = ?"),
                       {Table, column})
               .toLongLong() > 0;
}

bool hasTable(db::Connection& database, const QString& table) {
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                       {table})
               .toLongLong() > 0;
}

struct KeyConstraint {
    QString name;
    QStringList columns;
};

// The table's primary key, or a unique constraint on the document alone, with its columns.
QVector<KeyConstraint> keyConstraints(db::Connection& database) {
    QVector<KeyConstraint> keys;
    // The rows come ordered by constraint name and then by field position. The loop below relies
    // on that order.
    db::ResultSet rows = database.query(
        QStringLiteral(
            "SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
            "INNER JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
            "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
            "ORDER BY C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION"),
        {Table});
    while (rows.next()) {
        const QString name = rows.text(0);
        // A new entry starts whenever the constraint name changes. Its columns are appended in key
        // order, which the list comparison with PerUnitKey depends on.
        if (keys.isEmpty() || keys.last().name != name)
            keys.append({name, {}});
        keys.last().columns.append(rows.text(1));
    }
    return keys;
}

// The order matters: QStringList equality is ordered, so a key on (CPFCNPJ, EMPRESA,
// UNIDADE_GESTORA) does not count as per unit.
const QStringList PerUnitKey = {QStringLiteral("UNIDADE_GESTORA"), QStringLiteral("EMPRESA"),
                                QStringLiteral("CPFCNPJ")};

} // namespace

bool creditorsKeptPerUnit(db::Connection& database) {
    for (const KeyConstraint& key : keyConstraints(database)) {
        // Only an exact match counts. A key with one more column, or with the same columns in
        // another order, does not.
        if (key.columns == PerUnitKey)
            return true;
    }
    return false;
}

void keepCreditorsPerUnit(db::Connection& database) {
    // The new columns are NOT NULL with a default, so existing rows take '' and 0 and can become
    // part of the primary key.
    if (!hasColumn(database, QStringLiteral("UNIDADE_GESTORA")))
        database.execute(QStringLiteral(
            "ALTER TABLE SAGRES_FORNECEDOR ADD UNIDADE_GESTORA VARCHAR(20) DEFAULT '' NOT NULL"));
    if (!hasColumn(database, QStringLiteral("EMPRESA")))
        database.execute(
            QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR ADD EMPRESA INTEGER DEFAULT 0 NOT NULL"));
    bool keyed = false;
    // The keys are read again after the columns exist. Any key on CPFCNPJ alone is dropped,
    // because it would forbid the same document under two units. The constraint name is quoted
    // with its quotes doubled, so it stays one identifier whatever its characters.
    for (const KeyConstraint& key : keyConstraints(database)) {
        if (key.columns == PerUnitKey)
            keyed = true;
        else if (key.columns == QStringList{QStringLiteral("CPFCNPJ")})
            database.execute(QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR DROP CONSTRAINT \"") +
                             QString(key.name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                             QLatin1Char('"'));
    }
    // This runs after the drops, so a primary key on the document alone is already gone when the
    // new primary key is added.
    if (!keyed)
        database.execute(QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR ADD CONSTRAINT PK_SAGRES_FORNECEDOR "
                                        "PRIMARY KEY (UNIDADE_GESTORA, EMPRESA, CPFCNPJ)"));
}

void ensureExportTurnTable(db::Connection& database) {
    const QString table = QStringLiteral("SAGRES_GERACAO");
    // The check and the creation are separate steps. If the create fails but the table now exists,
    // another program made it, and the error is dropped.
    if (!hasTable(database, table)) {
        try {
            database.execute(QStringLiteral(
                "CREATE TABLE SAGRES_GERACAO (ID INTEGER NOT NULL, USUARIO VARCHAR(60), MAQUINA VARCHAR(60), "
                "EMPRESA INTEGER, MES VARCHAR(2), INICIO TIMESTAMP, CONSTRAINT PK_SAGRES_GERACAO PRIMARY KEY "
                "(ID))"));
            // PUBLIC gets every right on the table, so any user's export can take its turn.
            database.execute(QStringLiteral("GRANT ALL ON SAGRES_GERACAO TO PUBLIC"));
        } catch (const db::DbError&) {
            // Another program made it meanwhile: its table serves.
            if (!hasTable(database, table))
                throw;
        }
    }
    // Selecting the id from the one-row RDB$DATABASE inserts a row only when no row has that id.
    for (int row : {1, 2}) {
        // Inserted only where missing, so that a row another run holds is never touched.
        try {
            database.execute(
                QStringLiteral("INSERT INTO SAGRES_GERACAO (ID) SELECT ? FROM RDB$DATABASE WHERE NOT "
                               "EXISTS (SELECT 1 FROM SAGRES_GERACAO WHERE ID = ?)"),
                {row, row});
        } catch (const db::DbError&) {
            // When the insert fails, the error is rethrown unless the row can now be read, for
            // instance after another program inserted it at the same moment.
            if (!database.scalar(QStringLiteral("SELECT 1 FROM SAGRES_GERACAO WHERE ID = ?"), {row})
                     .isValid())
                throw;
        }
    }
}

} // namespace tcepi::shell
