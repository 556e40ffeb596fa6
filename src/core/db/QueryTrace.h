#pragma once

#include <QString>

namespace tcepi::db {

// Where a run's time goes, for whoever tunes it: with TCEPI_SQL_TRACE set in the environment,
// every cursor writes one line to standard error as it closes, with the time it was open (its
// rows' use by the caller included), the rows it gave and the start of its statement; with
// TCEPI_SQL_TRACE=2, the whole statement. Parameter values are never written.
bool queryTraceEnabled();
void traceClosedCursor(const QString& sql, qint64 openNanoseconds, qint64 rows);

} // namespace tcepi::db
