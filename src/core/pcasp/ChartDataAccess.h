#pragma once

#include "dataset/Table.h"

#include <QString>
#include <QVariantList>

namespace tcepi::pcasp {

// The two reads of the rules object: the rules database TCE_PCASP.FDB and the suite's database
// of the year. Values travel as bound parameters, never as SQL text.
class ChartDataAccess {
public:
    virtual ~ChartDataAccess() = default;
    virtual dataset::Table queryRulesDatabase(const QString& sql, const QVariantList& params = {}) = 0;
    virtual dataset::Table queryYearDatabase(const QString& sql, const QVariantList& params = {}) = 0;
};

} // namespace tcepi::pcasp
