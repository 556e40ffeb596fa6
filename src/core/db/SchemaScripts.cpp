/*
 * Builds a new database for one of the two schemas from the .sql files compiled into the program's
 * resources. schemaScripts lists a schema's files. createDatabaseWithSchema creates the file and
 * runs each script in turn on one connection. It then grants every non-system table, view,
 * procedure and sequence to PUBLIC through grantEverythingToPublic.
 */
#include "SchemaScripts.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tcepi::db {

QStringList schemaScripts(Schema schema) {
    const QString folder =
        schema == Schema::Suite ? QStringLiteral(":/db/suite") : QStringLiteral(":/db/rules");
    QStringList scripts;
    // QDir::Name sorts the resource names, so a script's file name decides when it runs. The
    // returned entries are resource paths under ":/db/suite" or ":/db/rules".
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        scripts.append(folder + QLatin1Char('/') + name);
    return scripts;
}

namespace {

// Double quotes keep the name's exact case in the GRANT, and an inner quote is doubled, so A"B
// becomes "A""B".
QString quotedIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The suite's programs connect with their own user, not the creator of the file: databases made
// here open every object to every user, as the suite's installer does for its databases.
void grantEverythingToPublic(Connection& connection) {
    struct Kind {
        const char* query;
        const char* grant;
    };
    const Kind kinds[] = {
        {"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT ALL ON %1 TO PUBLIC"},
        {"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT EXECUTE ON PROCEDURE %1 TO PUBLIC"},
        {"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         "GRANT USAGE ON SEQUENCE %1 TO PUBLIC"},
    };
    QStringList statements;
    // One query per kind of object lists its non-system names, and each name becomes one GRANT.
    // All of them are joined and run as a single script labelled "grants".
    for (const Kind& kind : kinds) {
        ResultSet rows = connection.query(QString::fromLatin1(kind.query));
        while (rows.next())
            statements.append(QString::fromLatin1(kind.grant).arg(quotedIdentifier(rows.text(0))));
    }
    connection.executeScript(statements.join(QStringLiteral(";\n")), QStringLiteral("grants"));
}

} // namespace

void createDatabaseWithSchema(const ConnectionParams& params, Schema schema) {
    const QStringList scripts = schemaScripts(schema);
    // Checked before Connection::createDatabase, so a build without the scripts stops before any
    // database file is made.
    if (scripts.isEmpty())
        throw DbError(QStringLiteral("Os scripts do banco de dados não foram incluídos no programa."));
    Connection::createDatabase(params);
    Connection connection(params);
    for (const QString& script : scripts) {
        QFile file(script);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Não foi possível ler o script %1").arg(script));
        connection.executeScript(QString::fromUtf8(file.readAll()), QFileInfo(script).fileName());
    }
    grantEverythingToPublic(connection);
    connection.close();
}

} // namespace tcepi::db
