#pragma once

#include <QString>

namespace tcepi::shell {

// The module's own settings file, TCEPI.INI in the module's data folder (beside the executable
// when that folder is writable, see moduleDataFolder; TCEPI_MODULE_INI names another). It holds what the
// suite's files do not: the court validator's path, the database user, and the values that were built into
// the program before and are settings now. A key it lacks is taken from module-defaults.ini, shipped beside
// the programs (the database user and password and the developer word the installations have always used live
// there, not in the program), and then from the caller's fallback. Read at each use.
class ModuleSettings {
public:
    explicit ModuleSettings(const QString& programFolder);

    QString path() const { return m_path; }

    // The database user and password of the suite's connections. The environment variables
    // TCEPI_DB_USER and TCEPI_DB_PASSWORD take precedence, so that a password need not be
    // written in a file.
    QString databaseUser() const;
    QString databasePassword() const;

    // The maker's network domain (see findSuiteIni); empty by default.
    QString makerDomain() const;

    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
    QString m_installed; // the TCEPI.INI beside the executable
};

} // namespace tcepi::shell
