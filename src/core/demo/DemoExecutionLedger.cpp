/*
 * Turns the execution calls into model rows. Commitments are appended to model.commitments, with
 * each one's position recorded in commitmentIndex. Liquidations and payments are appended to
 * subEntries, and each paid liquidation also adds a PaymentOrder and one Receipt per non-zero
 * withholding. PKEMP and the payment-order numbers count across the whole ledger, while commitment
 * numbers and order sequences count per entity. NUMSUB counts per commitment, shared by its
 * liquidations and payments. Several steps draw from the current random source, so the order of
 * calls decides the data produced.
 */
#include "DemoExecution.h"
#include "DemoTexts.h"

namespace tcepi::demo {

using reference::Nature;

namespace {

// Withholdings by their position in reference::withholdings().
enum WithholdingIndex {
    InssHealth = 0,
    InssFundeb = 1,
    InssEducation = 2,
    InssChamber = 3,
    InssOthers = 4,
    MunicipalPension = 5,
    IncomeTax = 6,
    ServiceTax = 7,
    BankLoan = 8,
    Alimony = 9,
    UnionFee = 10,
    Absences = 11,
    OtherConsignments = 12,
    MunicipalPensionHealth = 13,
    MunicipalPensionFundeb = 14,
};

} // namespace

ExecutionLedger::ExecutionLedger(DemoModel& model, DemoRandom& random) : m_model(model), m_random(&random) {}

const reference::Category& ExecutionLedger::categoryOf(const Commitment& c) const {
    return reference::category(c.effectiveCatec());
}

int ExecutionLedger::commit(int fichaNumber, int codif, const QDate& date, const Decimal& value,
                            const QString& tpem) {
    const Ficha& ficha = m_model.ficha(fichaNumber);
    Commitment c;
    // PKEMP counts across all entities, while the commitment number counts per entity from 1. For
    // example, two commitments of entity 3 followed by one of entity 5 get PKEMP 1, 2, 3 and
    // numbers 1, 2, 1.
    c.pkemp = ++m_nextPkemp;
    c.nempg = QString::number(++m_nempg[ficha.entity]);
    c.ficha = ficha.ficha;
    c.codif = codif;
    c.date = date;
    c.value = value;
    c.tpem = tpem;
    c.catec = ficha.fullCatec;
    c.vingrupo = ficha.vingrupo;
    c.vincodigo = ficha.vincodigo;
    c.frg = ficha.fonte;
    c.originalYear = m_model.year;
    // The bidding data, the history text and the liability and variation accounts all follow from
    // the category's nature. The bidding and history calls draw from the random source.
    if (!ficha.fullCatec.isEmpty()) {
        const reference::Category& category = reference::category(ficha.fullCatec);
        const texts::Bidding bidding = texts::bidding(*m_random, category.nature, m_model.year);
        c.licit = bidding.licit;
        c.proclic = bidding.proclic;
        const Unit* unit = m_model.unit(ficha.codlo);
        c.produ = texts::history(*m_random, category, unit ? unit->name : QString(), m_model.year);
        c.balcoCredito = reference::liabilityAccount(category.nature);
        c.balcoDebito = reference::variationAccount(category.nature);
    } else {
        // An extra-budget ficha: the caller fills in what the payment is about.
        c.licit = QStringLiteral("NÃO SE APLICA");
    }
    // The index records the position the row is about to take (the current size), so it has to be
    // inserted before the append; commitment() looks rows up through it.
    m_model.commitmentIndex.insert(c.pkemp, static_cast<int>(m_model.commitments.size()));
    m_model.commitments.append(c);
    return c.pkemp;
}

int ExecutionLedger::repeat(int pkemp, const QDate& date, const Decimal& value) {
    // The row is copied by value, not held by reference: commitment() returns a reference into the
    // vector, and the append below may reallocate it. The copy keeps every field of the original
    // (ficha, creditor, texts, accounts) apart from the new PKEMP, number, date and value.
    Commitment c = commitment(pkemp);
    c.pkemp = ++m_nextPkemp;
    c.nempg = QString::number(++m_nempg[m_model.ficha(c.ficha).entity]);
    c.date = date;
    c.value = value;
    m_model.commitmentIndex.insert(c.pkemp, static_cast<int>(m_model.commitments.size()));
    m_model.commitments.append(c);
    return c.pkemp;
}

int ExecutionLedger::commitCarriedOver(const Commitment& prototype) {
    Commitment c = prototype;
    c.pkemp = ++m_nextPkemp;
    const QString key = QStringLiteral("%1/%2").arg(m_model.ficha(c.ficha).entity).arg(c.originalYear);
    // Numbers of earlier years are kept per entity and original year, starting after 400. The
    // first carried-over commitment of entity 2 from 2018 gets 401 and the next one 402,
    // independently of the current year's numbering.
    const int next = m_oldNempg.value(key, 400) + 1;
    m_oldNempg.insert(key, next);
    c.nempg = QString::number(next);
    c.carriedOver = true;
    m_model.commitmentIndex.insert(c.pkemp, static_cast<int>(m_model.commitments.size()));
    m_model.commitments.append(c);
    return c.pkemp;
}

int ExecutionLedger::cancel(int pkemp, const QDate& date, const Decimal& value) {
    // The cancellation row keeps the original's number and carriedOver flag, so its text can cite
    // them. It gets a new PKEMP and points back to the original through cancels.
    Commitment c = commitment(pkemp);
    c.pkemp = ++m_nextPkemp;
    c.cancels = pkemp;
    c.date = date;
    c.value = Decimal() - value;
    c.produ =
        c.carriedOver
            ? QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR DO EMPENHO Nº %1/%2")
                  .arg(c.nempg)
                  .arg(c.originalYear)
            : QStringLiteral("ANULAÇÃO PARCIAL DO EMPENHO Nº %1 POR NÃO UTILIZAÇÃO DO SALDO").arg(c.nempg);
    m_model.commitmentIndex.insert(c.pkemp, static_cast<int>(m_model.commitments.size()));
    m_model.commitments.append(c);
    return c.pkemp;
}

int ExecutionLedger::liquidate(int pkemp, const QDate& date, const Decimal& value) {
    SubEntry s;
    s.pkemp = pkemp;
    // NUMSUB shares one counter per commitment with pay and recordEarlierPayment. A liquidation,
    // its payment and a second liquidation therefore get 1, 2 and 3.
    s.numsub = ++m_numsub[pkemp];
    s.tipo = 'L';
    s.date = date;
    s.value = value;
    s.history = QStringLiteral("LIQUIDAÇÃO - NOTA FISCAL Nº %1").arg(m_random->between(100, 99999));
    m_model.subEntries.append(s);
    return s.numsub;
}

QVector<QPair<int, Decimal>> ExecutionLedger::withholdingsFor(const Commitment& c, const Ficha& ficha,
                                                              const Decimal& gross) {
    const reference::Category& category = categoryOf(c);
    // Characters 8 and 9 of the category code give the element. Only elements 11 and 04 under the
    // Personnel nature receive the payroll withholdings.
    const QString element = QString::fromLatin1(category.catec).mid(7, 2);
    const auto& list = reference::withholdings();
    QVector<QPair<int, Decimal>> result;
    auto add = [&](int index) { result.append({index, perMille(gross, list[index].perMille)}); };
    const QString& unit = c.effectiveUnit(ficha);
    if (category.nature == Nature::Personnel &&
        (element == QLatin1String("11") || element == QLatin1String("04"))) {
        // One INSS line is added per payment, picked by the unit; any unit not listed falls back
        // to InssOthers.
        int inss = InssOthers;
        if (unit == QLatin1String("02010"))
            inss = InssHealth;
        else if (unit == QLatin1String("02005"))
            inss = InssFundeb;
        else if (unit == QLatin1String("02004"))
            inss = InssEducation;
        else if (unit == QLatin1String("01001"))
            inss = InssChamber;
        add(inss);
        // The effective servants of some units contribute to the municipal pension scheme.
        if (unit == QLatin1String("02002") || unit == QLatin1String("02003"))
            add(MunicipalPension);
        else if (unit == QLatin1String("02010"))
            add(MunicipalPensionHealth);
        else if (unit == QLatin1String("02005"))
            add(MunicipalPensionFundeb);
        // Income tax is always added in this branch. Each optional withholding then draws from the
        // random source in a fixed order, so adding or moving a draw shifts every value drawn
        // after it.
        add(IncomeTax);
        if (m_random->chance(80))
            add(BankLoan);
        if (m_random->chance(50))
            add(Alimony);
        if (m_random->chance(60))
            add(UnionFee);
        if (m_random->chance(30))
            add(Absences);
        if (m_random->chance(20))
            add(OtherConsignments);
    } else if (category.nature == Nature::Service || category.nature == Nature::Works) {
        if (m_random->chance(50))
            add(ServiceTax);
        // Here perMille is given a fixed 15 in place of the table's IncomeTax rate; the
        // PersonService branch passes 30 instead.
        if (m_random->chance(40))
            result.append({IncomeTax, perMille(gross, 15)});
    } else if (category.nature == Nature::PersonService) {
        if (m_random->chance(70))
            add(unit == QLatin1String("01001") ? InssChamber : InssOthers);
        if (m_random->chance(40))
            result.append({IncomeTax, perMille(gross, 30)});
    }
    return result;
}

// Unlike pay, this writes no order and no withholding. It only takes the next NUMSUB and cites the
// year of the payment date in its history.
int ExecutionLedger::recordEarlierPayment(int pkemp, int numliq, const QDate& date, const Decimal& value) {
    SubEntry s;
    s.pkemp = pkemp;
    s.numsub = ++m_numsub[pkemp];
    s.tipo = 'P';
    s.date = date;
    s.value = value;
    s.numliq = numliq;
    s.history = QStringLiteral("PAGAMENTO PARCIAL NO EXERCÍCIO DE %1").arg(date.year());
    m_model.subEntries.append(s);
    return s.numsub;
}

int ExecutionLedger::pay(int pkemp, int numliq, const QDate& date, const Decimal& value, bool withhold) {
    const Commitment c = commitment(pkemp);
    const Ficha& ficha = m_model.ficha(c.ficha);
    SubEntry s;
    s.pkemp = pkemp;
    s.numsub = ++m_numsub[pkemp];
    s.tipo = 'P';
    s.date = date;
    s.value = value;
    s.numliq = numliq;

    PaymentOrder order;
    order.ordpg = ++m_nextOrder;
    // ordpg counts across all entities and seq counts per entity; the payment's history cites seq.
    order.seq = ++m_orderSeq[ficha.entity];
    order.entity = ficha.entity;
    order.date = date;
    order.value = value;
    order.account = ficha.bankAccount;
    // When chance(30) holds, the cheque number is 850000 plus ordpg, so order 12 gives 850012.
    // Otherwise the order is marked TRANSF.
    order.cheque = m_random->chance(30) ? QString::number(850000 + order.ordpg) : QStringLiteral("TRANSF");
    order.pkemp = pkemp;
    order.numsub = s.numsub;
    order.net = value;
    s.history = QStringLiteral("PAGAMENTO - ORDEM Nº %1").arg(order.seq);

    // Each withholding becomes a receipt on the entity's withholding ficha, tied to this payment
    // by PKEMP and NUMSUB, and is taken off the net. For example, a gross of 1000 with
    // withholdings of 110 and 75 leaves a net of 815.
    if (withhold) {
        for (const auto& [index, amount] : withholdingsFor(c, ficha, value)) {
            // Amounts that come out as zero are skipped, so no receipt of zero value is written
            // and the net is unchanged.
            if (amount.isZero())
                continue;
            Receipt r;
            r.ficha = withholdingFicha(ficha.entity, index);
            r.date = date;
            r.value = amount;
            r.pkemp = pkemp;
            r.numsub = s.numsub;
            r.codif = c.codif;
            m_model.receipts.append(r);
            order.net = order.net - amount;
        }
    }
    m_model.subEntries.append(s);
    m_model.orders.append(order);
    return s.numsub;
}

} // namespace tcepi::demo
