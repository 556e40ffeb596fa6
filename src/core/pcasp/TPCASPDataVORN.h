#pragma once

#include "IPCASP.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::pcasp {

// The rules object's reads over the suite's two connections: the rules database, attached only
// for the duration of one query (it is shared by every workstation and seldom needed), and the
// year's database, left open or closed as it was found.
class TPCASPDataVORN : public IPCASPDataAccess {
public:
    TPCASPDataVORN(db::Connection& rules, db::Connection& base) : m_rules(rules), m_base(base) {}

    dataset::Table ConsultaPCASP(const QString& sql, const QVariantList& params = {}) override;
    dataset::Table ConsultaBase(const QString& sql, const QVariantList& params = {}) override;

private:
    db::Connection& m_rules;
    db::Connection& m_base;
};

} // namespace tcepi::pcasp
