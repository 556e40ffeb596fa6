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
    DemoRandom& random() { return *m_random; }
    // The stages after the execution draw from their own source, so that what they draw does not
    // shift the data of the others.
    void setRandom(DemoRandom& random) { m_random = &random; }

    // A new commitment of the year on a ficha; returns its PKEMP.
    int commit(int ficha, int codif, const QDate& date, const Decimal& value, const QString& tpem);
    // Another instalment of a commitment made month by month (a payroll, a contract): a new
    // commitment like `pkemp`, with its texts, for the month's date and value.
    int repeat(int pkemp, const QDate& date, const Decimal& value);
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

private:
    QVector<QPair<int, Decimal>> withholdingsFor(const Commitment& c, const Ficha& ficha,
                                                 const Decimal& gross);

    DemoModel& m_model;
    DemoRandom* m_random;
    int m_nextPkemp = 0;
    int m_nextOrder = 0;
    QHash<int, int> m_nempg;        // entity -> last number of the year
    QHash<int, int> m_orderSeq;     // entity -> last ORDPGSEQ
    QHash<int, int> m_numsub;       // PKEMP -> last NUMSUB
    QHash<QString, int> m_oldNempg; // entity/year -> last number of an earlier year
};

// The commitments carried over from earlier years and what happens to them during the year.
// Their creditors are drawn from the ordinary suppliers given (CODIF of persons and of
// companies); the payroll left in liquidation is owed to `payroll`.
void buildCarryOvers(ExecutionLedger& ledger, const QVector<int>& people, const QVector<int>& companies,
                     int payroll);

// Runs the year's money day by day, as a treasury does, over the execution already recorded:
//  - a commitment waits (with its liquidations and payments) until its entity's resource source
//    holds its value; a payment waits until its bank account holds what leaves it;
//  - an account of the city hall's free resources short of a payment draws on the other one and
//    then redeems from the investment; at each month's end what the movement accounts will not
//    need in the next month is applied in the investment (December excepted);
//  - the cash collected at the counter is deposited in the bank on the 10th, the 20th and the
//    month's last day;
//  - the transfers to the chamber and the fund give what the granting source holds, the rest
//    going with the next month's share;
//  - what a month withheld is paid over on the 10th of the next one, from the account that kept
//    it, to the creditor of its liability account (`payOverCreditors`).
// Whatever would be pushed past the year's end stays for the next year: a commitment that never
// found its resources is not made, a liquidation or payment past the 31st of December neither.
void runTreasury(ExecutionLedger& ledger, const QHash<QString, int>& payOverCreditors);

} // namespace tcepi::demo
