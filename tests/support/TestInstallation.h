#pragma once

#include "db/Connection.h"
#include "shell/SuiteConfig.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tcepi::test {

// A local suite installation in a temporary folder, made once per test process: VORN.INI
// (Ano 2019, Caminho_Base_Dados = the folder), the year's database ARQ2019/VORN2019.FDB and the
// rules database TABDEF/TCE_PCASP.FDB, both built from db/, and a client record.
class TestInstallation {
public:
    static TestInstallation& shared();

    // A fresh installation of its own in a new temporary folder (slower: builds both
    // databases again, or copies the shared ones).
    static std::unique_ptr<TestInstallation> create(const QString& year = QStringLiteral("2019"));

    QString root() const { return m_root; }
    QString vornIni() const;
    QString year() const { return m_year; }
    QString yearDatabase() const;
    QString previousYearDatabase() const;
    QString rulesDatabase() const;

    shell::SuiteLocation location() const;
    shell::SuiteConfig config() const { return shell::SuiteConfig(location()); }
    db::ConnectionParams yearParams() const;

    // Creates the previous year's database (ARQ<year-1>/VORN<year-1>.FDB) when missing.
    void addPreviousYear();

private:
    TestInstallation() = default;
    void build(const QString& year);

    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_root;
    QString m_year;
};

} // namespace tcepi::test
