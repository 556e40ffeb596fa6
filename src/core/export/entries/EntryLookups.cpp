#include "EntryLookups.h"

#include "db/Connection.h"
#include "export/format/Normalisers.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFileInfo>

namespace tcepi::exportrun {

namespace {

// Keys compare as the database compares texts: trailing blanks do not count.
QString key(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

} // namespace

const QString EntryLookups::ResourceCatalogueFile = QStringLiteral("TCEPI_FONTE_RECURSO_2019.XML");

EntryLookups::EntryLookups(db::Connection& connection, const QString& catalogueFolder)
    : m_connection(connection) {
    const QString catalogue = QDir(catalogueFolder).filePath(ResourceCatalogueFile);
    if (QFileInfo::exists(catalogue)) {
        const dataset::Table table = store::loadPacketFile(catalogue);
        QHash<QString, ResourceSource> sources;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QString code = key(table.text(row, QStringLiteral("CODIGO")));
            // The first row of a code counts, as a look-up by the catalogue's key finds it.
            if (!sources.contains(code))
                sources.insert(
                    code, {table.text(row, QStringLiteral("IOC")), table.text(row, QStringLiteral("ANO"))});
        }
        m_resources = std::move(sources);
    }
    db::ResultSet accounts = connection.query(QStringLiteral("SELECT CONTA, CLASSPI FROM DESCON"));
    while (accounts.next())
        m_bankAccountTypes.insert(key(accounts.text(0)), accounts.text(1));
}

const ResourceSource* EntryLookups::resourceSource(const QString& code) const {
    if (!m_resources)
        return nullptr;
    const auto found = m_resources->constFind(key(code));
    return found == m_resources->constEnd() ? nullptr : &*found;
}

QString EntryLookups::bankAccountType(const QString& account) const {
    return m_bankAccountTypes.value(key(account));
}

QString EntryLookups::resourceOfBankAccount(const QString& courtAccount) {
    const QString account = key(courtAccount);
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
    m_bankAccountResources.insert(account, resource);
    return resource;
}

QString EntryLookups::courtRevenueCode(const QString& revenueCode) {
    const auto known = m_revenueCodes.constFind(revenueCode);
    if (known != m_revenueCodes.constEnd())
        return *known;
    if (!m_revenueAccounts)
        m_revenueAccounts = format::readRevenueAccounts(m_connection);
    const QString code = format::courtRevenueCode(revenueCode, *m_revenueAccounts);
    m_revenueCodes.insert(revenueCode, code);
    return code;
}

} // namespace tcepi::exportrun
