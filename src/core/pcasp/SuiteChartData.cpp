/*
 * Runs the two kinds of query over the suite's connections. A rules-database query closes that
 * connection afterward, and a year-database query leaves it open or closed as found. On failure
 * the close runs quietly and the original exception is rethrown.
 */
#include "SuiteChartData.h"

#include "db/Connection.h"

namespace tcepi::pcasp {

namespace {

// Swallows only std::exception from close(), so the callers' rethrow carries the query's own
// error.
void closeQuietly(db::Connection& connection) {
    try {
        connection.close();
    } catch (const std::exception&) {
        // The query's own error is the one to report.
    }
}

} // namespace

dataset::Table SuiteChartData::queryRulesDatabase(const QString& sql, const QVariantList& params) {
    try {
        dataset::Table result = dataset::Table::fromQuery(m_rulesDatabase, sql, params);
        m_rulesDatabase.close();
        return result;
    } catch (...) {
        closeQuietly(m_rulesDatabase);
        throw;
    }
}

dataset::Table SuiteChartData::queryYearDatabase(const QString& sql, const QVariantList& params) {
    const bool wasOpen = m_yearDatabase.isOpen();
    try {
        dataset::Table result = dataset::Table::fromQuery(m_yearDatabase, sql, params);
        if (!wasOpen)
            m_yearDatabase.close();
        return result;
    } catch (...) {
        if (!wasOpen)
            closeQuietly(m_yearDatabase);
        throw;
    }
}

} // namespace tcepi::pcasp
