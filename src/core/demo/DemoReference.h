#pragma once

#include <QString>
#include <QVector>

// The fixed reference lists of the demo municipality: resource sources, application codes,
// economic categories, revenue codes, the court's chart of accounts. The court catalogues of the
// TABDEF folder and the year's database are both written from these lists, so that every code
// the data uses is one the catalogues know (apart from the deliberate problems, which are
// marked where they are made).
namespace tcepi::demo::reference {

struct Source {
    const char* code; // FONGRUPO, three digits
    const char* name;
    const char* application; // VINGRUPO: the court's application code
    const char* link;        // VINCODIGO within the group
    const char* linkName;
};
const QVector<Source>& sources();
const Source& source(const QString& code);

struct Application {
    const char* code;
    const char* name;
};
const QVector<Application>& applications();

// What a commitment of a category does in the ledger when it is liquidated.
enum class Nature {
    Personnel, // payroll: liquidated against the payroll liability, withholdings on payment
    Employer,  // employer contributions
    Material,  // goods consumed
    Service,   // services of companies
    PersonService,
    Travel,    // per diem of servants
    Works,     // works in progress (an asset)
    Equipment, // equipment (an asset)
    Debt,      // principal of the debt
    Interest,
    Grant,      // grants to private bodies
    Consortium, // apportionment of a public consortium
    Tax,        // taxes and contributions paid by the municipality
    Indemnity,
    Reserve, // contingency reserve: no commitments
};

struct Category {
    const char* catec; // the suite's category, c.g.mm.ee.dd
    const char* name;
    const char* courtSub; // the court's sub-element (three digits); "" for none
    Nature nature;
    qint64 minCents; // usual value of one commitment
    qint64 maxCents;
};
const QVector<Category>& categories();
const Category& category(const QString& catec);
// The element-level code c.g.mm.ee of a category.
QString elementOf(const QString& catec);
// The court's sub-element code related to a category (d.d.dd.dd.ddd), or the deliberately
// incomplete one.
QString courtSubElementCode(const Category& category);
// The category whose court code leaves the sub-element out, so that the commitment's
// sub-element must be found in the catalogue, where it is missing.
QString uncataloguedCategory();

// The ledger accounts a liquidation moves: the liability credited and the variation (or asset)
// debited.
QString liabilityAccount(Nature nature);
QString variationAccount(Nature nature);

struct RevenueCode {
    const char* codre; // dotted, 1112.50.01.00
    const char* name;
    const char* vpa; // the ledger's variation account credited when it is received
};
const QVector<RevenueCode>& revenueCodes();
const RevenueCode& revenueCode(const QString& codre);
// The first 8 digits of a revenue code: the court's code related to it.
QString courtRevenueCode(const QString& codre);
// The court revenue code deliberately left out of the catalogue.
QString uncataloguedRevenueCode();

struct Account {
    const char* balco; // nine digits
    const char* title;
    int section; // current-account section, 0 to 21; -1: no ESPECIFIC at all
    char isf;    // financial-surplus indicator of the account
};
const QVector<Account>& accounts();

struct Withholding {
    const char* codre;   // the extra-budget revenue code
    const char* name;    // its name, which tells the court's withholding type
    const char* account; // the liability account of the ledger
    int perMille;        // share of the gross payment withheld
};
const QVector<Withholding>& withholdings();

// The 27 states with their names, for the rules database.
struct State {
    const char* uf;
    const char* name;
};
const QVector<State>& states();

} // namespace tcepi::demo::reference

// The court's chart accounts the ledger uses, by role.
namespace tcepi::demo::acc {
inline constexpr const char* Cash = "111110100";
inline constexpr const char* Bank = "111110602";
inline constexpr const char* Investment = "111115000";
inline constexpr const char* Advance = "113110101";
inline constexpr const char* Movables = "123110100";
inline constexpr const char* WorksInProgress = "123210100";
inline constexpr const char* PayrollPayable = "211110101";
inline constexpr const char* SuppliersPayable = "213110100";
inline constexpr const char* Loans = "222110000";
inline constexpr const char* AccumulatedSurplus = "237110100";
inline constexpr const char* YearResult = "237120100";
inline constexpr const char* Salaries = "311110100";
inline constexpr const char* EmployerCharges = "312110100";
inline constexpr const char* TravelExpenses = "331310000";
inline constexpr const char* Consumption = "332110000";
inline constexpr const char* PersonServices = "332310000";
inline constexpr const char* CompanyServices = "332320000";
inline constexpr const char* Interest = "341100000";
inline constexpr const char* TransferGranted = "351120000";
inline constexpr const char* Grants = "352100000";
inline constexpr const char* TransferReceived = "451120000";
inline constexpr const char* RevenueForecast = "521100000";
inline constexpr const char* InitialDotation = "522110000";
inline constexpr const char* SupplementaryCredit = "522120100";
inline constexpr const char* CancelledDotation = "522190400";
inline constexpr const char* RevenueToCollect = "621100000";
inline constexpr const char* RevenueCollected = "621200000";
inline constexpr const char* CreditAvailable = "622110000";
inline constexpr const char* Committed = "622130100";
inline constexpr const char* CommitmentCancelled = "622139900";
inline constexpr const char* Liquidated = "622130300";
inline constexpr const char* Paid = "622130400";
inline constexpr const char* RpnpInscribed = "531100000";
inline constexpr const char* RppInscribed = "532100000";
inline constexpr const char* RpnpToLiquidate = "631100000";
inline constexpr const char* RpnpLiquidated = "631300000";
inline constexpr const char* RpnpPaid = "631400000";
inline constexpr const char* RpnpCancelled = "631900000";
inline constexpr const char* RppToPay = "632100000";
inline constexpr const char* RppPaid = "632200000";
inline constexpr const char* AgreementsControl = "711110000";
inline constexpr const char* AgreementsToReceive = "811110000";
inline constexpr const char* DdrControl = "721110000";
inline constexpr const char* Ddr = "821110000";
inline constexpr const char* DdrCommitted = "821120000";
inline constexpr const char* DdrLiquidated = "821130000";
inline constexpr const char* DdrUsed = "821140000";
} // namespace tcepi::demo::acc
