/*
 * Exports months at most once through ExportRun, using the session opened in initTestCase. The
 * parsed EmpenhoseRP.xml is cached in m_files by month, so the June slots share one run. Each slot
 * rebuilds the expected records with SQL on the same year database the session holds, then
 * compares keys, amounts or whole sets. The helpers turn database text into the fixed forms the
 * XML carries: dots are stripped and codes padded with zeros, and amounts keep two decimals, lose
 * their sign and are padded to 16 characters. Months 13 and 14 are the closing and the
 * consolidation.
 */
#include "CityHallRequest.h"
#include "ScriptedInteraction.h"
#include "XmlTreeReader.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "export/ExportRun.h"
#include "shell/SuiteSession.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using test::XmlNode;

// EmpenhoseRP.xml of the demo's city hall (entity 1 alone), as the export writes it for January,
// June, the closing and the consolidation, against what the demo's own tables say: each month's
// record kinds, and the commitments, withholdings and remainders of each kind the tables hold,
// computed here with queries of their own.
class TestCommitmentsDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void recordKindsOfEachMonth_data();
    void recordKindsOfEachMonth();
    void commitmentsOfJune();
    void withholdingsOfJune();
    void remaindersCarriedIntoJanuary();
    void remaindersInscribedAtTheClosing();

private:
    test::XmlFile exportMonth(int month);
    // Only valid after initTestCase has created m_session.
    db::Connection& database() { return m_session->yearDatabase(); }

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    // Created in initTestCase only after the demo exists, and kept open for every slot.
    std::unique_ptr<shell::SuiteSession> m_session;
    // Month to parsed file; the first exportMonth call for a month fills it.
    QHash<int, test::XmlFile> m_files;
};

namespace {

// Removes the dots and pads on the left to the width; "1.02" with width 6 gives "000102". Longer
// text is kept whole, not cut.
QString code(const QString& text, int width) {
    QString digits = text;
    digits.remove(u'.');
    return digits.rightJustified(width, u'0');
}

// Because of abs, -5 and 5 give the same text; the digits are padded with zeros to 16 characters.
QString amount(const db::Decimal& value) {
    return value.abs().toString(2).rightJustified(16, u'0');
}

// "year/number" with the number as the records carry it.
QString yearAndNumber(const QString& text) {
    // "2018/45" becomes "2018/0000045"; the year is kept as it is.
    return text.section(u'/', 0, 0) + QLatin1Char('/') + code(text.section(u'/', 1), 7);
}

// "year/number kind amount" of every remainder of a file, as a set.
QSet<QString> remaindersOf(const test::XmlFile& file) {
    // A set, so duplicate remainders collapse; the closing test compares its size with the record
    // count to catch them.
    QSet<QString> found;
    for (const XmlNode* record : file.root.all(QStringLiteral("emp:RestosApagar")))
        found.insert(record->value(QStringLiteral("emp:anoEmisEmpenho")) + QLatin1Char('/') +
                     record->value(QStringLiteral("emp:numeroEmpenho")) + QLatin1Char(' ') +
                     record->value(QStringLiteral("emp:tipoRestPagar")) + QLatin1Char(' ') +
                     record->value(QStringLiteral("emp:valorEmpenho")));
    return found;
}

// The kind is the second space-separated field, since "year/number" has no space.
QSet<QString> kindsOf(const QSet<QString>& remainders) {
    QSet<QString> kinds;
    for (const QString& remainder : remainders)
        kinds.insert(remainder.section(u' ', 1, 1));
    return kinds;
}

} // namespace

void TestCommitmentsDemo::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("sagres"))));
    // Set before the session opens so that anything reading TCEPI_LOG_FOLDER writes into the
    // temporary logs folder.
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
}

// Runs at most once per month and returns the cached copy afterwards, so a failing run is not
// retried by later slots.
test::XmlFile TestCommitmentsDemo::exportMonth(int month) {
    if (!m_files.contains(month)) {
        exportrun::NoPreExportChecks checks;
        exportrun::ExportRun run(*m_session, checks, false);
        const exportrun::ExportResult result =
            run.run(test::cityHallRequest(month, m_dir.filePath(QStringLiteral("sagres"))));
        // Turns a failed run into an exception escaping the test slot rather than an empty file.
        if (result.failure)
            std::rethrow_exception(result.failure);
        // With an empty folder, the read below gets only the bare file name, so the UI texts are
        // logged to explain what follows.
        if (result.monthFolder.isEmpty())
            qWarning() << "the run wrote nothing:" << m_ui.texts();
        m_files.insert(month, test::readXmlFile(result.monthFolder + QStringLiteral("EmpenhoseRP.xml")));
    }
    return m_files.value(month);
}

void TestCommitmentsDemo::recordKindsOfEachMonth_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("January") << 1
                             << QStringList({"emp:PrestacaoContas", "emp:Empenho", "emp:Retencao",
                                             "emp:RestosApagar"});
    // June has no remainders; they appear only in January and at the closing.
    QTest::newRow("June") << 6 << QStringList({"emp:PrestacaoContas", "emp:Empenho", "emp:Retencao"});
    QTest::newRow("closing") << 13 << QStringList({"emp:PrestacaoContas", "emp:RestosApagar"});
    QTest::newRow("consolidation") << 14 << QStringList({"emp:PrestacaoContas"});
}

void TestCommitmentsDemo::recordKindsOfEachMonth() {
    QFETCH(int, month);
    QFETCH(QStringList, kinds);
    const test::XmlFile file = exportMonth(month);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    // The list stays in the order of first appearance after duplicates are removed, so the
    // comparison also checks the order in which the kinds begin.
    QStringList found = file.root.childNames();
    found.removeDuplicates();
    QCOMPARE(found, kinds);
    // The month is padded to two digits: 6 gives "06", 13 gives "13".
    QCOMPARE(file.root.value(QStringLiteral("emp:PrestacaoContas/aux:mesReferencia")),
             QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
    QCOMPARE(file.root.value(QStringLiteral("emp:PrestacaoContas/aux:anoReferencia")),
             QStringLiteral("2019"));
}

void TestCommitmentsDemo::commitmentsOfJune() {
    const test::XmlFile file = exportMonth(6);
    // Keyed by unit and number, so a commitment absent from the XML shows up as a null lookup.
    QHash<QString, const XmlNode*> sent; // unit and number
    for (const XmlNode* record : file.root.all(QStringLiteral("emp:Empenho")))
        sent.insert(record->value(QStringLiteral("emp:codigoUnidOrcamentaria")) + QLatin1Char('/') +
                        record->value(QStringLiteral("emp:numeroEmpenho")),
                    record);
    // PKEMPA IS NULL keeps original commitments only; rows with a PKEMPA point to a parent
    // commitment, which the closing test adds to.
    db::ResultSet rows = database().query(QStringLiteral(
        "SELECT B.CODLO, A.NEMPG, A.DATAE, A.VADEM, A.CATEGORIA, A.GRUPO, A.ELEMENTO, C.CODTIP, C.INSMF FROM "
        "DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA JOIN DESFOR C ON C.CODIF = A.CODIF WHERE A.DATAE "
        "BETWEEN "
        "'2019-06-01' AND '2019-06-30' AND A.PKEMPA IS NULL AND B.EXTRA = 'N' AND B.EMPRESA = 1"));
    int commitments = 0;
    QSet<QString> documents;
    while (rows.next()) {
        ++commitments;
        // Built like the XML key: CODLO 6 wide and NEMPG 7 wide, dots removed.
        const QString key = code(rows.text(0), 6) + QLatin1Char('/') + code(rows.text(1), 7);
        const XmlNode* record = sent.value(key);
        QVERIFY2(record, qPrintable(key));
        QCOMPARE(record->value(QStringLiteral("emp:valorEmpenho")),
                 amount(rows.decimal(QStringLiteral("VADEM"))));
        QCOMPARE(record->value(QStringLiteral("emp:dataEmisEmpenho")),
                 rows.date(QStringLiteral("DATAE")).toString(Qt::ISODate));
        static const QStringList payrollElements = {"01", "03", "04", "05", "10", "11", "16", "92"};
        static const QStringList payrollServices = {"18", "46", "48"};
        // Payroll means category 3 together with group 1 and one of the listed elements, or group
        // 3 and one of the listed services.
        const bool payroll =
            rows.text(4) == QLatin1String("3") &&
            ((rows.text(5) == QLatin1String("1") && payrollElements.contains(rows.text(6))) ||
             (rows.text(5) == QLatin1String("3") && payrollServices.contains(rows.text(6))));
        // Payroll, and creditors whose CODTIP is neither 01 nor 02, send fourteen zeros. Any other
        // creditor sends INSMF with every non-digit removed.
        QString document = QStringLiteral("00000000000000");
        if (!payroll && (rows.text(7) == QLatin1String("01") || rows.text(7) == QLatin1String("02")))
            document = rows.text(8).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        QCOMPARE(record->value(QStringLiteral("emp:cpfCnpjCredor")), document);
        // Sorted by shape: 11 digits is CPF, 14 digits other than all zeros is CNPJ, and anything
        // else is counted as zeros.
        documents.insert(document.size() == 11                                    ? QStringLiteral("CPF")
                         : document.size() == 14 && document != QString(14, u'0') ? QStringLiteral("CNPJ")
                                                                                  : QStringLiteral("zeros"));
    }
    // More than 20 rows keeps the check meaningful. Equal counts mean the XML has no commitment
    // beyond those the query found.
    QVERIFY(commitments > 20);
    QCOMPARE(sent.size(), commitments);
    // The month has commitments to people, to companies and of payroll.
    QCOMPARE(documents, QSet<QString>({"CPF", "CNPJ", "zeros"}));
}

void TestCommitmentsDemo::withholdingsOfJune() {
    const test::XmlFile file = exportMonth(6);
    db::Decimal sent;
    QSet<QString> types;
    for (const XmlNode* record : file.root.all(QStringLiteral("emp:Retencao"))) {
        sent = sent + db::Decimal::fromString(record->value(QStringLiteral("emp:valorRetencao")));
        types.insert(record->value(QStringLiteral("emp:tipoRetencao")));
    }
    // June withholdings are positive receipts tied to a commitment of entity 1's budget fichas and
    // matched to an existing sub-order by PKEMP and NUMSUB.
    const db::Decimal withheld = db::variantToDecimal(database().scalar(QStringLiteral(
        "SELECT SUM(A.VAREC) FROM RECEIT A JOIN DESPES B ON B.PKEMP = A.PKEMP JOIN DESDIS C ON C.FICHA = "
        "B.FICHA "
        "WHERE A.DTLAN BETWEEN '2019-06-01' AND '2019-06-30' AND C.EMPRESA = 1 AND C.EXTRA = 'N' AND A.VAREC "
        "> 0 "
        "AND EXISTS (SELECT 1 FROM SUBORD O WHERE O.PKEMP = A.PKEMP AND O.NUMSUB = A.NUMSUB)")));
    // A nonzero total keeps the comparison from passing on two empty sums.
    QVERIFY(!withheld.isZero());
    // Compared as two-decimal text, so differing scales of the same amount still match.
    QCOMPARE(sent.toString(2), withheld.toString(2));
    // The demo withholds ISS, IRRF, social security, loans and absences.
    for (const char* type : {"1", "2", "10", "18", "21"})
        QVERIFY2(types.contains(QString::fromLatin1(type)), type);
}

void TestCommitmentsDemo::remaindersCarriedIntoJanuary() {
    // The columns are year/number, RPROC, the full value, the value minus what was liquidated
    // before 2019, CATEC_ANT and BALCO_CREDITO. Only commitments before 2019 on fichas with BALCO
    // 3211 are included.
    db::ResultSet rows = database().query(QStringLiteral(
        "SELECT EXTRACT(YEAR FROM A.DATAE) || '/' || A.NEMPG, B.RPROC, A.VADEM, A.VADEM - COALESCE((SELECT "
        "SUM(L.VADEM) FROM VIEWLIQ L WHERE L.PKEMP = "
        "A.PKEMP AND L.DATAE < '2019-01-01'), 0), A.CATEC_ANT, A.BALCO_CREDITO FROM DESPES A JOIN DESDIS B "
        "ON "
        "B.FICHA = A.FICHA WHERE B.BALCO LIKE '3211%' AND A.DATAE < '2019-01-01' AND B.EMPRESA = 1"));
    QSet<QString> expected;
    while (rows.next()) {
        const QString category = rows.text(4);
        // Payroll payable needs category characters 4 and 5 other than "71", character 2 equal to
        // "1", and one of the two credit accounts. Debt is judged by characters 7 and 8.
        const bool payrollPayable =
            category.mid(4, 2) != QLatin1String("71") && category.mid(2, 1) == QLatin1String("1") &&
            (rows.text(5) == QLatin1String("211110102") || rows.text(5) == QLatin1String("211110103"));
        const bool debt = QStringList({"21", "22", "71", "91"}).contains(category.mid(7, 2));
        const bool obligation = (payrollPayable || debt) && rows.text(0).left(4).toInt() >= 2013;
        const db::Decimal left = db::variantToDecimal(rows.value(3));
        // Processed remainders (RPROC 'S') are kind 1 at their full value. The others are kind 3
        // for obligations from 2013 on, else kind 2, at what was still unliquidated. A remainder
        // with nothing left is skipped.
        if (rows.text(1) == QLatin1String("S"))
            expected.insert(yearAndNumber(rows.text(0)) + QStringLiteral(" 1 ") +
                            amount(rows.decimal(QStringLiteral("VADEM"))));
        else if (!left.isZero())
            expected.insert(yearAndNumber(rows.text(0)) +
                            (obligation ? QStringLiteral(" 3 ") : QStringLiteral(" 2 ")) + amount(left));
    }
    const QSet<QString> sent = remaindersOf(exportMonth(1));
    QCOMPARE(sent, expected);
    // The demo's carried remainders cover all three kinds.
    QCOMPARE(kindsOf(sent), QSet<QString>({"1", "2", "3"}));
}

void TestCommitmentsDemo::remaindersInscribedAtTheClosing() {
    // What each commitment of the year still owes on the 31st of December, from its
    // sub-entries: liquidated and unpaid (processed), and committed and not liquidated.
    db::ResultSet rows = database().query(QStringLiteral(
        "SELECT EXTRACT(YEAR FROM A.DATAE) || '/' || A.NEMPG, B.EXTRA, B.BALCO, A.TPEM, A.BALCO_DEBITO, "
        "A.VADEM + COALESCE((SELECT SUM(X.VADEM) FROM "
        "DESPES X WHERE X.PKEMPA = A.PKEMP), 0), COALESCE((SELECT SUM(L.VADEM) FROM VIEWLIQ L WHERE L.PKEMP "
        "= "
        "A.PKEMP), 0), COALESCE((SELECT SUM(P.VAPAG) FROM VIEWVAPAG P WHERE P.PKEMP = A.PKEMP), 0), (SELECT "
        "COUNT(*) FROM VIEWLIQ W WHERE W.PKEMP = A.PKEMP AND W.DATAE >= '2019-01-01') AS LIQUIDATIONS FROM "
        "DESPES A JOIN DESDIS B "
        "ON B.FICHA = A.FICHA WHERE A.PKEMPA IS NULL AND B.EMPRESA = 1"));
    QSet<QString> expected;
    while (rows.next()) {
        // Columns 5 to 7 are the value including child commitments, everything liquidated and
        // everything paid.
        const db::Decimal committed = db::variantToDecimal(rows.value(5));
        const db::Decimal liquidated = db::variantToDecimal(rows.value(6));
        const db::Decimal paid = db::variantToDecimal(rows.value(7));
        // Example: committed 1.000, liquidated 700 and paid 300 give 700 owed, 400 processed and
        // 300 not processed. If liquidated were 1.200, processed would be 900, cut to 700, and
        // none would be left unprocessed.
        const db::Decimal owed = committed - paid;
        if (!(owed > db::Decimal()))
            continue;
        db::Decimal processed = liquidated - paid;
        if (processed < db::Decimal())
            processed = db::Decimal();
        if (processed > owed)
            processed = owed;
        const db::Decimal notProcessed = owed - processed;
        const bool budget = rows.text(1) == QLatin1String("N");
        const bool remainders = rows.text(2).startsWith(QLatin1String("3211"));
        const QString number = yearAndNumber(rows.text(0));
        // Kind 1 also needs a liquidation dated in 2019, on either a budget ficha whose TPEM is
        // not EX or a remainders ficha.
        if (processed > db::Decimal() && rows.integer(QStringLiteral("LIQUIDATIONS")) > 0 &&
            ((budget && rows.text(3) != QLatin1String("EX")) || remainders))
            expected.insert(number + QStringLiteral(" 1 ") + amount(processed));
        // Only budget fichas inscribe kind 2 or 3; kind 3 is chosen when BALCO_DEBITO starts with
        // 2.
        if (notProcessed > db::Decimal() && budget)
            expected.insert(number +
                            (rows.text(4).startsWith(u'2') ? QStringLiteral(" 3 ") : QStringLiteral(" 2 ")) +
                            amount(notProcessed));
    }
    const test::XmlFile file = exportMonth(13);
    const QSet<QString> sent = remaindersOf(file);
    QCOMPARE(sent, expected);
    // Each commitment once per kind.
    QCOMPARE(sent.size(), file.root.all(QStringLiteral("emp:RestosApagar")).size());
    // Kinds 1 and 2 must appear; kind 3 is not required at the closing.
    QVERIFY(kindsOf(sent).contains(QStringLiteral("1")));
    QVERIFY(kindsOf(sent).contains(QStringLiteral("2")));
}

QTEST_GUILESS_MAIN(TestCommitmentsDemo)
#include "test_commitments_demo.moc"
