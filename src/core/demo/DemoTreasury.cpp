/*
 * Replays the year's demo execution day by day against simulated bank balances and per-entity,
 * per-source resources, so that commitments, transfers and payments only happen when the money is
 * there. runTreasury installs a random source of its own on the ledger and runs one Treasury.
 * run() indexes the commitments, sub-entries, orders and withheld receipts and queues each item on
 * its date. Then, for each day, it pays over the previous month's withholdings on the 10th, works
 * through the receipts, transfers, commitments, cancellations and payments in that order, and ends
 * with cash deposits and the month-end investment. An item that lacks money moves a day later and
 * takes its dependent rows along; anything pushed past 31 December is marked dropped, and
 * compact() finally removes those rows and rebuilds the commitment index.
 */
#include "DemoExecution.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <tuple>

namespace tcepi::demo {

namespace {

// 100000 cents is a thousand whole units, so the rounding helpers below work on multiples of
// 1000.00 and SmallestApplication is 10,000.00.
constexpr qint64 Thousand = 100000; // cents
// Below this, a month's surplus stays in the movement account.
constexpr qint64 SmallestApplication = 10 * Thousand;

// A treasury moves round sums between its accounts.
Decimal thousandsUp(const Decimal& value) {
    // Rounds up to the next thousand: 1234.56 is 123456 cents, (123456 + 99999) / 100000 * 100000
    // = 200000, giving 2000.00; an exact 3000.00 stays 3000.00.
    const qint64 units = value.rounded(2).units();
    return cents((units + Thousand - 1) / Thousand * Thousand);
}
Decimal thousandsDown(const Decimal& value) {
    // Rounds down by truncating division: 1234.56 gives 1000.00. A negative value moves toward
    // zero, so -1500.00 gives -1000.00.
    const qint64 units = value.rounded(2).units();
    return cents(units / Thousand * Thousand);
}
Decimal smaller(const Decimal& a, const Decimal& b) {
    // Returns `a` when the two are equal.
    return b < a ? b : a;
}

// Holds the whole state of one replay. run() sizes the day queues and balances, so it has to be
// the first call, and it is made once.
class Treasury {
public:
    Treasury(ExecutionLedger& ledger, const QHash<QString, int>& payOverCreditors);

    void run();

private:
    // Within a day: the money that comes in, the transfers, then what is committed (a
    // cancellation gives its resources back after the day's commitments), and the payments.
    enum Kind { ReceiptKind, TransferKind, CommitmentKind, CancellationKind, PaymentKind, KindCount };
    using Source = QPair<int, QString>;            // entity and resource source
    using Stream = std::tuple<int, int, int, int>; // a series of transfers: entities and accounts
    // Orders the withheld sums for the QMap, so payOver walks them by entity, then liability, then
    // account, and creates its pay-over commitments in the same sequence each time.
    struct WithheldKey {
        int entity;
        QString liability;
        int account; // where the withheld money stayed
        bool operator<(const WithheldKey& o) const {
            return std::tie(entity, liability, account) < std::tie(o.entity, o.liability, o.account);
        }
    };

    DemoModel& model() { return m_ledger.model(); }
    int dayIndex(const QDate& date) const { return static_cast<int>(m_first.daysTo(date)); }
    // Cancellations are commitment rows too, so they share the default branch with commitments.
    QDate dateOf(Kind kind, int index) const;
    // Cancellations share m_droppedCommitments with the commitments they cancel.
    bool isDropped(Kind kind, int index) const;
    // A payment is pinned when its commitment is. Receipts, transfers and cancellations are never
    // pinned.
    bool isPinned(Kind kind, int index) const;
    // An item dated outside the year is not queued at all. Dates only ever move forward, so a
    // requeued item lands on a day run() has not reached yet.
    void schedule(Kind kind, int index);

    void receive(int index);
    void transfer(int index, const QDate& day);
    void commit(int index);
    void cancel(int index);
    void pay(int index, const QDate& day);
    void payOver(int month, const QDate& day);
    void depositCash(const QDate& day);
    void applySurplus(const QDate& day);

    // Brings `shortfall` into `account` from the other accounts of its entity and source (the
    // movement accounts first, the investment last); nothing moves if they cannot cover it all.
    void cover(int account, const Decimal& shortfall, const QDate& day);
    void move(const QDate& day, int from, int to, const Decimal& value, bool endOfDay);

    // A commitment that waits a day takes its liquidations, cancellations and payments along.
    void postponeCommitment(int index);
    void shiftPayment(int index);
    void dropCommitment(int index);
    void dropPayment(int index);
    void compact();

    ExecutionLedger& m_ledger;
    const DemoModel& m_model; // read here; model() is the same, to change
    QHash<QString, int> m_creditors;
    QDate m_first;
    QDate m_last;
    // One entry per day of the year, and within it one queue of row indices per Kind.
    QVector<std::array<QVector<int>, KindCount>> m_days;
    QVector<Decimal> m_bank;  // per account
    QVector<Decimal> m_float; // what a cash account keeps as change
    // Resources not yet committed, per entity and source. Openings, receipts, incoming transfers
    // and cancellations raise them; commitments and outgoing transfers lower them.
    QHash<Source, Decimal> m_resources;
    QMap<Stream, Decimal> m_owed;                   // what a series of transfers could not give yet
    // Indexed by month 1 to 12, with slot 0 unused. payOver only fires for months 1 to 11, so what
    // December withholds stays here.
    QVector<QMap<WithheldKey, Decimal>> m_withheld; // per month
    QHash<int, QVector<int>> m_cancellationsOf;     // PKEMP -> cancellation rows
    QHash<int, QVector<int>> m_liquidationsOf;      // PKEMP -> liquidation sub-entries
    QHash<int, QVector<int>> m_ordersOf;            // PKEMP -> payment orders
    // Lets a payment order find its own sub-entry, so it can be moved or dropped along with the
    // order.
    QHash<QPair<int, int>, int> m_subEntryAt;       // (PKEMP, NUMSUB) -> sub-entry
    // Receipts withheld by one payment, keyed like m_subEntryAt. These are never queued as
    // receipts; they take the date of their payment.
    QHash<QPair<int, int>, QVector<int>> m_withholdingsOf;
    // Row indices into the model's vectors. They stay valid only until compact() removes the rows.
    QSet<int> m_droppedCommitments;
    QSet<int> m_droppedSubEntries;
    QSet<int> m_droppedOrders;
    QSet<int> m_droppedReceipts;
    QSet<int> m_droppedTransfers;
};

// m_withheld gets 13 slots so that a month number can index it directly.
Treasury::Treasury(ExecutionLedger& ledger, const QHash<QString, int>& payOverCreditors)
    : m_ledger(ledger), m_model(ledger.model()), m_creditors(payOverCreditors),
      m_first(ledger.model().year, 1, 1), m_last(ledger.model().year, 12, 31), m_withheld(13) {}

QDate Treasury::dateOf(Kind kind, int index) const {
    switch (kind) {
    case ReceiptKind:
        return m_model.receipts[index].date;
    case TransferKind:
        return m_model.transfers[index].date;
    case PaymentKind:
        return m_model.orders[index].date;
    default:
        return m_model.commitments[index].date;
    }
}

bool Treasury::isDropped(Kind kind, int index) const {
    switch (kind) {
    case ReceiptKind:
        return m_droppedReceipts.contains(index);
    case TransferKind:
        return m_droppedTransfers.contains(index);
    case PaymentKind:
        return m_droppedOrders.contains(index);
    default:
        return m_droppedCommitments.contains(index);
    }
}

bool Treasury::isPinned(Kind kind, int index) const {
    if (kind == PaymentKind)
        return m_model.commitment(m_model.orders[index].pkemp).pinned;
    if (kind == CommitmentKind)
        return m_model.commitments[index].pinned;
    return false;
}

void Treasury::schedule(Kind kind, int index) {
    const QDate date = dateOf(kind, index);
    if (date >= m_first && date <= m_last)
        m_days[dayIndex(date)][kind].append(index);
}

void Treasury::run() {
    DemoModel& m = model();
    // One slot per day: 365 or 366.
    m_days.resize(dayIndex(m_last) + 1);
    m_bank.resize(m.accounts.size());
    m_float.resize(m.accounts.size());
    for (int a = 0; a < m.accounts.size(); ++a) {
        const BankAccount& account = m.accounts[a];
        // The opening balance counts both as money in the account and as a resource of the
        // account's entity and source.
        m_bank[a] = account.opening;
        m_resources[{account.entity, account.fonte}] += account.opening;
    }
    // A cash account that a revenue ficha points to keeps its opening balance as change. Any other
    // cash account keeps zero, so depositCash moves its whole balance.
    for (const RevenueFicha& r : std::as_const(m.revenueFichas)) {
        if (r.bankAccount >= 0 && m.accounts[r.bankAccount].cash)
            m_float[r.bankAccount] = m.accounts[r.bankAccount].opening;
    }

    for (int i = 0; i < m.commitments.size(); ++i) {
        const Commitment& c = m.commitments[i];
        // Only commitments whose ficha has extra "N" and that are not carried over are replayed.
        // Cancellations are indexed in any case, so that postponing a commitment moves them too,
        // but they are queued only when their commitment is replayed.
        const bool budget = m.ficha(c.ficha).extra == QLatin1String("N");
        if (c.cancels) {
            m_cancellationsOf[c.cancels].append(i);
            if (budget && !m.commitment(c.cancels).carriedOver)
                schedule(CancellationKind, i);
        } else if (budget && !c.carriedOver) {
            schedule(CommitmentKind, i);
        }
    }
    for (int i = 0; i < m.subEntries.size(); ++i) {
        const SubEntry& s = m.subEntries[i];
        m_subEntryAt.insert({s.pkemp, s.numsub}, i);
        // Only 'L' sub-entries count as liquidations that follow their commitment's date.
        if (s.tipo == 'L')
            m_liquidationsOf[s.pkemp].append(i);
    }
    for (int i = 0; i < m.orders.size(); ++i) {
        m_ordersOf[m.orders[i].pkemp].append(i);
        schedule(PaymentKind, i);
    }
    for (int i = 0; i < m.receipts.size(); ++i) {
        const Receipt& r = m.receipts[i];
        // A receipt tied to a commitment is a payment's withholding: receive() never sees it, and
        // pay() books it as withheld.
        if (r.pkemp)
            m_withholdingsOf[{r.pkemp, r.numsub}].append(i);
        else
            schedule(ReceiptKind, i);
    }
    for (int i = 0; i < m.transfers.size(); ++i)
        schedule(TransferKind, i);

    for (int d = 0; d < m_days.size(); ++d) {
        const QDate day = m_first.addDays(d);
        // On the 10th of February to December, the previous month's withholdings are paid over.
        // This runs before the day's queues, so the orders it queues today are paid today.
        if (day.day() == 10 && day.month() > 1)
            payOver(day.month() - 1, day);
        for (const Kind kind : {ReceiptKind, TransferKind, CommitmentKind, CancellationKind, PaymentKind}) {
            // clear() leaves the moved-from slot defined and empty.
            QVector<int> items = std::move(m_days[d][kind]);
            m_days[d][kind].clear();
            // Pinned items go first, then rows by index. Rows 5, 8 (pinned) and 2 run as 8, 2, 5.
            std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
                return std::make_tuple(!isPinned(kind, a), a) < std::make_tuple(!isPinned(kind, b), b);
            });
            for (int index : std::as_const(items)) {
                if (isDropped(kind, index))
                    continue;
                // A date later than today means the item was pushed on while it was still in
                // today's queue. schedule() files it under its new day, or nowhere if that day is
                // past December.
                if (dateOf(kind, index) > day) {
                    schedule(kind, index); // moved on with the commitment it belongs to
                    continue;
                }
                switch (kind) {
                case ReceiptKind:
                    receive(index);
                    break;
                case TransferKind:
                    transfer(index, day);
                    break;
                case CommitmentKind:
                    commit(index);
                    break;
                case CancellationKind:
                    cancel(index);
                    break;
                default:
                    pay(index, day);
                    break;
                }
            }
        }
        // Deposits and applications come after every item of the day, so they see the day's final
        // balances.
        depositCash(day);
        applySurplus(day);
    }
    // Runs last because every index kept during the run points at the uncompacted rows.
    compact();
}

void Treasury::receive(int index) {
    const Receipt& r = m_model.receipts[index];
    // The resource goes to the entity and source of the revenue ficha, not to those of the account
    // receiving the money.
    const RevenueFicha& ficha = m_model.revenueFicha(r.ficha);
    m_bank[r.account] += r.value;
    m_resources[{ficha.entity, ficha.fonte}] += r.value;
}

void Treasury::transfer(int index, const QDate& day) {
    Transfer& t = model().transfers[index];
    const Source from(t.from, m_model.accounts[t.fromAccount].fonte);
    const Source to(t.to, m_model.accounts[t.toAccount].fonte);
    const Stream stream(t.from, t.to, t.fromAccount, t.toAccount);
    // A series carries forward what it could not give. With value 500, 200 owed, 600 in resources
    // and 400 in the bank: wanted is 700 and amount is 600, and cover asks for 200. If cover
    // fails, 400 moves and 300 stays owed.
    const Decimal wanted = t.value + m_owed.value(stream, cents(0));
    Decimal amount = smaller(wanted, m_resources.value(from));
    // Negative resources give nothing rather than a negative transfer.
    if (amount.isNegative())
        amount = cents(0);
    if (m_bank[t.fromAccount] < amount)
        cover(t.fromAccount, amount - m_bank[t.fromAccount], day);
    amount = smaller(amount, m_bank[t.fromAccount]);
    m_owed[stream] = wanted - amount;
    // The transfer's row is rewritten to what actually moved; a zero transfer is dropped.
    t.value = amount;
    if (amount.isZero()) {
        m_droppedTransfers.insert(index);
        return;
    }
    m_bank[t.fromAccount] -= amount;
    m_bank[t.toAccount] += amount;
    m_resources[from] -= amount;
    m_resources[to] += amount;
}

void Treasury::commit(int index) {
    const Commitment& c = m_model.commitments[index];
    const Ficha& ficha = m_model.ficha(c.ficha);
    Decimal& resources = m_resources[{ficha.entity, ficha.fonte}];
    // A pinned commitment always goes through, even if its resources go negative. Any other
    // commitment needs resources of at least its value, or it waits a day.
    if (c.pinned || !(resources < c.value)) {
        resources -= c.value;
        return;
    }
    postponeCommitment(index);
}

void Treasury::cancel(int index) {
    const Commitment& c = m_model.commitments[index];
    const Ficha& ficha = m_model.ficha(c.ficha);
    m_resources[{ficha.entity, ficha.fonte}] -= c.value; // the row's value is negative
}

void Treasury::pay(int index, const QDate& day) {
    const PaymentOrder& order = m_model.orders[index];
    const int account = order.account;
    // Tries to bring the missing money from sibling accounts first.
    if (m_bank[account] < order.net)
        cover(account, order.net - m_bank[account], day);
    // An unpinned order that is still short moves a day; shiftPayment may drop it, and then it is
    // not queued again. A pinned order is paid even into a negative balance.
    if (m_bank[account] < order.net && !isPinned(PaymentKind, index)) {
        shiftPayment(index);
        if (!m_droppedOrders.contains(index))
            schedule(PaymentKind, index);
        return;
    }
    m_bank[account] -= order.net;
    // What the payment withheld stays in its account until it is paid over.
    const int entity = m_model.ficha(m_model.commitment(order.pkemp).ficha).entity;
    const auto& withholdings = reference::withholdings();
    for (int r : m_withholdingsOf.value({order.pkemp, order.numsub})) {
        const Receipt& receipt = m_model.receipts[r];
        const QString liability =
            QString::fromLatin1(withholdings[m_model.revenueFicha(receipt.ficha).withholding].account);
        m_withheld[day.month()][{entity, liability, account}] += receipt.value;
    }
}

void Treasury::payOver(int month, const QDate& day) {
    DemoModel& m = model();
    // Iterates a copy of the month's map.
    const QMap<WithheldKey, Decimal> withheld = m_withheld[month];
    for (auto it = withheld.constBegin(); it != withheld.constEnd(); ++it) {
        if (it.value().isZero())
            continue;
        // Takes the last ficha of the entity with extra "S" whose balco starts with the liability.
        // It stays 0 when none matches.
        int ficha = 0;
        for (const Ficha& f : std::as_const(m.fichas)) {
            if (f.entity == it.key().entity && f.extra == QLatin1String("S") &&
                f.balco.startsWith(it.key().liability))
                ficha = f.ficha;
        }
        // The creditor comes from the caller's map by liability, and is 0 when the map has none.
        const int pkemp = m_ledger.commit(ficha, m_creditors.value(it.key().liability), day, it.value(),
                                          QStringLiteral("EX"));
        Commitment& c = m_ledger.commitment(pkemp);
        c.catec.clear();
        c.licit = QStringLiteral("NÃO SE APLICA");
        c.proclic.clear();
        c.produ = QStringLiteral("RECOLHIMENTO DAS CONSIGNAÇÕES RETIDAS EM %1/%2")
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(m.year);
        c.balcoCredito = it.key().liability;
        c.balcoDebito = it.key().liability;
        const int numliq = m_ledger.liquidate(pkemp, day, it.value());
        // Takes the newest sub-entry row as the liquidation just created, and indexes it so a
        // later shift or drop can find it.
        m_liquidationsOf[pkemp].append(static_cast<int>(m.subEntries.size()) - 1);
        m_subEntryAt.insert({pkemp, numliq}, static_cast<int>(m.subEntries.size()) - 1);
        const int numsub = m_ledger.pay(pkemp, numliq, day, it.value(), false);
        m_subEntryAt.insert({pkemp, numsub}, static_cast<int>(m.subEntries.size()) - 1);
        const int order = static_cast<int>(m.orders.size()) - 1;
        // Points the order at the account where the withheld money stayed, so the pay-over draws
        // from it.
        m.orders[order].account = it.key().account;
        m_ordersOf[pkemp].append(order);
        // Queued for today, and paid in today's payment queue because payOver runs before the
        // queues.
        schedule(PaymentKind, order);
    }
}

void Treasury::depositCash(const QDate& day) {
    // Deposits happen on the 10th, the 20th and the last day of each month.
    if (day.day() != 10 && day.day() != 20 && day.day() != day.daysInMonth())
        return;
    const DemoModel& m = m_model;
    for (int a = 0; a < m.accounts.size(); ++a) {
        const BankAccount& cash = m.accounts[a];
        // Only a cash account holding more than its change is emptied, and only down to that
        // change.
        if (!cash.cash || !(m_float[a] < m_bank[a]))
            continue;
        for (int b = 0; b < m.accounts.size(); ++b) {
            const BankAccount& bank = m.accounts[b];
            // The surplus goes to the first non-cash bank account of the same entity and source
            // that exists by that day. With no such account, the cash stays.
            if (bank.entity == cash.entity && bank.fonte == cash.fonte && !bank.cash &&
                bank.balcoTce == QLatin1String(acc::Bank) && bank.inserted <= day) {
                move(day, a, b, m_bank[a] - m_float[a], true);
                break;
            }
        }
    }
}

void Treasury::applySurplus(const QDate& day) {
    // December's balances stay where they are for the closing.
    if (day.day() != day.daysInMonth() || day.month() == 12)
        return;
    const DemoModel& m = m_model;
    // The reserve looks 31 days ahead of the month's last day.
    const QDate horizon = day.addDays(31);
    for (int investment = 0; investment < m.accounts.size(); ++investment) {
        const BankAccount& target = m.accounts[investment];
        if (target.balcoTce != QLatin1String(acc::Investment))
            continue;
        for (int a = 0; a < m.accounts.size(); ++a) {
            const BankAccount& account = m.accounts[a];
            if (account.entity != target.entity || account.fonte != target.fonte || account.cash ||
                account.balcoTce != QLatin1String(acc::Bank))
                continue;
            // What the next month will take out of the account stays in it.
            Decimal reserve = cents(0);
            // Orders already dropped take nothing out, so they reserve nothing.
            for (int o = 0; o < m.orders.size(); ++o) {
                const PaymentOrder& order = m.orders[o];
                if (order.account == a && order.date > day && order.date <= horizon &&
                    !m_droppedOrders.contains(o))
                    reserve += order.net;
            }
            for (const Transfer& t : m.transfers) {
                if (t.fromAccount == a && t.date > day && t.date <= horizon)
                    reserve += t.value;
            }
            // Bank 57,300.00 less a reserve of 12,000.00 leaves 45,300.00, and 45,000.00 is
            // applied. A remainder of 9,800.00 gives 9,000.00, below 10,000.00, so it stays.
            const Decimal amount = thousandsDown(m_bank[a] - reserve);
            if (!(amount < cents(SmallestApplication)))
                move(day, a, investment, amount, true);
        }
    }
}

void Treasury::cover(int account, const Decimal& shortfall, const QDate& day) {
    const DemoModel& m = m_model;
    const BankAccount& target = m.accounts[account];
    // A cash account is never covered from the others.
    if (target.cash)
        return;
    QVector<int> others;
    // Collects the bank accounts before the investment accounts, so redemptions come last.
    for (const char* kind : {acc::Bank, acc::Investment}) {
        for (int a = 0; a < m.accounts.size(); ++a) {
            const BankAccount& other = m.accounts[a];
            if (a != account && other.entity == target.entity && other.fonte == target.fonte && !other.cash &&
                other.balcoTce == QLatin1String(kind) && other.inserted <= day)
                others.append(a);
        }
    }
    Decimal available = cents(0);
    for (int a : std::as_const(others))
        available += m_bank[a];
    // All or nothing: when the siblings together hold less than the shortfall, nothing moves.
    if (available < shortfall)
        return;
    Decimal left = shortfall;
    for (int a : std::as_const(others)) {
        if (left.isNegative() || left.isZero())
            break;
        // Each draw is the shortfall rounded up to thousands, capped at the account's balance. For
        // a shortfall of 2,300.00, with 1,500.00 in the bank and 50,000.00 invested: 1,500.00
        // moves, then 1,000.00 from the investment, and the account ends 200.00 over.
        const Decimal amount = smaller(m_bank[a], thousandsUp(left));
        if (amount.isNegative() || amount.isZero())
            continue;
        move(day, a, account, amount, false);
        left -= amount;
    }
}

// Leaves resources as they are: every caller moves money between accounts of one entity and
// source. The text is chosen in this order: a cash source, an investment target, an investment
// source, and otherwise a plain transfer.
void Treasury::move(const QDate& day, int from, int to, const Decimal& value, bool endOfDay) {
    const BankAccount& source = m_model.accounts[from];
    const BankAccount& target = m_model.accounts[to];
    const QString targetName = QStringLiteral("%1 - %2").arg(target.conta, target.recur);
    QString history;
    if (source.cash)
        history = QStringLiteral("DEPÓSITO DO NUMERÁRIO EM CAIXA NA CONTA ") + targetName;
    else if (target.balcoTce == QLatin1String(acc::Investment))
        history =
            QStringLiteral("APLICAÇÃO FINANCEIRA DO SALDO DA CONTA %1 - %2").arg(source.conta, source.recur);
    else if (source.balcoTce == QLatin1String(acc::Investment))
        history = QStringLiteral("RESGATE DE APLICAÇÃO FINANCEIRA PARA A CONTA ") + targetName;
    else
        history =
            QStringLiteral("TRANSFERÊNCIA ENTRE CONTAS - %1 PARA A CONTA ").arg(source.conta) + targetName;
    model().accountTransfers.append({day, source.entity, from, to, value, history, endOfDay});
    m_bank[from] -= value;
    m_bank[to] += value;
}

void Treasury::postponeCommitment(int index) {
    DemoModel& m = model();
    Commitment& c = m.commitments[index];
    c.date = c.date.addDays(1);
    // Cancellations and orders only get their dates changed here. run() requeues them when their
    // old day comes round.
    for (int k : m_cancellationsOf.value(c.pkemp))
        m.commitments[k].date = m.commitments[k].date.addDays(1);
    for (int k : m_liquidationsOf.value(c.pkemp)) {
        SubEntry& s = m.subEntries[k];
        s.date = s.date.addDays(1);
        if (s.date > m_last)
            m_droppedSubEntries.insert(k); // stays to be liquidated in the next year
    }
    for (int o : m_ordersOf.value(c.pkemp)) {
        if (!m_droppedOrders.contains(o))
            shiftPayment(o);
    }
    if (c.date > m_last)
        dropCommitment(index);
    else
        schedule(CommitmentKind, index);
}

void Treasury::shiftPayment(int index) {
    DemoModel& m = model();
    PaymentOrder& order = m.orders[index];
    order.date = order.date.addDays(1);
    // The order's sub-entry and withheld receipts keep its date.
    m.subEntries[m_subEntryAt.value({order.pkemp, order.numsub})].date = order.date;
    for (int r : m_withholdingsOf.value({order.pkemp, order.numsub}))
        m.receipts[r].date = order.date;
    if (order.date > m_last)
        dropPayment(index); // stays to be paid in the next year
}

void Treasury::dropCommitment(int index) {
    const Commitment& c = m_model.commitments[index];
    m_droppedCommitments.insert(index);
    // Dropping a commitment takes down its cancellations, liquidations and orders, with each
    // order's sub-entry and withholdings.
    for (int k : m_cancellationsOf.value(c.pkemp))
        m_droppedCommitments.insert(k);
    for (int k : m_liquidationsOf.value(c.pkemp))
        m_droppedSubEntries.insert(k);
    for (int o : m_ordersOf.value(c.pkemp)) {
        if (!m_droppedOrders.contains(o))
            dropPayment(o);
    }
}

void Treasury::dropPayment(int index) {
    const PaymentOrder& order = m_model.orders[index];
    m_droppedOrders.insert(index);
    // Also drops the order's sub-entry and the receipts it withheld.
    m_droppedSubEntries.insert(m_subEntryAt.value({order.pkemp, order.numsub}));
    for (int r : m_withholdingsOf.value({order.pkemp, order.numsub}))
        m_droppedReceipts.insert(r);
}

// Keeps the remaining rows in order. The dropped indices refer to positions before removal, so
// each vector is filtered once, at the end.
template <typename T> void removeDropped(QVector<T>& items, const QSet<int>& dropped) {
    if (dropped.isEmpty())
        return;
    QVector<T> kept;
    kept.reserve(items.size() - dropped.size());
    for (int i = 0; i < items.size(); ++i) {
        if (!dropped.contains(i))
            kept.append(std::move(items[i]));
    }
    items = std::move(kept);
}

void Treasury::compact() {
    DemoModel& m = model();
    removeDropped(m.commitments, m_droppedCommitments);
    removeDropped(m.subEntries, m_droppedSubEntries);
    removeDropped(m.orders, m_droppedOrders);
    removeDropped(m.receipts, m_droppedReceipts);
    removeDropped(m.transfers, m_droppedTransfers);
    // Rows have moved, so the PKEMP-to-row index is rebuilt from scratch.
    m.commitmentIndex.clear();
    for (int i = 0; i < m.commitments.size(); ++i)
        m.commitmentIndex.insert(m.commitments[i].pkemp, i);
}

} // namespace

void runTreasury(ExecutionLedger& ledger, const QHash<QString, int>& payOverCreditors) {
    // The pay-overs draw their numbers from a source of their own.
    DemoRandom random("treasury", ledger.model().year, ledger.model().scale);
    // The execution's own source is put back once the run ends.
    DemoRandom& execution = ledger.random();
    ledger.setRandom(random);
    Treasury(ledger, payOverCreditors).run();
    ledger.setRandom(execution);
}

} // namespace tcepi::demo
