#pragma once

#include "DemoModel.h"
#include "DemoRandom.h"
#include "DemoReference.h"

#include <QMap>

namespace tcepi::demo {

// Records the budget execution in the model: commitments with their liquidations and payments,
// the payment orders and their withholdings. The commitment kinds (ordinary, payroll, contracts,
// carried over) are made by the functions of DemoExecution.cpp and DemoCarryOver.cpp through it.
class ExecutionLedger {
public:
    ExecutionLedger(DemoModel& model, DemoRandom& random);

    DemoModel& model() { return m_model; }
    DemoRandom& random() { return m_random; }

    // A new commitment of the year on a ficha; returns its PKEMP.
    int commit(int ficha, int codif, const QDate& date, const Decimal& value, const QString& tpem);
    // A commitment carried over from an earlier year (its number runs in that year's sequence).
    int commitCarriedOver(const Commitment& prototype);
    // A partial (or whole) cancellation: a row of its own with the negative value.
    int cancel(int pkemp, const QDate& date, const Decimal& value);
    // Returns the liquidation's NUMSUB.
    int liquidate(int pkemp, const QDate& date, const Decimal& value);
    // Pays a liquidation through a payment order, withholding what the commitment's nature
    // calls for; returns the payment's NUMSUB. `withhold` false pays the whole amount out.
    int pay(int pkemp, int numliq, const QDate& date, const Decimal& value, bool withhold = true);
    // A payment made in an earlier year: its order belongs to that year's database.
    int recordEarlierPayment(int pkemp, int numliq, const QDate& date, const Decimal& value);

    // The category that decides a commitment's nature (its own, or the one it had before being
    // carried over).
    const reference::Category& categoryOf(const Commitment& c) const;
    Commitment& commitment(int pkemp) { return m_model.commitments[m_model.commitmentIndex.value(pkemp)]; }

    // What was withheld, per entity, liability account and month, to be paid over later.
    struct WithheldKey {
        int entity;
        QString account;
        int month;
        bool operator<(const WithheldKey& o) const {
            return std::tie(entity, account, month) < std::tie(o.entity, o.account, o.month);
        }
    };
    const QMap<WithheldKey, Decimal>& withheld() const { return m_withheld; }

private:
    QVector<QPair<int, Decimal>> withholdingsFor(const Commitment& c, const Ficha& ficha,
                                                 const Decimal& gross);

    DemoModel& m_model;
    DemoRandom& m_random;
    int m_nextPkemp = 0;
    int m_nextOrder = 0;
    QHash<int, int> m_nempg;        // entity -> last number of the year
    QHash<int, int> m_orderSeq;     // entity -> last ORDPGSEQ
    QHash<int, int> m_numsub;       // PKEMP -> last NUMSUB
    QHash<QString, int> m_oldNempg; // entity/year -> last number of an earlier year
    QMap<WithheldKey, Decimal> m_withheld;
};

// The commitments carried over from earlier years and what happens to them during the year.
// Their creditors are drawn from the ordinary suppliers given (CODIF of persons and of
// companies); the payroll left in liquidation is owed to `payroll`.
void buildCarryOvers(ExecutionLedger& ledger, const QVector<int>& people, const QVector<int>& companies,
                     int payroll);

} // namespace tcepi::demo
