/*
 * End-to-end checks of the annex command for March on a freshly built demo installation.
 * initTestCase creates the demo, makes the logs folder and stores signatures for annexes VIII and
 * XI through a scripted session before any command runs. Each test then runs the command through
 * annex(), reads the PDF left in the demo's PORTAL/2019 folder as laid-out text, and compares its
 * last grand-total line with amounts the test sums itself from the demo database through sum().
 * Data rows vary the budget boxes of annex VIII and the --answer reply of annex XI, and one test
 * checks the usage error for a bad box value.
 */
#include "AmountQueries.h"
#include "PdfText.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "annexes/ReportSignatures.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// `tcepi-sagres annex --annex VIII` and `--annex XI` for March on the demo installation: the totals
// printed are the sums of the split payments and of the remainders the database computes.
class TestPaymentsRemaindersCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paymentsOfMarch_data();
    void paymentsOfMarch();
    void remaindersOfMarch_data();
    void remaindersOfMarch();
    void badBoxValueIsAUsageError();

private:
    // Always passes annex, --ini, --out and --month 03 first, with the caller's options appended
    // after them; logs and the TCEPI.INI path reach the program through its environment.
    test::CommandResult annex(const QStringList& options);
    // Delegates to test::demoAmount on the demo folder, so each expected total comes from the same
    // installation the command reads.
    db::Decimal sum(const QString& sql);
    // The portal copy of an annex of March, as text laid out as printed.
    QString portalText(const QString& number) const;
    // The two amounts of the last "Total Geral" line (not a "Sub Total Geral").
    static QStringList grandTotals(const QString& text);
    // Totals are compared as strings, so the expected amounts go through this mask, grouped
    // thousands and two decimals, to match the printed text.
    static QString money(const db::Decimal& value) {
        return reports::formatDecimal(value, QStringLiteral("#,0.00;-#,0.00"));
    }

    // Holds the demo installation, the logs folder and the command's out folder for the whole test
    // case.
    QTemporaryDir m_dir;
    QString m_folder;
};

void TestPaymentsRemaindersCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_folder = options.folder;
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));
    // The consolidated signatures of both annexes, so that --answer speaks to the annex's own
    // question alone.
    test::ScriptedInteraction ui;
    // The scripted interaction stands in for the window, so the session opens on the demo's
    // VORN.INI with no screen.
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    for (const char* code : {"VIII", "XI"}) {
        annexes::ReportSignature signature;
        signature.entity = QStringLiteral("0");
        signature.annex = QString::fromLatin1(code);
        // Only the left block is filled; the other blocks keep whatever ReportSignature defaults
        // to.
        signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                                QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"),
                                                0};
        annexes::confirmSignature(session, signature);
    }
    session.closeAll();
}

db::Decimal TestPaymentsRemaindersCommand::sum(const QString& sql) {
    return test::demoAmount(m_folder, sql);
}

QString TestPaymentsRemaindersCommand::portalText(const QString& number) const {
    return test::pdfLayoutText(
        QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX%1_03.PDF").arg(number)));
}

QStringList TestPaymentsRemaindersCommand::grandTotals(const QString& text) {
    // The lookbehind skips "Sub Total Geral"; the two groups take the next two
    // whitespace-separated tokens.
    static const QRegularExpression total(QStringLiteral("(?<!Sub )Total Geral\\s+(\\S+)\\s+(\\S+)"));
    QStringList amounts;
    QRegularExpressionMatchIterator matches = total.globalMatch(text);
    // Each match overwrites the list, so the last grand total wins: text with "Total Geral 5,00
    // 1,00" and later "Total Geral 10,00 3,00" gives {"10,00", "3,00"}, and text with none gives
    // an empty list, which fails the comparison.
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        amounts = {match.captured(1), match.captured(2)};
    }
    return amounts;
}

test::CommandResult TestPaymentsRemaindersCommand::annex(const QStringList& options) {
    const QStringList arguments = QStringList{QStringLiteral("annex"),
                                              QStringLiteral("--ini"),
                                              m_folder + QStringLiteral("/VORN.INI"),
                                              QStringLiteral("--out"),
                                              m_dir.filePath(QStringLiteral("out")),
                                              QStringLiteral("--month"),
                                              QStringLiteral("03")} +
                                  options;
    return test::runSagres(arguments, test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                              m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

void TestPaymentsRemaindersCommand::paymentsOfMarch_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("label");
    // No box options: the expected sum keeps only DD.EXTRA = 'N' fichas and the page must show the
    // ORÇAMENTÁRIA label.
    QTest::newRow("the window's defaults")
        << QStringList{} << QStringLiteral(" AND DD.EXTRA = 'N'") << QStringLiteral("ORÇAMENTÁRIA");
    // Both boxes ticked: no condition, so every ficha counts, and the empty label skips the label
    // check.
    QTest::newRow("both boxes") << QStringList{"--budget", "yes", "--extra-budget", "yes"} << QString()
                                << QString();
    QTest::newRow("extra-budget alone")
        << QStringList{"--budget", "no", "--extra-budget", "yes"} << QStringLiteral(" AND DD.EXTRA = 'S'")
        << QStringLiteral("EXTRA ORÇAMENTÁRIA");
}

void TestPaymentsRemaindersCommand::paymentsOfMarch() {
    QFETCH(QStringList, options);
    QFETCH(QString, condition);
    QFETCH(QString, label);
    const test::CommandResult result =
        annex(QStringList{QStringLiteral("--annex"), QStringLiteral("VIII")} + options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Annex VIII's portal copy is numbered 09, so the file read is TCEPI_ANX09_03.PDF.
    const QString text = portalText(QStringLiteral("09"));
    QVERIFY2(text.contains(QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS")), qPrintable(text));
    if (!label.isEmpty())
        QVERIFY2(text.contains(label), qPrintable(label));
    // Split payments dated within March, joined to their commitment, ficha and supplier; the row's
    // condition is appended to this WHERE.
    const QString payments =
        QStringLiteral(
            " FROM RATEIO_PAGAMENTO RP INNER JOIN DESPES DP ON DP.PKEMP = RP.PKEMP INNER JOIN DESDIS DD ON "
            "DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE RP.DTLAN BETWEEN DATE "
            "'2019-03-01' AND DATE '2019-03-31'") +
        condition;
    const db::Decimal paid = sum(QStringLiteral("SELECT SUM(RP.VALOR)") + payments);
    // COALESCE makes a month without discounts sum to 0 rather than NULL; rows whose CHEQN starts
    // with DESCON, in any case, are left out of the discount column.
    const db::Decimal discounts = sum(QStringLiteral("SELECT COALESCE(SUM(RP.DESCO), 0)") + payments +
                                      QStringLiteral(" AND UPPER(RP.CHEQN) NOT LIKE 'DESCON%'"));
    // A zero paid total would let the comparison pass without checking anything, so it must be
    // positive in every row but the extra-budget one.
    if (label != QStringLiteral("EXTRA ORÇAMENTÁRIA"))
        QVERIFY(paid.isPositive());
    QCOMPARE(grandTotals(text), (QStringList{money(paid), money(discounts)}));
}

void TestPaymentsRemaindersCommand::remaindersOfMarch_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("fichas");
    // With "no" only budget fichas count; with "yes" extra-budget fichas whose BALCO starts with
    // 3211 are added as well.
    QTest::newRow("No: budget fichas") << QStringLiteral("no") << QStringLiteral("F.EXTRA = 'N'");
    QTest::newRow("Yes: and the extra-budget 3211...")
        << QStringLiteral("yes")
        << QStringLiteral("(F.EXTRA = 'N' OR (F.EXTRA = 'S' AND F.BALCO LIKE '3211%'))");
}

void TestPaymentsRemaindersCommand::remaindersOfMarch() {
    QFETCH(QString, answer);
    QFETCH(QString, fichas);
    const test::CommandResult result =
        annex({QStringLiteral("--annex"), QStringLiteral("XI"), QStringLiteral("--answer"), answer});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // Annex XI's portal copy is numbered 12.
    const QString text = portalText(QStringLiteral("12"));
    for (const QString& expected : {QStringLiteral("ANEXO XI"), QStringLiteral("RELAÇÃO DE RESTOS A PAGAR"),
                                    QStringLiteral("Sub Total Geral"), QStringLiteral("JOÃO CONTADOR")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Remainders as CALCULA_APAGAR reports them at March's last day, joined to ficha, commitment
    // and supplier, filtered by the row's ficha condition.
    const QString remainders =
        QStringLiteral(
            " FROM CALCULA_APAGAR(DATE '2019-03-31') V INNER JOIN DESDIS F ON F.FICHA = V.FICHA INNER JOIN "
            "DESPES E ON E.PKEMP = V.PKEMP INNER JOIN DESFOR D ON D.CODIF = E.CODIF WHERE ") +
        fichas;
    // The first grand-total column is the committed amount, the second what is still to pay.
    const db::Decimal committed = sum(QStringLiteral("SELECT SUM(V.VADEM)") + remainders);
    const db::Decimal toPay = sum(QStringLiteral("SELECT SUM(V.APAGAR)") + remainders);
    QVERIFY(toPay.isPositive());
    QCOMPARE(grandTotals(text), (QStringList{money(committed), money(toPay)}));
}

void TestPaymentsRemaindersCommand::badBoxValueIsAUsageError() {
    const test::CommandResult result = annex({QStringLiteral("--annex"), QStringLiteral("VIII"),
                                              QStringLiteral("--budget"), QStringLiteral("talvez")});
    // A bad yes/no value ends the command with exit code 2 and a message naming the option.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("--budget deve ser yes ou no")), qPrintable(result.err));
}

QTEST_MAIN(TestPaymentsRemaindersCommand)
#include "test_payments_remainders_command.moc"
