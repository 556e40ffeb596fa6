/*
 * Derives the values the commitments file sends from a commitment's own columns: licitation
 * modality and process, whether it is a personnel expense, the creditor's document, the
 * sub-element checked against the court's catalogue, the commitment type, the history, the
 * withholding type, and the kinds a remainder is carried over or inscribed with. Every function
 * reads only its arguments and returns a value. SubElementCatalogue is the one piece of state: it
 * keeps element/sub-element pairs as numbers and answers lookups. A CommitmentRecord argument
 * selects the answer wherever a commitment and a remainder differ.
 */
#include "CommitmentDerivations.h"

#include "court/Normalisers.h"

#include "court/Formatting.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace tcepi::exportrun {

namespace {

// The last five characters before the "/" and the text after it, a year of two digits completed
// to four; without a "/" the text is the number and the year is the working year.
LicitationProcess parseLicitationProcess(const QString& text, const QString& workingYear) {
    LicitationProcess process;
    // A blank text names no process, so both parts are zeros.
    if (text.trimmed().isEmpty())
        return {QStringLiteral("000000"), QStringLiteral("0000")};
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        // Without a slash the whole text is the number, padded by zeroPadLeft to six, and the year
        // is the working year.
        process = {court::zeroPadLeft(text, 6), workingYear};
    } else {
        // At most ten characters after the slash are taken as the year.
        process.year = text.mid(slash + 1, 10).trimmed();
        // Only the last five characters before the slash are kept: "2019001/19" gives the number
        // "19001".
        process.number = text.left(slash).right(5);
        // Two-digit years are widened: "19" becomes "2019" and "98" becomes "1998"; two digits
        // starting with any other figure, such as "55", stay as written.
        if (process.year.size() == 2) {
            if (process.year.startsWith(u'0') || process.year.startsWith(u'1'))
                process.year.prepend(QStringLiteral("20"));
            else if (process.year.startsWith(u'9'))
                process.year.prepend(QStringLiteral("19"));
        }
    }
    if (process.number.trimmed().isEmpty())
        process.number = QStringLiteral("000000");
    // A number of six zeros names no process, so its year is zeroed too, as is any blank year.
    if (process.year.trimmed().isEmpty() || process.number == QLatin1String("000000"))
        process.year = QStringLiteral("0000");
    return process;
}

} // namespace

// The table is tried in order and the first name found wins, so a text holding both "PREG" and
// "CONCORR" gives 0. The match is a case-sensitive substring test, and a text matching none gives
// 9.
int licitationModality(const QString& licitation, CommitmentRecord record) {
    const bool remainder = record == CommitmentRecord::Remainder;
    const struct {
        const char* text;
        int modality;
    } modalities[] = {
        {"PREG", 0},
        {"CONCORR", 1},
        {"TOMADA", 2},
        {"CONVITE", 3},
        {"CONCURSO", 4},
        {"LEIL", 5},
        {"DISPENSA", remainder ? 6 : 9},
        {"INEXI", remainder ? 8 : 9},
    };
    for (const auto& [text, modality] : modalities) {
        if (licitation.contains(QLatin1String(text)))
            return modality;
    }
    return 9;
}

LicitationProcess licitationProcessSent(const QString& text, int modality, const QString& workingYear,
                                        CommitmentRecord record) {
    LicitationProcess process = parseLicitationProcess(text, workingYear);
    // Modalities 9 and 6 name no licitation.
    if (modality == 9 || modality == 6) {
        // No licitation to name: a commitment sends zeros; a remainder keeps the year it names.
        if (record == CommitmentRecord::Commitment)
            return {QStringLiteral("000000"), QStringLiteral("0000")};
        // A remainder keeps the year it parsed, and its number is formatted from empty text.
        process.number.clear();
    } else {
        // The number goes through formatCode at width 9 before formatNumber gives it its six
        // places.
        process.number = court::formatCode(process.number, 9);
    }
    process.number = court::formatNumber(process.number, 6);
    // For a commitment, a number that ends as six zeros also clears the year.
    if (record == CommitmentRecord::Commitment && process.number == QLatin1String("000000"))
        process.year = QStringLiteral("0000");
    return process;
}

// Only category 3 can qualify. Within it, group 1 qualifies with a payroll element, and group 3
// with element 18, 46 or 48. Codes are compared as written, so "01" as a group would not match
// "1".
bool isPersonnelExpense(const QString& category, const QString& group, const QString& element,
                        CommitmentRecord record) {
    if (category != QLatin1String("3"))
        return false;
    if (group == QLatin1String("1")) {
        static const QStringList payroll = {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("04"),
                                            QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("11"),
                                            QStringLiteral("16"), QStringLiteral("92")};
        // A remainder's employer contributions (13) count as payroll too.
        return payroll.contains(element) ||
               (record == CommitmentRecord::Remainder && element == QLatin1String("13"));
    }
    return group == QLatin1String("3") && (element == QLatin1String("18") || element == QLatin1String("46") ||
                                           element == QLatin1String("48"));
}

// The supplier's type decides whether the document is checked. A supplier of another type, such as
// "03", always sends zeros, and is invalid only when no document is recorded at all.
CreditorDocument creditorDocument(bool personnelExpense, const QString& supplierType,
                                  const QString& document) {
    const QString zeros(14, u'0');
    if (personnelExpense)
        return {zeros, false};
    if (supplierType == QLatin1String("01") || supplierType == QLatin1String("02")) {
        const QString sent = court::courtCreditorDocument(document);
        // For a person or a company, the record is invalid exactly when the court's form of the
        // document comes out as all zeros.
        return {sent, sent == zeros};
    }
    return {zeros, document.trimmed().isEmpty()};
}

namespace {

// A code's number ("001" and "01" are both 1); -1 for a text that is no number.
int codeNumber(const QString& code) {
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    return ok ? number : -1;
}

} // namespace

// Both codes are stored as numbers, so a pair added as ("39", "001") is found when asked for
// ("39", "01"). Text that is not a number becomes -1, and then matches only other non-numbers.
void SubElementCatalogue::add(const QString& element, const QString& subElement) {
    m_pairs.insert({codeNumber(element), codeNumber(subElement)});
}

bool SubElementCatalogue::contains(const QString& element, const QString& subElement) const {
    return m_pairs.contains({codeNumber(element), codeNumber(subElement)});
}

SubElement subElementOf(const QString& courtExpenseCode, const QString& ownSubElement, const QString& element,
                        const SubElementCatalogue* catalogue) {
    // The court's code is masked "0.0.00.00.000": its sub-element is the part after the fourth point.
    const QStringList parts = courtExpenseCode.trimmed().split(u'.');
    // A code with fewer than five dotted parts has no sub-element part.
    const QString courtPart = parts.size() >= 5 ? parts[4].trimmed() : QString();
    // The last two characters of the court's part are sent: "001" gives "01".
    if (!courtPart.isEmpty())
        return {courtPart.right(2), true};
    // Without a catalogue the commitment's own sub-element is taken as known.
    if (!catalogue || catalogue->contains(element, ownSubElement))
        return {ownSubElement, true};
    // An unknown sub-element is replaced by "99", as known, when the catalogue holds "99" for this
    // element.
    if (catalogue->contains(element, QStringLiteral("99")))
        return {QStringLiteral("99"), true};
    return {ownSubElement, false};
}

// "EX" counts as ordinary only for a remainder; for a commitment it gets the empty answer, like
// any unknown code.
QString commitmentType(const QString& type, CommitmentRecord record) {
    if (type == QLatin1String("OR") || type == QLatin1String("AD"))
        return QStringLiteral("1");
    if (type == QLatin1String("EX"))
        return record == CommitmentRecord::Remainder ? QStringLiteral("1") : QString();
    if (type == QLatin1String("ES") || type == QLatin1String("RD"))
        return QStringLiteral("2");
    if (type == QLatin1String("GL"))
        return QStringLiteral("3");
    if (type == QLatin1String("AN") || type == QLatin1String("DA"))
        return QStringLiteral("4");
    return {};
}

// The threshold applies to the cleaned text, so an empty history gets the fixed text and then the
// complement. A cleaned history of 60 characters is sent unchanged.
QString commitmentHistory(const QString& product) {
    const QString cleaned = court::cleanText(court::withoutLineBreaks(product)).left(510);
    QString history =
        cleaned.isEmpty() ? QStringLiteral("NADA FOI INFORMADO NO HISTORICO DO EMPENHO DE DESPESA") : cleaned;
    // The complement goes after what the user wrote, or after the text that stands for nothing.
    if (cleaned.size() < 50)
        history += QStringLiteral(" TEXTO COMPLEMENTAR DO EMPENHO DE DESPESA DA ENTIDADE");
    return history;
}

QString withholdingType(const QString& revenueName) {
    const QString name = revenueName.toUpper();
    // ISS on its own: the INSS of the social-security lines below is another tax.
    static const QRegularExpression serviceTax(QStringLiteral("(^|[^A-Z])ISS"));
    if (serviceTax.match(name).hasMatch())
        return QStringLiteral("1");
    const auto has = [&name](const char* text) { return name.contains(QString::fromUtf8(text)); };
    if (has("IRRF"))
        return QStringLiteral("2");
    if (has("CONSIGNAÇÕES"))
        return QStringLiteral("5");
    // Index i in this list gives 6 + i with INSS and 11 + i with PREVID: INSS with EDUCAÇÃO gives
    // 8, and PREVID with CAMARA gives 14. All INSS combinations are tried before any PREVID one.
    const char* const funds[] = {"SAÚDE", "FUNDEB", "EDUCAÇÃO", "CAMARA", "DEMAIS"};
    for (int i = 0; i < 5; ++i) {
        if (has("INSS") && has(funds[i]))
            return QString::number(6 + i);
    }
    for (int i = 0; i < 5; ++i) {
        if (has("PREVID") && has(funds[i]))
            return QString::number(11 + i);
    }
    if (has("CONSIGNADO"))
        return QStringLiteral("18");
    if (has("PENSÃO"))
        return QStringLiteral("19");
    if (has("SINDICAL"))
        return QStringLiteral("20");
    if (has("FALTAS"))
        return QStringLiteral("21");
    return QStringLiteral("5");
}

// A category shorter than its written form yields short or empty parts, which match nothing, so
// the function returns false.
bool isCarriedOverObligation(const QString& formerCategory, const QString& creditedAccount) {
    // Positions as the category is written: "3.1.90.11.01" has its group at 3, its modality at 5-6
    // and its element at 8-9.
    const QString group = formerCategory.mid(2, 1);
    const QString modality = formerCategory.mid(4, 2);
    const QString element = formerCategory.mid(7, 2);
    const bool payrollPayable =
        modality != QLatin1String("71") && group == QLatin1String("1") &&
        (creditedAccount == QLatin1String("211110103") || creditedAccount == QLatin1String("211110102"));
    static const QStringList debtElements = {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("71"),
                                             QStringLiteral("91")};
    return payrollPayable || debtElements.contains(element);
}

QString carriedOverRemainderKind(const QString& processedFicha, int commitmentYear, bool obligation,
                                 const db::Decimal& notLiquidated) {
    // A ficha marked "S" gives processed whatever the amount left.
    if (processedFicha == QLatin1String("S"))
        return remainder::Processed;
    // RPROC other than "S" or "N", or a zero left unliquidated, sends nothing.
    if (processedFicha != QLatin1String("N") || notLiquidated.isZero())
        return {};
    // Obligations are told apart from 2013 on; a commitment of that year is sent once, as one.
    return obligation && commitmentYear >= 2013 ? remainder::Obligation : remainder::NotProcessed;
}

// Each part is tested on its own, so one balance can yield both a processed and a not-processed
// entry.
QList<InscribedRemainder> inscribedRemainders(const ClosingBalance& balance) {
    QList<InscribedRemainder> inscribed;
    const bool budgetFicha = balance.extraBudget == QLatin1String("N");
    const bool remaindersFicha = balance.fichaAccount.startsWith(QLatin1String("3211"));
    const bool budgetCommitment = balance.typeSet && balance.type != QLatin1String("EX");
    // The processed part needs an amount above zero and a liquidation within the year. A ficha of
    // remainders qualifies with any type; a budget ficha qualifies only when a type is set and it
    // is not "EX".
    if (balance.processed > db::Decimal() && balance.liquidatedInYear &&
        (((budgetFicha || remaindersFicha) && budgetCommitment) || remaindersFicha))
        inscribed.append({remainder::Processed, balance.processed});
    // The not-processed part is inscribed only for a budget ficha. It is an obligation when the
    // debited account starts with "2", and not processed otherwise.
    if (balance.notProcessed > db::Decimal() && budgetFicha)
        inscribed.append(
            {balance.debitedAccount.startsWith(u'2') ? remainder::Obligation : remainder::NotProcessed,
             balance.notProcessed});
    return inscribed;
}

} // namespace tcepi::exportrun
