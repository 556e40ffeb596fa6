#include "ModuleSettings.h"

#include "IniFile.h"
#include "ModuleDataFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace tcepi::shell {

namespace {

// Shipped beside the programs: the values the installations have always relied on, out of the
// program's own text.
QString defaultsPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("module-defaults.ini"));
}

} // namespace

ModuleSettings::ModuleSettings(const QString& programFolder)
    : m_installed(QDir(programFolder).filePath(QStringLiteral("TCEPI.INI"))) {
    m_path = qEnvironmentVariable("TCEPI_MODULE_INI");
    if (m_path.isEmpty())
        m_path = QDir(moduleDataFolder(programFolder)).filePath(QStringLiteral("TCEPI.INI"));
}

QString ModuleSettings::value(const QString& section, const QString& key, const QString& fallback) const {
    const QString own = IniFile::load(m_path).value(section, key, QString());
    if (!own.isEmpty())
        return own;
    // Under a read-only program folder the user's own file comes first, and the one installed
    // beside the program still answers what the user never changed.
    if (m_installed != m_path) {
        const QString installed = IniFile::load(m_installed).value(section, key, QString());
        if (!installed.isEmpty())
            return installed;
    }
    return IniFile::load(defaultsPath()).value(section, key, fallback);
}

void ModuleSettings::setValue(const QString& section, const QString& key, const QString& value) const {
    IniFile ini = IniFile::load(m_path);
    ini.setValue(section, key, value);
    ini.save();
}

QString ModuleSettings::databaseUser() const {
    const QString fromEnvironment = qEnvironmentVariable("TCEPI_DB_USER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return value(QStringLiteral("DATABASE"), QStringLiteral("User_Name"));
}

QString ModuleSettings::databasePassword() const {
    if (qEnvironmentVariableIsSet("TCEPI_DB_PASSWORD"))
        return qEnvironmentVariable("TCEPI_DB_PASSWORD");
    return value(QStringLiteral("DATABASE"), QStringLiteral("Password"));
}

QString ModuleSettings::makerDomain() const {
    return value(QStringLiteral("VORN"), QStringLiteral("MakerDomain"));
}

} // namespace tcepi::shell
