/*
 * Runs the `annex` subcommand end to end on a demo installation that initTestCase builds and seeds
 * once. It then reads back the PDF copy that the command leaves under the installation's
 * PORTAL/2019 folder and matches the totals lines with regular expressions. initTestCase must come
 * first: it stores the signatures for the three annexes and commits the extra rows in one
 * transaction, then closes the session, all before any annex command runs. Each test slot computes
 * its expected figures through sum, which queries the demo itself. money then formats them so they
 * can be compared as text with the printed values.
 */
#include "AmountQueries.h"
#include "AnnexTesting.h"
#include "PdfText.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "demo/DemoInstallation.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex` on a demo installation for the additional credits (ANEXO IX), the
// consortium members' transfers (ANEXO XII) and the agreements (ANEXO XIV): the totals each portal
// copy prints equal sums the test makes from the demo's own tables.
class TestBudgetAnnexesCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void additionalCreditsOfDecember();
    void consortiumTransfersOfMarch();
    void agreementsOfMarch();

private:
    test::CommandResult annex(const QString& code, const QString& month);
    db::Decimal sum(const QString& sql);
    QString portalText(const QString& number, const QString& month);

    // Holds the demo installation plus the out, logs and TCEPI.INI paths that annex hands to the
    // command, all removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // The demo folder, set by initTestCase and used by sum, portalText and annex to reach
    // VORN.INI, the database and the PORTAL output.
    QString m_folder;
};

namespace {

// Uses the report's own mask, so expected and printed values meet as text; the literal 1.734,56
// asserted by the consortium test shows that groups use dots and decimals a comma.
QString money(const db::Decimal& value) {
    return reports::formatDecimal(value, QStringLiteral("#,0.00;-#,0.00"));
}

} // namespace

void TestBudgetAnnexesCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    // The logs folder must exist before annex passes it to sagresEnvironment.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    // Storing signatures for IX, XII and XIV is what lets each annex print the signers' names
    // without stopping to ask for them.
    test::storeCityHallSignatures(session,
                                  {QStringLiteral("IX"), QStringLiteral("XII"), QStringLiteral("XIV")});
    // The demo's city hall belongs to no consortium: a transfer ficha of the city hall and two
    // member municipalities, one of which transferred in January only; and an agreement signed in
    // April.
    db::Connection& connection = session.yearDatabase();
    // The inserts either all land or none do; they become visible to the command only through the
    // commit below.
    db::Transaction transaction(connection);
    for (const char* sql : {
             "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, VINGRUPO, VINCODIGO) VALUES "
             "(99001, 1, '1738.02.1.01', 'N', 5000, '100', '001')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99001, 'MUNICÍPIO DE ALFA')",
             "INSERT INTO DESFOR (CODIF, NOME) VALUES (99002, 'MUNICÍPIO DE BETA')",
             "INSERT INTO RECEIT (FICHA, DTREC, DTLAN, VAREC, CODIF) VALUES (99001, DATE '2019-02-08', "
             "DATE '2019-02-08', 1000, 99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, DTLAN, VAREC, CODIF) VALUES (99001, DATE '2019-03-12', "
             "DATE '2019-03-12', 234.56, 99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, DTLAN, VAREC, CODIF) VALUES (99001, DATE '2019-04-12', "
             "DATE '2019-04-12', 99, 99001)",
             "INSERT INTO RECEIT (FICHA, DTREC, DTLAN, VAREC, CODIF) VALUES (99001, DATE '2019-01-21', "
             "DATE '2019-01-21', 500, 99002)",
             "INSERT INTO CADCONV (CONVENIO, ANO, DATA, ESPECIF, VALOR, VALORCONTRAPARTIDA, EMPRESA) "
             "VALUES ('002/2019', '2019', DATE '2019-04-10', 'REFORMA DA ESCOLA', 5000, 250, 1)",
         })
        connection.execute(QString::fromUtf8(sql));
    transaction.commit();
    // Closes every connection of the session before any annex command opens the same installation.
    session.closeAll();
}

// Each expected figure comes from the demo's database through the same folder the command reads,
// not from constants.
db::Decimal TestBudgetAnnexesCommand::sum(const QString& sql) {
    return test::demoAmount(m_folder, sql);
}

// The number in the file name is not the annex's roman code: the tests read ANX10 for IX, ANX13
// for XII and ANX15 for XIV, each with the two-digit month.
QString TestBudgetAnnexesCommand::portalText(const QString& number, const QString& month) {
    return test::pdfLayoutText(
        QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX%1_%2.PDF").arg(number, month)));
}

// Always targets entity 1. `--answer no` answers any question the command asks, and `--out` points
// into the temporary folder, while the portal copy is still read from the demo folder.
test::CommandResult TestBudgetAnnexesCommand::annex(const QString& code, const QString& month) {
    const QStringList arguments{QStringLiteral("annex"),
                                QStringLiteral("--ini"),
                                m_folder + QStringLiteral("/VORN.INI"),
                                QStringLiteral("--out"),
                                m_dir.filePath(QStringLiteral("out")),
                                QStringLiteral("--annex"),
                                code,
                                QStringLiteral("--month"),
                                month,
                                QStringLiteral("--entity"),
                                QStringLiteral("1"),
                                QStringLiteral("--answer"),
                                QStringLiteral("no")};
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

// December makes the annex cover the whole year, so the year-wide queries below match its totals.
void TestBudgetAnnexesCommand::additionalCreditsOfDecember() {
    const test::CommandResult result = annex(QStringLiteral("IX"), QStringLiteral("12"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Without the signatures stored in initTestCase, this text would show up on stderr.
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    const QString text = portalText(QStringLiteral("10"), QStringLiteral("12"));
    for (const QString& expected :
         {QStringLiteral("ANEXO IX"), QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"),
          QStringLiteral("MARIA PREFEITA"), QStringLiteral("JOÃO CONTADOR")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));

    // The city hall's changes of the year, by the decrees registered in the year.
    const QString changes = QStringLiteral(
        "SELECT COALESCE(SUM(D.VALOR), 0) FROM DESALD D INNER JOIN DESDIS F ON F.FICHA = D.FICHA "
        "INNER JOIN CADDECRETO C ON C.DECRETO = D.DECRETO WHERE F.EMPRESA = 1 "
        "AND D.DTLAN BETWEEN DATE '2019-01-01' AND DATE '2019-12-31' "
        "AND C.DTLAN BETWEEN DATE '2019-01-01' AND DATE '2019-12-31' AND ");
    // The IE code sorts each change into a column: 3 or 5 for surplus, 2 for excess, 1 with a
    // positive value for annulments, and 4 for borrowing.
    const db::Decimal surplus = sum(changes + QStringLiteral("D.IE IN (3, 5)"));
    const db::Decimal excess = sum(changes + QStringLiteral("D.IE = 2"));
    const db::Decimal annulled = sum(changes + QStringLiteral("D.IE = 1 AND D.VALOR > 0"));
    const db::Decimal borrowed = sum(changes + QStringLiteral("D.IE = 4"));
    // Requires excess and annulled to be nonzero, so at least those two columns check real amounts
    // rather than 0,00.
    QVERIFY(excess.isPositive() && annulled.isPositive());
    // Takes the five tokens after TOTAIS in order; the first is the grand total, which must equal
    // the sum of the other four.
    static const QRegularExpression totals(
        QStringLiteral("TOTAIS\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch line = totals.match(text);
    QVERIFY2(line.hasMatch(), qPrintable(text));
    QCOMPARE(line.captured(1), money(surplus + excess + annulled + borrowed));
    QCOMPARE(line.captured(2), money(surplus));
    QCOMPARE(line.captured(3), money(excess));
    QCOMPARE(line.captured(4), money(annulled));
    QCOMPARE(line.captured(5), money(borrowed));

    // Supplemented: what was added to budgeted fichas by the decrees under the budget law (the
    // demo's first such decree is of April), against every entity's allocation.
    const db::Decimal supplemented = sum(
        changes + QStringLiteral("D.VALOR > 0 AND D.IE BETWEEN 1 AND 5 AND (F.DOTAC > 0 OR F.CREDITO = 'OR') "
                                 "AND C.LEI = (SELECT FIRST 1 LEI FROM PARAMORC)"));
    // Being positive, yet strictly below the grand total, shows that the budget-law and
    // budgeted-ficha filters really drop some changes.
    QVERIFY(supplemented.isPositive());
    QVERIFY(supplemented < surplus + excess + annulled + borrowed);
    const db::Decimal allocation = sum(QStringLiteral("SELECT SUM(DOTAC) FROM DESDIS"));
    // The percentage of the allocation, with 2 as the scale: 50.000,00 supplemented against
    // 2.000.000,00 allocated gives 2.50, printed 2,50.
    const db::Decimal percent = (supplemented * db::Decimal::fromInteger(100)).dividedBy(allocation, 2);
    // Allows spaces inside the parentheses around the percentage, and keeps the percent sign out
    // of the capture.
    static const QRegularExpression supplementedLine(
        QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA:\\s+(\\S+)\\s+\\(\\s*(\\S+)%\\s*\\)"));
    const QRegularExpressionMatch printed = supplementedLine.match(text);
    QVERIFY2(printed.hasMatch(), qPrintable(text));
    QCOMPARE(printed.captured(1), money(supplemented));
    QCOMPARE(printed.captured(2), money(percent));
}

void TestBudgetAnnexesCommand::consortiumTransfersOfMarch() {
    const test::CommandResult result = annex(QStringLiteral("XII"), QStringLiteral("03"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Annex XII is written as ANX13.
    const QString text = portalText(QStringLiteral("13"), QStringLiteral("03"));
    for (const QString& expected : {QStringLiteral("ANEXO XII"), QStringLiteral("MUNICÍPIO DE ALFA"),
                                    QStringLiteral("MUNICÍPIO DE BETA"), QStringLiteral("MARIA PREFEITA")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Only receipts that name a transferring party (CODIF) and fall under the two revenue-code
    // prefixes count. The seeded ficha 99001 has code 1738.02.1.01.
    const QString receipts = QStringLiteral(
        "SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS F ON F.FICHA = R.FICHA WHERE F.EMPRESA = 1 AND "
        "(F.CODRE LIKE '1738.02.1%' OR F.CODRE LIKE '2438.01%') AND R.CODIF IS NOT NULL AND ");
    const db::Decimal month =
        sum(receipts + QStringLiteral("R.DTREC BETWEEN DATE '2019-03-01' AND DATE '2019-03-31'"));
    // No lower date bound is needed: the year database holds only 2019 receipts up to the end of
    // March.
    const db::Decimal accumulated = sum(receipts + QStringLiteral("R.DTREC <= DATE '2019-03-31'"));
    static const QRegularExpression totals(QStringLiteral("Total Geral\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch line = totals.match(text);
    QVERIFY2(line.hasMatch(), qPrintable(text));
    QCOMPARE(line.captured(1), money(month));
    QCOMPARE(line.captured(2), money(accumulated));
    // Traced from the seeded rows: March brings ALFA's 234,56. Through March come BETA's 500 of
    // January, ALFA's 1.000 of February and 234,56, which makes 1.734,56. ALFA's 99 of April is
    // left out.
    QCOMPARE(line.captured(1), QStringLiteral("234,56"));
    QCOMPARE(line.captured(2), QStringLiteral("1.734,56"));
}

void TestBudgetAnnexesCommand::agreementsOfMarch() {
    const test::CommandResult result = annex(QStringLiteral("XIV"), QStringLiteral("03"));
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Annex XIV is written as ANX15.
    const QString text = portalText(QStringLiteral("15"), QStringLiteral("03"));
    for (const QString& expected :
         {QStringLiteral("ANEXO XIV"), QStringLiteral("RELAÇÃO DE CONVÊNIOS FIRMADOS"),
          QStringLiteral("MARIA PREFEITA")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // The seeded agreement is dated 10 April, so the March list must leave it out.
    QVERIFY2(!text.contains(QStringLiteral("REFORMA DA ESCOLA")), "signed in April");
    // An agreement is listed if it was signed by the end of March and had not been annulled by
    // then; a later annulment still counts as active in March.
    const QString listed =
        QStringLiteral(" FROM CADCONV C WHERE C.EMPRESA = 1 AND C.DATA <= DATE '2019-03-31' AND "
                       "(C.DATA_ANU IS NULL OR C.DATA_ANU > DATE '2019-03-31')");
    // COALESCE inside SUM makes a row with a null value count as zero.
    const db::Decimal value = sum(QStringLiteral("SELECT SUM(COALESCE(C.VALOR, 0))") + listed);
    const db::Decimal counterpart =
        sum(QStringLiteral("SELECT SUM(COALESCE(C.VALORCONTRAPARTIDA, 0))") + listed);
    // Receipts of exactly the agreements listed above; the closing parenthesis ends the IN
    // subquery.
    const QString receipts =
        QStringLiteral(
            "SELECT COALESCE(SUM(R.VAREC), 0) FROM RECEIT R WHERE R.CONVENIO IN (SELECT C.CONVENIO") +
        listed + QStringLiteral(")");
    const db::Decimal received = sum(receipts + QStringLiteral(" AND R.DTREC <= DATE '2019-03-31'"));
    // The agreement keeps receiving after March: those receipts wait for their month.
    QVERIFY(received < sum(receipts));
    // The three columns are the agreements' value, their counterpart and what they had received by
    // the end of March.
    static const QRegularExpression totals(QStringLiteral("Total Geral\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch line = totals.match(text);
    QVERIFY2(line.hasMatch(), qPrintable(text));
    QCOMPARE(line.captured(1), money(value));
    QCOMPARE(line.captured(2), money(counterpart));
    QCOMPARE(line.captured(3), money(received));
}

QTEST_MAIN(TestBudgetAnnexesCommand)
#include "test_budget_annexes_command.moc"
