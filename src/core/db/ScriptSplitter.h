#pragma once

#include <QString>
#include <QVector>

namespace tcepi::db {

struct ScriptStatement {
    QString text; // without its terminator
    int line = 1; // line of the script on which the statement starts
};

// Splits a script of statements the way the engine's interactive tool reads one: statements end
// with the current terminator (";" at first), "SET TERM <new><current>" changes it (so that
// procedure bodies can hold ";"), and terminators inside quoted texts, quoted names and comments
// do not count. Client-side commands that the engine would refuse (SET TERM, SET SQL DIALECT,
// SET AUTODDL, SET NAMES, COMMIT, CREATE DATABASE / CONNECT) are left out.
QVector<ScriptStatement> splitScript(const QString& script);

} // namespace tcepi::db
