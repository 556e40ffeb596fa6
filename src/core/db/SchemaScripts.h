#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

namespace tcepi::db {

// The DDL of the databases this module works with, kept in db/ and built into the program:
// "suite" is the year's database of the suite (as far as this module relies on it), "rules"
// the PCASP rules database TCE_PCASP.FDB.
enum class Schema { Suite, Rules };

// The scripts of a schema, in the order they run.
QStringList schemaScripts(Schema schema);

// Creates the database file (dialect 3, default character set WIN1252, page size 8192) and runs
// the schema's scripts in it. Throws DbError naming the script and line that failed.
void createDatabaseWithSchema(const ConnectionParams& params, Schema schema);

} // namespace tcepi::db
