#pragma once

#include "export/files/BudgetUnitsInUse.h"
#include "export/files/XmlTree.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

namespace tcepi::db {
class Connection;
}
namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;
class Section;

// CadastrosAuxiliares.xml: the court's auxiliary registries of the month (budget laws, budget
// units, programmes, actions, bank accounts, decrees, bank reconciliation, creditors, political
// agents, authorizing officers and unit managers), built as a document tree and saved whole at
// the end. The closing months send the bank reconciliation only.
class RegistriesFile {
public:
    // The file name without its extension, as the status list shows it.
    static const QString BaseName;

    RegistriesFile(const ExportContext& context, ExportJournal& journal, shell::SuiteSession& session);

    // Builds the file and saves it in the context's month folder. A section that fails or a
    // Cancel leaves no file behind: an older file of the folder stays as it was.
    void write();

private:
    void writeBudget();
    void writeBudgetUnits();
    void writePrograms();
    void writeActions();
    void writeBankAccounts();
    void writeDecrees();
    void writeBankReconciliation();
    void writeCreditors();
    void writePoliticalAgents();
    void writeAuthorizingOfficers();
    void writeUnitManagers();
    // The supplier registry as a whole, whatever the month: every entity a supplier too, no
    // document registered twice.
    void checkSupplierRegistry(Section& section);
    void keepCreditorsPerUnit(db::Connection& connection);

    XmlElement addRecord(const QString& kind);
    // The units in use, read by the first section that lists them.
    const QVector<BudgetUnitInUse>& unitsInUse();

    const ExportContext& m_context;
    ExportJournal& m_journal;
    shell::SuiteSession& m_session;
    std::unique_ptr<XmlTree> m_tree;
    std::optional<XmlElement> m_root;
    std::optional<QVector<BudgetUnitInUse>> m_unitsInUse;
};

} // namespace tcepi::exportrun
