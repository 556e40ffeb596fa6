#pragma once

#include "SuiteConfig.h"

#include <QString>

namespace tcepi::shell {

// The module's settings in the year's data folder: TCEPIPARAM.ini, section "PCEPI".
// Read and written at each use, never cached.
class YearSettings {
public:
    explicit YearSettings(const SuiteConfig& config) : m_config(config) {}

    QString path() const;
    QString read(const QString& key, const QString& fallback = {}) const;
    void write(const QString& key, const QString& value) const;

    // PNLERRO as a percentage: empty or "99" mean 70.
    int errorPanePercent() const;
    // MOSTRA_EMP as the platform writes booleans ("-1" true, "0" false; missing is false).
    bool showAllEntities() const;
    void setShowAllEntities(bool value) const;

private:
    const SuiteConfig& m_config;
};

} // namespace tcepi::shell
