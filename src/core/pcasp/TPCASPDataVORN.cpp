/*
 * Runs the rules object's two kinds of read and closes connections afterwards. The rules
 * connection is closed after every query. The year's connection is closed only when it was not
 * open before the query.
 */
#include "TPCASPDataVORN.h"

#include "db/Connection.h"

namespace tcepi::pcasp {

namespace {

// Only std::exception is swallowed here. Any other exception thrown by close would still escape
// and replace the query's error.
void closeQuietly(db::Connection& connection) {
    try {
        connection.close();
    } catch (const std::exception&) {
        // The query's own error is the one to report.
    }
}

} // namespace

dataset::Table TPCASPDataVORN::ConsultaPCASP(const QString& sql, const QVariantList& params) {
    try {
        dataset::Table result = dataset::Table::fromQuery(m_rules, sql, params);
        m_rules.close();
        return result;
    } catch (...) {
        closeQuietly(m_rules);
        throw;
    }
}

dataset::Table TPCASPDataVORN::ConsultaBase(const QString& sql, const QVariantList& params) {
    // Read before the query, so a connection the caller already had open is left open for its
    // later work.
    const bool wasOpen = m_base.isOpen();
    try {
        dataset::Table result = dataset::Table::fromQuery(m_base, sql, params);
        if (!wasOpen)
            m_base.close();
        return result;
    } catch (...) {
        if (!wasOpen)
            closeQuietly(m_base);
        throw;
    }
}

} // namespace tcepi::pcasp
