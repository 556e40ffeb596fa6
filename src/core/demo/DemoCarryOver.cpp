/*
 * Builds the remainders to pay that the demo year inherits: each is a commitment of an earlier
 * year, booked through the ledger's commitCarriedOver and then, by kind, liquidated, paid,
 * cancelled or left open during the year. One pass over the model's fichas first finds, per
 * entity, the remainder fichas that receive these commitments and the January budget fichas whose
 * classification each commitment keeps. The main loop draws entity, kind, former ficha, original
 * year and value from the ledger's DemoRandom, so the same seed gives the same carry-overs. The
 * first five iterations are partly fixed, so that January holds a known payment, liquidation and
 * cancellation.
 */
#include "DemoError.h"
#include "DemoExecution.h"
#include "DemoTexts.h"

namespace tcepi::demo {

using reference::Nature;

void buildCarryOvers(ExecutionLedger& ledger, const QVector<int>& people, const QVector<int>& companies,
                     int payroll) {
    DemoModel& model = ledger.model();
    DemoRandom& random = ledger.random();
    const int year = model.year;

    // The fichas of earlier years: the commitment keeps its former classification, the year's
    // remainder fichas (BALCO 3211...) carry it. Personnel fichas are the salaries' ones; the
    // others those of materials, services, works and equipment.
    QHash<QPair<int, bool>, QVector<int>> formerFichas; // (entity, personnel) -> ficha numbers
    // Only the first 3211 ficha met for each (entity, processed) pair is kept; rproc "S" marks the
    // processed one and "N" the other, and a 3211 ficha with any other rproc is never used.
    QHash<QPair<int, bool>, int> remainderFichas;       // (entity, processed) -> ficha number
    for (const Ficha& f : std::as_const(model.fichas)) {
        const QPair<int, bool> remainderKey(f.entity, f.rproc == QLatin1String("S"));
        if (f.balco.startsWith(QLatin1String("3211")) &&
            (f.rproc == QLatin1String("S") || f.rproc == QLatin1String("N")) &&
            !remainderFichas.contains(remainderKey))
            remainderFichas.insert(remainderKey, f.ficha);
        // Only budget fichas (extra "N") inserted in January can lend their classification, so
        // fichas created later in the year never become a carried commitment's former ficha.
        if (f.extra != QLatin1String("N") || f.inserted.month() != 1)
            continue;
        const Nature nature = reference::category(f.fullCatec).nature;
        if (f.fullCatec.startsWith(QLatin1String("3.1.90.11")))
            formerFichas[{f.entity, true}].append(f.ficha);
        // The two tests are independent, so one ficha may join both the personnel and the other
        // list of its entity.
        if (nature == Nature::Material || nature == Nature::Service || nature == Nature::Works ||
            nature == Nature::Equipment || nature == Nature::PersonService)
            formerFichas[{f.entity, false}].append(f.ficha);
    }
    // QHash::value returns 0 for a missing key, read here as no remainder ficha; the build then
    // stops with a DemoError instead of booking a commitment on ficha 0.
    auto remainderFicha = [&](int entity, bool processed) {
        const int ficha = remainderFichas.value({entity, processed});
        if (ficha == 0)
            throw DemoError(QStringLiteral("Ficha de restos a pagar inexistente nos dados de demonstração."));
        return ficha;
    };

    // At least 8 carry-overs, else 15 per unit of scale: scale 0 gives 8, scale 1 gives 15, scale
    // 3 gives 45.
    const int count = qMax(8, 15 * model.scale);
    for (int i = 0; i < count; ++i) {
        int entity = CityHall;
        // The first five stay with the city hall; later ones take draws 0–69 for the city hall
        // (70%), 70–89 for the health fund (20%) and 90–99 for the chamber (10%).
        if (i >= 5) {
            const int draw = random.between(0, 99);
            entity = draw < 70 ? CityHall : draw < 90 ? HealthFund : Chamber;
        }
        // Kinds in turn: processed, not processed, not processed and in liquidation.
        const int turn = i % 5;
        // Turns 0 and 1 give kind 1, turns 2 and 3 kind 2, turn 4 kind 3, so i = 0..4 yield 1, 1,
        // 2, 2, 3; the fixed cases below rely on i = 0 being kind 1 and i = 2, 3 being kind 2.
        const QString kind = turn < 2   ? QStringLiteral("1")
                             : turn < 4 ? QStringLiteral("2")
                                        : QStringLiteral("3");
        // Kind 3, payroll left in liquidation, takes a personnel former ficha; when the entity has
        // none it falls back to the other list, as kinds 1 and 2 always do.
        QVector<int> formers = formerFichas.value({entity, kind == QLatin1String("3")});
        if (formers.isEmpty())
            formers = formerFichas.value({entity, false});
        const Ficha& former = model.ficha(random.pick(formers));
        const reference::Category& category = reference::category(former.fullCatec);
        int originalYear = year - 1;
        // Later carry-overs come from the year before in 80% of draws, two years back in 15% and
        // three years back in 5%.
        if (i >= 5) {
            const int draw = random.between(0, 99);
            originalYear = draw < 80 ? year - 1 : draw < 95 ? year - 2 : year - 3;
        }

        Commitment c;
        // Kind 1 goes to the processed remainder ficha, kinds 2 and 3 to the not-processed one.
        c.ficha = remainderFicha(entity, kind == QLatin1String("1"));
        // Payroll remainders go to the payroll creditor, person services to a person, everything
        // else to a company.
        c.codif =
            kind == QLatin1String("3")
                ? payroll
                : (category.nature == Nature::PersonService ? random.pick(people) : random.pick(companies));
        c.date = random.dayIn(originalYear, random.between(9, 12), 1, 28);
        c.value = random.money(category.minCents, category.maxCents);
        // Works always get "GL", even as kind 3; otherwise kind 3 gets "ES" and kinds 1 and 2 get
        // "OR".
        c.tpem = category.nature == Nature::Works ? QStringLiteral("GL")
                 : kind == QLatin1String("3")     ? QStringLiteral("ES")
                                                  : QStringLiteral("OR");
        const texts::Bidding bidding = texts::bidding(random, category.nature, originalYear);
        c.licit = bidding.licit;
        c.proclic = bidding.proclic;
        const Unit* unit = model.unit(former.codlo);
        c.produ = texts::history(random, category, unit ? unit->name : QString(), originalYear);
        c.vingrupo = former.vingrupo;
        c.vincodigo = former.vincodigo;
        c.frg = former.fonte;
        c.catecAnt = former.fullCatec;
        c.cfproAnt = former.cfpro();
        c.codloAnt = former.codlo;
        // Payroll left in liquidation at the close of its year is the obligation the court counts
        // apart (the third kind of remainder).
        c.balcoCredito = kind == QLatin1String("3") ? QStringLiteral("211110102")
                                                    : reference::liabilityAccount(category.nature);
        c.balcoDebito = reference::variationAccount(category.nature);
        c.rpKind = kind;
        c.originalYear = originalYear;
        const int pkemp = ledger.commitCarriedOver(c);
        // The first ones give January a payment, a liquidation and a cancellation of remainders.
        ledger.commitment(pkemp).pinned = i == 0 || i == 2 || i == 3;

        // Dates derived for the original year are capped at 31 December: a commitment of 29
        // December would otherwise liquidate on 3 January, outside its own year.
        const QDate closing(originalYear, 12, 31);
        if (kind == QLatin1String("1")) {
            // Processed: liquidated in its own year, perhaps partly paid then.
            const int numliq = ledger.liquidate(pkemp, qMin(c.date.addDays(5), closing), c.value);
            Decimal left = c.value;
            if (random.chance(25)) {
                // A quarter of processed remainders had 30% (300 per mille) paid in the original
                // year; only the rest is left to pay now.
                const Decimal part = perMille(c.value, 300);
                ledger.recordEarlierPayment(pkemp, numliq, qMin(c.date.addDays(20), closing), part);
                left = left - part;
            }
            // The first one is always paid on 15 January; the others in 85% of draws, on a day in
            // January to April.
            if (i == 0 || random.chance(85)) {
                const QDate paid = i == 0 ? QDate(year, 1, 15) : random.dayIn(year, random.between(1, 4));
                ledger.pay(pkemp, numliq, paid, left);
            }
            continue;
        }
        // Not processed: liquidated and paid during the year, cancelled, or still waiting.
        const int draw = random.between(0, 99);
        // Outside the fixed cases, draws 0–49 liquidate (50%), 50–64 cancel (15%) and 65–99 leave
        // the remainder waiting (35%); i = 3 skips this branch by its own test so that it reaches
        // the cancellation.
        if (i == 2 || (i != 3 && draw < 50)) {
            const QDate liquidated = i == 2 ? QDate(year, 1, 8) : random.dayIn(year, random.between(1, 6));
            const int numliq = ledger.liquidate(pkemp, liquidated, c.value);
            // Nine in ten liquidated remainders are also paid, 3 to 20 days after the liquidation.
            if (i == 2 || random.chance(90)) {
                const QDate paid = i == 2 ? QDate(year, 1, 18) : liquidated.addDays(random.between(3, 20));
                ledger.pay(pkemp, numliq, paid, c.value);
            }
        } else if (i == 3 || draw < 65) {
            const QDate cancelled = i == 3 ? QDate(year, 1, 25) : random.dayIn(year, random.between(1, 3));
            ledger.cancel(pkemp, cancelled, c.value);
        }
    }
}

} // namespace tcepi::demo
