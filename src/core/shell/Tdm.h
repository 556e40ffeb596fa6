#pragma once

#include "SuiteConfig.h"
#include "UserInteraction.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/Record.h"

#include <QString>
#include <memory>

namespace tcepi::pcasp {
class IPCASP;
}

namespace tcepi::shell {

// The base data module: the suite's three database connections and the shared queries on the
// main one. Each connection checks, before it attaches, that its database can be reached, and
// tells the user and ends the program (or, for the previous year, stops the operation that asked
// for it) when it cannot.
class Tdm {
public:
    Tdm(SuiteConfig config, UserInteraction& ui);
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Start-up: opens the client query, which connects the year's database, and creates the
    // PCASP rules object from the client's state and year. A state code the rules do not know
    // is reported and ends the program.
    void DataModuleCreate();

    // The rules object created at start-up (empty before), handed to the export module.
    std::shared_ptr<pcasp::IPCASP> PCASP_OBJ() const { return m_pcasp; }

    const SuiteConfig& config() const { return m_config; }
    UserInteraction& ui() const { return m_ui; }

    // The year's database (everything), the previous year's (registry imports) and the rules
    // database TCE_PCASP.FDB. They attach on first use and stay attached.
    db::Connection& Conexao() { return m_conexao; }
    db::Connection& ConexaoAnt() { return m_conexaoAnt; }
    db::Connection& ConexaoPCASP() { return m_conexaoPcasp; }

    // The working year: VORN.INI's Ano when the main connection attaches, CADCLI.mexer once
    // the client record has been read.
    const QString& workingYear() const { return m_workingYear; }
    void setWorkingYear(const QString& year) { m_workingYear = year; }

    // "SELECT * FROM CADCLI": the client record, read afresh at each call.
    db::Record qrCliente();

    // The report header: the client record plus End_CGC (address, "  -  CNPJ: " and the CNPJ
    // as 99.999.999/9999-99) and Ano ("Orçamento Programa     -     Exercício de  " + year).
    db::Record cdsCabRel();

    // The XML document store on the main connection (documents named by the upper-cased file
    // name; a file of that name on disk is imported first; see store::XmlDocumentStore).
    bool SAVE_XML_DB(dataset::Table& CDS, const QString& ARQUIVO);
    bool SAVE_XML_DB_VAZIO(dataset::Table& CDS, const QString& ARQUIVO);
    bool XML_DB_EXISTE(const QString& ARQUIVO);
    bool LOAD_XML_DB(dataset::Table& CDS, const QString& ARQUIVO);
    bool XML_DB_DELETE(const QString& ARQUIVO);

    // Closes the three connections (the main window does it when it is destroyed).
    void closeAll();

private:
    void beforeConnectMain(db::ConnectionParams& params);
    void beforeConnectPrevious(db::ConnectionParams& params);
    void beforeConnectRules(db::ConnectionParams& params);
    [[noreturn]] void endProgram(const QString& text);

    SuiteConfig m_config;
    UserInteraction& m_ui;
    db::Connection m_conexao;
    db::Connection m_conexaoAnt;
    db::Connection m_conexaoPcasp;
    QString m_workingYear;
    std::shared_ptr<pcasp::IPCASP> m_pcasp;
};

// The CNPJ regrouped as 99.999.999/9999-99 from a stored value with or without its mask.
QString formatCnpj(const QString& stored);
// The report header's address line of a client record: "ENDERE  -  CNPJ: 99.999.999/9999-99".
QString addressWithCnpj(const db::Record& client);

} // namespace tcepi::shell
