#include "ModuleSettings.h"

#include "IniFile.h"

#include <QDir>

namespace tcepi::shell {

namespace {
const QString DefaultUser = QStringLiteral("KESTREL8");
const QString DefaultPassword = QStringLiteral("qzvx");
} // namespace

ModuleSettings::ModuleSettings(const QString& programFolder) {
    m_path = qEnvironmentVariable("TCEPI_MODULE_INI");
    if (m_path.isEmpty())
        m_path = QDir(programFolder).filePath(QStringLiteral("TCEPI.INI"));
}

QString ModuleSettings::value(const QString& section, const QString& key, const QString& fallback) const {
    return IniFile::load(m_path).value(section, key, fallback);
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
    return value(QStringLiteral("DATABASE"), QStringLiteral("User_Name"), DefaultUser);
}

QString ModuleSettings::databasePassword() const {
    if (qEnvironmentVariableIsSet("TCEPI_DB_PASSWORD"))
        return qEnvironmentVariable("TCEPI_DB_PASSWORD");
    return value(QStringLiteral("DATABASE"), QStringLiteral("Password"), DefaultPassword);
}

QString ModuleSettings::makerDomain() const {
    return value(QStringLiteral("VORN"), QStringLiteral("MakerDomain"));
}

} // namespace tcepi::shell
