/*
 * Runs the annex command of the command-line program on the demo's March and checks the portal PDF
 * it writes against totals rebuilt straight from the year database. initTestCase builds the demo
 * and stores the city hall's signatures for annex V before any run. annex launches the command
 * with fixed options plus a test's own, and portalText reads the printed text back. expectedTotals
 * sums twelve figures per classification row, each through a correlated subquery, and
 * compareTotals matches them against the TOTAL GERAL line. The link test also shows that keeping
 * only one link's fichas changes those totals, so the comparison can tell the two cases apart.
 */
#include "AnnexTesting.h"
#include "PdfText.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace tcepi;

// `tcepi-sagres annex --annex V` on the demo's March, for the city hall and for a link whose
// fichas share a classification with another link's: the "TOTAL GERAL" the portal copy prints
// equals the sums the test makes from the demo's tables, one correlated read per row.
class TestExpenseAnnexCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cityHallOfMarch();
    void linkSharingAClassification();

private:
    using Totals = std::array<db::Decimal, 12>;
    test::CommandResult annex(const QStringList& extra);
    QString portalText();
    // The twelve printed totals of the city hall's March: every ficha of a row's classification
    // summed when `everyLink`, else only those of the row's link filter.
    Totals expectedTotals(const QString& linkFilter, bool everyLink);
    void compareTotals(const QString& text, const Totals& expected);

    // Holds the demo installation, the logs folder and the command's --out folder for the whole
    // test case.
    QTemporaryDir m_dir;
    // The demo's installation folder, where VORN.INI, the year database ARQ2019/VORN2019.FDB and
    // the PORTAL copy are found.
    QString m_folder;
};

namespace {

// Formats a total the way compareTotals expects to find it printed, so text is compared with text;
// the pattern after the semicolon is the one for negative values, which get a leading minus.
QString money(const db::Decimal& value) {
    return reports::formatDecimal(value, QStringLiteral("#,0.00;-#,0.00"));
}

} // namespace

void TestExpenseAnnexCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    // Created here because annex hands this folder to sagresEnvironment on every run.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    // Annex V's signatures are stored before any run, which is what lets cityHallOfMarch require
    // that standard error never mentions Definir Assinaturas.
    test::storeCityHallSignatures(session, {QStringLiteral("V")});
    // The session is closed before any command runs against the same installation.
    session.closeAll();
}

test::CommandResult TestExpenseAnnexCommand::annex(const QStringList& extra) {
    // Month 03 of entity 1, with the run's questions answered no; the extra options, such as
    // --link, are appended after these.
    QStringList arguments{QStringLiteral("annex"),
                          QStringLiteral("--ini"),
                          m_folder + QStringLiteral("/VORN.INI"),
                          QStringLiteral("--out"),
                          m_dir.filePath(QStringLiteral("out")),
                          QStringLiteral("--annex"),
                          QStringLiteral("V"),
                          QStringLiteral("--month"),
                          QStringLiteral("03"),
                          QStringLiteral("--entity"),
                          QStringLiteral("1"),
                          QStringLiteral("--answer"),
                          QStringLiteral("no")};
    arguments << extra;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

QString TestExpenseAnnexCommand::portalText() {
    // The portal copy the March run writes, read back as laid-out text so the TOTAL GERAL line can
    // be matched with its figures in order.
    return test::pdfLayoutText(QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX06_03.PDF")));
}

TestExpenseAnnexCommand::Totals TestExpenseAnnexCommand::expectedTotals(const QString& linkFilter,
                                                                        bool everyLink) {
    // The fichas a row's sums take: its classification, the city hall's, and the link's.
    const QString fichas =
        QStringLiteral("SELECT DD.FICHA FROM DESDIS DD WHERE DD.CODLO = XX.CODLO AND "
                       "DD.FUNCAO = XX.FUNCAO AND DD.SUBFUNCAO = XX.SUBFUNCAO AND "
                       "DD.PROGRAMA = XX.PROGRAMA AND DD.PROJATIV = XX.PROJATIV AND "
                       "DD.CATEC = XX.CATEC AND DD.EMPRESA = 1 ") +
        (everyLink ? QString() : QString(linkFilter).replace(QStringLiteral("XX."), QStringLiteral("DD.")));
    // Each builder wraps a condition into a summed subquery over the row's fichas; COALESCE turns
    // a row with no matching movement into 0 rather than NULL.
    const auto changes = [&fichas](const QString& condition) {
        return QStringLiteral("(SELECT COALESCE(SUM(A.VALOR), 0) FROM DESALD A WHERE ") + condition +
               QStringLiteral(" AND A.FICHA IN (") + fichas + QStringLiteral("))");
    };
    const auto commitments = [&fichas](const QString& condition) {
        return QStringLiteral("(SELECT COALESCE(SUM(E.VADEM), 0) FROM DESPES E WHERE ") + condition +
               QStringLiteral(" AND E.FICHA IN (") + fichas + QStringLiteral("))");
    };
    // Liquidations reach the fichas through their commitments (PKEMP); the text appended after
    // fichas lands inside the fichas subquery's WHERE, and the three closing parentheses end the
    // IN list, the PKEMP subquery and the sum.
    const auto liquidations = [&fichas](const QString& condition) {
        return QStringLiteral("(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE ") + condition +
               QStringLiteral(" AND L.PKEMP IN (SELECT E.PKEMP FROM DESPES E WHERE E.FICHA IN (") + fichas +
               QStringLiteral(" AND DD.ORGAO <> '99')))");
    };
    // Payments also go through the commitments, keeping only fichas with DD.EXTRA = 'N', where
    // liquidations instead leave out ORGAO '99'.
    const auto payments = [&fichas](const QString& condition) {
        return QStringLiteral("(SELECT COALESCE(SUM(R.VALOR), 0) FROM RATEIO_PAGAMENTO R WHERE ") +
               condition +
               QStringLiteral(" AND R.PKEMP IN (SELECT E.PKEMP FROM DESPES E WHERE E.FICHA IN (") + fichas +
               QStringLiteral(" AND DD.EXTRA = 'N')))");
    };
    // Twelve sums, in the column order listed below: positive and negative changes before March
    // and in March, then commitments of March and up to March, annulments likewise, liquidations
    // and payments likewise.
    const QStringList sums{
        changes(QStringLiteral("A.VALOR > 0 AND EXTRACT(MONTH FROM A.DTLAN) < 3")),
        changes(QStringLiteral("A.VALOR < 0 AND EXTRACT(MONTH FROM A.DTLAN) < 3")),
        changes(QStringLiteral("A.VALOR > 0 AND EXTRACT(MONTH FROM A.DTLAN) = 3")),
        changes(QStringLiteral("A.VALOR < 0 AND EXTRACT(MONTH FROM A.DTLAN) = 3")),
        commitments(QStringLiteral("E.VADEM > 0 AND EXTRACT(MONTH FROM E.DATAE) = 3")),
        commitments(QStringLiteral("E.VADEM > 0 AND EXTRACT(MONTH FROM E.DATAE) <= 3")),
        commitments(QStringLiteral("E.VADEM < 0 AND EXTRACT(MONTH FROM E.DATAE) = 3")),
        commitments(QStringLiteral("E.VADEM < 0 AND EXTRACT(MONTH FROM E.DATAE) <= 3")),
        liquidations(QStringLiteral("EXTRACT(MONTH FROM L.DATAE) = 3")),
        liquidations(QStringLiteral("EXTRACT(MONTH FROM L.DATAE) <= 3")),
        payments(QStringLiteral("EXTRACT(MONTH FROM R.DTLAN) = 3")),
        payments(QStringLiteral("EXTRACT(MONTH FROM R.DTLAN) <= 3")),
    };
    // One row per classification of entity 1 with a CFPRO; the inner joins drop rows without a
    // power, organ or unit record, and a linkFilter narrows the rows to one link's.
    const QString sql =
        QStringLiteral("SELECT SUM(XX.DOTAC), ") + sums.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM DESDIS XX INNER JOIN TABPODER TP ON TP.PODER = XX.PODER "
                       "INNER JOIN TABORGAO TG ON TG.ORGAO = XX.ORGAO AND TG.PODER = XX.PODER "
                       "INNER JOIN TABUNIDADE TU ON TU.CODLO = XX.CODLO "
                       "WHERE XX.CFPRO IS NOT NULL AND XX.EMPRESA = 1 ") +
        linkFilter +
        QStringLiteral(" GROUP BY XX.CODLO, XX.PODER, TP.NOME, XX.ORGAO, TG.NOME, XX.UNIDADE, TU.NOME, "
                       "XX.FUNCAO, XX.PROJATIV, XX.CFPRO, XX.SUBFUNCAO, XX.PROGRAMA, XX.CATEC");

    db::ConnectionParams params;
    params.database = m_folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    db::Connection connection(params);
    db::ResultSet rows = connection.query(sql);
    // Starts at zero with two decimals, the same scale given to missing values, so a query with no
    // rows yields twelve zero totals.
    Totals totals;
    totals.fill(db::Decimal(0, 2));
    int count = 0;
    while (rows.next()) {
        ++count;
        std::array<db::Decimal, 13> v;
        for (int column = 0; column < 13; ++column)
            v[column] = reports::toDecimal(rows.value(column)).value_or(db::Decimal(0, 2));
        // DOTAC, SUPLEPOSANT, SUPLENEGANT, SUPLEPOSMES, SUPLENEGMES, EMPMES, EMPACU, EMPANUMES,
        // EMPANUACU, EMPLIQMES, EMPLIQACU, EMPPAGMES, EMPPAGACU.
        const db::Decimal current = v[0] + v[1] + v[2];
        const db::Decimal credits = v[3] + v[4];
        // Annulments are summed from negative VADEM, so EMPANUACU is zero or negative and the else
        // branch applies: EMPACU 1000, EMPANUACU -200 and EMPPAGACU 300 give 1000 + (-200) - 300 =
        // 500; a positive 200 would take the first branch and give the same 500.
        const db::Decimal toPay = v[8].isPositive() ? v[6] - v[8] - v[12] : v[6] + v[8] - v[12];
        // Printed order: current allocation, month's credits, committed in the month and to date,
        // annulled in the month and to date, current plus credits minus EMPACU and EMPANUACU,
        // liquidated and paid in the month and to date, then what remains to pay.
        const std::array<db::Decimal, 12> printed{
            current, credits, v[5],  v[6],  v[7], v[8], current + credits - v[6] - v[8],
            v[9],    v[10],   v[11], v[12], toPay};
        for (int column = 0; column < 12; ++column)
            totals[column] += printed[column];
    }
    // No rows is only a warning here; cityHallOfMarch then fails on its committed-amount check.
    if (count == 0)
        qWarning("no rows");
    return totals;
}

void TestExpenseAnnexCommand::compareTotals(const QString& text, const Totals& expected) {
    // TOTAL GERAL followed by exactly twelve whitespace-separated tokens; the first such line in
    // the text is the one compared.
    static const QRegularExpression line(QStringLiteral("TOTAL GERAL((?:\\s+\\S+){12})"));
    const QRegularExpressionMatch match = line.match(text);
    // On no match the whole text is shown, so the failure reveals what the PDF did hold.
    QVERIFY2(match.hasMatch(), qPrintable(text));
    const QStringList printed =
        match.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList wanted;
    for (const db::Decimal& value : expected)
        wanted << money(value);
    // The comparison is on text, so a total printed with another rounding or sign fails even when
    // it is numerically close.
    QCOMPARE(printed, wanted);
}

void TestExpenseAnnexCommand::cityHallOfMarch() {
    const test::CommandResult result = annex({});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    const QString text = portalText();
    for (const QString& expected :
         {QStringLiteral("ANEXO V"), QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA"),
          QStringLiteral("Entidade: PREFEITURA MUNICIPAL"),
          QStringLiteral("Anexos - Instrução Normativa nº 9/2018"), QStringLiteral("Unidade Orçamentária"),
          QStringLiteral("Referência : Março de 2019"), QStringLiteral("Despesa Empenhada"),
          QStringLiteral("Despesa Anulada"), QStringLiteral("Despesa Liquidada"),
          QStringLiteral("Despesa Paga"), QStringLiteral("Restos à Pagar"),
          QStringLiteral("TOTAL DA UNIDADE"), QStringLiteral("MARIA PREFEITA"),
          QStringLiteral("JOÃO CONTADOR"), QStringLiteral("CPF: 529.982.247-25")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The link's line is printed when --link is given (linkSharingAClassification looks for it),
    // so its absence shows the run covered every link.
    QVERIFY2(!text.contains(QStringLiteral("VINGRUPO")), "no link chosen");
    // No filter and every link: all rows of entity 1, each summing every ficha of its
    // classification.
    const Totals expected = expectedTotals({}, true);
    QVERIFY(expected[3].isPositive()); // something was committed by March
    compareTotals(text, expected);
}

void TestExpenseAnnexCommand::linkSharingAClassification() {
    // A link of the city hall one of whose fichas shares its classification with a ficha of another
    // link committed by March.
    db::ConnectionParams params;
    params.database = m_folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    QString group;
    QString code;
    {
        db::Connection connection(params);
        // Pairs a ficha A with a ficha B of the same unit and classification under another link,
        // where B has a commitment dated by 31 March; the ordering makes the pick the same on
        // every run, and only A's link is kept.
        db::ResultSet rows = connection.query(QStringLiteral(
            "SELECT FIRST 1 A.VINGRUPO, A.VINCODIGO FROM DESDIS A INNER JOIN DESDIS B ON B.CODLO = A.CODLO "
            "AND B.FUNCAO = A.FUNCAO AND B.SUBFUNCAO = A.SUBFUNCAO AND B.PROGRAMA = A.PROGRAMA "
            "AND B.PROJATIV = A.PROJATIV AND B.CATEC = A.CATEC "
            "AND (B.VINGRUPO <> A.VINGRUPO OR B.VINCODIGO <> A.VINCODIGO) "
            "WHERE A.EMPRESA = 1 AND B.EMPRESA = 1 AND A.CFPRO IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM DESPES E WHERE E.FICHA = B.FICHA AND E.DATAE <= DATE '2019-03-31') "
            "ORDER BY A.VINGRUPO, A.VINCODIGO"));
        QVERIFY2(rows.next(), "the demo has a classification under two links");
        group = rows.value(0).toString().trimmed();
        code = rows.value(1).toString().trimmed();
    }
    // --link takes the group and the code joined by a dot.
    const test::CommandResult result = annex({QStringLiteral("--link"), group + QLatin1Char('.') + code});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString text = portalText();
    for (const QString& expected :
         {QStringLiteral("ANEXO V"),
          QStringLiteral("VINGRUPO = ") + group + QStringLiteral(" VINCODIGO = ") + code,
          QStringLiteral("TOTAL DA UNIDADE"), QStringLiteral("MARIA PREFEITA")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Written against XX so expectedTotals can use it for the rows and, rewritten to DD, for the
    // fichas.
    const QString filter =
        QStringLiteral("AND XX.VINGRUPO LIKE '%1%' AND XX.VINCODIGO LIKE '%2%' ").arg(group, code);
    // Only the link's own fichas are summed, so B's commitments stay out of these totals.
    const Totals expected = expectedTotals(filter, false);
    compareTotals(text, expected);
    // Every link's amounts under the link's allocation would print other totals.
    QVERIFY(expectedTotals(filter, true) != expected);
}

QTEST_MAIN(TestExpenseAnnexCommand)
#include "test_expense_annex_command.moc"
