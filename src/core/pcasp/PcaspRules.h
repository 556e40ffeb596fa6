#pragma once

#include "ChartDataAccess.h"
#include "ChartRules.h"
#include "PcaspTypes.h"

#include <QString>
#include <memory>
#include <optional>

namespace tcepi::pcasp {

// The rules object. Built once at start-up from the client's state and year: it decides which
// state's lists are in force (the three state keys) and answers the rule queries from them.
class PcaspRules : public ChartRules {
public:
    // Reads the client's PCASP switch and the state's flags through the data access. Throws
    // UnknownStateError for a state code that is not one of the 27.
    PcaspRules(const QString& stateCode, const QString& year, std::shared_ptr<ChartDataAccess> dataAccess,
               const QString& mgLegacyClientCnpj = {});

    ExpenseAccounts expenseAccounts(const QString& economicCategory) override;
    RevenueAccounts revenueAccounts(const QString& revenueCode) override;
    bool pcaspInForce() override;
    bool statePcaspInForce() override;
    bool usesStandardChart() const override { return m_usesStandardChart; }
    QString revenueStateKey() const override { return m_revenueStateKey; }
    QString expenseStateKey() const override { return m_expenseStateKey; }
    QString chartStateKey() const override { return m_chartStateKey; }
    bool uses2018RevenueStructure() const override;
    int revenueCodeLevels() const override;
    QString revenueCodeMask() const override;
    int subElementDetailLength(const QString& state) const override;
    QString partnerAccountOfEvent81322(const QString& account) override;
    QVariant currentAccountFields(int type, const QString& mode) const override;
    QVariant balanceMatrixFields(int type, const QString& mode) const override;
    QVariant auxiliaryFile(const QString& fileName) override;
    QString stateResourceSourceFilter(const QString& tableAlias) const override;
    bool isKnownEconomicCategory(const QString& economicCategory) override;
    QString economicCategoryFilter(const QString& economicCategory) override;
    QString resourceGroupFilter(QList<ResourceGroupChoice>& choices,
                                const QString& tableAlias) const override;
    QString detailedResourceGroupFilter(QList<ResourceGroupChoice>& choices, const QString& tableAlias,
                                        const QString& linkTableAlias, int kind) const override;
    bool hasMovementInMonth(int month) override;
    QList<QPair<QString, QString>> pensionPlans() const override;
    dataset::Table nationalEconomicCategories() override;
    bool isSpecialElement(const QString& economicCategory) const override;

private:
    void resolveStateKeys();
    int yearNumber() const { return m_year.toInt(); }

    std::shared_ptr<ChartDataAccess> m_dataAccess;
    bool m_clientUsesPcasp = false;
    QString m_year;
    QString m_stateCode;
    // Minas Gerais only: the expression of CONDIA_TCE that yields the resource source code.
    QString m_resourceSourceExpression;
    // Asked of the rules database on first use only.
    std::optional<bool> m_pcaspInForce;
    bool m_usesStandardChart = false;
    QString m_revenueStateKey;
    QString m_expenseStateKey;
    QString m_chartStateKey;
    State m_state = State::PI;
};

} // namespace tcepi::pcasp
