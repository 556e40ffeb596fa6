/*
 * Table-driven QtTest cases for the derivation functions of the commitments file, each a pure call
 * from a few texts, flags, decimals or a catalogue to one value. Every `_data` slot declares typed
 * columns and adds named rows, and QtTest then runs the slot of the same name without the suffix
 * once per row, where QFETCH reads that row's values back by column name and type. Several checks
 * call the same function twice, once for a Commitment record and once for a Remainder record,
 * because the expected value differs between the two. The only working year passed in is "2019".
 * No state is shared between slots.
 */
#include "export/files/CommitmentDerivations.h"

#include <QTest>

using namespace tcepi::exportrun;

// Registers CommitmentRecord with the meta-type system, which addColumn<CommitmentRecord> and
// QFETCH need to store and read it in a row; without it the file does not compile.
Q_DECLARE_METATYPE(CommitmentRecord)

// The values the commitments file derives from a commitment, for both of its records.
class TestCommitmentDerivations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each `_data` slot fills the table its partner slot reads, so a row added to one must supply
    // every column the other fetches, in the order they were declared.
    void licitationProcess_data();
    void licitationProcess();
    void personnelExpense_data();
    void personnelExpense();
    void creditor_data();
    void creditor();
    void subElement_data();
    void subElement();
    void commitmentType_data();
    void commitmentType();
    void history_data();
    void history();
    void withholdingType_data();
    void withholdingType();
    void carriedOverObligation_data();
    void carriedOverObligation();
    void carriedOverKind_data();
    void carriedOverKind();
    void inscribedAtTheClosing_data();
    void inscribedAtTheClosing();
};

// What the record's naProcLicitatorio holds: gen:numero and gen:ano, for a licitation text and
// its process number.
void TestCommitmentDerivations::licitationProcess_data() {
    // The licitation text and record kind give the modality. That modality, the process text and
    // the working year then give the six-digit number and four-digit year.
    QTest::addColumn<QString>("licitation");
    QTest::addColumn<QString>("process");
    QTest::addColumn<CommitmentRecord>("record");
    QTest::addColumn<int>("modality");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    // Short aliases only, so each row can name its record kind in one word.
    const auto commitment = CommitmentRecord::Commitment;
    const auto remainder = CommitmentRecord::Remainder;
    // "12/19" splits at the slash, and the number is left-padded to six digits, 12 → "000012". The
    // two-digit year 19 becomes 2019, and the next row turns 98 into 1998.
    QTest::newRow("trading session 12/19") << "PREGÃO PRESENCIAL"
                                           << "12/19" << commitment << 0 << "000012"
                                           << "2019";
    QTest::newRow("a year of the nineties") << "PREGÃO"
                                            << "7/98" << commitment << 0 << "000007"
                                            << "1998";
    // A process with no slash takes its year from the working year passed in the slot, here
    // "2019".
    QTest::newRow("no year: the working year") << "PREGÃO"
                                               << "45" << commitment << 0 << "000045"
                                               << "2019";
    // An empty process sends all zeros in both fields, even though the modality is found.
    QTest::newRow("no process") << "PREGÃO"
                                << "" << commitment << 0 << "000000"
                                << "0000";
    // A process longer than six digits keeps only its trailing digits, so "2019001234" is sent as
    // "001234". TOMADA DE PREÇOS is modality 2.
    QTest::newRow("the last five digits") << "TOMADA DE PREÇOS"
                                          << "2019001234/2019" << commitment << 2 << "001234"
                                          << "2019";
    // A text with no known modality yields 9, and modality 9 on a commitment record zeroes both
    // number and year.
    QTest::newRow("no modality: nothing to name") << "COMPRA DIRETA"
                                                  << "12/19" << commitment << 9 << "000000"
                                                  << "0000";
    // The same exemption text gives 9 on a commitment record but 6 on a remainder record, where
    // the year is kept and the number is still zeroed.
    QTest::newRow("exemption, commitment") << "DISPENSA DE LICITAÇÃO"
                                           << "3/19" << commitment << 9 << "000000"
                                           << "0000";
    QTest::newRow("exemption, remainder") << "DISPENSA DE LICITAÇÃO"
                                          << "3/19" << remainder << 6 << "000000"
                                          << "2019";
    // A non-requirement on a remainder record is modality 8 and keeps its number, "3/19" →
    // "000003".
    QTest::newRow("non-requirement, remainder") << "INEXIGIBILIDADE"
                                                << "3/19" << remainder << 8 << "000003"
                                                << "2019";
    // The text names two modalities and the expected value is 1, so the first match wins, not
    // every match.
    QTest::newRow("the first text that matches") << "CONVITE APÓS CONCORRÊNCIA"
                                                 << "5/19" << commitment << 1 << "000005"
                                                 << "2019";
}

void TestCommitmentDerivations::licitationProcess() {
    QFETCH(QString, licitation);
    QFETCH(QString, process);
    QFETCH(CommitmentRecord, record);
    QFETCH(int, modality);
    QFETCH(QString, number);
    QFETCH(QString, year);
    // The modality is checked first and then fed to licitationProcessSent, so a wrong modality
    // also makes the number and year checks fail.
    QCOMPARE(licitationModality(licitation, record), modality);
    const LicitationProcess sent = licitationProcessSent(process, modality, QStringLiteral("2019"), record);
    QCOMPARE(sent.number, number);
    QCOMPARE(sent.year, year);
}

void TestCommitmentDerivations::personnelExpense_data() {
    QTest::addColumn<QString>("classification");
    QTest::addColumn<bool>("commitment");
    QTest::addColumn<bool>("remainder");
    QTest::newRow("salaries 3.1.90.11") << "3.1.90.11" << true << true;
    QTest::newRow("employer contributions 3.1.90.13") << "3.1.90.13" << false << true;
    QTest::newRow("per diem 3.3.90.18") << "3.3.90.18" << true << true;
    QTest::newRow("food allowance 3.3.90.46") << "3.3.90.46" << true << true;
    QTest::newRow("material 3.3.90.30") << "3.3.90.30" << false << false;
    QTest::newRow("works 4.4.90.51") << "4.4.90.51" << false << false;
}

void TestCommitmentDerivations::personnelExpense() {
    QFETCH(QString, classification);
    QFETCH(bool, commitment);
    QFETCH(bool, remainder);
    // The split needs at least four dot-separated parts. Index 2 (the "90") is never passed, so
    // only parts 0, 1 and 3 decide the result.
    const QStringList parts = classification.split(u'.');
    QCOMPARE(isPersonnelExpense(parts[0], parts[1], parts[3], CommitmentRecord::Commitment), commitment);
    QCOMPARE(isPersonnelExpense(parts[0], parts[1], parts[3], CommitmentRecord::Remainder), remainder);
}

// The personnel flag forces fourteen zeros whatever the supplier. Type 01 sends the CPF digits and
// type 02 the CNPJ digits, with masks stripped. Type 03 always sends zeros and is flagged invalid
// only when its document is blank, not when its check digit is wrong.
void TestCommitmentDerivations::creditor_data() {
    QTest::addColumn<bool>("personnel");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("payroll: zeros whatever the supplier") << true << "01"
                                                          << "529.982.247-25"
                                                          << "00000000000000" << false;
    QTest::newRow("person") << false << "01"
                            << "529.982.247-25"
                            << "52998224725" << false;
    QTest::newRow("company") << false << "02"
                             << "06.553.812/0001-40"
                             << "06553812000140" << false;
    QTest::newRow("other type: zeros") << false << "03"
                                       << "06.553.812/0001-40"
                                       << "00000000000000" << false;
    QTest::newRow("other type without document") << false << "03"
                                                 << ""
                                                 << "00000000000000" << true;
    QTest::newRow("other type, wrong check digit: not sent, not listed") << false << "03"
                                                                         << "482.684.784-08"
                                                                         << "00000000000000" << false;
    // A document the court would not take goes out as the zeros every file sends for it.
    QTest::newRow("no document") << false << "02"
                                 << ""
                                 << "00000000000000" << true;
    // For type 01 a wrong check digit both zeroes the document and flags it invalid.
    QTest::newRow("wrong check digit") << false << "01"
                                       << "482.684.784-08"
                                       << "00000000000000" << true;
    // Type 02 with eleven unmasked digits is sent as those eleven digits and not flagged, so the
    // type does not force a fourteen-digit document.
    QTest::newRow("CPF typed without its mask") << false << "02"
                                                << "52998224725"
                                                << "52998224725" << false;
}

void TestCommitmentDerivations::creditor() {
    QFETCH(bool, personnel);
    QFETCH(QString, type);
    QFETCH(QString, document);
    QFETCH(QString, sent);
    QFETCH(bool, invalid);
    // creditorDocument returns the text to send and the invalid flag together. The slot checks
    // both for every row.
    const CreditorDocument creditor = creditorDocument(personnel, type, document);
    QCOMPARE(creditor.document, sent);
    QCOMPARE(creditor.invalid, invalid);
}

// A full court code such as "3.3.90.39.010" wins and is sent as its last part cut to two digits,
// "10". With no court code, or only four parts as in the last row, the entity's own code is looked
// up under the element in the catalogue.
void TestCommitmentDerivations::subElement_data() {
    QTest::addColumn<QString>("courtCode");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("known");
    QTest::newRow("the court's code 001") << "3.3.90.39.001"
                                          << "05"
                                          << "39"
                                          << "01" << true;
    QTest::newRow("the court's code 010") << "3.3.90.39.010"
                                          << "05"
                                          << "39"
                                          << "10" << true;
    QTest::newRow("own, in the catalogue") << ""
                                           << "01"
                                           << "30"
                                           << "01" << true;
    // "77" is not listed under element 30, but 30 has "099", so the code is replaced by "99" and
    // still counts as known.
    QTest::newRow("own, unknown: 99") << ""
                                      << "77"
                                      << "30"
                                      << "99" << true;
    // Element 47 lacks "099", so "77" is sent unchanged and marked unknown.
    QTest::newRow("own, unknown, no 99") << "3.3.90.47"
                                         << "77"
                                         << "47"
                                         << "77" << false;
}

void TestCommitmentDerivations::subElement() {
    QFETCH(QString, courtCode);
    QFETCH(QString, own);
    QFETCH(QString, element);
    QFETCH(QString, sent);
    QFETCH(bool, known);
    // The catalogue stores three-digit codes while the own codes are two digits. Any padding
    // between the two happens inside subElementOf.
    SubElementCatalogue catalogue;
    catalogue.add(QStringLiteral("30"), QStringLiteral("001"));
    catalogue.add(QStringLiteral("30"), QStringLiteral("099"));
    catalogue.add(QStringLiteral("47"), QStringLiteral("001"));
    const SubElement found = subElementOf(courtCode, own, element, &catalogue);
    QCOMPARE(found.code, sent);
    QCOMPARE(found.known, known);
    // Without the catalogue nothing is checked.
    QVERIFY(subElementOf(courtCode, own, element, nullptr).known);
}

// Each type maps to the same code on both record kinds, except EX, which is empty on a commitment
// and "1" on a remainder. An unknown type is empty on both.
void TestCommitmentDerivations::commitmentType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("commitment");
    QTest::addColumn<QString>("remainder");
    QTest::newRow("ordinary") << "OR"
                              << "1"
                              << "1";
    QTest::newRow("advance") << "AD"
                             << "1"
                             << "1";
    QTest::newRow("carried out") << "EX"
                                 << ""
                                 << "1";
    QTest::newRow("estimated") << "ES"
                               << "2"
                               << "2";
    QTest::newRow("global") << "GL"
                            << "3"
                            << "3";
    QTest::newRow("annual") << "DA"
                            << "4"
                            << "4";
    QTest::newRow("unknown") << "ZZ"
                             << ""
                             << "";
}

void TestCommitmentDerivations::commitmentType() {
    QFETCH(QString, type);
    QFETCH(QString, commitment);
    QFETCH(QString, remainder);
    // The slot's own name commitmentType hides the free function inside this member, so the call
    // needs the namespace to reach it. withholdingType below needs it for the same reason.
    QCOMPARE(tcepi::exportrun::commitmentType(type, CommitmentRecord::Commitment), commitment);
    QCOMPARE(tcepi::exportrun::commitmentType(type, CommitmentRecord::Remainder), remainder);
}

// A short product gets a fixed complement appended, so the twenty-character row gets it. The
// 59-character cleaned row does not, so the threshold lies between those lengths. An empty product
// is replaced by a fixed text plus the same complement.
void TestCommitmentDerivations::history_data() {
    const QString complement = QStringLiteral(" TEXTO COMPLEMENTAR DO EMPENHO DE DESPESA DA ENTIDADE");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("history");
    QTest::newRow("twenty characters") << "AQUISICAO DE PAPEL A"
                                       << "AQUISICAO DE PAPEL A" + complement;
    QTest::newRow("empty") << ""
                           << "NADA FOI INFORMADO NO HISTORICO DO EMPENHO DE DESPESA" + complement;
    // Cleaning uppercases the text, strips accents and turns the CR/LF and the space before it
    // into a single space: "de \r\nmaterial" → "DE MATERIAL".
    QTest::newRow("cleaned, on one line") << "Aquisição de \r\nmaterial de limpeza para as escolas municipais"
                                          << "AQUISICAO DE MATERIAL DE LIMPEZA PARA AS ESCOLAS MUNICIPAIS";
    // 600 characters are cut to the first 510.
    QTest::newRow("at most 510 characters") << QString(600, u'A') << QString(510, u'A');
}

void TestCommitmentDerivations::history() {
    QFETCH(QString, product);
    QFETCH(QString, history);
    QCOMPARE(commitmentHistory(product), history);
}

// Names are matched regardless of case ("inss saúde" → "6") and with accents kept. INSS is split
// further by FUNDEB, health or other departments. A name matching nothing yields "5".
void TestCommitmentDerivations::withholdingType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("ISS") << "RETENÇÃO ISS"
                         << "1";
    QTest::newRow("ISSQN") << "ISSQN RETIDO NA FONTE"
                           << "1";
    QTest::newRow("IRRF") << "IRRF - SERVIDORES"
                          << "2";
    QTest::newRow("INSS FUNDEB") << "RETENÇÃO INSS FUNDEB"
                                 << "7";
    QTest::newRow("INSS health") << "inss saúde"
                                 << "6";
    QTest::newRow("INSS others") << "INSS DEMAIS SECRETARIAS"
                                 << "10";
    QTest::newRow("own scheme, education") << "PREVIDÊNCIA PRÓPRIA EDUCAÇÃO"
                                           << "13";
    QTest::newRow("loans") << "EMPRÉSTIMO CONSIGNADO"
                           << "18";
    QTest::newRow("alimony") << "PENSÃO ALIMENTÍCIA"
                             << "19";
    QTest::newRow("union dues") << "CONTRIBUIÇÃO SINDICAL"
                                << "20";
    QTest::newRow("absences") << "FALTAS NÃO JUSTIFICADAS"
                              << "21";
    QTest::newRow("unknown") << "SEGURO DE VIDA"
                             << "5";
}

void TestCommitmentDerivations::withholdingType() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(tcepi::exportrun::withholdingType(name), type);
}

// Payroll categories count as obligations only when credited to the accounts shown (211110102,
// 211110103). The same category credited to 213110100 does not count, and neither does modality
// 71. Debt interest and amortization count with an empty credited account, so the account is not
// consulted for them.
void TestCommitmentDerivations::carriedOverObligation_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("credited");
    QTest::addColumn<bool>("obligation");
    QTest::newRow("salaries payable") << "3.1.90.11.01"
                                      << "211110102" << true;
    QTest::newRow("charges payable") << "3.1.91.13.01"
                                     << "211110103" << true;
    QTest::newRow("payroll credited elsewhere") << "3.1.90.11.01"
                                                << "213110100" << false;
    QTest::newRow("payroll of a consortium (71)") << "3.1.71.11.01"
                                                  << "211110102" << false;
    QTest::newRow("debt interest") << "3.2.90.21.00"
                                   << "" << true;
    QTest::newRow("amortization") << "4.6.90.71.00"
                                  << "" << true;
    QTest::newRow("services") << "3.3.90.39.01"
                              << "211110102" << false;
    QTest::newRow("no category") << ""
                                 << "211110102" << false;
}

void TestCommitmentDerivations::carriedOverObligation() {
    QFETCH(QString, category);
    QFETCH(QString, credited);
    QFETCH(bool, obligation);
    QCOMPARE(isCarriedOverObligation(category, credited), obligation);
}

// Rproc "S" gives "1" even with nothing left. "N" with a balance gives "2", or "3" when it is an
// obligation from 2013 on. A 2012 obligation falls back to "2".
void TestCommitmentDerivations::carriedOverKind_data() {
    QTest::addColumn<QString>("rproc");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("obligation");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("kind");
    QTest::newRow("processed ficha, whatever is left") << "S" << 2018 << false << "0.00"
                                                       << "1";
    QTest::newRow("not processed") << "N" << 2018 << false << "10.00"
                                   << "2";
    QTest::newRow("an obligation") << "N" << 2018 << true << "10.00"
                                   << "3";
    QTest::newRow("an obligation of 2013: once, as one") << "N" << 2013 << true << "10.00"
                                                         << "3";
    QTest::newRow("an obligation before 2013") << "N" << 2012 << true << "10.00"
                                               << "2";
    // A zero balance on a non-processed ficha gives no kind at all.
    QTest::newRow("nothing left") << "N" << 2018 << false << "0.00"
                                  << "";
    // A negative balance still yields "2", so the rule tests for a non-zero balance, not a
    // positive one.
    QTest::newRow("liquidated beyond its amount") << "N" << 2018 << false << "-5.00"
                                                  << "2";
    // An rproc that is neither "S" nor "N" gives an empty kind despite the balance.
    QTest::newRow("a ficha of neither kind") << "" << 2018 << false << "10.00"
                                             << "";
}

void TestCommitmentDerivations::carriedOverKind() {
    QFETCH(QString, rproc);
    QFETCH(int, year);
    QFETCH(bool, obligation);
    QFETCH(QString, left);
    QFETCH(QString, kind);
    // The balance column is text so rows stay readable; Decimal::fromString turns it into the
    // value the function takes.
    QCOMPARE(carriedOverRemainderKind(rproc, year, obligation, tcepi::db::Decimal::fromString(left)), kind);
}

// Each expected entry is "kind amount". Processed goes out as kind 1 and not processed as kind 2,
// but when a liability (211110102) is debited the non-processed part becomes kind 3 instead.
void TestCommitmentDerivations::inscribedAtTheClosing_data() {
    QTest::addColumn<QString>("processed");
    QTest::addColumn<QString>("notProcessed");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("ficha");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("debited");
    QTest::addColumn<bool>("liquidated");
    QTest::addColumn<QStringList>("inscribed");
    QTest::newRow("both parts") << "60.00"
                                << "40.00"
                                << "N"
                                << "622110000"
                                << "OR"
                                << "332110100" << true << QStringList({"1 60.00", "2 40.00"});
    QTest::newRow("a liability debited: obligation") << "0.00"
                                                     << "40.00"
                                                     << "N"
                                                     << "622110000"
                                                     << "OR"
                                                     << "211110102" << false << QStringList({"3 40.00"});
    // Processed money not liquidated in the year yields nothing, and a zero non-processed part
    // adds no entry either.
    QTest::newRow("processed, not liquidated this year") << "60.00"
                                                         << "0.00"
                                                         << "N"
                                                         << "622110000"
                                                         << "OR"
                                                         << "" << false << QStringList();
    // On a budget ficha (622…) an EX type yields nothing, whether extra is "S" or "N". Only the
    // remainders ficha 321100000 with extra "S" sends the processed part as kind 1.
    QTest::newRow("extra-budget commitment") << "60.00"
                                             << "40.00"
                                             << "S"
                                             << "622110000"
                                             << "EX"
                                             << "" << true << QStringList();
    QTest::newRow("ficha of remainders, extra type") << "60.00"
                                                     << "0.00"
                                                     << "S"
                                                     << "321100000"
                                                     << "EX"
                                                     << "" << true << QStringList({"1 60.00"});
    QTest::newRow("budget ficha, extra type") << "60.00"
                                              << "0.00"
                                              << "N"
                                              << "622110000"
                                              << "EX"
                                              << "" << true << QStringList();
}

void TestCommitmentDerivations::inscribedAtTheClosing() {
    QFETCH(QString, processed);
    QFETCH(QString, notProcessed);
    QFETCH(QString, extra);
    QFETCH(QString, ficha);
    QFETCH(QString, type);
    QFETCH(QString, debited);
    QFETCH(bool, liquidated);
    QFETCH(QStringList, inscribed);
    ClosingBalance balance;
    balance.processed = tcepi::db::Decimal::fromString(processed);
    balance.notProcessed = tcepi::db::Decimal::fromString(notProcessed);
    balance.extraBudget = extra;
    balance.fichaAccount = ficha;
    balance.type = type;
    balance.debitedAccount = debited;
    balance.liquidatedInYear = liquidated;
    // Each remainder is flattened to text so one QCOMPARE checks order, kinds and amounts, and a
    // failure prints both lists.
    QStringList found;
    for (const InscribedRemainder& remainder : inscribedRemainders(balance))
        found.append(remainder.kind + QLatin1Char(' ') + remainder.amount.toString(2));
    QCOMPARE(found, inscribed);
}

// The functions under test need no widgets, so a QCoreApplication is enough. The .moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCommitmentDerivations)
#include "test_commitment_derivations.moc"
