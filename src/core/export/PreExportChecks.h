#pragma once

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;

// The consistency checks the export run makes before it writes any file, each at its place in
// the run. A check either lets the run go on, or stops it after telling the user why (with the
// module and menu where the data must be corrected, or a printed report and a question).
class PreExportChecks {
public:
    enum class Step {
        DuplicateUnitsFirstForm,         // January only, before the CPFs: asks whether to stop
        CarryOverUnitsAndDuplicateUnits, // report of carry-overs whose unit is gone; duplicates stop
        RegistriesPresent,
        CataloguesPresent,
        EconomicCategoriesRelated,
        EntityTypeDefined,
        OneOfficerPerUnit,
        BankAccountClassification,
        PaymentApportionment,
        RevenueAndExpenseBalanced,
        DiaryClosed,
        RoutineEntriesIdentified,
        BudgetRecordsConsistent,
        RevenueRelationship, // after the output folder is ready: lists errors, asks whether to stop
    };
    enum class Outcome { Continue, Stop };

    virtual ~PreExportChecks() = default;
    virtual Outcome run(Step step, const ExportContext& context, ExportJournal& journal) = 0;
};

// Lets every step through: the run without checks.
class NoPreExportChecks : public PreExportChecks {
public:
    Outcome run(Step, const ExportContext&, ExportJournal&) override { return Outcome::Continue; }
};

} // namespace tcepi::exportrun
