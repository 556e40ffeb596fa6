/*
 * Cuts a script into statements in one pass over its characters, tracking the current terminator,
 * the line number and whether a statement has begun. Quoted texts and names are copied whole and
 * comments are dropped. finish() trims each collected text, applies SET TERM, drops client-side
 * commands and keeps the rest with the line it started on.
 */
#include "ScriptSplitter.h"

#include <QRegularExpression>

namespace tcepi::db {

namespace {

bool isClientCommand(const QString& statement) {
    // Anchored only at the start of the trimmed statement. COMMIT or COMMIT WORK must be the whole
    // statement, so a longer statement that begins with COMMIT is kept.
    static const QRegularExpression clientCommand(
        QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|AUTODDL|NAMES|STATS|PLAN|PLANONLY|ECHO|BAIL|COUNT|LIST)\\b|"
                       "COMMIT(\\s+WORK)?$|CREATE\\s+DATABASE\\b|CONNECT\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return clientCommand.match(statement).hasMatch();
}

} // namespace

QVector<ScriptStatement> splitScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    QString current;
    int line = 1;
    int statementLine = 1;
    bool statementStarted = false;

    auto finish = [&]() {
        const QString text = current.trimmed();
        current.clear();
        statementStarted = false;
        if (text.isEmpty())
            return;
        // The text arrives without the old terminator, so "SET TERM ^ ;" arrives as "SET TERM ^"
        // and "^" becomes the terminator. Later, "SET TERM ; ^" ends at "^" and restores ";".
        const auto match = setTerm.match(text);
        if (match.hasMatch()) {
            terminator = match.captured(1);
            return;
        }
        if (isClientCommand(text))
            return;
        statements.append({text, statementLine});
    };

    const qsizetype size = script.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = script[i];
        if (!statementStarted && !c.isSpace()) {
            statementStarted = true;
            statementLine = line;
        }
        if (c == u'\n')
            ++line;
        // Comments: kept out of the statement text.
        if (c == u'-' && i + 1 < size && script[i + 1] == u'-') {
            while (i < size && script[i] != u'\n')
                ++i;
            // A comment before any code does not start the statement, so for "-- note\nSELECT 1;"
            // the statement's line is 2, not 1.
            if (current.trimmed().isEmpty())
                statementStarted = false;
            continue;
        }
        if (c == u'/' && i + 1 < size && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            line += static_cast<int>(QStringView(script).mid(i, stop - i).count(u'\n'));
            i = stop;
            current.append(u' ');
            if (current.trimmed().isEmpty())
                statementStarted = false;
            continue;
        }
        // Quoted texts and quoted names: copied whole; a doubled quote is an escaped quote.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < size) {
                if (script[j] == c) {
                    if (j + 1 < size && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (script[j] == u'\n')
                    ++line;
                ++j;
            }
            // An unclosed quote runs to the end of the script, and everything after it becomes
            // part of the last statement.
            const qsizetype stop = j < size ? j + 1 : size;
            current.append(QStringView(script).mid(i, stop - i));
            i = stop;
            continue;
        }
        // Reached only outside quotes and comments, so only a terminator here ends the statement;
        // it is compared by its full length, e.g. "^" or "!!".
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            finish();
            continue;
        }
        current.append(c);
        ++i;
    }
    finish();
    return statements;
}

} // namespace tcepi::db
