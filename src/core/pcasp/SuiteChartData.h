#pragma once

#include "ChartDataAccess.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::pcasp {

// The rules object's reads over the suite's two connections: the rules database, attached only
// for the duration of one query (it is shared by every workstation and seldom needed), and the
// year's database, left open or closed as it was found.
class SuiteChartData : public ChartDataAccess {
public:
    SuiteChartData(db::Connection& rulesDatabase, db::Connection& yearDatabase)
        : m_rulesDatabase(rulesDatabase), m_yearDatabase(yearDatabase) {}

    dataset::Table queryRulesDatabase(const QString& sql, const QVariantList& params = {}) override;
    dataset::Table queryYearDatabase(const QString& sql, const QVariantList& params = {}) override;

private:
    db::Connection& m_rulesDatabase;
    db::Connection& m_yearDatabase;
};

} // namespace tcepi::pcasp
