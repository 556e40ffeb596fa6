/*
 * Generates one year of budget execution for a demo installation and writes it into the DemoModel.
 * ExecutionBuilder first sorts the ordinary suppliers into people and companies and picks the
 * regular fichas open to everyday spending. build() then runs the steps in a fixed order, and
 * later steps read what earlier ones wrote: appropriations are sized from the commitments and
 * decree amounts, revenue forecasts from the appropriations, receipts from the forecasts, and
 * transfers from the appropriations plus decree changes. Every random draw comes from one
 * DemoRandom built from "execution", the year and the scale, so changing the order of the calls
 * changes every value that follows. Lookups that find nothing throw DemoError.
 */
#include "DemoExecution.h"

#include "DemoError.h"
#include "DemoTexts.h"

#include <QMap>

namespace tcepi::demo {

using reference::Nature;

namespace {

// Holds the model, the random source and the ledger that records commitments, liquidations and
// payments. The supplier and ficha lists are filled at the start of build(), before any step uses
// them.
class ExecutionBuilder {
public:
    // Members are initialised in declaration order, so m_random already exists when m_ledger is
    // built from it.
    explicit ExecutionBuilder(DemoModel& model)
        : m_model(model), m_random("execution", model.year, model.scale), m_ledger(model, m_random) {}

    // Runs every step in the order the later steps depend on.
    void build();

private:
    // Returns the CODIF of the first supplier, in model order, whose name contains `part` as a
    // substring. Throws DemoError if no supplier matches.
    int supplierNamed(const QString& part) const;
    // Codtip "01" draws from the ordinary people, and any other value draws from the ordinary
    // companies.
    int pickSupplier(const QString& codtip);
    // Returns the first regular or extra ficha of the unit with exactly that full category. An
    // empty `fonte` accepts any source; otherwise the source must match too.
    int fichaOf(const QString& unit, const QString& catec, const QString& fonte = QString()) const;
    // Liquidates a commitment in `parts` instalments from `first`, each paid some days later
    // (unless it falls after the year's end or is left unpaid on purpose).
    void settle(int pkemp, const QDate& first, const Decimal& value, int parts, int monthsApart);

    // Monthly personnel, contribution, utility, consortium and debt commitments, plus quarterly
    // grants, for fichas inserted in January.
    void payrollAndContracts();
    // Fills each month with random commitments on the fichas in m_ordinary.
    void ordinaryCommitments();
    // Fixed January events and faulty registrations, pinned so they always appear.
    void januaryCases();
    // Maps pay-over account codes to the creditors that receive the withheld amounts.
    QHash<QString, int> payOverCreditors() const;
    // Monthly supplementary credits, plus zero-valued special credits for units created later in
    // the year.
    void decrees();
    // Sets the appropriations and fills the special-credit amounts that decrees() left at zero.
    void appropriations();
    // Spreads each unit's and source's appropriations over its revenue fichas as their forecast.
    void forecast();
    // Turns each forecast into dated receipts.
    void receipts();
    // Records the chamber's refund and the monthly transfers to the health fund and the chamber.
    void transfers();
    // Adds bank reconciliation items for the main accounts.
    void pendingItems();

    DemoModel& m_model;
    DemoRandom m_random;
    ExecutionLedger m_ledger;
    // CODIFs of the ordinary suppliers whose codtip is not "01".
    QVector<int> m_companies;
    // CODIFs of the ordinary suppliers with codtip "01".
    QVector<int> m_people;
    int m_payroll = 0;                 // CODIF of the payroll creditor
    // Filled in build() and read by ordinaryCommitments().
    QVector<int> m_ordinary;           // ficha numbers open to ordinary commitments
    // Filled by decrees() and by the special credits set in appropriations(). Read when sizing
    // appropriations and budgets.
    QHash<int, Decimal> m_supplements; // ficha -> supplements by decree
    // Filled by decrees() and by the reserve's share of special credits. Subtracted when the
    // budgets are computed in transfers().
    QHash<int, Decimal> m_reductions;  // ficha -> reductions by decree
};

int ExecutionBuilder::supplierNamed(const QString& part) const {
    for (const Supplier& s : m_model.suppliers) {
        if (s.name.contains(part))
            return s.codif;
    }
    // Constructed with the default kind, so the error is a Failure, not Usage.
    throw DemoError(QStringLiteral("Fornecedor \"%1\" inexistente nos dados de demonstração.").arg(part));
}

// Any codtip other than "01" is treated as a company.
int ExecutionBuilder::pickSupplier(const QString& codtip) {
    return codtip == QLatin1String("01") ? m_random.pick(m_people) : m_random.pick(m_companies);
}

int ExecutionBuilder::fichaOf(const QString& unit, const QString& catec, const QString& fonte) const {
    for (const Ficha& f : m_model.fichas) {
        if (f.codlo == unit && f.fullCatec == catec && (fonte.isEmpty() || f.fonte == fonte))
            return f.ficha;
    }
    throw DemoError(QStringLiteral("Ficha %1 %2 inexistente nos dados de demonstração.").arg(unit, catec));
}

// Instalment i falls `i * monthsApart` months after `first`. Each instalment except the last gets
// an equal truncated share, and the last takes whatever is left, so the parts always add up to
// `value`. For example, 10000 units in 3 parts gives 3333, 3333 and 3334.
void ExecutionBuilder::settle(int pkemp, const QDate& first, const Decimal& value, int parts,
                              int monthsApart) {
    const QDate yearEnd(m_model.year, 12, 31);
    Decimal left = value;
    for (int part = 0; part < parts; ++part) {
        const QDate when = first.addMonths(part * monthsApart);
        // Stops at the first instalment dated after the year's end, so later instalments are
        // neither liquidated nor paid.
        if (when > yearEnd)
            return; // the rest stays to be liquidated: a remainder not processed
        // Uses `value` rather than `left` for the equal share, so every part before the last has
        // the same size.
        const Decimal amount = part == parts - 1 ? left : Decimal(value.units() / parts, 2);
        left = left - amount;
        const int numliq = m_ledger.liquidate(pkemp, when, amount);
        // When the draw hits, the liquidation stays unpaid, but the loop still goes on to the next
        // instalment.
        if (m_random.chance(7))
            continue; // liquidated and left unpaid: a processed remainder at year end
        // Payment comes 0 to 20 days after liquidation. If that date passes the year's end, the
        // liquidation also stays unpaid.
        const QDate paid = when.addDays(m_random.between(0, 20));
        if (paid <= yearEnd)
            m_ledger.pay(pkemp, numliq, paid, amount);
    }
}

void ExecutionBuilder::build() {
    // Only suppliers flagged as ordinary are added to the random pools.
    for (const Supplier& s : m_model.suppliers) {
        // The deliberately faulty registrations are used only where januaryCases() puts them.
        if (s.ordinary)
            (s.codtip == QLatin1String("01") ? m_people : m_companies).append(s.codif);
    }
    // Only regular fichas (extra "N") qualify, and only those of the listed natures. Personnel,
    // employer, consortium, debt, grant and other natures are committed by payrollAndContracts()
    // instead.
    for (const Ficha& f : m_model.fichas) {
        if (f.extra != QLatin1String("N"))
            continue;
        const reference::Category& category = reference::category(f.fullCatec);
        switch (category.nature) {
        case Nature::Material:
        case Nature::PersonService:
        case Nature::Travel:
        case Nature::Works:
        case Nature::Equipment:
        case Nature::Indemnity:
            m_ordinary.append(f.ficha);
            break;
        // The two service categories excluded here are the ones payrollAndContracts() commits
        // month by month, so they do not get ordinary commitments too.
        case Nature::Service:
            if (category.catec != QLatin1String("3.3.90.39.43") &&
                category.catec != QLatin1String("3.3.90.39.10"))
                m_ordinary.append(f.ficha);
            break;
        default:
            break;
        }
    }

    // Looked up before buildCarryOvers(), which receives it as the payroll creditor.
    m_payroll = supplierNamed(QStringLiteral("FOLHA DE PAGAMENTO"));

    // Carry-overs come first, and januaryCases() runs before the random monthly commitments. The
    // bidding loop in januaryCases() walks m_model.commitments in order, so it assigns biddings
    // among the carry-overs, payroll and January cases already recorded, skipping those the filter
    // excludes.
    buildCarryOvers(m_ledger, m_people, m_companies, m_payroll);
    payrollAndContracts();
    januaryCases();
    ordinaryCommitments();
    // decrees() must run before appropriations(), which fills in the zero-valued special credits.
    // forecast() needs the finished appropriations, and receipts() needs the forecasts.
    decrees();
    appropriations();
    forecast();
    receipts();
    transfers();
    // The treasury step runs after all commitments, receipts and transfers exist and receives the
    // pay-over creditor map.
    runTreasury(m_ledger, payOverCreditors());
    pendingItems();
}

// Each regular ficha inserted in January gets the same monthly amount every month, drawn once from
// its category's range.
void ExecutionBuilder::payrollAndContracts() {
    const int year = m_model.year;
    const int socialSecurity = supplierNamed(QStringLiteral("PREVIDÊNCIA SOCIAL"));
    const int energy = supplierNamed(QStringLiteral("ENERGIA"));
    const int consortium = supplierNamed(QStringLiteral("CONSÓRCIO"));
    const int bank = supplierNamed(QStringLiteral("FOMENTO"));
    const int charity = supplierNamed(QStringLiteral("ASSOCIAÇÃO DE PAIS"));
    // The per-month amount is multiplied by a quarter of the scale, but never by less than 1.
    // Scale 10 gives a factor of 2, and scale 3 gives 1.
    const qint64 factor = qMax(1, m_model.scale / 4);
    for (const Ficha& f : m_model.fichas) {
        if (f.extra != QLatin1String("N") || f.inserted.month() != 1)
            continue;
        const reference::Category& category = reference::category(f.fullCatec);
        const QString catec = f.fullCatec;
        const Decimal monthly =
            m_random.money(category.minCents, category.maxCents) * Decimal::fromInteger(factor);
        // The payroll, the contributions and the contracts are committed month by month, by
        // estimate, when the month's amount is known: a commitment for the whole year on the 2nd
        // of January would take resources the town only receives during the year. The months
        // share the first one's bidding and history, with their own period.
        auto instalments = [&](int codif, const QString& tpem) {
            // The first month's commitment is created on the 2nd of January with one month's
            // amount.
            const int first = m_ledger.commit(f.ficha, codif, QDate(year, 1, 2), monthly, tpem);
            // The base history is captured once, so each month's text is built from the original
            // and does not stack suffixes.
            const QString history = m_ledger.commitment(first).produ;
            // Month 1 reuses the first commitment, and every other month repeats it. Either way,
            // date, value and history are overwritten with the month's own, e.g. "<history>
            // COMPETÊNCIA 03/<year>".
            return [this, first, history, year](int month, const QDate& date, const Decimal& value) {
                const int pkemp = month == 1 ? first : m_ledger.repeat(first, date, value);
                Commitment& c = m_ledger.commitment(pkemp);
                c.date = date;
                c.value = value;
                c.produ = QStringLiteral("%1 COMPETÊNCIA %2/%3")
                              .arg(history)
                              .arg(month, 2, 10, QLatin1Char('0'))
                              .arg(year);
                return pkemp;
            };
        };
        if (category.nature == Nature::Personnel) {
            // Liquidated and paid every month (twice in December, with the year-end bonus).
            const bool salaries = catec.startsWith(QLatin1String("3.1.90.11"));
            const bool food = catec.startsWith(QLatin1String("3.3.90.46"));
            const auto commit = instalments(m_payroll, QStringLiteral("ES"));
            for (int month = 1; month <= 12; ++month) {
                // December salaries are doubled for the year-end bonus.
                const Decimal amount = salaries && month == 12 ? monthly + monthly : monthly;
                // Food allowance is liquidated on the 5th. Everything else in personnel is
                // liquidated on a random day from the 18th to the 23rd.
                const QDate liquidated = food ? QDate(year, month, 5) : m_random.dayIn(year, month, 18, 23);
                const int pkemp = commit(month, liquidated, amount);
                const int numliq = m_ledger.liquidate(pkemp, liquidated, amount);
                const QDate paid =
                    food ? QDate(year, month, 10) : m_random.dayIn(year, month, 24, month == 12 ? 20 : 28);
                // qMax keeps the payment date from falling before the liquidation date.
                m_ledger.pay(pkemp, numliq, qMax(paid, liquidated), amount, !food);
            }
        } else if (category.nature == Nature::Employer) {
            // Employer contributions: due the month after; December's stays to be paid.
            const auto commit = instalments(socialSecurity, QStringLiteral("ES"));
            for (int month = 1; month <= 12; ++month) {
                // Contributions are liquidated on the 28th of their own month.
                const QDate due(year, month, 28);
                const int pkemp = commit(month, due, monthly);
                const int numliq = m_ledger.liquidate(pkemp, due, monthly);
                // Payment falls between the 15th and 20th of the following month, so December's
                // liquidation is left unpaid at year end.
                if (month < 12)
                    m_ledger.pay(pkemp, numliq, m_random.dayIn(year, month + 1, 15, 20), monthly, false);
            }
        } else if (catec == QLatin1String("3.3.90.39.43") || catec == QLatin1String("3.3.90.39.10") ||
                   category.nature == Nature::Consortium || category.nature == Nature::Debt ||
                   category.nature == Nature::Interest) {
            // Category 3.3.90.39.43 keeps the energy supplier with type "ES". The other branches
            // switch the creditor to a person, the consortium or the bank, all with type "GL".
            int creditor = energy;
            QString tpem = QStringLiteral("ES");
            if (catec == QLatin1String("3.3.90.39.10"))
                creditor = m_random.pick(m_people), tpem = QStringLiteral("GL");
            else if (category.nature == Nature::Consortium)
                creditor = consortium, tpem = QStringLiteral("GL");
            else if (category.nature == Nature::Debt || category.nature == Nature::Interest)
                creditor = bank, tpem = QStringLiteral("GL");
            const auto commit = instalments(creditor, tpem);
            for (int month = 1; month <= 12; ++month) {
                const QDate liquidated = m_random.dayIn(year, month, 5, 12);
                const int pkemp = commit(month, liquidated, monthly);
                const int numliq = m_ledger.liquidate(pkemp, liquidated, monthly);
                // Paid 2 to 8 days after liquidation. December liquidates by the 12th at the
                // latest, so payment still falls inside the year.
                m_ledger.pay(pkemp, numliq, liquidated.addDays(m_random.between(2, 8)), monthly);
            }
        } else if (category.nature == Nature::Grant) {
            // Grants get four separate "OR" commitments to the parents' association, on the 10th
            // of January, April, July and October. Each is settled in one instalment five days
            // later.
            for (int quarter = 0; quarter < 4; ++quarter) {
                const QDate date(year, 1 + 3 * quarter, 10);
                const int pkemp = m_ledger.commit(f.ficha, charity, date, monthly, QStringLiteral("OR"));
                settle(pkemp, date.addDays(5), monthly, 1, 1);
            }
        }
    }
}

void ExecutionBuilder::ordinaryCommitments() {
    const int year = m_model.year;
    // The number of commitments per month is 100 × scale − 30, with a minimum of 1. Scale 1 gives
    // 70 per month, and scale 2 gives 170.
    const int perMonth = qMax(1, 100 * m_model.scale - 30);
    for (int month = 1; month <= 12; ++month) {
        QVector<int> open;
        // The open list is rebuilt each month because fichas and accounts inserted during the year
        // only become usable from their dates.
        for (int ficha : std::as_const(m_ordinary)) {
            // A source whose account is opened during the year (an agreement's) is spent from the
            // month after, once its first money is in.
            const Ficha& f = m_model.ficha(ficha);
            // A ficha is open if it was inserted by the 28th of the month and its account was
            // opened either in January or before the month began. An account opened in March
            // therefore opens its fichas from April.
            const QDate accountOpened = m_model.accounts[f.bankAccount].inserted;
            if (f.inserted <= QDate(year, month, 28) &&
                (accountOpened.month() == 1 || accountOpened < QDate(year, month, 1)))
                open.append(ficha);
        }
        for (int i = 0; i < perMonth; ++i) {
            const Ficha& ficha = m_model.ficha(m_random.pick(open));
            const reference::Category& category = reference::category(ficha.fullCatec);
            // The day is drawn between the day of the month on which the ficha was inserted (at
            // least the 1st) and the 28th.
            const QDate date = m_random.dayIn(year, month, qMax(1, ficha.inserted.day()), 28);
            Decimal value = m_random.money(category.minCents, category.maxCents);
            QString tpem = QStringLiteral("OR");
            int parts = 1;
            int codif = 0;
            // Works always go to a company as "GL" in 2 to 4 instalments. Person services, travel
            // and indemnities go to people. Every other nature uses the default draw.
            switch (category.nature) {
            case Nature::Works:
                tpem = QStringLiteral("GL");
                parts = m_random.between(2, 4);
                codif = pickSupplier(QStringLiteral("02"));
                break;
            case Nature::Service: {
                // Draws 0–59 give "OR", 60–84 "GL", 85–92 "RD", 93–96 "DA" and 97–99 "AN". Only
                // "GL" is split, into 2 or 3 parts.
                const int draw = m_random.between(0, 99);
                tpem = draw < 60   ? QStringLiteral("OR")
                       : draw < 85 ? QStringLiteral("GL")
                       : draw < 93 ? QStringLiteral("RD")
                       : draw < 97 ? QStringLiteral("DA")
                                   : QStringLiteral("AN");
                parts = tpem == QLatin1String("GL") ? m_random.between(2, 3) : 1;
                codif = pickSupplier(QStringLiteral("02"));
                break;
            }
            case Nature::PersonService:
                tpem = m_random.chance(85) ? QStringLiteral("OR") : QStringLiteral("RD");
                codif = pickSupplier(QStringLiteral("01"));
                break;
            case Nature::Travel:
                tpem = m_random.chance(70) ? QStringLiteral("OR") : QStringLiteral("AD");
                codif = pickSupplier(QStringLiteral("01"));
                break;
            case Nature::Indemnity:
                codif = pickSupplier(QStringLiteral("01"));
                break;
            default: {
                // Draws 0–74 give "OR", 75–82 "RD", 83–88 "DA", 89–92 "AN" and 93–99 "AD". An "AD"
                // goes to a person, and the rest go to companies.
                const int draw = m_random.between(0, 99);
                tpem = draw < 75   ? QStringLiteral("OR")
                       : draw < 83 ? QStringLiteral("RD")
                       : draw < 89 ? QStringLiteral("DA")
                       : draw < 93 ? QStringLiteral("AN")
                                   : QStringLiteral("AD");
                codif =
                    pickSupplier(tpem == QLatin1String("AD") ? QStringLiteral("01") : QStringLiteral("02"));
                break;
            }
            }
            const int pkemp = m_ledger.commit(ficha.ficha, codif, date, value, tpem);
            // An "AD" is liquidated on its commitment date. Other types are liquidated 0 to 12
            // days later.
            QDate first = tpem == QLatin1String("AD") ? date : date.addDays(m_random.between(0, 12));
            // Partial cancellation only applies to single-instalment commitments that are not
            // "AD". It cancels 100 to 500 per mille of the value, 1 to 5 days after the
            // commitment.
            if (tpem != QLatin1String("AD") && parts == 1 && m_random.chance(4)) {
                // Part of the commitment was not needed and is cancelled before the liquidation.
                const Decimal cancelled = perMille(value, m_random.between(100, 500));
                const QDate when = date.addDays(m_random.between(1, 5));
                // The cancellation is skipped if it would fall in the next year.
                if (when.year() == year) {
                    m_ledger.cancel(pkemp, when, cancelled);
                    value = value - cancelled;
                    // Liquidation moves to the cancellation date if needed, so it never comes
                    // before the cancellation.
                    first = qMax(first, when);
                }
            }
            // Consecutive instalments are one month apart, and any that pass the year's end stay
            // unliquidated.
            settle(pkemp, first, value, parts, 1);
        }
    }
}

void ExecutionBuilder::januaryCases() {
    const int year = m_model.year;
    // Each case below guarantees that January of the city hall shows one kind of event of the
    // ledger and the commitments file, or one of the deliberate problems.
    const int person = m_random.pick(m_people);
    const int company = m_random.pick(m_companies);
    // Marks where this step's commitments begin, so all of them can be pinned afterwards.
    const qsizetype firstCase = m_model.commitments.size();

    // An advance of funds to a servant: liquidated at once, paid the next day.
    int pkemp = m_ledger.commit(fichaOf(QStringLiteral("02002"), QStringLiteral("3.3.90.30.16")), person,
                                QDate(year, 1, 7), cents(150000), QStringLiteral("AD"));
    m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, 7), cents(150000)), QDate(year, 1, 8),
                 cents(150000));

    // A commitment partly cancelled before its liquidation.
    pkemp = m_ledger.commit(fichaOf(QStringLiteral("02003"), QStringLiteral("3.3.90.30.16")), company,
                            QDate(year, 1, 9), cents(480000), QStringLiteral("OR"));
    // 480000 − 144000 = 336000 cents are left, and that amount is liquidated and paid.
    m_ledger.cancel(pkemp, QDate(year, 1, 11), cents(144000));
    m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, 15), cents(336000)), QDate(year, 1, 22),
                 cents(336000));

    // Equipment bought in January: its asset line is the one with the unknown surplus indicator.
    pkemp = m_ledger.commit(fichaOf(QStringLiteral("02002"), QStringLiteral("4.4.90.52.35")), company,
                            QDate(year, 1, 14), cents(1289000), QStringLiteral("OR"));
    m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, 18), cents(1289000)), QDate(year, 1, 25),
                 cents(1289000));
    // The model remembers this commitment so later steps can find the asset line with the unknown
    // indicator.
    m_model.badIsfCommitment = pkemp;

    // A tax commitment of a category whose sub-element the court's catalogue lacks.
    pkemp = m_ledger.commit(fichaOf(QStringLiteral("02009"), reference::uncataloguedCategory()),
                            supplierNamed(QStringLiteral("RECEITA FEDERAL")), QDate(year, 1, 16),
                            cents(273455), QStringLiteral("OR"));
    m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, 16), cents(273455)), QDate(year, 1, 17),
                 cents(273455), false);

    // A commitment of the unit that has no authorizing officer.
    pkemp = m_ledger.commit(fichaOf(QStringLiteral("02008"), QStringLiteral("3.3.90.30.01")), company,
                            QDate(year, 1, 10), cents(612050), QStringLiteral("OR"));
    m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, 12), cents(612050)), QDate(year, 1, 19),
                 cents(612050));

    // Commitments of the suppliers registered with a wrong CPF, without document and with a
    // name too short; the two registrations of one CNPJ are used in February and March.
    const struct {
        const char* supplier;
        const char* unit;
        const char* catec;
        int day;
        qint64 value;
    } faulty[] = {
        {"RAIMUNDO NONATO DA SILVA FILHO", "02002", "3.3.90.36.06", 21, 180000},
        {"OFICINA MECÂNICA", "02002", "3.3.90.39.16", 22, 455000},
        {"BAR DO ZÉ", "02001", "3.3.90.30.16", 11, 38990},
    };
    for (const auto& f : faulty) {
        pkemp = m_ledger.commit(fichaOf(QString::fromUtf8(f.unit), QString::fromUtf8(f.catec)),
                                supplierNamed(QString::fromUtf8(f.supplier)), QDate(year, 1, f.day),
                                cents(f.value), QStringLiteral("OR"));
        m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, 1, f.day + 2), cents(f.value)),
                     QDate(year, 1, f.day + 6), cents(f.value));
    }
    // The first name is committed in February and the second in March, each with the same ficha
    // and amount. Names must match exactly here, unlike supplierNamed().
    int month = 2;
    for (const char* name : {"MERCANTIL SERRA AZUL LTDA", "MERCANTIL SERRA AZUL"}) {
        int codif = 0;
        for (const Supplier& s : m_model.suppliers) {
            if (s.name == QString::fromUtf8(name))
                codif = s.codif;
        }
        pkemp = m_ledger.commit(fichaOf(QStringLiteral("02006"), QStringLiteral("3.3.90.30.24")), codif,
                                QDate(year, month, 6), cents(213400), QStringLiteral("OR"));
        m_ledger.pay(pkemp, m_ledger.liquidate(pkemp, QDate(year, month, 8), cents(213400)),
                     QDate(year, month, 14), cents(213400));
        ++month;
    }

    // Pins everything recorded since firstCase, including the February and March commitments.
    for (qsizetype i = firstCase; i < m_model.commitments.size(); ++i)
        m_model.commitments[i].pinned = true;

    // Every kind of bidding procedure among the first commitments of January.
    const QVector<texts::Bidding> biddings = texts::everyBidding(year);
    int next = 0;
    for (Commitment& c : m_model.commitments) {
        if (next >= biddings.size())
            break;
        if (c.carriedOver || c.date.month() != 1 || c.tpem == QLatin1String("ES") ||
            m_model.ficha(c.ficha).entity != CityHall)
            continue;
        c.licit = biddings[next].licit;
        c.proclic = biddings[next].proclic;
        c.pinned = true;
        ++next;
    }
}

// Every entry except the service-tax one goes through supplierNamed(), so a missing creditor
// throws.
QHash<QString, int> ExecutionBuilder::payOverCreditors() const {
    QHash<QString, int> creditors;
    creditors.insert(QStringLiteral("218810101"), supplierNamed(QStringLiteral("PREVIDÊNCIA SOCIAL")));
    creditors.insert(QStringLiteral("218810102"), supplierNamed(QStringLiteral("INSTITUTO DE PREVIDÊNCIA")));
    creditors.insert(QStringLiteral("218810103"), supplierNamed(QStringLiteral("RECEITA FEDERAL")));
    // The city hall collects the service tax withheld.
    creditors.insert(QStringLiteral("218810104"), m_model.suppliers[0].codif);
    creditors.insert(QStringLiteral("218810199"), supplierNamed(QStringLiteral("CONSIGNATÁRIO")));
    return creditors;
}

void ExecutionBuilder::decrees() {
    const int year = m_model.year;
    // One decree per month plus one more for every ten steps of scale. Scale 5 gives 1 decree, and
    // scale 25 gives 3.
    const int perMonth = 1 + m_model.scale / 10;
    int number = 0;
    // Regular fichas inserted in January, excluding reserve natures, are the ones decrees can move
    // money between.
    auto regularFichas = [&](int entity) {
        QVector<int> list;
        for (const Ficha& f : m_model.fichas) {
            if (f.entity == entity && f.extra == QLatin1String("N") && f.inserted.month() == 1 &&
                reference::category(f.fullCatec).nature != Nature::Reserve)
                list.append(f.ficha);
        }
        return list;
    };
    const int reserve = fichaOf(QStringLiteral("02009"), QStringLiteral("9.9.99.99.99"));
    // decreto continues from the decrees already in the model, while the printed number restarts
    // at 1 for this step.
    auto newDecree = [&](int entity, const QDate& date) {
        Decree d;
        d.decreto = static_cast<int>(m_model.decrees.size()) + 1;
        d.number = QString::number(++number);
        d.date = date;
        d.published = m_random.chance(70) ? date : date.addDays(1);
        d.withLaw = m_random.chance(80);
        d.entity = entity;
        m_model.decrees.append(d);
        return d.decreto;
    };
    for (int month = 1; month <= 12; ++month) {
        for (int n = 0; n < perMonth; ++n) {
            const int draw = m_random.between(0, 99);
            // The first decree of each month is always the city hall's. Later ones go to the city
            // hall on draws 0–69, the health fund on 70–89 and the chamber on 90–99.
            const int entity = n == 0 || draw < 70 ? CityHall : draw < 90 ? HealthFund : Chamber;
            const QVector<int> fichas = regularFichas(entity);
            const QDate date = m_random.dayIn(year, month, 3, 25);
            const int decree = newDecree(entity, date);
            const int supplements = m_random.between(1, 3);
            for (int i = 0; i < supplements; ++i) {
                const int ficha = m_random.pick(fichas);
                const Decimal value = m_random.money(100000, 4000000);
                // A supplement by excess (kind 2) has no offsetting reduction. A kind-1 supplement
                // is balanced by an equal negative alteration on a source ficha.
                const bool excess = m_random.chance(30);
                m_model.alterations.append({ficha, date, value, excess ? 2 : 1, decree});
                m_supplements[ficha] += value;
                if (excess)
                    continue;
                int source = entity == CityHall && m_random.chance(30) ? reserve : m_random.pick(fichas);
                // If the source drawn is the supplemented ficha itself, the city hall falls back
                // to the reserve. Other entities take the next ficha in the list, wrapping to the
                // first.
                if (source == ficha)
                    source = entity == CityHall ? reserve
                                                : fichas.value((fichas.indexOf(ficha) + 1) % fichas.size());
                m_model.alterations.append({source, date, Decimal() - value, 1, decree});
                m_reductions[source] += value;
            }
        }
        // The units created during the year get their fichas by a special credit of their month,
        // taken from the contingency reserve; the amounts are set once their spending is known.
        for (const Unit& unit : m_model.units) {
            // Only units created after January get a special credit. Its date is the day after the
            // unit's insertion.
            if (unit.inserted.month() != month || month == 1)
                continue;
            const int decree = newDecree(unit.entity, unit.inserted.addDays(1));
            for (const Ficha& f : m_model.fichas) {
                if (f.codlo == unit.codlo && f.extra == QLatin1String("N"))
                    m_model.alterations.append({f.ficha, unit.inserted.addDays(1), Decimal(0, 2), 1, decree});
            }
            m_model.alterations.append({reserve, unit.inserted.addDays(1), Decimal(0, 2), 1, decree});
        }
    }
}

void ExecutionBuilder::appropriations() {
    QHash<int, Decimal> committed;
    for (const Commitment& c : std::as_const(m_model.commitments)) {
        // Carried-over commitments belong to the previous budget and do not count toward this
        // year's appropriations.
        if (!c.carriedOver)
            committed[c.ficha] += c.value;
    }
    auto roundedUp = [](const Decimal& value) {
        // Up to the next hundred reais, as budgets are written.
        const qint64 hundred = 10000;
        const qint64 units = value.rounded(2).units();
        // Integer ceiling to the next multiple of 10000 units at two decimal places. For example,
        // 123456 becomes (123456 + 9999) / 10000 × 10000 = 130000.
        return cents(((units + hundred - 1) / hundred) * hundred);
    };
    // Special credits: what the new fichas spend, and a margin, taken from the reserve.
    QHash<int, Decimal> specialTotal; // decree -> total
    // A special credit is 105% to 130% of what the new ficha committed, plus 100000 cents, rounded
    // up. For example, 200000 committed with a draw of 1100 gives 220000 + 100000 = 320000.
    for (Alteration& a : m_model.alterations) {
        const Ficha& ficha = m_model.ficha(a.ficha);
        if (ficha.inserted.month() > 1 && a.value.isZero()) {
            a.value =
                roundedUp(perMille(committed.value(a.ficha), m_random.between(1050, 1300)) + cents(100000));
            m_supplements[a.ficha] += a.value;
            specialTotal[a.decree] += a.value;
        }
    }
    // This second pass must come after the first, so each decree's total is complete. It then
    // gives the reserve's zero line, a ficha inserted in January, the negative of that total.
    for (Alteration& a : m_model.alterations) {
        const Ficha& ficha = m_model.ficha(a.ficha);
        if (ficha.inserted.month() == 1 && a.value.isZero() && specialTotal.contains(a.decree)) {
            a.value = Decimal() - specialTotal.value(a.decree);
            m_reductions[a.ficha] += specialTotal.value(a.decree);
        }
    }
    for (Ficha& ficha : m_model.fichas) {
        if (ficha.extra != QLatin1String("N"))
            continue;
        // Fichas created during the year start at zero and are funded only by their special
        // credit.
        if (ficha.inserted.month() > 1) {
            ficha.dotac = cents(0);
            continue;
        }
        // Enough for what was committed, net of the decrees, with the slack budgets keep.
        const Decimal need =
            committed.value(ficha.ficha) - m_supplements.value(ficha.ficha) + m_reductions.value(ficha.ficha);
        Decimal dotac = roundedUp(perMille(need, m_random.between(1050, 1250)));
        const Decimal minimum = cents(500000);
        if (dotac < minimum)
            dotac = minimum;
        ficha.dotac = dotac;
    }
}

void ExecutionBuilder::forecast() {
    // The budget balances per management unit and resource source: each source's
    // appropriations are the forecast of the revenue of that source. The chamber collects no
    // revenue; its appropriations are covered by the city hall's share of the federal quota.
    QMap<QPair<int, QString>, Decimal> appropriated;
    // Groups the regular appropriations by the entity's management unit and the ficha's source.
    for (const Ficha& f : m_model.fichas) {
        if (f.extra == QLatin1String("N"))
            appropriated[{m_model.entity(f.entity).codaudesp, f.fonte}] += f.dotac;
    }
    // The first prefix that matches decides the weight, and codes that match no prefix weigh 10.
    auto weight = [](const QString& codre) {
        const struct {
            const char* prefix;
            int weight;
        } weights[] = {{"1721.01.02", 40}, {"1722.01.01", 30}, {"1722.01.02", 6}, {"1721.01.05", 1},
                       {"1112.50", 5},     {"1113.05", 8},     {"1112.53", 2},    {"1112.04", 3},
                       {"1121", 2},        {"1325", 1},        {"1721.99", 1}};
        for (const auto& w : weights) {
            if (codre.startsWith(QLatin1String(w.prefix)))
                return w.weight;
        }
        return 10;
    };
    const int chamberUnit = m_model.entity(Chamber).codaudesp;
    for (auto it = appropriated.constBegin(); it != appropriated.constEnd(); ++it) {
        const int codaudesp = it.key().first;
        const QString& fonte = it.key().second;
        // The chamber's total goes entirely to the city hall's non-extra ficha 1721.01.02.00 of
        // the same source. It is also recorded as chamberShare.
        if (codaudesp == chamberUnit) {
            for (RevenueFicha& r : m_model.revenueFichas) {
                if (!r.extra && r.entity == CityHall && r.fonte == fonte &&
                    r.codre == QLatin1String("1721.01.02.00")) {
                    r.forecast += it.value();
                    r.chamberShare += it.value();
                    break;
                }
            }
            continue;
        }
        QVector<int> targets;
        qint64 total = 0;
        for (int i = 0; i < m_model.revenueFichas.size(); ++i) {
            const RevenueFicha& r = m_model.revenueFichas[i];
            if (!r.extra && r.fonte == fonte && m_model.entity(r.entity).codaudesp == codaudesp) {
                targets.append(i);
                total += weight(r.codre);
            }
        }
        // Any non-chamber unit and source with appropriations must have at least one revenue ficha
        // to receive the forecast.
        if (targets.isEmpty())
            throw DemoError(
                QStringLiteral("Fonte %1 sem receita prevista nos dados de demonstração.").arg(fonte));
        const qint64 amount = it.value().rounded(2).units();
        qint64 given = 0;
        // Every target except the first gets its truncated weighted share, and the first absorbs
        // the remainder so the total matches exactly. For example, 1000 units with weights 40 and
        // 10 gives 200 to the second target and 800 to the first.
        for (int i = 1; i < targets.size(); ++i) {
            RevenueFicha& r = m_model.revenueFichas[targets[i]];
            const qint64 part = amount * weight(r.codre) / total;
            r.forecast += cents(part);
            given += part;
        }
        m_model.revenueFichas[targets[0]].forecast += cents(amount - given);
    }
}

void ExecutionBuilder::receipts() {
    const int year = m_model.year;
    const int scale = m_model.scale;
    // Extra revenue fichas and those with a zero forecast get no receipts.
    for (const RevenueFicha& r : m_model.revenueFichas) {
        if (r.extra || r.forecast.isZero())
            continue;
        QVector<QDate> dates;
        // Adds the given days in every month from firstMonth on, clamped to the month's length.
        // Day 30 becomes the 28th or 29th in February.
        auto monthly = [&](std::initializer_list<int> days, int firstMonth = 1) {
            for (int month = firstMonth; month <= 12; ++month) {
                for (int day : days)
                    dates.append(QDate(year, month, qMin(day, QDate(year, month, 1).daysInMonth())));
            }
        };
        // Adds perMonth × scale random days per month. Codes starting with 1112.50 get three times
        // as many from February to April.
        auto scattered = [&](int perMonth) {
            for (int month = 1; month <= 12; ++month) {
                const int count =
                    perMonth * scale *
                    ((r.codre.startsWith(QLatin1String("1112.50")) && month >= 2 && month <= 4) ? 3 : 1);
                for (int i = 0; i < count; ++i)
                    dates.append(m_random.dayIn(year, month));
            }
        };
        const QString& c = r.codre;
        // The first matching prefix sets the receipt calendar. Quarterly, twice-yearly and
        // single-date codes replace the list outright.
        if (c.startsWith(QLatin1String("1721.01.02")) || c.startsWith(QLatin1String("1724")))
            monthly({10, 20, 30});
        else if (c.startsWith(QLatin1String("1722.01.01")))
            monthly({5, 12, 19, 26});
        else if (c.startsWith(QLatin1String("1722.01.02")))
            monthly({8, 22});
        else if (c.startsWith(QLatin1String("1721.01.05")))
            dates = {QDate(year, 3, 15), QDate(year, 6, 14), QDate(year, 9, 13), QDate(year, 12, 13)};
        else if (c.startsWith(QLatin1String("1721.33")) || c.startsWith(QLatin1String("1721.34")))
            monthly({c.startsWith(QLatin1String("1721.33.20")) ? 25 : 15});
        else if (c.startsWith(QLatin1String("1761")))
            dates = {QDate(year, 3, 18), QDate(year, 8, 19)};
        else if (c.startsWith(QLatin1String("1721.99")))
            dates = {QDate(year, 1, 24)};
        else if (c.startsWith(QLatin1String("1325")))
            monthly({1});
        else if (c.startsWith(QLatin1String("1112.50")))
            scattered(2);
        else if (c.startsWith(QLatin1String("1113.05")))
            scattered(5);
        else if (c.startsWith(QLatin1String("1121")))
            scattered(3);
        else
            scattered(1);
        // Sorting makes the last receipt, which closes the total, the latest one.
        std::sort(dates.begin(), dates.end());
        // What is collected comes near the forecast, a little above or below.
        const Decimal realized = perMille(r.forecast, m_random.between(930, 1040));
        const qint64 total = realized.units();
        // Every receipt except the last varies by up to a tenth of the average. The last takes the
        // rest, so the receipts add up exactly to the realised 93% to 104% of the forecast.
        const qint64 each = total / dates.size();
        qint64 given = 0;
        for (int i = 0; i < dates.size(); ++i) {
            qint64 amount =
                i + 1 == dates.size() ? total - given : each + m_random.between(-each / 10, each / 10);
            given += amount;
            m_model.receipts.append({r.ficha, dates[i], cents(amount), r.bankAccount, 0, 0, 0});
        }
    }
}

void ExecutionBuilder::transfers() {
    const int year = m_model.year;
    // Returns the index of the first account of the entity whose recur matches, or throws if there
    // is none.
    auto accountNamed = [&](int entity, const QString& recur) {
        for (int a = 0; a < m_model.accounts.size(); ++a) {
            if (m_model.accounts[a].entity == entity && m_model.accounts[a].recur == recur)
                return a;
        }
        throw DemoError(QStringLiteral("Conta %1 inexistente nos dados de demonstração.").arg(recur));
    };
    // A budget is appropriation plus supplements minus reductions over the entity's regular
    // fichas. An empty fonte sums every source.
    auto budgetOf = [&](int entity, const QString& fonte) {
        Decimal total = cents(0);
        for (const Ficha& f : m_model.fichas) {
            if (f.entity == entity && f.extra == QLatin1String("N") && (fonte.isEmpty() || f.fonte == fonte))
                total += f.dotac + m_supplements.value(f.ficha) - m_reductions.value(f.ficha);
        }
        return total;
    };
    const int cityHallMain = accountNamed(CityHall, QStringLiteral("MOVIMENTO GERAL"));
    const int cityHallHealth = accountNamed(CityHall, QStringLiteral("SAÚDE - REPASSE"));
    const int chamberMain = accountNamed(Chamber, QStringLiteral("CÂMARA MOVIMENTO"));
    const int fundHealth = accountNamed(HealthFund, QStringLiteral("SAÚDE 15%"));
    const Decimal chamberBudget = budgetOf(Chamber, QString());
    // Only source 102 of the health fund is covered by the city hall's monthly health transfer.
    const Decimal fundBudget = budgetOf(HealthFund, QStringLiteral("102"));

    // The chamber gives back what was left of the last year's transfers: part of what its
    // account held at the opening.
    m_model.transfers.append({QDate(year, 1, 10), Chamber, CityHall, chamberMain, cityHallMain,
                              perMille(m_model.accounts[chamberMain].opening, m_random.between(300, 700)),
                              QStringLiteral("DEVOLUÇÃO DO SALDO DE DUODÉCIMOS DO EXERCÍCIO ANTERIOR")});
    // Each month gets a truncated twelfth, and December takes the remainder. For example, 1000
    // units gives 83 in each of eleven months and 87 in December.
    auto monthlyShares = [&](const Decimal& total, int from, int to, int fromAccount, int toAccount, int day,
                             const QString& history) {
        const qint64 each = total.units() / 12;
        for (int month = 1; month <= 12; ++month) {
            const qint64 amount = month == 12 ? total.units() - 11 * each : each;
            m_model.transfers.append(
                {QDate(year, month, day), from, to, fromAccount, toAccount, cents(amount),
                 history + QStringLiteral(" - %1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year)});
        }
    };
    monthlyShares(fundBudget, CityHall, HealthFund, cityHallHealth, fundHealth, 15,
                  QStringLiteral("REPASSE AO FUNDO MUNICIPAL DE SAÚDE - ASPS 15%"));
    monthlyShares(chamberBudget, CityHall, Chamber, cityHallMain, chamberMain, 5,
                  QStringLiteral("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL"));
}

// Covers every account, of any entity, whose recur is one of the three names.
void ExecutionBuilder::pendingItems() {
    const int year = m_model.year;
    QVector<int> mainAccounts;
    for (const QString& recur : {QStringLiteral("MOVIMENTO GERAL"), QStringLiteral("CÂMARA MOVIMENTO"),
                                 QStringLiteral("SUS - AT. BÁSICA")}) {
        for (int a = 0; a < m_model.accounts.size(); ++a) {
            if (m_model.accounts[a].recur == recur)
                mainAccounts.append(a);
        }
    }
    for (int account : std::as_const(mainAccounts)) {
        for (int month = 1; month <= 12; ++month) {
            const QDate nextMonth = QDate(year, month, 1).addMonths(1);
            // Each call draws separately, so each item is cleared on the given day of the next
            // month, or, in December, may be left with an empty date. December's next month falls
            // in the following year.
            auto cleared = [&](int day) {
                // Some of December's items are still open when the year is closed.
                if (month == 12 && m_random.chance(50))
                    return QDate();
                return QDate(nextMonth.year(), nextMonth.month(), day);
            };
            // Two uncleared cheques per account per month, with random numbers and amounts, dated
            // in the last days of the month.
            for (int i = 0; i < 2; ++i) {
                const QString cheque = QString::number(m_random.between(850000, 899999));
                m_model.pending.append({account, 2, m_random.dayIn(year, month, 26, 31), cheque,
                                        QStringLiteral("CHEQUE Nº %1 NÃO COMPENSADO").arg(cheque),
                                        m_random.money(50000, 1500000), cleared(m_random.between(2, 8))});
            }
            m_model.pending.append({account, 3, m_random.dayIn(year, month, 28, 31), QString(),
                                    QStringLiteral("TARIFA BANCÁRIA - PACOTE DE SERVIÇOS"),
                                    m_random.money(2500, 18000), cleared(5)});
            // Deposit items dated on the month's last day, and bank-income items, are added only
            // when their draws hit.
            if (m_random.chance(50))
                m_model.pending.append({account, 1, QDate(year, month, QDate(year, month, 1).daysInMonth()),
                                        QString(), QStringLiteral("DEPÓSITO NÃO CREDITADO PELO BANCO"),
                                        m_random.money(10000, 800000), cleared(1)});
            if (m_random.chance(40))
                m_model.pending.append({account, 4, m_random.dayIn(year, month, 28, 31), QString(),
                                        QStringLiteral("RENDIMENTO CREDITADO PELO BANCO"),
                                        m_random.money(1000, 90000), cleared(3)});
        }
    }
}

} // namespace

// Builds on a temporary ExecutionBuilder. Everything it produces is written into `model`.
void buildExecution(DemoModel& model) {
    ExecutionBuilder(model).build();
}

} // namespace tcepi::demo
