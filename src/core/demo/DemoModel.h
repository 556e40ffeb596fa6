#pragma once

#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

// The demo municipality's year held in memory before it is written: the registries, the budget
// and its execution. The ledger is not kept here: it is derived from these events month by
// month and written as it is made (see DemoLedger), because a large city's ledger does not fit
// comfortably in memory.
namespace tcepi::demo {

using db::Decimal;

// The municipality's entities by their code (EMPRESA).
inline constexpr int CityHall = 1;
inline constexpr int Chamber = 2;
inline constexpr int HealthFund = 3;

// The extra-budget revenue ficha through which an entity receives one withholding (by its
// position in reference::withholdings()).
inline int withholdingFicha(int entity, int withholding) {
    return 100 * entity + 500 + withholding;
}

// The first year of the municipal mandate that covers `year` (mandates began in 2017, 2021 ...).
inline int mandateStart(int year) {
    return year - (((year - 2017) % 4) + 4) % 4;
}

struct Entity {
    int code = 0;
    QString name;
    QString tipo;      // "1" consolidating city hall, "2" chamber, "8" fund
    QString cnpj;      // digits
    int codaudesp = 0; // SAGRES management unit
    QString unit;      // CODLO_TCE
    QString address;
    QString district;
    QString zip;
    QString phone;
    QString accountantName;
    QString accountantCpf; // digits
    QString authorityName;
    QString authorityRole;
    QString authorityCpf; // digits
    QString treasurerName;
    QString treasurerCpf;
};

struct Unit {
    QString codlo; // five digits: body and unit
    QString name;
    int entity = 0;
    QDate inserted; // the month in which the unit is sent to the court
};

struct Program {
    QString code;
    QString name;
    QString objective;
    QDate inserted;
};

struct Action {
    QString code;
    QString name;
    QString tipo; // 1 project, 2 activity, 3/4 special operations
    QString unitOfMeasure;
    QDate inserted;
};

struct Ficha {
    int ficha = 0;
    int entity = 0;
    QString codlo;
    QString funcao;
    QString subfuncao;
    QString programa;
    QString projativ;
    QString catec;     // element level, c.g.mm.ee
    QString fullCatec; // the category its commitments use, c.g.mm.ee.dd
    QString fonte;
    QString vingrupo;
    QString vincodigo;
    Decimal dotac; // initial appropriation (0 for fichas opened later by a special credit)
    QString extra = QStringLiteral("N");
    QString balco;
    QString rproc;
    QDate inserted;
    int bankAccount = -1; // index in DemoModel::accounts of the account that pays it

    QString cfpro() const {
        return funcao + QLatin1Char('.') + subfuncao + QLatin1Char('.') + programa + QLatin1Char('.') +
               projativ;
    }
};

struct Supplier {
    int codif = 0;
    QString name;
    QString insmf;  // as the registry keeps it (masked, empty or wrong on purpose)
    QString codtip; // 01 person, 02 company, 03 other
    QString ident;  // the creditor's digits as the ledger lines carry them
    QString address;
    QString number;
    QString district;
    QString zip;
    QString phone;
    QString city;
    QString uf;
    bool ordinary = false; // a supplier of the everyday commitments (not an entity, body or a faulty one)
};

struct Commitment {
    int pkemp = 0;
    QString nempg;
    int ficha = 0;
    int codif = 0;
    QDate date;
    Decimal value;
    QString tpem;
    QString catec; // full category (empty for extra-budget and carried-over ones)
    QString licit;
    QString proclic;
    QString produ;
    QString vingrupo;
    QString vincodigo;
    QString frg;
    int cancels = 0; // PKEMPA: the commitment this row cancels
    // Carried over from an earlier year:
    bool carriedOver = false;
    QString catecAnt;
    QString cfproAnt;
    QString codloAnt;
    QString balcoCredito;
    QString balcoDebito;
    QString rpKind;       // 1 processed, 2 not processed, 3 not processed in liquidation
    int originalYear = 0; // year of a carried-over commitment
    // Its dates are what January must show (a deliberate problem, a kind of event the export's
    // tests look for): the treasury never moves it or its payments.
    bool pinned = false;

    // A carried-over commitment keeps the classification and unit it had in its own year: the
    // remainder ficha it now sits on has no category and only the entity's unit.
    const QString& effectiveCatec() const { return carriedOver ? catecAnt : catec; }
    const QString& effectiveUnit(const Ficha& ficha) const { return carriedOver ? codloAnt : ficha.codlo; }
};

struct SubEntry {
    int pkemp = 0;
    int numsub = 0;
    char tipo = 'L'; // L liquidation, P payment
    QDate date;
    Decimal value;
    int numliq = 0; // payment: the liquidation paid
    int numsuba = 0;
    QString history;
};

struct PaymentOrder {
    int ordpg = 0;
    int seq = 0; // ORDPGSEQ, numbered per entity
    int entity = 0;
    QDate date;
    Decimal value; // gross, as the commitment's payment
    Decimal net;   // what left the bank account (gross less withholdings)
    int account = -1;
    QString cheque;
    int pkemp = 0;
    int numsub = 0; // the payment sub-entry
};

struct RevenueFicha {
    int ficha = 0;
    int entity = 0;
    QString codre;
    bool extra = false;
    QString codTce;
    Decimal forecast;
    QString fonte;
    Decimal chamberShare; // part of the forecast that funds the chamber, booked in its ledger
    int withholding = -1; // index in reference::withholdings() for extra-budget fichas
    int creditor = 0;     // CODFOR of a withholding ficha
    int bankAccount = -1;
};

struct Receipt {
    int ficha = 0;
    QDate date;
    Decimal value;
    int account = -1;
    int pkemp = 0; // a withholding: the payment it was made on
    int numsub = 0;
    int codif = 0;
};

struct BankAccount {
    QString conta; // 12345-6
    QString banco;
    QString agencia; // 1234-5
    QString recur;
    QString balco; // the suite's account: 3111.. cash, 3112.. banks
    QString balcoTce;
    int entity = 0;
    QString classpi; // empty means NULL
    QString tipo;
    QString fonte;
    QDate inserted;
    Decimal opening;
    bool cash = false;
};

struct Decree {
    int decreto = 0;
    // The decree's own number, without its year (CADDECRETO.DECRETONUM, "15"), as an installation
    // keeps it: the registries file sends the year beside it. The ledger's lines name the act
    // with its year ("15/2019"), which the entries file cuts at the "/".
    QString number;
    QDate date;
    QDate published;
    bool withLaw = true;
    int entity = 0;
};

struct Alteration {
    int ficha = 0;
    QDate date;
    Decimal value; // positive supplement, negative reduction
    int ie = 0;    // source of the credit: 1 reduction of other appropriations, 2 excess
    int decree = 0;
};

struct Transfer {
    QDate date;
    int from = 0; // entity
    int to = 0;
    int fromAccount = -1;
    int toAccount = -1;
    Decimal value;
    QString history;
};

// Money moved between two accounts of one entity and resource source: the cash deposited in the
// bank, an application in or a redemption from the investment, a transfer between bank accounts.
// No resource source gains or loses by it; only where the money lies changes.
struct AccountTransfer {
    QDate date;
    int entity = 0;
    int from = -1; // index in DemoModel::accounts
    int to = -1;
    Decimal value;
    QString history;
    bool endOfDay = false; // made once the day's payments are out (a deposit, an application)
};

struct Agent {
    int codigo = 0;
    QString cpf; // digits
    QString rg;
    QString orgao;
    QString name;
    QString email;
    QString tipo;
    QDate registered;
};

struct Term {
    int codigo = 0;
    int agent = 0;
    QString unit;
    QDate start;
    QDate end;
};

struct PendingItem {
    int account = -1;
    int grupo = 0; // 1 deposit not credited, 2 cheque not debited, 3 bank debit, 4 bank credit
    QDate date;
    QString cheque;
    QString name;
    Decimal value;
    QDate cleared; // invalid: still pending
};

struct DemoModel {
    int year = 2019;
    int scale = 1;
    QString municipality;
    QString clientCnpj;
    QString clientAddress;

    QVector<Entity> entities;
    QVector<Unit> units;
    QVector<Program> programs;
    QVector<Action> actions;
    QVector<Ficha> fichas;
    QVector<Supplier> suppliers;
    QVector<Commitment> commitments;
    QVector<SubEntry> subEntries;
    QVector<PaymentOrder> orders;
    QVector<RevenueFicha> revenueFichas;
    QVector<Receipt> receipts;
    QVector<BankAccount> accounts;
    QVector<Decree> decrees;
    QVector<Alteration> alterations;
    QVector<Transfer> transfers;
    QVector<AccountTransfer> accountTransfers;
    QVector<Agent> agents;
    QVector<Term> officers; // TCEPI_ORDENADOR
    QVector<Term> managers; // TCEPI_GESTOR
    QVector<PendingItem> pending;

    // The commitment whose asset line the ledger marks with an unknown financial-surplus
    // indicator (one of the deliberate problems).
    int badIsfCommitment = 0;

    // Look-ups filled as the model is built.
    QHash<int, int> fichaIndex;      // FICHA -> position
    QHash<int, int> commitmentIndex; // PKEMP -> position
    QHash<int, int> supplierIndex;   // CODIF -> position
    QHash<int, int> revenueFichaIndex;

    const Entity& entity(int code) const;
    const Ficha& ficha(int number) const { return fichas[fichaIndex.value(number)]; }
    const Commitment& commitment(int pkemp) const { return commitments[commitmentIndex.value(pkemp)]; }
    const Supplier& supplier(int codif) const { return suppliers[supplierIndex.value(codif)]; }
    const RevenueFicha& revenueFicha(int number) const {
        return revenueFichas[revenueFichaIndex.value(number)];
    }
    const Unit* unit(const QString& codlo) const;
};

// Builds the registries (entities, units, programmes, actions, suppliers, agents, officers,
// managers, bank accounts) and the budget (fichas, revenue fichas, decrees).
void buildRegistries(DemoModel& model);
// Builds the year's execution: commitments and their liquidations and payments, payment orders,
// revenue receipts and withholdings, transfers, carried-over commitments and the bank
// reconciliation items; then sets the appropriations and the revenue forecast from it, so that
// the budget covers what was spent and balances per resource source. Last the treasury runs the
// year day by day, so that no commitment exceeds what its resource source holds and no payment
// what its bank account holds (see runTreasury).
void buildExecution(DemoModel& model);

} // namespace tcepi::demo

namespace tcepi::demo {

// Money helpers: every amount of the model is a Decimal with two decimals.
inline Decimal cents(qint64 value) {
    return Decimal(value, 2);
}
// The part of an amount given in thousandths, rounded half away from zero to the cent.
inline Decimal perMille(const Decimal& value, int thousandths) {
    return (value * Decimal(thousandths, 3)).rounded(2);
}

} // namespace tcepi::demo
