#pragma once

#include "SuiteConfig.h"
#include "UserInteraction.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/Record.h"

#include <QString>
#include <memory>

namespace tcepi::pcasp {
class ChartRules;
}

namespace tcepi::shell {

// The open year of the suite, as every window and command of the module works on it: the
// configuration, the user-interaction seam, the three database connections and the shared queries
// on the year's database. Each connection checks, before it attaches, that its database can be reached, and
// tells the user and ends the program (or, for the previous year, stops the operation that asked
// for it) when it cannot.
class SuiteSession {
public:
    SuiteSession(SuiteConfig config, UserInteraction& ui);
    ~SuiteSession();
    SuiteSession(const SuiteSession&) = delete;
    SuiteSession& operator=(const SuiteSession&) = delete;

    // Start-up: reads the client record, which connects the year's database, and creates the
    // PCASP rules object from the client's state and year. A state code the rules do not know
    // is reported and ends the program.
    void open();

    // The rules object created at start-up (empty before), handed to the export module.
    std::shared_ptr<pcasp::ChartRules> chartRules() const { return m_chartRules; }

    const SuiteConfig& config() const { return m_config; }
    UserInteraction& ui() const { return m_ui; }

    // The year's database (everything), the previous year's (registry imports) and the rules
    // database TCE_PCASP.FDB. They attach on first use and stay attached.
    db::Connection& yearDatabase() { return m_yearDatabase; }
    db::Connection& previousYearDatabase() { return m_previousYearDatabase; }
    db::Connection& rulesDatabase() { return m_rulesDatabase; }

    // The working year: VORN.INI's Ano when the main connection attaches, CADCLI.mexer once
    // the client record has been read.
    const QString& workingYear() const { return m_workingYear; }
    void setWorkingYear(const QString& year) { m_workingYear = year; }

    // "SELECT * FROM CADCLI": the client record, read afresh at each call.
    db::Record clientRecord();

    // The report header: the client record plus End_CGC (address, "  -  CNPJ: " and the CNPJ
    // as 99.999.999/9999-99) and Ano ("Orçamento Programa     -     Exercício de  " + year).
    db::Record reportHeader();

    // The XML document store on the main connection (documents named by the upper-cased file
    // name; a file of that name on disk is imported first; see store::XmlDocumentStore).
    bool saveDocument(dataset::Table& table, const QString& fileName);
    bool saveDocumentEvenIfEmpty(dataset::Table& table, const QString& fileName);
    bool documentExists(const QString& fileName);
    bool loadDocument(dataset::Table& table, const QString& fileName);
    bool deleteDocument(const QString& fileName);

    // Closes the three connections (the main window does it when it is destroyed).
    void closeAll();

private:
    void beforeConnectMain(db::ConnectionParams& params);
    void beforeConnectPrevious(db::ConnectionParams& params);
    void beforeConnectRules(db::ConnectionParams& params);
    [[noreturn]] void endProgram(const QString& text);

    SuiteConfig m_config;
    UserInteraction& m_ui;
    db::Connection m_yearDatabase;
    db::Connection m_previousYearDatabase;
    db::Connection m_rulesDatabase;
    QString m_workingYear;
    std::shared_ptr<pcasp::ChartRules> m_chartRules;
};

// The CNPJ regrouped as 99.999.999/9999-99 from a stored value with or without its mask.
QString formatCnpj(const QString& stored);
// The report header's address line of a client record: "ENDERE  -  CNPJ: 99.999.999/9999-99".
QString addressWithCnpj(const db::Record& client);

} // namespace tcepi::shell
