#pragma once

#include "db/Decimal.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// The values the commitments file derives from a commitment's own columns, shared by its two
// records, the commitment of the month and the remainder carried over, which differ on a few
// points.
namespace tcepi::exportrun {

enum class CommitmentRecord {
    Commitment, // Empenho: a commitment of the month
    Remainder,  // RestosApagar: a commitment carried over to be paid
};

// The licitation process a commitment names (DESPES.PROCLIC), as the court numbers it.
struct LicitationProcess {
    QString number;
    QString year;
};

// The court's licitation modality of the commitment's licitation text (DESPES.LICIT): 0 trading
// session ("PREG"), 1 competition, 2 price quotation, 3 invitation, 4 contest, 5 auction, the
// exemptions ("DISPENSA", "INEXI") 9 for a commitment and 6 and 8 for a remainder, and 9 for any
// other text.
int licitationModality(const QString& licitation, CommitmentRecord record);

// The process as the record's naProcLicitatorio sends it (gen:numero, gen:ano), from the text
// "number/year" of DESPES.PROCLIC: "12/19" gives 000012 and 2019, "7/98" 000007 and 1998, a text
// without a year takes the working year. Modality 9 (and 6) names no process: a commitment sends
// zeros, a remainder an empty number with the year it names.
LicitationProcess licitationProcessSent(const QString& process, int modality, const QString& workingYear,
                                        CommitmentRecord record);

// A personnel expense (payroll and its charges) is sent without the creditor's document.
bool isPersonnelExpense(const QString& category, const QString& group, const QString& element,
                        CommitmentRecord record);

// The creditor's document as the record sends it: fourteen zeros for a personnel expense and for
// a supplier that is neither a person ("01") nor a company ("02"), else its document as every
// file sends a creditor (court::courtCreditorDocument: zeros when it is empty or fails its check
// digits, so that the creditor is one the registries file sent). `invalid` when a commitment
// that is no personnel expense names a supplier without a document, or a person or company
// whose document is not valid.
struct CreditorDocument {
    QString document;
    bool invalid = false;
};
CreditorDocument creditorDocument(bool personnelExpense, const QString& supplierType,
                                  const QString& document);

// The court's sub-elements of each expense element (TCEPI_SUBELEMDESP_2019.XML), compared by
// number: the catalogue writes them with three digits ("001"), the records with two ("01").
class SubElementCatalogue {
public:
    void add(const QString& element, const QString& subElement);
    bool contains(const QString& element, const QString& subElement) const;

private:
    QSet<QPair<int, int>> m_pairs;
};

// The sub-element a record sends, and whether the court knows it.
struct SubElement {
    QString code;
    bool known = true;
};
// From the court's expense code of the commitment (TABCATEC.COD_TCE, "3.3.90.39.001": the last two
// digits of its sub-element part), else from the commitment's own (DESPES.DESDOBRO), checked
// against the catalogue when there is one: a sub-element the court does not know becomes "99"
// where the element has that one, and is reported otherwise.
SubElement subElementOf(const QString& courtExpenseCode, const QString& ownSubElement, const QString& element,
                        const SubElementCatalogue* catalogue);

// The court's commitment type of DESPES.TPEM: "1" ordinary, "2" estimated, "3" global, "4"
// advance; empty for a type the court does not know.
QString commitmentType(const QString& type, CommitmentRecord record);

// The commitment's history (DESPES.PRODU) cleaned, on one line and at most 510 characters, with
// the fixed complement when it is short, and a fixed text when it is empty.
QString commitmentHistory(const QString& product);

// The court's withholding type of the revenue that received it, by the revenue's name: "1" ISS,
// "2" IRRF, "6" to "15" the social security of each fund, "18" to "21" loans, alimony, union
// dues and absences, "5" any other consignment.
QString withholdingType(const QString& revenueName);

// The court's kinds of remainder to pay (tipoRestPagar).
namespace remainder {
inline const QString Processed = QStringLiteral("1");    // liquidated, not yet paid
inline const QString NotProcessed = QStringLiteral("2"); // committed, not yet liquidated
inline const QString Obligation = QStringLiteral("3");   // not processed, but an obligation already
} // namespace remainder

// Whether a commitment carried over from an earlier year is an obligation already (payroll and
// its charges credited to the salaries or charges payable, or the debt service), from its former
// economic category (DESPES.CATEC_ANT, "3.1.90.11.01") and the account credited when it was
// committed (DESPES.BALCO_CREDITO).
bool isCarriedOverObligation(const QString& formerCategory, const QString& creditedAccount);

// The kind a commitment of an earlier year is carried over with in January: "1" when its ficha
// carries processed remainders (DESDIS.RPROC "S"); otherwise, for the part not liquidated in
// earlier years, "3" for an obligation committed from 2013 on and "2" for anything else; empty
// when nothing is left to send (RPROC neither, or nothing left unliquidated).
QString carriedOverRemainderKind(const QString& processedFicha, int commitmentYear, bool obligation,
                                 const db::Decimal& notLiquidated);

// What one commitment still owes at the closing of the year (CALCULA_APAGAR on the 31st of
// December), with what decides the kinds it is inscribed with.
struct ClosingBalance {
    db::Decimal processed;    // liquidated, not paid
    db::Decimal notProcessed; // not liquidated
    QString extraBudget;      // DESDIS.EXTRA of its ficha: "N" for a budget ficha
    QString fichaAccount;     // DESDIS.BALCO: "3211..." for a ficha of remainders
    QString type;             // DESPES.TPEM; null when not set
    bool typeSet = true;
    QString debitedAccount; // DESPES.BALCO_DEBITO
    bool liquidatedInYear = false;
};
struct InscribedRemainder {
    QString kind;
    db::Decimal amount;
};
// The remainders a commitment is inscribed with at the closing, each once: the processed part
// ("1") of a commitment liquidated during the year, of a budget ficha (not "EX") or a ficha of
// remainders; the part not processed of a budget ficha, "3" when its debited account is a
// liability ("2..."), else "2".
QList<InscribedRemainder> inscribedRemainders(const ClosingBalance& balance);

} // namespace tcepi::exportrun
