#pragma once

#include "dataset/Table.h"
#include "export/PreExportChecks.h"

#include <QString>
#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

// The consistency checks of the suite's data before a SAGRES export, at their places in the
// run: registries and the court's catalogues present, budget units unambiguous, bank accounts
// classified, payments apportioned, the budget balanced, the diary closed, every entry
// identified, the revenue related to the court's codes. A check that fails stops the run with
// a message naming the module and menu where the data is corrected, or prints a report of the
// offending rows and asks whether to go on.
class ConsistencyChecks : public PreExportChecks {
public:
    explicit ConsistencyChecks(shell::SuiteSession& session);

    Outcome run(Step step, const ExportContext& context, ExportJournal& journal) override;

private:
    // Budget units in use under two entities or two names: who uses them, and their fichas.
    struct DuplicateUnits {
        dataset::Table users;
        dataset::Table fichas;
    };
    DuplicateUnits readDuplicateUnits(const ExportContext& context);
    // Budget units found with two entities or two names: shows the message and the two reports.
    bool duplicateUnitsFound(const ExportContext& context);
    void reportCarryOversWithoutUnit(const ExportContext& context);
    Outcome registriesPresent();
    Outcome cataloguesPresent();
    Outcome economicCategoriesRelated();
    Outcome entityTypeDefined(const ExportContext& context);
    Outcome oneOfficerPerUnit(const ExportContext& context);
    Outcome bankAccountClassification(const ExportContext& context);
    Outcome paymentApportionment(const ExportContext& context);
    Outcome revenueAndExpenseBalanced(const ExportContext& context);
    Outcome diaryClosed(const ExportContext& context);
    Outcome routineEntriesIdentified(const ExportContext& context);
    Outcome budgetRecordsConsistent(const ExportContext& context);
    Outcome revenueRelationship(ExportJournal& journal);

    Outcome stop(const QString& text);

    shell::SuiteSession& m_session;
    // The entity's type (TABEMPRESA.TIPO), read by the entity-type check: "2" is a chamber.
    QString m_entityType;
    // The checks serve one run: what they found of the units is kept for its second question.
    std::optional<DuplicateUnits> m_duplicateUnits;
};

} // namespace tcepi::exportrun
