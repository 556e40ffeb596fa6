#pragma once

#include "dataset/Table.h"
#include "export/files/CourtCatalogues.h"

#include <QHash>
#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

// What the sections look up beside a line: the court's resource catalogue, the court type of
// the suite's bank accounts, a bank account's resource and the court's revenue codes. Each is
// loaded once per export, or once per key on first use, never once per line.
class EntryLookups {
public:
    // The resource catalogue is read from `catalogueFolder` when its file is there.
    EntryLookups(db::Connection& connection, const QString& catalogueFolder);

    bool hasResourceCatalogue() const { return m_resources.has_value(); }
    // The catalogue's source of a code ("001"); null when the catalogue lacks it or is absent.
    const ResourceSource* resourceSource(const QString& code) const;

    // The court's type of a suite bank account (DESCON.CLASSPI); empty when the account is
    // not registered.
    QString bankAccountType(const QString& account) const;

    // The resource of another line of the same bank account, as the court numbers accounts
    // (CONTA_XML); empty when no line of the account has one.
    QString resourceOfBankAccount(const QString& courtAccount);

    // The court's revenue code of a budget revenue code.
    QString courtRevenueCode(const QString& revenueCode);

private:
    db::Connection& m_connection;
    std::optional<ResourceCatalogue> m_resources;
    QHash<QString, QString> m_bankAccountTypes;
    QHash<QString, QString> m_bankAccountResources;
    std::optional<dataset::Table> m_revenueAccounts;
    QHash<QString, QString> m_revenueCodes;
};

} // namespace tcepi::exportrun
