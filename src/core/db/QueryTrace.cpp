/*
 * Writes one line per closed cursor to standard error when TCEPI_SQL_TRACE is set. The variable is
 * read once and cached, and any set value means at least level 1, so "0" or non-numeric text still
 * turns tracing on. Below level 2 the statement is cut to 160 characters after its whitespace is
 * collapsed.
 */
#include "QueryTrace.h"

#include <QTime>
#include <algorithm>
#include <cstdio>

namespace tcepi::db {

namespace {

int traceLevel() {
    static const int level = qEnvironmentVariableIsSet("TCEPI_SQL_TRACE")
                                 ? std::max(1, qEnvironmentVariableIntValue("TCEPI_SQL_TRACE"))
                                 : 0;
    return level;
}

} // namespace

bool queryTraceEnabled() {
    return traceLevel() > 0;
}

void traceClosedCursor(const QString& sql, qint64 openNanoseconds, qint64 rows) {
    const QString statement = sql.simplified();
    // simplified() puts a statement written over several lines onto a single trace line.
    const QByteArray text = (traceLevel() > 1 ? statement : statement.left(160)).toUtf8();
    // The wall clock lets lines be set against the run's own messages.
    std::fprintf(stderr, "SQL %s %9.3f ms %8lld rows %s\n",
                 qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))),
                 double(openNanoseconds) / 1e6, static_cast<long long>(rows), text.constData());
}

} // namespace tcepi::db
