/*
 * Reads and writes single keys of the PCEPI section of TCEPIPARAM.ini in the suite's D folder.
 * Each read loads the file afresh and each write saves the whole file back at once, so nothing is
 * cached between calls. The typed accessors add their own defaults and the "-1"/"0" boolean
 * spelling on top of read and write.
 */
#include "TcepiParam.h"

#include "IniFile.h"

namespace tcepi::shell {

namespace {
const QString Section = QStringLiteral("PCEPI");
} // namespace

QString TcepiParam::path() const {
    return m_config.SuiteFolder(QStringLiteral("D")) + QStringLiteral("TCEPIPARAM.ini");
}

QString TcepiParam::read(const QString& key, const QString& fallback) const {
    return IniFile::load(path()).value(Section, key, fallback);
}

void TcepiParam::write(const QString& key, const QString& value) const {
    IniFile ini = IniFile::load(path());
    ini.setValue(Section, key, value);
    ini.save();
}

int TcepiParam::errorPanePercent() const {
    const QString value = read(QStringLiteral("PNLERRO")).trimmed();
    bool ok = false;
    const int percent = value.toInt(&ok);
    // Trimmed first: " 45 " gives 45, while an empty value, "99" and text that is not a whole
    // number such as "abc" all give 70.
    if (value.isEmpty() || value == QLatin1String("99") || !ok)
        return 70;
    return percent;
}

bool TcepiParam::showAllEntities() const {
    return read(QStringLiteral("MOSTRA_EMP")).trimmed() == QLatin1String("-1");
}

void TcepiParam::setShowAllEntities(bool value) const {
    write(QStringLiteral("MOSTRA_EMP"), value ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace tcepi::shell
