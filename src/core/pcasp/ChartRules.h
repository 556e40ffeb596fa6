#pragma once

#include "dataset/Table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace tcepi::pcasp {

// The accounts and conditions of an expense code in the state's rules; all empty when the
// rules have no entry for the code.
struct ExpenseAccounts {
    QString debitAccount;
    QString debitFilter;
    QString creditAccount;
    QString creditFilter;
};

// The accounts and conditions of a revenue code in the state's rules: the balance-sheet account
// of the patrimonial variation and the one of the accrual, each with the condition that selects
// its entries. All empty when the rules have no entry for the code.
struct RevenueAccounts {
    QString variationAccount;
    QString variationFilter;
    QString accrualAccount;
    QString accrualFilter;
};

// One entry of a pick list of resource groups: its caption, whether it is ticked, and the
// condition it stands for.
struct ResourceGroupChoice {
    QString caption;
    bool checked = false;
    QString condition;
};

// The suite's rules of the public-sector chart of accounts for one state and year.
class ChartRules {
public:
    virtual ~ChartRules() = default;

    virtual ExpenseAccounts expenseAccounts(const QString& economicCategory) = 0;
    virtual RevenueAccounts revenueAccounts(const QString& revenueCode) = 0;
    virtual bool pcaspInForce() = 0;
    // pcaspInForce(), and the state is one of PR, TO, RO, MT, AL, RS and PA.
    virtual bool statePcaspInForce() = 0;
    virtual bool usesStandardChart() const = 0;
    // The state whose lists are in force for revenue, expense and the chart: the client's own,
    // or "SP" for the standard lists.
    virtual QString revenueStateKey() const = 0;
    virtual QString expenseStateKey() const = 0;
    virtual QString chartStateKey() const = 0;
    virtual bool uses2018RevenueStructure() const = 0;
    virtual int revenueCodeLevels() const = 0;
    virtual QString revenueCodeMask() const = 0;
    // The length of the filler that stands, in the state's expense keys, for a missing detail.
    virtual int subElementDetailLength(const QString& state) const = 0;
    // The account after a credit account in event 8.13-22 of the previous year; empty for a
    // debit account, the last one, or one the event does not have.
    virtual QString partnerAccountOfEvent81322(const QString& account) = 0;
    // Mode "A": the field names (QStringList); "S": the select list; "G": the group list (QString).
    // An invalid QVariant for a type or mode the state's table does not have.
    virtual QVariant currentAccountFields(int type, const QString& mode) const = 0;
    virtual QVariant balanceMatrixFields(int type, const QString& mode) const = 0;
    virtual QVariant auxiliaryFile(const QString& fileName) = 0;
    virtual QString stateResourceSourceFilter(const QString& tableAlias) const = 0;
    virtual bool isKnownEconomicCategory(const QString& economicCategory) = 0;
    virtual QString economicCategoryFilter(const QString& economicCategory) = 0;
    virtual QString resourceGroupFilter(QList<ResourceGroupChoice>& choices,
                                        const QString& tableAlias) const = 0;
    virtual QString detailedResourceGroupFilter(QList<ResourceGroupChoice>& choices,
                                                const QString& tableAlias, const QString& linkTableAlias,
                                                int kind) const = 0;
    // Whether ORDCAI, DESPES or DESALD of the year's database has entries in the month.
    virtual bool hasMovementInMonth(int month) = 0;
    // The pension fund's plans as (caption, code) pairs.
    virtual QList<QPair<QString, QString>> pensionPlans() const = 0;
    virtual dataset::Table nationalEconomicCategories() = 0;
    // Whether the code's modality or element has rules of its own.
    virtual bool isSpecialElement(const QString& economicCategory) const = 0;
};

} // namespace tcepi::pcasp
