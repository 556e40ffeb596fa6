#include "BookkeepingTables.h"

#include "db/Connection.h"

#include <QStringList>

namespace tcepi::shell {

namespace {

const QString Table = QStringLiteral("SAGRES_FORNECEDOR");

bool hasColumn(db::Connection& database, const QString& column) {
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                      "AND TRIM(RDB$FIELD_NAME) = ?"),
                       {Table, column})
               .toLongLong() > 0;
}

struct KeyConstraint {
    QString name;
    QStringList columns;
};

// The table's primary key, or a unique constraint on the document alone, with its columns.
QVector<KeyConstraint> keyConstraints(db::Connection& database) {
    QVector<KeyConstraint> keys;
    db::ResultSet rows = database.query(
        QStringLiteral("SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                       "INNER JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                       "ORDER BY C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION"),
        {Table});
    while (rows.next()) {
        const QString name = rows.text(0);
        if (keys.isEmpty() || keys.last().name != name)
            keys.append({name, {}});
        keys.last().columns.append(rows.text(1));
    }
    return keys;
}

const QStringList PerUnitKey = {QStringLiteral("UNIDADE_GESTORA"), QStringLiteral("EMPRESA"),
                                QStringLiteral("CPFCNPJ")};

} // namespace

bool creditorsKeptPerUnit(db::Connection& database) {
    for (const KeyConstraint& key : keyConstraints(database)) {
        if (key.columns == PerUnitKey)
            return true;
    }
    return false;
}

void keepCreditorsPerUnit(db::Connection& database) {
    if (!hasColumn(database, QStringLiteral("UNIDADE_GESTORA")))
        database.execute(
            QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR ADD UNIDADE_GESTORA VARCHAR(20) DEFAULT '' NOT NULL"));
    if (!hasColumn(database, QStringLiteral("EMPRESA")))
        database.execute(QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR ADD EMPRESA INTEGER DEFAULT 0 NOT NULL"));
    bool keyed = false;
    for (const KeyConstraint& key : keyConstraints(database)) {
        if (key.columns == PerUnitKey)
            keyed = true;
        else if (key.columns == QStringList{QStringLiteral("CPFCNPJ")})
            database.execute(QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR DROP CONSTRAINT \"") +
                             QString(key.name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                             QLatin1Char('"'));
    }
    if (!keyed)
        database.execute(QStringLiteral("ALTER TABLE SAGRES_FORNECEDOR ADD CONSTRAINT PK_SAGRES_FORNECEDOR "
                                        "PRIMARY KEY (UNIDADE_GESTORA, EMPRESA, CPFCNPJ)"));
}

} // namespace tcepi::shell
