/*
 * Keeps the PCEPI section of TCEPIPARAM.ini in the suite's D folder. Every read loads the file
 * through the SuiteConfig, and every write saves the whole file back through it, so a later read
 * always sees the change.
 */
#include "YearSettings.h"

#include "IniFile.h"

namespace tcepi::shell {

namespace {
const QString Section = QStringLiteral("PCEPI");
} // namespace

QString YearSettings::path() const {
    return m_config.suiteFolder(QStringLiteral("D")) + QStringLiteral("TCEPIPARAM.ini");
}

QString YearSettings::read(const QString& key, const QString& fallback) const {
    return m_config.loadIni(path()).value(Section, key, fallback);
}

void YearSettings::write(const QString& key, const QString& value) const {
    IniFile ini = m_config.loadIni(path());
    ini.setValue(Section, key, value);
    m_config.saveIni(ini);
}

int YearSettings::errorPanePercent() const {
    const QString value = read(QStringLiteral("PNLERRO")).trimmed();
    bool ok = false;
    const int percent = value.toInt(&ok);
    // Trimmed first, so " 99 " also falls back; an empty value, "99" and text that is not a whole
    // number all give 70.
    if (value.isEmpty() || value == QLatin1String("99") || !ok)
        return 70;
    return percent;
}

bool YearSettings::showAllEntities() const {
    return read(QStringLiteral("MOSTRA_EMP")).trimmed() == QLatin1String("-1");
}

void YearSettings::setShowAllEntities(bool value) const {
    write(QStringLiteral("MOSTRA_EMP"), value ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace tcepi::shell
