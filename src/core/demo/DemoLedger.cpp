/*
 * Turns a DemoModel into the court's daily ledger, CONDIA_TCE, as balanced double-entry lines
 * handed to a TableWriter over the given BulkLoad. LedgerWriter::write first indexes the model's
 * sub-entries and withholding receipts, then files every dated event of the model's year by month.
 * It writes the opening entries, replays each month's events in date-and-kind order through one
 * handler per kind, and writes the closing after December's events. Each handler builds Entry
 * objects, fills the current-account columns with the bank, budgetClass, document, creditor and
 * remainder helpers, and hands them to post. post checks the balance, numbers the entry, adds the
 * per-entry columns and keeps running totals for the result closing.
 */
#include "DemoLedger.h"

#include "DemoError.h"
#include "DemoReference.h"
#include "court/Formatting.h"

#include <QMap>
#include <algorithm>
#include <deque>

namespace tcepi::demo {

using reference::Nature;

namespace {

// The columns written, in the order of the insert statement (ID comes from the table's trigger).
// clang-format off
enum Col {
    // The enumerators index Line::v and must keep the order of ColumnNames, since post appends v
    // in this order as one row; ColumnCount sizes every Line.
    UG, SEQ_SAGRES, DATAE, BALCO, DEBIT, CREDI, ESTORNO, IE, DISCRI, CODLO, UO, FONGRUPO, FONCODIGO,
    VINGRUPO, VINCODIGO, ISF, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, CONTA, CONTA_TIPO, TIPO_MOV,
    TIPOMOVIMENTO, FORN_IDENT, FORN_TIPO, CODRE, CDCATEC, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV,
    NUMEROATO, DECRETO_TIPOALT, NDOC, ANO_DOC, NDOC_TIPO, DATA_XML, DTREF, ATO_DATA, NUMLIQ, ORDPGSEQ,
    ORGAORECEBEDOR, ORGAOCONCESSOR, ColumnCount
};
// clang-format on

const QStringList ColumnNames = {
    "UG",          "SEQ_SAGRES", "DATAE",      "BALCO",          "DEBIT",
    "CREDI",       "ESTORNO",    "IE",         "DISCRI",         "CODLO",
    "UO",          "FONGRUPO",   "FONCODIGO",  "VINGRUPO",       "VINCODIGO",
    "ISF",         "BANCO",      "AGENCIA",    "DVAGENCIA",      "CONTA_XML",
    "DVCONTA_XML", "CONTA",      "CONTA_TIPO", "TIPO_MOV",       "TIPOMOVIMENTO",
    "FORN_IDENT",  "FORN_TIPO",  "CODRE",      "CDCATEC",        "CDFUNCAO",
    "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "NUMEROATO",      "DECRETO_TIPOALT",
    "NDOC",        "ANO_DOC",    "NDOC_TIPO",  "DATA_XML",       "DTREF",
    "ATO_DATA",    "NUMLIQ",     "ORDPGSEQ",   "ORGAORECEBEDOR", "ORGAOCONCESSOR"};

// Entry kinds (IE) of the routine entries.
enum Kind {
    // These values go into the IE column of each line through Entry::ie.
    Opening = 1,
    BudgetOpening = 2,
    RemaindersOpening = 3,
    BudgetChange = 4,
    Revenue = 5,
    Commitment_ = 6,
    Cancellation = 7,
    Liquidation = 8,
    Payment = 9,
    RemainderLiquidation = 11,
    RemainderPayment = 12,
    RemainderCancellation = 13,
    TransferKind = 14,
    PayOver = 15,
    AccountMovement = 16,
    Inscription = 32,
    Closing = 33,
    Consolidation = 34,
};

// An empty string becomes a null QVariant, so blank optional columns are written as nulls rather
// than as empty text.
QVariant text(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// One ledger row: every column starts as a null QVariant, and set returns the line so that calls
// can be chained.
struct Line {
    QVariant v[ColumnCount];
    Line& set(Col c, const QVariant& value) {
        v[c] = value;
        return *this;
    }
};

// One entry: lines that balance, one SEQ_SAGRES, one history, one kind.
class Entry {
public:
    // The history is cut to 500 characters here, so DISCRI never gets a longer text.
    Entry(int ug, const QDate& date, int ie, const QString& history, bool reversal = false)
        : m_ug(ug), m_date(date), m_ie(ie), m_history(history.left(500)), m_reversal(reversal) {}

    Line& debit(const char* balco, const Decimal& value) { return add(balco, value, true); }
    Line& credit(const char* balco, const Decimal& value) { return add(balco, value, false); }
    Line& debit(const QString& balco, const Decimal& value) { return add(balco, value, true); }
    Line& credit(const QString& balco, const Decimal& value) { return add(balco, value, false); }

    std::deque<Line>& lines() { return m_lines; }
    int ug() const { return m_ug; }
    const QDate& date() const { return m_date; }
    int ie() const { return m_ie; }
    const QString& history() const { return m_history; }
    bool reversal() const { return m_reversal; }
    Decimal debits() const { return m_debits; }
    Decimal credits() const { return m_credits; }

private:
    // Each line carries its value on one side and cents(0) on the other, and the running totals
    // that post compares grow on the matching side.
    Line& add(const QString& balco, const Decimal& value, bool isDebit) {
        Line line;
        line.v[BALCO] = balco;
        line.v[DEBIT] = QVariant::fromValue(isDebit ? value : cents(0));
        line.v[CREDI] = QVariant::fromValue(isDebit ? cents(0) : value);
        (isDebit ? m_debits : m_credits) += value;
        m_lines.push_back(line);
        return m_lines.back();
    }

    int m_ug;
    QDate m_date;
    int m_ie;
    QString m_history;
    bool m_reversal;
    std::deque<Line> m_lines; // a deque: a line stays where it is while more are added
    Decimal m_debits = cents(0);
    Decimal m_credits = cents(0);
};

// The model is held by reference, and the indexes below keep pointers into its vectors, so the
// model must outlive the writer and stay unchanged while write runs.
class LedgerWriter {
public:
    LedgerWriter(const DemoModel& model, BulkLoad& load)
        : m_model(model), m_writer(load, QStringLiteral("CONDIA_TCE"), ColumnNames) {}

    qint64 write(const std::function<void(int)>& monthDone);

private:
    // Events sort by date, then by the Order kind, then by their index in the model's vector,
    // which makes the replay order the same on every run.
    struct Event {
        QDate date;
        int order;
        int index;
        bool operator<(const Event& o) const {
            return std::tie(date, order, index) < std::tie(o.date, o.order, o.index);
        }
    };

    void post(Entry& entry);

    // Current-account blocks.
    Line& bank(Line& line, int account, const QString& movement) const;
    Line& budgetClass(Line& line, const Ficha& ficha) const;
    Line& document(Line& line, const Commitment& c) const;
    Line& creditor(Line& line, const Commitment& c) const;
    Line& remainder(Line& line, const Commitment& c, const QString& kind) const;

    const Ficha& fichaOf(const Commitment& c) const { return m_model.ficha(c.ficha); }
    const Commitment& original(const Commitment& c) const {
        return c.cancels ? m_model.commitment(c.cancels) : c;
    }
    QString unitOf(const Commitment& c) const { return c.effectiveUnit(fichaOf(c)); }
    QString label(const Commitment& c) const;

    void opening();
    void emission(const Commitment& c);
    void cancellation(const Commitment& c);
    void liquidation(const SubEntry& s);
    void payment(const PaymentOrder& order);
    void receipt(const Receipt& r);
    void transfer(const Transfer& t);
    void accountTransfer(const AccountTransfer& t);
    void alteration(const Alteration& a);
    void closing();

    const DemoModel& m_model;
    TableWriter m_writer;
    int m_seq = 0;
    qint64 m_lines = 0;
    // Filled once at the start of write; opening and payment read them, so they must be built
    // before opening runs.
    QHash<QPair<int, int>, const SubEntry*> m_subEntries; // (PKEMP, NUMSUB)
    QHash<int, QVector<const SubEntry*>> m_subEntriesOf;  // PKEMP -> its sub-entries
    // Receipts tied to a payment, keyed by (PKEMP, NUMSUB) of the order they are withheld from;
    // payment credits them instead of scheduling them as receipts.
    QHash<QPair<int, int>, QVector<const Receipt*>> m_withholdings;
    // What the variation accounts moved in the year (debits less credits), per entity, account
    // and the current-account values the closing lines must carry again.
    struct ResultKey {
        int ug;
        QString balco;
        QString codre;
        QString fonte;
        QString receiving;
        QString granting;
        bool operator<(const ResultKey& o) const {
            return std::tie(ug, balco, codre, fonte, receiving, granting) <
                   std::tie(o.ug, o.balco, o.codre, o.fonte, o.receiving, o.granting);
        }
    };
    // Filled by post for each line on an account starting with 3 or 4, and read by closing to
    // close those balances into YearResult.
    QMap<ResultKey, Decimal> m_results;
};

// A carried-over commitment is labelled with its year, e.g. NEMPG 123 from 2018 gives "123/2018";
// one of the year gives its number alone.
QString LedgerWriter::label(const Commitment& c) const {
    return c.carriedOver ? QStringLiteral("%1/%2").arg(c.nempg).arg(c.originalYear) : c.nempg;
}

// A mismatch between debits and credits aborts the whole build with DemoError; an empty or zero
// entry is dropped silently and uses no sequence number.
void LedgerWriter::post(Entry& entry) {
    if (entry.debits() != entry.credits())
        throw DemoError(
            QStringLiteral("Lançamento desbalanceado nos dados de demonstração: %1").arg(entry.history()));
    if (entry.lines().empty() || entry.debits().isZero())
        return;
    // SEQ_SAGRES is shared by all lines of one entry and grows by one for each entry that is
    // actually written.
    const int seq = ++m_seq;
    for (Line& line : entry.lines()) {
        line.v[UG] = entry.ug();
        line.v[SEQ_SAGRES] = seq;
        line.v[DATAE] = entry.date();
        line.v[ESTORNO] = entry.reversal() ? QStringLiteral("S") : QStringLiteral("N");
        line.v[IE] = entry.ie();
        line.v[DISCRI] = text(entry.history());
        // A line that has a CODLO but no UO takes the same code as its UO.
        if (line.v[UO].isNull() && !line.v[CODLO].isNull())
            line.v[UO] = line.v[CODLO];
        // The source code is derived from the group when only the group was set, e.g. FONGRUPO
        // "100" gives FONCODIGO "0100".
        if (!line.v[FONGRUPO].isNull() && line.v[FONCODIGO].isNull())
            line.v[FONCODIGO] = QStringLiteral("0") + line.v[FONGRUPO].toString();
        const QString balco = line.v[BALCO].toString();
        // The key keeps the current-account values, so closing can reverse each balance under the
        // same revenue code, source and receiving/granting unit it was built with.
        if (balco.startsWith(u'3') || balco.startsWith(u'4')) {
            const Decimal d = line.v[DEBIT].value<Decimal>() - line.v[CREDI].value<Decimal>();
            m_results[{entry.ug(), balco, line.v[CODRE].toString(), line.v[FONGRUPO].toString(),
                       line.v[ORGAORECEBEDOR].toString(), line.v[ORGAOCONCESSOR].toString()}] += d;
        }
        QVariantList values;
        values.reserve(ColumnCount);
        for (const QVariant& value : line.v)
            values.append(value);
        m_writer.add(values);
        ++m_lines;
    }
}

// Splits the "number-digit" forms of agency and account, e.g. agencia "1234-5" gives AGENCIA
// "1234" and DVAGENCIA "5"; with no dash the digit is blank and written as null. A cash account
// writes "0" for both XML account parts.
Line& LedgerWriter::bank(Line& line, int index, const QString& movement) const {
    const BankAccount& account = m_model.accounts[index];
    const QString agency = account.agencia.section(u'-', 0, 0);
    line.set(BANCO, account.banco)
        .set(AGENCIA, agency)
        .set(DVAGENCIA, text(account.agencia.section(u'-', 1, 1)))
        .set(CONTA_XML, account.cash ? QStringLiteral("0") : account.conta.section(u'-', 0, 0))
        .set(DVCONTA_XML, account.cash ? QStringLiteral("0") : account.conta.section(u'-', 1, 1))
        .set(CONTA, account.conta)
        .set(CONTA_TIPO, text(account.classpi))
        .set(FONGRUPO, account.fonte)
        .set(TIPO_MOV, movement);
    return line;
}

// Writes the ficha's classification and its source and link onto the line; document and bank may
// set FONGRUPO as well, and whichever runs last wins.
Line& LedgerWriter::budgetClass(Line& line, const Ficha& ficha) const {
    line.set(CDCATEC, ficha.catec)
        .set(CODLO, ficha.codlo)
        .set(CDFUNCAO, ficha.funcao)
        .set(CDSUBFUNCAO, ficha.subfuncao)
        .set(CDPROGRAMA, ficha.programa)
        .set(CDPROJATIV, ficha.projativ)
        .set(FONGRUPO, ficha.fonte)
        .set(VINGRUPO, ficha.vingrupo)
        .set(VINCODIGO, ficha.vincodigo);
    return line;
}

// The unit comes from Commitment::effectiveUnit for the commitment's ficha, and ANO_DOC is the
// commitment's original year, not the ledger's year.
Line& LedgerWriter::document(Line& line, const Commitment& c) const {
    line.set(CODLO, unitOf(c))
        .set(NDOC, c.nempg)
        .set(ANO_DOC, QString::number(c.originalYear))
        .set(FONGRUPO, c.frg)
        .set(VINGRUPO, c.vingrupo)
        .set(VINCODIGO, c.vincodigo);
    return line;
}

// A supplier of type "01" is written as FORN_TIPO "1"; any other type is written as "2".
Line& LedgerWriter::creditor(Line& line, const Commitment& c) const {
    const Supplier& s = m_model.supplier(c.codif);
    line.set(FORN_IDENT, text(s.ident))
        .set(FORN_TIPO, s.codtip == QLatin1String("01") ? QStringLiteral("1") : QStringLiteral("2"));
    return line;
}

// The reference date of a remainder is always 31 December of the commitment's original year.
Line& LedgerWriter::remainder(Line& line, const Commitment& c, const QString& kind) const {
    document(line, c);
    line.set(NDOC_TIPO, kind).set(DTREF, QDate(c.originalYear, 12, 31));
    return line;
}

// Runs once before any event: for each entity the carried balances and the sources' availability,
// then the budget, then the remainders brought in from last year.
void LedgerWriter::opening() {
    const int year = m_model.year;
    const QDate first(year, 1, 1);
    for (const Entity& entity : m_model.entities) {
        // Balances carried from the last year's closing.
        Entry balances(entity.code, first, Opening,
                       QStringLiteral("ABERTURA DO EXERCÍCIO DE %1 - SALDOS INICIAIS").arg(year));
        QMap<QString, Decimal> bySource;
        for (int a = 0; a < m_model.accounts.size(); ++a) {
            const BankAccount& account = m_model.accounts[a];
            if (account.entity != entity.code || account.opening.isZero())
                continue;
            // Only accounts of this entity with a non-zero opening balance get a line, and
            // bySource adds these balances per source for the availability entry below.
            bank(balances.debit(account.balcoTce, account.opening), a, QStringLiteral("1"));
            bySource[account.fonte] += account.opening;
        }
        // The fixed-asset base grows with scale, and entities other than the city hall get an
        // eighth of it, e.g. scale 2 gives 1850000000 × 2 / 8 = 462500000 passed to cents.
        const Decimal assets = cents(1850000000LL * m_model.scale / (entity.code == CityHall ? 1 : 8));
        balances.debit(acc::Movables, perMille(assets, 300));
        balances.debit(acc::WorksInProgress, perMille(assets, 200));
        if (entity.code == CityHall)
            balances.credit(acc::Loans, perMille(assets, 90));
        // Only processed remainders (rpKind "1") of this entity are opened as liabilities, at
        // their value less what was paid before the year; DATA_XML takes the date of the last 'L'
        // sub-entry in list order.
        for (const Commitment& c : m_model.commitments) {
            if (!c.carriedOver || c.cancels || c.rpKind != QLatin1String("1") ||
                fichaOf(c).entity != entity.code)
                continue;
            Decimal unpaid = c.value;
            QDate liquidated;
            for (const SubEntry* s : m_subEntriesOf.value(c.pkemp)) {
                if (s->tipo == 'P' && s->date.year() < year)
                    unpaid = unpaid - s->value;
                if (s->tipo == 'L')
                    liquidated = s->date;
            }
            Line& line =
                balances.credit(reference::liabilityAccount(reference::category(c.catecAnt).nature), unpaid);
            document(line, c);
            creditor(line, c);
            line.set(DATA_XML, liquidated);
        }
        // Whatever the lines leave unbalanced goes to the accumulated surplus so that post accepts
        // the entry; e.g. debits 1000 and credits 1200 give a debit of 200.
        const Decimal difference = balances.debits() - balances.credits();
        if (difference.isNegative())
            balances.debit(acc::AccumulatedSurplus, Decimal() - difference);
        else
            balances.credit(acc::AccumulatedSurplus, difference);
        post(balances);

        // The availability per source repeats the bank balances summed by bySource, one debit and
        // one credit for each source, in the QMap's key order.
        Entry resources(entity.code, first, Opening,
                        QStringLiteral("ABERTURA DO EXERCÍCIO - DISPONIBILIDADE POR FONTE"));
        for (auto it = bySource.constBegin(); it != bySource.constEnd(); ++it) {
            resources.debit(acc::DdrControl, it.value()).set(FONGRUPO, it.key());
            resources.credit(acc::Ddr, it.value()).set(FONGRUPO, it.key());
        }
        post(resources);
    }

    // The budget: the revenue forecast and the appropriations of each ficha.
    for (const RevenueFicha& r : m_model.revenueFichas) {
        // Extra-budget revenue fichas and ones with no forecast get no forecast entry.
        if (r.extra || r.forecast.isZero())
            continue;
        const QString name = QString::fromUtf8(reference::revenueCode(r.codre).name);
        const QString code = court::digitsOnly(r.codre);
        auto forecastEntry = [&](int ug, const Decimal& value) {
            Entry e(ug, first, BudgetOpening, QStringLiteral("PREVISÃO INICIAL DA RECEITA - ") + name);
            e.debit(acc::RevenueForecast, value).set(CODRE, code).set(FONGRUPO, r.fonte);
            e.credit(acc::RevenueToCollect, value).set(CODRE, code).set(FONGRUPO, r.fonte);
            post(e);
        };
        // The chamber's share is split out of the forecast and posted under the Chamber entity;
        // e.g. forecast 1000 with share 70 gives 930 to the ficha's entity and 70 to the chamber.
        forecastEntry(r.entity, r.forecast - r.chamberShare);
        if (!r.chamberShare.isZero())
            forecastEntry(Chamber, r.chamberShare);
    }
    // Only budget fichas (extra "N") with a non-zero appropriation are opened.
    for (const Ficha& f : m_model.fichas) {
        if (f.extra != QLatin1String("N") || f.dotac.isZero())
            continue;
        Entry e(f.entity, first, BudgetOpening, QStringLiteral("FIXAÇÃO DA DESPESA - FICHA %1").arg(f.ficha));
        budgetClass(e.debit(acc::InitialDotation, f.dotac), f);
        budgetClass(e.credit(acc::CreditAvailable, f.dotac), f);
        post(e);
    }

    // The remainders carried over, inscribed again in the new year.
    for (const Commitment& c : m_model.commitments) {
        // The amount inscribed again is the value less payments made before this year; NUMLIQ
        // takes the numsub of the last earlier 'L' sub-entry met in list order, or 0 when there is
        // none.
        if (!c.carriedOver || c.cancels)
            continue;
        Decimal amount = c.value;
        int numliq = 0;
        for (const SubEntry* s : m_subEntriesOf.value(c.pkemp)) {
            if (s->tipo == 'P' && s->date.year() < year)
                amount = amount - s->value;
            if (s->tipo == 'L' && s->date.year() < year)
                numliq = s->numsub;
        }
        // rpKind "1" selects the processed remainder accounts; any other kind goes to the ones
        // still to liquidate.
        const bool processed = c.rpKind == QLatin1String("1");
        Entry e(fichaOf(c).entity, first, RemaindersOpening,
                QStringLiteral("INSCRIÇÃO DE RESTOS A PAGAR - EMPENHO Nº %1").arg(label(c)));
        Line& d = e.debit(processed ? acc::RppInscribed : acc::RpnpInscribed, amount);
        Line& k = e.credit(processed ? acc::RppToPay : acc::RpnpToLiquidate, amount);
        // Both references stay valid after the second line is added because Entry keeps its lines
        // in a deque.
        for (Line* line : {&d, &k}) {
            remainder(*line, c, c.rpKind);
            if (processed)
                line->set(NUMLIQ, QString::number(numliq));
        }
        post(e);
    }
}

// A commitment of the year writes two entries: the budget moves from credit available to
// committed, and the source control moves from available to committed.
void LedgerWriter::emission(const Commitment& c) {
    const Ficha& ficha = fichaOf(c);
    if (ficha.extra != QLatin1String("N"))
        return; // extra-budget: nothing is committed against the budget
    const QString history = QStringLiteral("EMPENHO Nº %1 - %2").arg(c.nempg, c.produ);
    Entry budget(ficha.entity, c.date, Commitment_, history);
    budgetClass(budget.debit(acc::CreditAvailable, c.value), ficha);
    document(budget.credit(acc::Committed, c.value), c);
    post(budget);
    Entry control(ficha.entity, c.date, Commitment_, history);
    control.debit(acc::Ddr, c.value).set(FONGRUPO, ficha.fonte);
    control.credit(acc::DdrCommitted, c.value).set(FONGRUPO, ficha.fonte);
    post(control);
}

// The amount is the cancellation record's value negated, and every entry is flagged as a reversal.
// A cancellation of a carried-over commitment only moves the not-yet-liquidated remainder to
// cancelled, under the original's remainder data.
void LedgerWriter::cancellation(const Commitment& c) {
    const Commitment& o = original(c);
    const Ficha& ficha = fichaOf(c);
    const Decimal value = Decimal() - c.value;
    if (o.carriedOver) {
        Entry e(ficha.entity, c.date, RemainderCancellation, c.produ, true);
        remainder(e.debit(acc::RpnpToLiquidate, value), o, o.rpKind);
        remainder(e.credit(acc::RpnpCancelled, value), o, o.rpKind).set(DATA_XML, c.date);
        post(e);
        return;
    }
    // TIPO_MOV "2" marks a cancellation equal to the original commitment's value; any other amount
    // is written as "1".
    const QString movement = value == o.value ? QStringLiteral("2") : QStringLiteral("1");
    Entry budget(ficha.entity, c.date, Cancellation, c.produ, true);
    document(budget.debit(acc::CommitmentCancelled, value), o).set(DATA_XML, c.date).set(TIPO_MOV, movement);
    budgetClass(budget.credit(acc::CreditAvailable, value), ficha);
    post(budget);
    Entry control(ficha.entity, c.date, Cancellation, c.produ, true);
    control.debit(acc::DdrCommitted, value).set(FONGRUPO, ficha.fonte);
    control.credit(acc::Ddr, value).set(FONGRUPO, ficha.fonte);
    post(control);
}

// A budget liquidation moves committed to liquidated in the budget and in the source control; a
// carried-over one moves the remainder instead. Both also write the patrimonial entry below.
void LedgerWriter::liquidation(const SubEntry& s) {
    const Commitment& c = m_model.commitment(s.pkemp);
    const Ficha& ficha = fichaOf(c);
    if (ficha.extra != QLatin1String("N") && !c.carriedOver)
        return; // extra-budget payments are recorded when they are paid
    const QString supplier = m_model.supplier(c.codif).name;
    const QString history = QStringLiteral("LIQUIDAÇÃO DO EMPENHO Nº %1 - %2").arg(label(c), supplier);
    const QString numliq = QString::number(s.numsub);
    const reference::Category& category = reference::category(c.effectiveCatec());
    if (c.carriedOver) {
        Entry e(ficha.entity, s.date, RemainderLiquidation, history);
        remainder(e.debit(acc::RpnpToLiquidate, s.value), c, c.rpKind);
        remainder(e.credit(acc::RpnpLiquidated, s.value), c, c.rpKind)
            .set(DATA_XML, s.date)
            .set(NUMLIQ, numliq);
        post(e);
    } else {
        Entry budget(ficha.entity, s.date, Liquidation, history);
        document(budget.debit(acc::Committed, s.value), c);
        document(budget.credit(acc::Liquidated, s.value), c).set(DATA_XML, s.date).set(NUMLIQ, numliq);
        post(budget);
        Entry control(ficha.entity, s.date, Liquidation, history);
        control.debit(acc::DdrCommitted, s.value).set(FONGRUPO, ficha.fonte);
        control.credit(acc::DdrLiquidated, s.value).set(FONGRUPO, ficha.fonte);
        post(control);
    }
    // The patrimonial side debits the variation account of the category's nature, or the advance
    // account for a commitment of type "AD", and credits the liability of that nature with the
    // document and creditor.
    Entry patrimonial(ficha.entity, s.date, c.carriedOver ? RemainderLiquidation : Liquidation, history);
    const bool advance = c.tpem == QLatin1String("AD");
    Line& debit = patrimonial.debit(
        advance ? QString::fromLatin1(acc::Advance) : reference::variationAccount(category.nature), s.value);
    if (advance)
        creditor(debit, c);
    // Only the commitment the model names in badIsfCommitment gets ISF "X" on its debit line.
    if (c.pkemp == m_model.badIsfCommitment)
        debit.set(ISF, QStringLiteral("X"));
    Line& credit = patrimonial.credit(reference::liabilityAccount(category.nature), s.value);
    document(credit, c);
    creditor(credit, c);
    credit.set(DATA_XML, s.date);
    post(patrimonial);
}

// The order's NUMSUB leads to the paid sub-entry, and its numliq to the liquidation, whose number
// and date go into NUMLIQ and DATA_XML; with either missing they are left null.
void LedgerWriter::payment(const PaymentOrder& order) {
    const Commitment& c = m_model.commitment(order.pkemp);
    const Ficha& ficha = fichaOf(c);
    const SubEntry* paidEntry = m_subEntries.value({order.pkemp, order.numsub});
    const SubEntry* liquidation = paidEntry ? m_subEntries.value({order.pkemp, paidEntry->numliq}) : nullptr;
    const QString numliq = liquidation ? QString::number(liquidation->numsub) : QString();
    const QString supplier = m_model.supplier(c.codif).name;
    const QString history = QStringLiteral("PAGAMENTO DO EMPENHO Nº %1 - ORDEM Nº %2 - %3")
                                .arg(label(c))
                                .arg(order.seq)
                                .arg(supplier);
    // Carried-over commitments are remainder payments, budget fichas are payments, and
    // extra-budget fichas are pay-overs.
    const int ie = c.carriedOver ? RemainderPayment : ficha.extra == QLatin1String("N") ? Payment : PayOver;
    auto paid = [&](Line& line) {
        document(line, c);
        bank(line, order.account, QStringLiteral("2"));
        creditor(line, c);
        line.set(DATA_XML, order.date)
            .set(NUMLIQ, text(numliq))
            .set(ORDPGSEQ, QString::number(order.seq))
            .set(FONGRUPO, c.frg);
    };
    // A carried-over payment settles the remainder: processed ones from to-pay to paid, others
    // from liquidated to paid.
    if (c.carriedOver) {
        const bool processed = c.rpKind == QLatin1String("1");
        Entry e(ficha.entity, order.date, ie, history);
        Line& settled =
            remainder(e.debit(processed ? acc::RppToPay : acc::RpnpLiquidated, order.value), c, c.rpKind)
                .set(NUMLIQ, text(numliq));
        // The liquidated balance is kept per liquidation: the payment clears it under the date the
        // liquidation wrote, or the current account would never come back to zero.
        if (!processed)
            settled.set(DATA_XML, liquidation ? QVariant(liquidation->date) : QVariant());
        Line& line = e.credit(processed ? acc::RppPaid : acc::RpnpPaid, order.value);
        paid(line);
        line.set(NDOC_TIPO, c.rpKind).set(ATO_DATA, liquidation ? QVariant(liquidation->date) : QVariant());
        post(e);
    } else if (ficha.extra == QLatin1String("N")) {
        Entry budget(ficha.entity, order.date, ie, history);
        document(budget.debit(acc::Liquidated, order.value), c)
            .set(NUMLIQ, text(numliq))
            .set(DATA_XML, liquidation ? QVariant(liquidation->date) : QVariant());
        paid(budget.credit(acc::Paid, order.value));
        post(budget);
        Entry control(ficha.entity, order.date, ie, history);
        control.debit(acc::DdrLiquidated, order.value).set(FONGRUPO, ficha.fonte);
        control.credit(acc::DdrUsed, order.value).set(FONGRUPO, ficha.fonte);
        post(control);
    }
    Entry patrimonial(ficha.entity, order.date, ie, history);
    // Budget and carried-over payments clear the category's liability, while an extra-budget one
    // clears the account given by the first nine characters of the ficha's balco.
    const QString liability =
        ficha.extra == QLatin1String("N") || c.carriedOver
            ? reference::liabilityAccount(reference::category(c.effectiveCatec()).nature)
            : ficha.balco.left(9);
    Line& debit = patrimonial.debit(liability, order.value);
    document(debit, c);
    creditor(debit, c);
    debit.set(DATA_XML, order.date).set(NUMLIQ, text(numliq));
    if (liability.startsWith(QLatin1String("2188")))
        debit.set(TIPOMOVIMENTO, QStringLiteral("3"));
    // The bank is credited with the net amount, and each withholding is credited below, so the
    // entry balances only when net plus the withheld receipts equals the order's value.
    bank(patrimonial.credit(m_model.accounts[order.account].balcoTce, order.net), order.account,
         QStringLiteral("2"));
    const auto& list = reference::withholdings();
    // Each receipt tied to this order is credited to the withholding account that its revenue
    // ficha selects from reference::withholdings, marked with TIPOMOVIMENTO "2".
    for (const Receipt* r : m_withholdings.value({order.pkemp, order.numsub})) {
        const RevenueFicha& ficha2 = m_model.revenueFicha(r->ficha);
        Line& line = patrimonial.credit(QString::fromLatin1(list[ficha2.withholding].account), r->value);
        document(line, c);
        line.set(DATA_XML, order.date).set(NUMLIQ, text(numliq)).set(TIPOMOVIMENTO, QStringLiteral("2"));
    }
    post(patrimonial);
}

// One receipt writes three entries on the same date: the bank against the revenue code's vpa
// account, forecast revenue to collected, and the source control.
void LedgerWriter::receipt(const Receipt& r) {
    const RevenueFicha& ficha = m_model.revenueFicha(r.ficha);
    const reference::RevenueCode& code = reference::revenueCode(ficha.codre);
    const QString digits = court::digitsOnly(ficha.codre);
    const QString history = QStringLiteral("ARRECADAÇÃO - ") + QString::fromUtf8(code.name);
    Entry patrimonial(ficha.entity, r.date, Revenue, history);
    bank(patrimonial.debit(m_model.accounts[r.account].balcoTce, r.value), r.account, QStringLiteral("2"));
    patrimonial.credit(code.vpa, r.value).set(CODRE, digits).set(FONGRUPO, ficha.fonte);
    post(patrimonial);
    Entry budget(ficha.entity, r.date, Revenue, history);
    budget.debit(acc::RevenueToCollect, r.value).set(CODRE, digits).set(FONGRUPO, ficha.fonte);
    budget.credit(acc::RevenueCollected, r.value).set(CODRE, digits).set(FONGRUPO, ficha.fonte);
    post(budget);
    Entry control(ficha.entity, r.date, Revenue, history);
    control.debit(acc::DdrControl, r.value).set(FONGRUPO, ficha.fonte);
    control.credit(acc::Ddr, r.value).set(FONGRUPO, ficha.fonte);
    post(control);
}

// A transfer writes on both entities: the granter's variation and bank credit, the receiver's bank
// debit and variation, each naming the other unit, then one control entry on each side.
void LedgerWriter::transfer(const Transfer& t) {
    const QString fromUnit = m_model.entity(t.from).unit;
    const QString toUnit = m_model.entity(t.to).unit;
    const QString fonte = m_model.accounts[t.fromAccount].fonte;
    Entry granted(t.from, t.date, TransferKind, t.history);
    granted.debit(acc::TransferGranted, t.value).set(ORGAORECEBEDOR, toUnit).set(FONGRUPO, fonte);
    bank(granted.credit(m_model.accounts[t.fromAccount].balcoTce, t.value), t.fromAccount,
         QStringLiteral("2"));
    post(granted);
    Entry received(t.to, t.date, TransferKind, t.history);
    bank(received.debit(m_model.accounts[t.toAccount].balcoTce, t.value), t.toAccount, QStringLiteral("2"));
    received.credit(acc::TransferReceived, t.value).set(ORGAOCONCESSOR, fromUnit).set(FONGRUPO, fonte);
    post(received);
    // The granting side moves its source from available to control, and the receiving side from
    // control back to available, each under the source of its own account.
    for (const auto& [ug, account, debitControl] :
         {std::tuple{t.from, t.fromAccount, false}, std::tuple{t.to, t.toAccount, true}}) {
        Entry control(ug, t.date, TransferKind, t.history);
        const QString source = m_model.accounts[account].fonte;
        control.debit(debitControl ? acc::DdrControl : acc::Ddr, t.value).set(FONGRUPO, source);
        control.credit(debitControl ? acc::Ddr : acc::DdrControl, t.value).set(FONGRUPO, source);
        post(control);
    }
}

void LedgerWriter::accountTransfer(const AccountTransfer& t) {
    // Both accounts are of one source: the resources stay as they were, only the money moves.
    Entry e(t.entity, t.date, AccountMovement, t.history);
    bank(e.debit(m_model.accounts[t.to].balcoTce, t.value), t.to, QStringLiteral("2"));
    bank(e.credit(m_model.accounts[t.from].balcoTce, t.value), t.from, QStringLiteral("2"));
    post(e);
}

// The decree number is "number/year" from the last decree in the list that matches; with no match
// it stays empty.
void LedgerWriter::alteration(const Alteration& a) {
    const Ficha& ficha = m_model.ficha(a.ficha);
    QString number;
    for (const Decree& d : m_model.decrees) {
        if (d.decreto == a.decree)
            number = d.number + QLatin1Char('/') + QString::number(m_model.year);
    }
    // A ficha inserted after January counts as special credit (DECRETO_TIPOALT "2"); otherwise it
    // is supplementary ("1").
    const bool special = ficha.inserted.month() > 1;
    const bool supplement = !a.value.isNegative();
    const Decimal value = supplement ? a.value : Decimal() - a.value;
    Entry e(ficha.entity, a.date, BudgetChange,
            QStringLiteral("DECRETO Nº %1 - %2")
                .arg(number, supplement ? (special ? QStringLiteral("CRÉDITO ADICIONAL ESPECIAL")
                                                   : QStringLiteral("CRÉDITO ADICIONAL SUPLEMENTAR"))
                                        : QStringLiteral("ANULAÇÃO DE DOTAÇÃO")));
    Line& change =
        supplement ? e.debit(acc::SupplementaryCredit, value) : e.credit(acc::CancelledDotation, value);
    budgetClass(change, ficha);
    change.set(NUMEROATO, number).set(DECRETO_TIPOALT, special ? QStringLiteral("2") : QStringLiteral("1"));
    // A supplement adds to credit available and a negative alteration takes from it, always by the
    // absolute value.
    budgetClass(supplement ? e.credit(acc::CreditAvailable, value) : e.debit(acc::CreditAvailable, value),
                ficha);
    post(e);
}

// Runs after December's events, all dated 31 December: remainders inscribed, the result of the
// year per entity, then consolidation of the transfers.
void LedgerWriter::closing() {
    const int year = m_model.year;
    const QDate last(year, 12, 31);
    // Remainders inscribed: what the year's commitments still owe.
    QHash<int, Decimal> committed, liquidated, paid;
    QHash<int, int> lastLiquidation;
    // Cancellations are added onto the commitment they cancel, so committed holds each
    // commitment's value net of its cancellations.
    for (const Commitment& c : m_model.commitments) {
        if (!c.carriedOver)
            committed[c.cancels ? c.cancels : c.pkemp] += c.value;
    }
    for (const SubEntry& s : m_model.subEntries) {
        (s.tipo == 'L' ? liquidated : paid)[s.pkemp] += s.value;
        if (s.tipo == 'L')
            lastLiquidation[s.pkemp] = std::max(lastLiquidation.value(s.pkemp), s.numsub);
    }
    // Per budget commitment of the year, e.g. committed 1000, liquidated 600 and paid 400 give 400
    // not processed and 200 processed; a zero or negative amount is skipped.
    for (const Commitment& c : m_model.commitments) {
        if (c.carriedOver || c.cancels || fichaOf(c).extra != QLatin1String("N"))
            continue;
        const Decimal notLiquidated = committed.value(c.pkemp) - liquidated.value(c.pkemp);
        const Decimal unpaid = liquidated.value(c.pkemp) - paid.value(c.pkemp);
        for (const bool processed : {false, true}) {
            const Decimal amount = processed ? unpaid : notLiquidated;
            if (amount.isZero() || amount.isNegative())
                continue;
            Entry e(fichaOf(c).entity, last, Inscription,
                    QStringLiteral("INSCRIÇÃO EM RESTOS A PAGAR %1 - EMPENHO Nº %2")
                        .arg(processed ? QStringLiteral("PROCESSADOS") : QStringLiteral("NÃO PROCESSADOS"),
                             c.nempg));
            for (Line* line : {&e.debit(processed ? acc::RppInscribed : acc::RpnpInscribed, amount),
                               &e.credit(processed ? acc::RppToPay : acc::RpnpToLiquidate, amount)}) {
                document(*line, c);
                line->set(NDOC_TIPO, processed ? QStringLiteral("1") : QStringLiteral("2")).set(DTREF, last);
                if (processed)
                    line->set(NUMLIQ, QString::number(lastLiquidation.value(c.pkemp)));
            }
            post(e);
        }
    }
    // The year's result: the variation accounts closed into the result of the year.
    const auto results = m_results;
    // Iterates a copy taken before closing, because post adds every line on a 3 or 4 account to
    // m_results, the closing lines themselves included.
    for (const Entity& entity : m_model.entities) {
        Entry revenue(entity.code, last, Closing,
                      QStringLiteral("ENCERRAMENTO DO EXERCÍCIO - APURAÇÃO DO RESULTADO"));
        for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
            const ResultKey& key = it.key();
            if (key.ug != entity.code || it.value().isZero())
                continue;
            // A positive balance (debits over credits) is credited back and the result of the year
            // debited; a negative one is reversed the other way by its absolute value.
            const bool credit = !it.value().isNegative();
            const Decimal value = credit ? it.value() : Decimal() - it.value();
            Line& line = credit ? revenue.credit(key.balco, value) : revenue.debit(key.balco, value);
            line.set(CODRE, text(key.codre))
                .set(FONGRUPO, text(key.fonte))
                .set(ORGAORECEBEDOR, text(key.receiving))
                .set(ORGAOCONCESSOR, text(key.granting));
            credit ? revenue.debit(acc::YearResult, value) : revenue.credit(acc::YearResult, value);
        }
        post(revenue);
    }
    // Consolidation: the transfers between the municipality's entities cancel out.
    QMap<QPair<int, int>, Decimal> flows;
    // Transfers are summed per ordered pair of entities, so A to B and B to A are eliminated
    // separately.
    for (const Transfer& t : m_model.transfers)
        flows[{t.from, t.to}] += t.value;
    for (auto it = flows.constBegin(); it != flows.constEnd(); ++it) {
        const int from = it.key().first;
        const int to = it.key().second;
        const QString history =
            QStringLiteral("CONSOLIDAÇÃO - ELIMINAÇÃO DAS TRANSFERÊNCIAS ENTRE ENTIDADES");
        // The granter's variation is credited against its result and the receiver's debited
        // against its result, each naming the other unit.
        Entry granted(from, last, Consolidation, history);
        granted.debit(acc::YearResult, it.value());
        granted.credit(acc::TransferGranted, it.value()).set(ORGAORECEBEDOR, m_model.entity(to).unit);
        post(granted);
        Entry received(to, last, Consolidation, history);
        received.debit(acc::TransferReceived, it.value()).set(ORGAOCONCESSOR, m_model.entity(from).unit);
        received.credit(acc::YearResult, it.value());
        post(received);
    }
}

// Returns the number of lines written; monthDone, when given, is called after each month, after
// the closing for 12.
qint64 LedgerWriter::write(const std::function<void(int)>& monthDone) {
    const int year = m_model.year;
    // The indexes point into the model's vectors, so the lookups in opening and payment see the
    // same objects as the events.
    for (const SubEntry& s : m_model.subEntries) {
        m_subEntries.insert({s.pkemp, s.numsub}, &s);
        m_subEntriesOf[s.pkemp].append(&s);
    }
    for (const Receipt& r : m_model.receipts) {
        if (r.pkemp)
            m_withholdings[{r.pkemp, r.numsub}].append(&r);
    }
    // The events of each month, in the order of the day and, within a day, of their kind.
    QVector<QVector<Event>> months(13);
    // The money an account draws from another comes before the payments it covers; a deposit
    // or an application, once the day's payments are out.
    enum Order {
        AlterationEvent,
        ReceiptEvent,
        AccountTransferEvent,
        TransferEvent,
        EmissionEvent,
        CancellationEvent,
        LiquidationEvent,
        PaymentEvent,
        EndOfDayTransferEvent
    };
    // Events dated outside the model's year are never scheduled; months has 13 slots so that month
    // numbers index it directly, and slot 0 stays empty.
    auto add = [&](const QDate& date, int order, int index) {
        if (date.year() == year)
            months[date.month()].append({date, order, index});
    };
    for (int i = 0; i < m_model.alterations.size(); ++i)
        add(m_model.alterations[i].date, AlterationEvent, i);
    for (int i = 0; i < m_model.receipts.size(); ++i) {
        // Receipts with a PKEMP are withholdings and are written by payment, never as events of
        // their own.
        if (!m_model.receipts[i].pkemp)
            add(m_model.receipts[i].date, ReceiptEvent, i);
    }
    for (int i = 0; i < m_model.transfers.size(); ++i)
        add(m_model.transfers[i].date, TransferEvent, i);
    for (int i = 0; i < m_model.accountTransfers.size(); ++i) {
        const AccountTransfer& t = m_model.accountTransfers[i];
        add(t.date, t.endOfDay ? EndOfDayTransferEvent : AccountTransferEvent, i);
    }
    for (int i = 0; i < m_model.commitments.size(); ++i) {
        const Commitment& c = m_model.commitments[i];
        // Carried-over commitments are not emitted again: the opening already inscribed them as
        // remainders.
        if (c.cancels)
            add(c.date, CancellationEvent, i);
        else if (!c.carriedOver)
            add(c.date, EmissionEvent, i);
    }
    for (int i = 0; i < m_model.subEntries.size(); ++i) {
        if (m_model.subEntries[i].tipo == 'L')
            add(m_model.subEntries[i].date, LiquidationEvent, i);
    }
    for (int i = 0; i < m_model.orders.size(); ++i)
        add(m_model.orders[i].date, PaymentEvent, i);

    // The opening must come first: the first entries take the first sequence numbers and the first
    // variation totals.
    opening();
    for (int month = 1; month <= 12; ++month) {
        QVector<Event>& events = months[month];
        // Sorting puts, within a day, alterations and receipts before commitments and payments,
        // and end-of-day account transfers after the payments.
        std::sort(events.begin(), events.end());
        for (const Event& e : std::as_const(events)) {
            switch (e.order) {
            case AlterationEvent:
                alteration(m_model.alterations[e.index]);
                break;
            case ReceiptEvent:
                receipt(m_model.receipts[e.index]);
                break;
            case TransferEvent:
                transfer(m_model.transfers[e.index]);
                break;
            case AccountTransferEvent:
                accountTransfer(m_model.accountTransfers[e.index]);
                break;
            case EmissionEvent:
                emission(m_model.commitments[e.index]);
                break;
            case CancellationEvent:
                cancellation(m_model.commitments[e.index]);
                break;
            case LiquidationEvent:
                liquidation(m_model.subEntries[e.index]);
                break;
            case PaymentEvent:
                payment(m_model.orders[e.index]);
                break;
            // Reached only by EndOfDayTransferEvent, which is written the same way as any other
            // account transfer.
            default:
                accountTransfer(m_model.accountTransfers[e.index]);
                break;
            }
        }
        if (month == 12)
            closing();
        if (monthDone)
            monthDone(month);
    }
    return m_lines;
}

} // namespace

// Builds a one-off LedgerWriter for one model and load and runs it.
qint64 writeLedger(const DemoModel& model, BulkLoad& load, const std::function<void(int)>& monthDone) {
    return LedgerWriter(model, load).write(monthDone);
}

} // namespace tcepi::demo
