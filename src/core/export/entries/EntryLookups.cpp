/*
 * Holds the lookups that an export run makes beside each ledger line, against the database and the
 * resource catalogue. The constructor reads the catalogue and every DESCON row up front. The bank
 * account resource and the court revenue code are queried only on the first miss and then kept per
 * key, so one instance should live for the whole run. Account keys go through catalogueKey, so
 * spellings that normalise alike share one entry.
 */
#include "EntryLookups.h"

#include "court/CatalogueKey.h"
#include "court/Normalisers.h"
#include "db/Connection.h"

namespace tcepi::exportrun {

EntryLookups::EntryLookups(db::Connection& connection, const QString& catalogueFolder)
    : m_connection(connection), m_resources(ResourceCatalogue::load(catalogueFolder)) {
    // All of DESCON is read here once; if two accounts normalise to one key, the last row read
    // wins, because QHash::insert replaces.
    db::ResultSet accounts = connection.query(QStringLiteral("SELECT CONTA, CLASSPI FROM DESCON"));
    while (accounts.next())
        m_bankAccountTypes.insert(court::catalogueKey(accounts.text(0)), accounts.text(1));
}

const ResourceSource* EntryLookups::resourceSource(const QString& code) const {
    return m_resources ? m_resources->find(code) : nullptr;
}

QString EntryLookups::bankAccountType(const QString& account) const {
    return m_bankAccountTypes.value(court::catalogueKey(account));
}

QString EntryLookups::resourceOfBankAccount(const QString& courtAccount) {
    const QString account = court::catalogueKey(courtAccount);
    const auto known = m_bankAccountResources.constFind(account);
    if (known != m_bankAccountResources.constEnd())
        return *known;
    // The first line of the account in key order: the same answer for every line and every run.
    const QString resource =
        m_connection
            .scalar(QStringLiteral("SELECT FIRST 1 FONGRUPO FROM CONDIA_TCE WHERE (FONGRUPO IS NOT NULL AND "
                                   "FONGRUPO <> '' AND FONGRUPO <> '0') AND CONTA_XML = ? ORDER BY ID"),
                    {courtAccount})
            .toString();
    // An empty answer is cached too, so an account with no resource is not queried again on its
    // later lines.
    m_bankAccountResources.insert(account, resource);
    return resource;
}

QString EntryLookups::courtRevenueCode(const QString& revenueCode) {
    const auto known = m_revenueCodes.constFind(revenueCode);
    if (known != m_revenueCodes.constEnd())
        return *known;
    // The revenue account table is read only on the first uncached code and then reused for every
    // later one.
    if (!m_revenueAccounts)
        m_revenueAccounts = court::readRevenueAccounts(m_connection);
    const QString code = court::courtRevenueCode(revenueCode, *m_revenueAccounts);
    m_revenueCodes.insert(revenueCode, code);
    return code;
}

} // namespace tcepi::exportrun
