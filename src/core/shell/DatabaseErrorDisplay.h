#pragma once

#include "SuiteConfig.h"
#include "UserInteraction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace tcepi::shell {

// The database error display that every dataset error handler calls with the engine's message:
// it recognises the suite's known failures and tells the user, in the suite's words, what
// happened; several rules can match one text, each showing its message in turn.
class DatabaseErrorDisplay {
public:
    DatabaseErrorDisplay(SuiteConfig config, UserInteraction& ui);

    // Shows the messages for the error text; always true. A deadlock ends the program after
    // its message (ProgramTermination).
    bool showDatabaseError(const QString& errorText);

private:
    // Reads VORN.INI afresh, connects to the year's database, runs the queries and disconnects.
    // Per query, the values of `column` in each row (or, with no column named, the first three
    // columns of each row as a list). Throws on any failure: the rule that asked does not match.
    QVector<QVariantList> temporaryQueries(const QStringList& queries, const QString& column) const;

    void show(const QString& caption, const QString& text, MessageIcon icon);

    SuiteConfig m_config;
    UserInteraction& m_ui;
};

// The suite's upper-casing of error texts: only the letters a to z change, so the accented
// letters of the keys stay lower-case ("OPERAçãO NãO PERMITIDA").
QString upperAsciiOnly(const QString& text);

} // namespace tcepi::shell
