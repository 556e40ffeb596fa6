/*
 * End-to-end checks of the annex III command on the demo installation. initTestCase builds the
 * demo, stores entity 1's signatures and, through the annex's book, types one month of the
 * financial plan and one agreement with two payment rows, confirming them before any command runs.
 * printsTheStoredDocuments runs the command for March and checks the portal PDF for its headings,
 * the typed and computed amounts on their printed lines and the signatures.
 * aFreshYearPrintsEmptyMonths runs the same command on a second, untouched demo and expects zero
 * totals and no agreements section.
 */
#include "PdfText.h"
#include "SagresCommand.h"
#include "ScriptedInteraction.h"
#include "annexes/PensionContributionsBook.h"
#include "annexes/ReportSignatures.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using annexes::ContributionSheet;

// `tcepi-sagres annex --annex III` on a demo installation whose ANEXO III documents hold a month
// of the financial plan and one agreement, typed through the annex's own book as its window does.
class TestPensionContributionsCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void printsTheStoredDocuments();
    void aFreshYearPrintsEmptyMonths();

private:
    // Takes the installation folder so the fresh demo can be used too; output and logs stay under
    // m_dir, with month 03, entity 1 and the answer "no" fixed.
    test::CommandResult annex(const QString& folder);
    static QString demoFolder(QTemporaryDir& dir);
    // The PDF's text with its columns kept on their lines, as printed.
    static QString layoutText(const QString& pdf);
    // With TCEPI_SCREENSHOTS set to a folder, a copy of the PDF there, to look at.
    static void keep(const QString& pdf, const QString& name);

    QTemporaryDir m_dir;
    QString m_folder;
};

// Static so that a test can build a second, separate installation in its own temporary folder.
QString TestPensionContributionsCommand::demoFolder(QTemporaryDir& dir) {
    demo::DemoOptions options;
    options.folder = dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    return options.folder;
}

void TestPensionContributionsCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_folder = demoFolder(m_dir);
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("logs"))));

    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(m_folder + "/VORN.INI")),
                                ui);
    session.open();
    annexes::ReportSignature signature;
    // Entity 1 is the one the command is run for, so the stored signatures apply to its run.
    signature.entity = QStringLiteral("1");
    signature.annex = QStringLiteral("III");
    signature.blocks[annexes::LeftBlock] = {true, QStringLiteral("MARIA DA PREVIDÊNCIA"),
                                            QStringLiteral("GESTORA DO RPPS"),
                                            QStringLiteral("529.982.247-25"), 0};
    // The centre block is switched off, and its name must not appear in the printed copy.
    signature.blocks[annexes::CentreBlock] = {false, QStringLiteral("NINGUÉM"), QString(), QString(), 0};
    signature.blocks[annexes::RightBlock] = {true, QStringLiteral("JOÃO CONTADOR"),
                                             QStringLiteral("CONTADOR"), QStringLiteral("111.444.777-35"), 0};
    annexes::confirmSignature(session, signature);

    annexes::PensionContributionsBook book(session);
    book.load();
    // Months are rows counted from 0, so row 2 is March, the month passed as --month 03.
    const int march = 2;
    // Values are typed as text in the printed format, as the window takes them; on 10.000,00 the
    // rates 22 and 11 give 2.200,00 and 1.100,00, the amounts checked on March's printed line.
    for (const auto& [field, typed] :
         {std::pair{"VALOR", "10.000,00"}, std::pair{"ALIQ_PAT", "22"}, std::pair{"ALIQ_SERV", "11"},
          std::pair{"RECEBIDO_PAT", "2.000,00"}, std::pair{"RECEBIDO_SERV", "1.100,00"}})
        QVERIFY(book.edit(ContributionSheet::FinancialPlan, march, QString::fromLatin1(field),
                          QString::fromLatin1(typed)));
    // The agreement's first value, 5, is the same number later passed to paymentRows.
    QVERIFY(book.addAgreement({QStringLiteral("5"), QStringLiteral("123"), QStringLiteral("05/03/2019"),
                               QStringLiteral("60"), QStringLiteral("12000,00"),
                               QStringLiteral("CONTRIBUIÇÃO PATRONAL"), QStringLiteral("/  /")}));
    // Twelve payment rows, one per month, indexed from 0 like the plan's rows.
    const QVector<int> payments = book.paymentRows(5);
    QCOMPARE(payments.size(), 12);
    // March and April get instalments 3 and 4: paid 150,00 + 200,00 = 350,00 and left 50,00 + 0,00
    // = 50,00, the two totals printed under the agreements.
    for (const auto& [month, values] : {std::pair{2, QStringList{"3", "200,00", "150,00", "50,00"}},
                                        std::pair{3, QStringList{"4", "200,00", "200,00", "0,00"}}}) {
        const QStringList fields{QStringLiteral("PARCELA"), QStringLiteral("VALOR"),
                                 QStringLiteral("VALOR_PAGO"), QStringLiteral("SALDO_RECEBER")};
        for (int field = 0; field < fields.size(); ++field)
            QVERIFY(book.edit(ContributionSheet::Payments, payments[month], fields[field], values[field]));
    }
    // The command reads what the book stores, so the edits are confirmed before the session is
    // closed.
    book.confirm();
    session.closeAll();
}

test::CommandResult TestPensionContributionsCommand::annex(const QString& folder) {
    return test::runSagres(
        {QStringLiteral("annex"), QStringLiteral("--ini"), folder + QStringLiteral("/VORN.INI"),
         QStringLiteral("--out"), m_dir.filePath(QStringLiteral("out")), QStringLiteral("--month"),
         QStringLiteral("03"), QStringLiteral("--annex"), QStringLiteral("III"), QStringLiteral("--entity"),
         QStringLiteral("1"), QStringLiteral("--answer"), QStringLiteral("no")},
        test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                m_dir.filePath(QStringLiteral("TCEPI.INI"))));
}

QString TestPensionContributionsCommand::layoutText(const QString& pdf) {
    return test::pdfLayoutText(pdf);
}

void TestPensionContributionsCommand::keep(const QString& pdf, const QString& name) {
    // Without TCEPI_SCREENSHOTS nothing is copied.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(pdf, folder + QLatin1Char('/') + name);
}

void TestPensionContributionsCommand::printsTheStoredDocuments() {
    const test::CommandResult result = annex(m_folder);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The signatures of entity 1 are there: no question.
    QVERIFY2(!result.err.contains(QStringLiteral("Definir Assinaturas")), qPrintable(result.err));
    // The portal copy's name carries the year folder, the annex number 03 and the month 03.
    const QString portalCopy = QDir(m_folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX03_03.PDF"));
    // The command's standard output names the copy it wrote, in the platform's separators.
    QVERIFY2(result.out.contains(QDir::toNativeSeparators(portalCopy)), qPrintable(result.out));
    const QString text = test::pdfText(portalCopy);
    keep(portalCopy, QStringLiteral("TCEPI_ANX03_03.PDF"));
    for (const QString& expected :
         {QStringLiteral("ANEXO III"),
          QStringLiteral(
              "RELAÇÃO DOS VALORES DEVIDOS E RECOLHIDOS AOS REGIMES PRÓPRIOS DE PREVIDÊNCIA SOCIAL"),
          QStringLiteral("Anexos - Instrução Normativa nº 9/2018"), QStringLiteral("Referência : 2019"),
          QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO FINANCEIRO"),
          QStringLiteral("REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL (RPPS) - PLANO PREVIDENCIÁRIO"),
          QStringLiteral("Valor Recolhido R$"), QStringLiteral("Valor a Receber R$"),
          QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS"), QStringLiteral("Nº Termo:"),
          QStringLiteral("12.000,00"), QStringLiteral("CONTRIBUIÇÃO PATRONAL"), QStringLiteral("05/03/2019"),
          QStringLiteral("Saldo a Receber"), QStringLiteral("MARIA DA PREVIDÊNCIA"),
          QStringLiteral("GESTORA DO RPPS"), QStringLiteral("JOÃO CONTADOR"),
          QStringLiteral("Página 1 de 3")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    QVERIFY(!text.contains(QStringLiteral("NINGUÉM")));
    const QString layout = layoutText(portalCopy);
    // MultilineOption lets ^ and $ anchor at each line of the layout text, so a pattern must match
    // one whole printed line.
    const auto hasLine = [&layout](const QString& pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(layout).hasMatch();
    };
    // The month as typed and computed; the rates summed on no line.
    QVERIFY2(hasLine(QStringLiteral("^\\s*Março\\s+10\\.000,00\\s+22,00\\s+11,00\\s+2\\.200,00\\s+1\\.100,"
                                    "00\\s+2\\.000,00\\s+1\\.100,00\\s+"
                                    "200,00\\s+0,00\\s*$")),
             qPrintable(layout));
    // The plan's TOTAL line has seven amounts, no rate columns; with March the only month typed,
    // each equals March's value.
    QVERIFY2(hasLine(QStringLiteral("^\\s*TOTAL\\s+10\\.000,00\\s+2\\.200,00\\s+1\\.100,00\\s+2\\.000,00\\s+"
                                    "1\\.100,00\\s+200,00\\s+0,00\\s*$")),
             qPrintable(layout));
    // The payment totals of the agreement: 350,00 paid and 50,00 left, from the two rows typed in
    // initTestCase.
    QVERIFY2(hasLine(QStringLiteral("^\\s*TOTAL:\\s+350,00\\s+TOTAL:\\s+50,00\\s*$")), qPrintable(layout));
}

void TestPensionContributionsCommand::aFreshYearPrintsEmptyMonths() {
    QTemporaryDir fresh;
    const QString folder = demoFolder(fresh);
    const test::CommandResult result = annex(folder);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString text =
        test::pdfText(QDir(folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX03_03.PDF")));
    // December is printed even when nothing was typed for any month.
    QVERIFY2(text.contains(QStringLiteral("Dezembro")), qPrintable(text));
    // Without stored agreements the agreements section is not printed at all.
    QVERIFY2(!text.contains(QStringLiteral("RELAÇÃO DE PARCELAMENTOS EFETUADOS")), qPrintable(text));
    // Twelve empty months: every amount column of both plans' "TOTAL" is zero, no rate summed.
    const QString layout =
        layoutText(QDir(folder).filePath(QStringLiteral("PORTAL/2019/TCEPI_ANX03_03.PDF")));
    int emptyTotals = 0;
    // A line counts only when TOTAL is followed by exactly seven 0,00 amounts, the shape of the
    // TOTAL line checked in printsTheStoredDocuments.
    for (const QString& line : layout.split(QLatin1Char('\n'))) {
        if (QRegularExpression(QStringLiteral("^\\s*TOTAL(\\s+0,00){7}\\s*$")).match(line).hasMatch())
            ++emptyTotals;
    }
    // One empty TOTAL for each of the two plans, financial and previdenciário.
    QCOMPARE(emptyTotals, 2);
}

QTEST_MAIN(TestPensionContributionsCommand)
#include "test_pension_contributions_command.moc"
