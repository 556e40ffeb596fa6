/*
 * Checks the single annex, which lists the ordinary commitments of the inclusive bidding-limit
 * range that were liquidated in the chosen month. initTestCase lowers the limits of the row with
 * COD '00000' and inserts nine commitments, each with one liquidation, one payment, one payment
 * order and the link between them. Each commitment sits on one side of a single rule. The row
 * cases call singleAnnexRows directly and find rows by commitment number, and the print case reads
 * the portal PDF back. cleanup restores the pt_BR default locale that sameRowsUnderEveryLocale
 * changes.
 */
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/ReportSignatures.h"
#include "annexes/SingleAnnex.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "shell/SuiteSession.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using annexes::AnnexSelection;

// ANEXO ÚNICO on the demo's March: the test lowers the general bidding limits to 1,000.00 and
// 2,000.00 and adds commitments of its own around them, each liquidated and paid once.
class TestSingleAnnex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listsOrdinaryCommitmentsWithinTheLimitsLiquidatedInTheMonth_data();
    void listsOrdinaryCommitmentsWithinTheLimitsLiquidatedInTheMonth();
    void everyRowKeepsTheRules();
    void orderWithoutReason_data();
    void orderWithoutReason();
    void sameRowsUnderEveryLocale_data();
    void sameRowsUnderEveryLocale();
    void entityFilter();
    void printsWithoutTotalsNorSignatures();

private:
    // March 2019, with entity and link fields left at their defaults.
    static AnnexSelection march();
    // NUMEMP|NUMLIQ|NUMPAG of every row.
    static QStringList keys(const dataset::Table& rows);
    int rowOf(const dataset::Table& rows, const QString& commitment) const;

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

namespace {

// The test's commitments: number, kind, value, liquidation date and the reason of the payment
// order (empty: none).
struct Commitment {
    // Stored as NEMPG and matched against the annex's NUMEMP column.
    const char* number;
    const char* kind;
    // One amount used for the commitment, the liquidation, the payment and the order alike.
    const char* value;
    // The payment and the order share this date, and the commitment is issued on the first of its
    // month.
    QDate liquidated;
    // An empty reason is stored as NULL, which the annex must show as NoJustificationText.
    const char* reason;
};

// Entries 9102 to 9109 each differ from 9101 in the one respect named on their test row: a limit
// or month edge, the kind, a cent outside a limit, or a liquidation outside March.
const Commitment Commitments[] = {
    {"9101", "OR", "1500.00", QDate(2019, 3, 10), "DISPENSA POR VALOR"},
    {"9102", "OR", "1000.00", QDate(2019, 3, 1), ""},          // the lower limit, the month's first day
    {"9103", "OR", "2000.00", QDate(2019, 3, 31), "URGÊNCIA"}, // the upper limit, the last day
    {"9104", "ES", "1500.00", QDate(2019, 3, 12), "ESTIMATIVO"},
    {"9105", "GL", "1500.00", QDate(2019, 3, 12), "GLOBAL"},
    {"9106", "OR", "999.99", QDate(2019, 3, 12), "ABAIXO"},
    {"9107", "OR", "2000.01", QDate(2019, 3, 12), "ACIMA"},
    {"9108", "OR", "1500.00", QDate(2019, 2, 28), "FEVEREIRO"},
    {"9109", "OR", "1500.00", QDate(2019, 4, 1), "ABRIL"},
};

} // namespace

void TestSingleAnnex::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // The test's amounts around 1000.00 and 2000.00 are chosen against these two limits.
    connection.execute(
        QStringLiteral("UPDATE LIMLIC SET CNVOBR = 1000.00, TMDOBR = 2000.00 WHERE COD = '00000'"));
    // Ficha and creditor of the city hall's first ordinary commitment of March.
    db::ResultSet model = connection.query(QStringLiteral(
        "SELECT FIRST 1 D.FICHA, D.CODIF FROM DESPES D INNER JOIN DESDIS F ON F.FICHA = D.FICHA WHERE "
        "D.TPEM = 'OR' AND F.EMPRESA = 1 AND EXTRACT(MONTH FROM D.DATAE) = 3 ORDER BY D.NEMPG"));
    // Setup fails here if the demo has no ordinary city hall commitment in March.
    QVERIFY(model.next());
    const QVariant ficha = model.value(0);
    const QVariant creditor = model.value(1);
    // New keys continue past the highest PKEMP and ORDPG, and COALESCE makes the first order 1
    // when ORDPAG is empty; LIMLIC supplies the row the two subqueries are selected on.
    db::ResultSet keys = connection.query(QStringLiteral(
        "SELECT (SELECT MAX(PKEMP) FROM DESPES), (SELECT COALESCE(MAX(ORDPG), 0) FROM ORDPAG) FROM LIMLIC"));
    QVERIFY(keys.next());
    int commitment = keys.value(0).toInt();
    int order = keys.value(1).toInt();
    for (const Commitment& c : Commitments) {
        ++commitment;
        ++order;
        // For example, 9109 liquidated on 1 April is issued on 1 April, so it is an April
        // commitment throughout.
        const QDate issued(c.liquidated.year(), c.liquidated.month(), 1);
        connection.execute(
            QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {commitment, QString::fromLatin1(c.number), ficha, creditor, issued, QString::fromLatin1(c.value),
             QString::fromLatin1(c.kind)});
        connection.execute(
            QStringLiteral(
                "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DATAE, VADEM) VALUES (?, 1, 'L', ?, ?)"),
            {commitment, c.liquidated, QString::fromLatin1(c.value)});
        // Sub-entry 2 pays on the liquidation day, and its NUMLIQ points at sub-entry 1, so
        // DATAPAG for 9101 is 10 March.
        connection.execute(
            QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG, NUMLIQ) "
                           "VALUES (?, 2, 'P', ?, ?, 1)"),
            {commitment, c.liquidated, QString::fromLatin1(c.value)});
        const QString reason = QString::fromUtf8(c.reason);
        // Order number and sequence share one counter, and a missing reason goes in as NULL rather
        // than an empty string.
        connection.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP, DTPAG, VALOR, "
                                          "JUSTIFICATIVA) VALUES (?, ?, 1, 'S', ?, ?, ?)"),
                           {order, order, c.liquidated, QString::fromLatin1(c.value),
                            reason.isEmpty() ? QVariant() : QVariant(reason)});
        // Links the payment sub-entry to its order, the path by which a row reaches its reason.
        connection.execute(QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (?, 2, ?)"),
                           {commitment, order});
    }
    transaction.commit();
}

void TestSingleAnnex::init() {
    m_ui.clear();
}

// Runs after every case, even a failed one, so a locale set by sameRowsUnderEveryLocale never
// reaches the next case.
void TestSingleAnnex::cleanup() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

AnnexSelection TestSingleAnnex::march() {
    AnnexSelection selection;
    selection.year = 2019;
    selection.month = 3;
    return selection;
}

QStringList TestSingleAnnex::keys(const dataset::Table& rows) {
    QStringList result;
    for (int row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, QStringLiteral("NUMEMP")).toString() + QLatin1Char('|') +
                      rows.value(row, QStringLiteral("NUMLIQ")).toString() + QLatin1Char('|') +
                      rows.value(row, QStringLiteral("NUMPAG")).toString();
    return result;
}

// Linear search by commitment number; it returns the first matching row, or -1, which the cases
// treat as not listed.
int TestSingleAnnex::rowOf(const dataset::Table& rows, const QString& commitment) const {
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, QStringLiteral("NUMEMP")).toString() == commitment)
            return row;
    return -1;
}

void TestSingleAnnex::listsOrdinaryCommitmentsWithinTheLimitsLiquidatedInTheMonth_data() {
    QTest::addColumn<QString>("commitment");
    QTest::addColumn<bool>("listed");
    QTest::newRow("ordinary, within, 10 March") << QStringLiteral("9101") << true;
    QTest::newRow("lower limit, 1 March") << QStringLiteral("9102") << true;
    QTest::newRow("upper limit, 31 March") << QStringLiteral("9103") << true;
    QTest::newRow("estimated") << QStringLiteral("9104") << false;
    QTest::newRow("global") << QStringLiteral("9105") << false;
    QTest::newRow("below the lower limit") << QStringLiteral("9106") << false;
    QTest::newRow("above the upper limit") << QStringLiteral("9107") << false;
    QTest::newRow("liquidated in February") << QStringLiteral("9108") << false;
    QTest::newRow("liquidated in April") << QStringLiteral("9109") << false;
}

void TestSingleAnnex::listsOrdinaryCommitmentsWithinTheLimitsLiquidatedInTheMonth() {
    QFETCH(QString, commitment);
    QFETCH(bool, listed);
    const dataset::Table rows = annexes::singleAnnexRows(m_session->yearDatabase(), march());
    QCOMPARE(rowOf(rows, commitment) >= 0, listed);
}

// The rules are checked on every listed row, demo commitments included, not only the test's own.
void TestSingleAnnex::everyRowKeepsTheRules() {
    const dataset::Table rows = annexes::singleAnnexRows(m_session->yearDatabase(), march());
    // At least 9101, 9102 and 9103 must be listed.
    QVERIFY(rows.rowCount() >= 3);
    const db::Decimal lower = db::Decimal::fromString(u"1000.00");
    const db::Decimal upper = db::Decimal::fromString(u"2000.00");
    QString previous;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const db::Decimal value = *reports::toDecimal(rows.value(row, QStringLiteral("VALOREMP")));
        // The bounds are inclusive: only a value strictly below 1000.00 or above 2000.00 fails.
        QVERIFY(!(value < lower) && !(upper < value));
        const QDate liquidated = rows.value(row, QStringLiteral("DATALIQ")).toDate();
        QVERIFY(liquidated >= QDate(2019, 3, 1) && liquidated <= QDate(2019, 3, 31));
        // The kind is read back from DESPES by commitment number.
        db::ResultSet kind =
            m_session->yearDatabase().query(QStringLiteral("SELECT TPEM FROM DESPES WHERE NEMPG = ?"),
                                            {rows.value(row, QStringLiteral("NUMEMP"))});
        QVERIFY(kind.next());
        QCOMPARE(kind.value(0).toString(), QStringLiteral("OR"));
        QVERIFY(rows.value(row, QStringLiteral("OBJETO")).toString().isEmpty());
        const QString source = rows.value(row, QStringLiteral("FONTERECURSO")).toString();
        // Resource sources must not decrease, compared as strings; previous starts empty, so the
        // first row always passes.
        QVERIFY2(previous <= source, "ordered by resource source");
        previous = source;
    }
    // 9101 was liquidated and paid in full on the same day, so both amounts and the payment date
    // follow from its table entry.
    const int first = rowOf(rows, QStringLiteral("9101"));
    QCOMPARE(*reports::toDecimal(rows.value(first, QStringLiteral("VALORLIQ"))),
             db::Decimal::fromString(u"1500.00"));
    QCOMPARE(*reports::toDecimal(rows.value(first, QStringLiteral("VALORPAG"))),
             db::Decimal::fromString(u"1500.00"));
    QCOMPARE(rows.value(first, QStringLiteral("DATAPAG")).toDate(), QDate(2019, 3, 10));
}

void TestSingleAnnex::orderWithoutReason_data() {
    QTest::addColumn<QString>("commitment");
    QTest::addColumn<QString>("reason");
    QTest::newRow("with a reason") << QStringLiteral("9101") << QStringLiteral("DISPENSA POR VALOR");
    // 9102 was stored with a NULL reason.
    QTest::newRow("without") << QStringLiteral("9102") << annexes::NoJustificationText;
    QTest::newRow("accented") << QStringLiteral("9103") << QStringLiteral("URGÊNCIA");
}

void TestSingleAnnex::orderWithoutReason() {
    QFETCH(QString, commitment);
    const dataset::Table rows = annexes::singleAnnexRows(m_session->yearDatabase(), march());
    const int row = rowOf(rows, commitment);
    QVERIFY(row >= 0);
    QTEST(rows.value(row, QStringLiteral("JUSTIFICATIVA")).toString(), "reason");
    QCOMPARE(annexes::NoJustificationText, QStringLiteral("Justificativa não cadastrada"));
}

void TestSingleAnnex::sameRowsUnderEveryLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil);
}

void TestSingleAnnex::sameRowsUnderEveryLocale() {
    QFETCH(QLocale, locale);
    // The expected keys come from pt_BR, then the rows are recomputed under the data row's locale;
    // both content and order must match.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList expected = keys(annexes::singleAnnexRows(m_session->yearDatabase(), march()));
    QLocale::setDefault(locale);
    const dataset::Table rows = annexes::singleAnnexRows(m_session->yearDatabase(), march());
    QCOMPARE(keys(rows), expected);
    // The month's first and last day are both inside: a day/month swap would lose them.
    QVERIFY(rowOf(rows, QStringLiteral("9102")) >= 0);
    QVERIFY(rowOf(rows, QStringLiteral("9103")) >= 0);
    // 28 February must stay outside March under every locale.
    QCOMPARE(rowOf(rows, QStringLiteral("9108")), -1);
}

// 9101 belongs to entity 1 through its ficha, so entity 02 must drop it and entity 01 must keep
// it.
void TestSingleAnnex::entityFilter() {
    AnnexSelection chamber = march();
    chamber.entityCode = QStringLiteral("02");
    QCOMPARE(rowOf(annexes::singleAnnexRows(m_session->yearDatabase(), chamber), QStringLiteral("9101")), -1);
    AnnexSelection cityHall = march();
    cityHall.entityCode = QStringLiteral("01");
    QVERIFY(rowOf(annexes::singleAnnexRows(m_session->yearDatabase(), cityHall), QStringLiteral("9101")) >=
            0);
}

void TestSingleAnnex::printsWithoutTotalsNorSignatures() {
    // The previews go to a folder of this case alone, removed when the case ends.
    QTemporaryDir previews;
    m_ui.renderReportsTo(previews.path());
    // A visible left block is configured, so the absence of its name below shows the layout
    // ignores signatures even when one exists.
    annexes::ReportSignature signature;
    signature.entity = QStringLiteral("0");
    signature.annex = QStringLiteral("UNICO");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("PREFEITO"),
                                            QStringLiteral("529.982.247-25"), 1};
    signature.blocks[annexes::CentreBlock] = {false, QString(), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {false, QString(), QString(), QString(), 0};
    annexes::confirmSignature(*m_session, signature);

    const annexes::CatalogueRow row = *annexes::catalogueRowByName(QStringLiteral("UNICO"));
    // printAnnex is called without the catalogue click, with a default publishing right.
    annexes::AnnexContext context{*m_session, march(), {}};
    const annexes::AnnexResult result = annexes::printAnnex(context, row);
    QCOMPARE(result.outcome, annexes::AnnexOutcome::Printed);
    // Only this preview counts, since init cleared the record.
    QCOMPARE(m_ui.reports().size(), 1);
    const QFileInfo copy(result.portalPdfPath);
    QCOMPARE(copy.fileName(), QStringLiteral("TCEPI_ANX24_03.PDF"));
    QVERIFY(copy.exists());

    const QString text = test::pdfText(result.portalPdfPath);
    for (const QString& expected :
         {QStringLiteral("ANEXO ÚNICO"), QStringLiteral("EMPENHOS LÍQUIDADOS NO PERÍODO DE REFERÊNCIA"),
          QStringLiteral("FONTE DE"), QStringLiteral("RECURSO"), QStringLiteral("CPF/CNPJ"),
          QStringLiteral("LIQUIDAÇÃO"), QStringLiteral("PAGAMENTO"), QStringLiteral("VALOR(R$)"),
          QStringLiteral("JUSTIFICATIVA"), QStringLiteral("Referência : Março de 2019"),
          QStringLiteral("DISPENSA POR VALOR"), annexes::NoJustificationText, QStringLiteral("1.500,00")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QVERIFY2(!text.contains(QStringLiteral("JOSÉ DA SILVA")), "the layout has no signature blocks");
    QVERIFY2(!text.contains(QStringLiteral("Total Geral")), "no totals");

    // The screenshot of the first page is written only when TCEPI_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (!folder.isEmpty()) {
        annexes::AnnexPage page;
        page.selection = march();
        page.header = m_session->reportHeader();
        const reports::ReportDocument document(
            annexes::singleAnnexReport(annexes::singleAnnexRows(m_session->yearDatabase(), march()), page));
        QVERIFY(reports::renderPage(document, 0, 80)
                    .save(folder + QStringLiteral("/annex-single-first-page.png")));
    }
}

QTEST_MAIN(TestSingleAnnex)
#include "test_single_annex.moc"
