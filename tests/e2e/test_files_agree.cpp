/*
 * Exports several months of three units of a demo installation through the command-line tool,
 * reads each month's three XML files back, and checks them against each other and against the
 * unit's earlier months. initTestCase must run first: it creates the demo, runs every export and
 * records in m_months which months each unit folder holds, and every other test reads those
 * folders. The file-level helpers walk parsed XML trees to gather record values, and monthsOf
 * turns the recorded months into sorted MonthFiles. The last tests rerun the files check on whole
 * folders and read the closing month's receipt PDF through pdftotext.
 */
#include "FileContents.h"
#include "SagresCommand.h"
#include "XmlTreeReader.h"
#include "demo/DemoInstallation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using test::XmlNode;

namespace {

// Every descendant of a node with that name, at any depth.
void collect(const XmlNode& node, const QString& name, QList<const XmlNode*>& found) {
    // Depth-first walk that appends a match before visiting its own children, so a match nested
    // inside another match is found as well; the pointers point into the tree and stay valid only
    // while it lives.
    for (const XmlNode& child : node.children) {
        if (child.name == name)
            found.append(&child);
        collect(child, name, found);
    }
}

// The search starts at the root's children, so the root itself is never returned even when its
// name matches.
QList<const XmlNode*> everywhere(const XmlNode& root, const QString& name) {
    QList<const XmlNode*> found;
    collect(root, name, found);
    return found;
}

// The texts of a child of every record of a kind.
QStringList valuesOf(const test::XmlFile& file, const QString& record, const QString& path) {
    QStringList values;
    // Keeps one entry per record in document order, duplicates included, which
    // noCreditorTwiceInAFile relies on to spot repeats.
    for (const XmlNode* node : file.root.all(record))
        values.append(node->value(path));
    return values;
}

// The three files of a month of one unit, as the export wrote them.
struct MonthFiles {
    // The month number used for the export and for the folder name, 1 to 14 in this test.
    int month = 0;
    test::XmlFile registries;
    test::XmlFile entries;
    test::XmlFile commitments;
};

} // namespace

// The month's three files checked against each other and against the unit's earlier months, as
// the court's cross-checks do, on one demo installation where an office exports its units in an
// order of its own: the chamber's January, the city hall's January, the chamber's June, the
// health fund alone, the city hall's other months.
class TestFilesAgree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyCreditorNamedIsRegistered_data();
    void everyCreditorNamedIsRegistered();
    void noCreditorTwiceInAFile_data();
    void noCreditorTwiceInAFile();
    void everyDecreeNamedIsRegistered();
    void everyBankAccountOnceInTheYear();
    void sameMonthTwiceGivesTheSameFiles();
    void everyMonthPassesTheFilesCheck_data();
    void everyMonthPassesTheFilesCheck();
    void theReceiptNamesEachFileAndItsDigest();

private:
    void exportMonth(const QString& unit, int month, const QString& entity, const QStringList& options);
    QList<MonthFiles> monthsOf(const QString& unit) const;
    QString folderOf(const QString& unit) const { return m_dir.filePath(QStringLiteral("sagres/") + unit); }

    // Holds the demo, one sagres folder per unit, the logs and the reports; all of it goes when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_ini;
    QHash<QString, QList<int>> m_months; // per unit's folder, in the order exported
};

// Runs one export into the unit's own folder, with the shared reports folder, and requires the
// layout check the tool runs afterwards to report no violations. A failing QVERIFY returns from
// this helper only, and the month is then not recorded.
void TestFilesAgree::exportMonth(const QString& unit, int month, const QString& entity,
                                 const QStringList& options) {
    // The output folder is created first, because --out names it with a trailing slash.
    QDir().mkpath(folderOf(unit));
    const test::CommandResult result = test::runSagres(
        QStringList{QStringLiteral("export"), QStringLiteral("--ini"), m_ini, QStringLiteral("--month"),
                    QString::number(month), QStringLiteral("--entity"), entity,
                    QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"),
                    QStringLiteral("--manager"), QStringLiteral("111.444.777-35"), QStringLiteral("--out"),
                    folderOf(unit) + QLatin1Char('/'), QStringLiteral("--user"),
                    QStringLiteral("MARIA DO SOCORRO"), QStringLiteral("--reports"),
                    m_dir.filePath(QStringLiteral("reports"))} +
            options,
        test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    // Exit codes 0 and 1 both pass; any other code fails, with the unit, the month and stderr in
    // the message.
    QVERIFY2(
        result.exitCode == 0 || result.exitCode == 1,
        qPrintable(
            QStringLiteral("%1 %2: exit %3\n%4").arg(unit).arg(month).arg(result.exitCode).arg(result.err)));
    // The check after the export: every file of the demo as the court will take it.
    QVERIFY2(result.out.contains(QStringLiteral("CONFERÊNCIA DO LEIAUTE")), qPrintable(result.out));
    QVERIFY2(!result.out.contains(QStringLiteral("Conferido: com violações")), qPrintable(result.out));
    // Each month is recorded once, so exporting it again cannot inflate the per-month counts in
    // everyMonthPassesTheFilesCheck.
    if (!m_months[unit].contains(month))
        m_months[unit].append(month);
}

// The exports run in this order because the checks compare each month with what its unit sent in
// earlier months.
void TestFilesAgree::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_ini = options.folder + QStringLiteral("/VORN.INI");
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("reports")));

    // Only the health fund is exported with this option, for both of its months.
    const QStringList alone = {QStringLiteral("--no-consolidated")};
    exportMonth(QStringLiteral("camara"), 1, QStringLiteral("2"), {});
    exportMonth(QStringLiteral("prefeitura"), 1, QStringLiteral("1"), {});
    exportMonth(QStringLiteral("camara"), 6, QStringLiteral("2"), {});
    exportMonth(QStringLiteral("fundo"), 1, QStringLiteral("3"), alone);
    exportMonth(QStringLiteral("fundo"), 6, QStringLiteral("3"), alone);
    // Months 2 to 14 together with January give the city hall 14 recorded months, against 2 each
    // for the chamber and the fund.
    for (int month = 2; month <= 14; ++month)
        exportMonth(QStringLiteral("prefeitura"), month, QStringLiteral("1"), {});
}

// The recorded months are sorted, so the cross-month checks visit earlier months first; for
// example, the chamber's [1, 6] gives January and then June. Parse errors stay in each XmlFile's
// error field, and only everyCreditorNamedIsRegistered checks them.
QList<MonthFiles> TestFilesAgree::monthsOf(const QString& unit) const {
    QList<int> months = m_months.value(unit);
    std::sort(months.begin(), months.end());
    QList<MonthFiles> files;
    for (const int month : months) {
        const QString folder = folderOf(unit) + QStringLiteral("/%1/contabil/").arg(month);
        files.append({month, test::readXmlFile(folder + QStringLiteral("CadastrosAuxiliares.xml")),
                      test::readXmlFile(folder + QStringLiteral("LancamentosContabeis.xml")),
                      test::readXmlFile(folder + QStringLiteral("EmpenhoseRP.xml"))});
    }
    return files;
}

// One row per unit folder; noCreditorTwiceInAFile_data reuses these rows.
void TestFilesAgree::everyCreditorNamedIsRegistered_data() {
    QTest::addColumn<QString>("unit");
    QTest::newRow("the chamber") << "camara";
    QTest::newRow("the city hall") << "prefeitura";
    QTest::newRow("the health fund alone") << "fundo";
}

// Every document a commitment, a withholding or a ledger line names as creditor is one the
// unit's registries file of that month or of an earlier one sent.
void TestFilesAgree::everyCreditorNamedIsRegistered() {
    QFETCH(QString, unit);
    // The set grows month by month, so a creditor registered in January still counts as registered
    // in June.
    QSet<QString> registered;
    QStringList unregistered;
    for (const MonthFiles& files : monthsOf(unit)) {
        for (const test::XmlFile* file : {&files.registries, &files.entries, &files.commitments})
            QVERIFY2(file->error.isEmpty(), qPrintable(file->error));
        // The month's own registrations go in before its names are checked, so a creditor
        // registered in the same month passes.
        for (const QString& creditor : valuesOf(files.registries, QStringLiteral("aux:Fornecedor"),
                                                QStringLiteral("aux:cpfCnpjCredor")))
            registered.insert(creditor);
        QStringList named =
            valuesOf(files.commitments, QStringLiteral("emp:Empenho"), QStringLiteral("emp:cpfCnpjCredor")) +
            valuesOf(files.commitments, QStringLiteral("emp:Retencao"), QStringLiteral("emp:cpfCnpjCredor"));
        // Creditor documents in the entries file are taken at any depth, not only from one record
        // kind.
        for (const XmlNode* creditor : everywhere(files.entries.root, QStringLiteral("cc:cpfCnpjCredor")))
            named.append(creditor->text);
        // Every month below 13 must name at least one creditor, so the check cannot pass with
        // empty files; months 13 and 14 may name none.
        QVERIFY2(!named.isEmpty() || files.month >= 13, qPrintable(QString::number(files.month)));
        for (const QString& document : std::as_const(named)) {
            if (!registered.contains(document))
                unregistered.append(QStringLiteral("%1: %2").arg(files.month).arg(document));
        }
    }
    // A document named several times in one month is reported once.
    unregistered.removeDuplicates();
    QVERIFY2(unregistered.isEmpty(), qPrintable(unregistered.join(QLatin1Char('\n'))));
}

void TestFilesAgree::noCreditorTwiceInAFile_data() {
    everyCreditorNamedIsRegistered_data();
}

// The check covers each registries file on its own; the same creditor registered again in a later
// month is not reported.
void TestFilesAgree::noCreditorTwiceInAFile() {
    QFETCH(QString, unit);
    for (const MonthFiles& files : monthsOf(unit)) {
        const QStringList creditors =
            valuesOf(files.registries, QStringLiteral("aux:Fornecedor"), QStringLiteral("aux:cpfCnpjCredor"));
        QStringList twice;
        QSet<QString> seen;
        for (const QString& creditor : creditors) {
            // A creditor that appears three times lands in the list twice.
            if (seen.contains(creditor))
                twice.append(creditor);
            seen.insert(creditor);
        }
        QVERIFY2(twice.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(files.month).arg(twice.join(u' '))));
    }
}

// The entries file names a decree by the number its credit alterations carry; the registries
// file of that month or an earlier one sent it under the same number.
void TestFilesAgree::everyDecreeNamedIsRegistered() {
    // Runs on the city hall only, accumulating registered decree numbers across months like the
    // creditor check.
    QSet<QString> registered;
    QStringList unregistered;
    int named = 0;
    for (const MonthFiles& files : monthsOf(QStringLiteral("prefeitura"))) {
        for (const QString& number : valuesOf(files.registries, QStringLiteral("aux:Decreto"),
                                              QStringLiteral("aux:numeroDecreto/gen:numero")))
            registered.insert(number);
        for (const XmlNode* decree : everywhere(files.entries.root, QStringLiteral("cc:numeroDecreto"))) {
            ++named;
            // The number is the gen:numero child of the entries file's decree node, and it is
            // matched against the aux:numeroDecreto/gen:numero of the registries' decrees.
            const QString number = decree->value(QStringLiteral("gen:numero"));
            if (!registered.contains(number))
                unregistered.append(QStringLiteral("%1: %2").arg(files.month).arg(number));
        }
    }
    // At least one decree must be named, otherwise the check would pass on files without any.
    QVERIFY(named > 0);
    unregistered.removeDuplicates();
    QVERIFY2(unregistered.isEmpty(), qPrintable(unregistered.join(QLatin1Char('\n'))));
}

// January to December of the city hall: each bank account goes out in one month only.
void TestFilesAgree::everyBankAccountOnceInTheYear() {
    // Each account is keyed by bank, agency and account number joined with '/', and maps to the
    // months whose registries file sent it.
    QHash<QString, QList<int>> monthsOfAccount;
    for (const MonthFiles& files : monthsOf(QStringLiteral("prefeitura"))) {
        for (const XmlNode* account : files.registries.root.all(QStringLiteral("aux:CadastroContaBancaria")))
            monthsOfAccount[account->value(QStringLiteral("aux:codigoBanco")) + QLatin1Char('/') +
                            account->value(QStringLiteral("aux:codigoAgencia")) + QLatin1Char('/') +
                            account->value(QStringLiteral("aux:numeroContBancaria"))]
                .append(files.month);
    }
    // More than one distinct account must be present, so the once-only check has something to
    // compare.
    QVERIFY(monthsOfAccount.size() > 1);
    QStringList twice;
    for (auto account = monthsOfAccount.cbegin(); account != monthsOfAccount.cend(); ++account) {
        // An account listed in two months, such as {3, 5}, is reported; so is one listed twice in
        // the same month.
        if (account.value().size() > 1)
            twice.append(account.key());
    }
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    // The account whose sending date is in March goes out in March.
    QCOMPARE(monthsOfAccount.value(QStringLiteral("001/000123/000000234192")), QList<int>{3});
}

// June of the city hall exported again into another folder: the same bytes, but for the
// reconciliation lines' numbers, which the database's sequence gives.
void TestFilesAgree::sameMonthTwiceGivesTheSameFiles() {
    // This adds a fourth unit folder to m_months; the export runs against the same demo database
    // as the first June.
    exportMonth(QStringLiteral("prefeitura-de-novo"), 6, QStringLiteral("1"), {});
    for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"}) {
        QFile first(folderOf(QStringLiteral("prefeitura")) + QStringLiteral("/6/contabil/") +
                    QString::fromLatin1(name));
        QFile second(folderOf(QStringLiteral("prefeitura-de-novo")) + QStringLiteral("/6/contabil/") +
                     QString::fromLatin1(name));
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY(second.open(QIODevice::ReadOnly));
        // The comparison strips sequence numbers from both files before comparing, and a failure
        // names the file.
        QVERIFY2(test::withoutSequenceNumbers(first.readAll()) ==
                     test::withoutSequenceNumbers(second.readAll()),
                 name);
    }
}

// The fund's row repeats --entity 3, the entity it was exported with; the other rows pass no
// options.
void TestFilesAgree::everyMonthPassesTheFilesCheck_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("the chamber") << "camara" << QStringList();
    QTest::newRow("the city hall") << "prefeitura" << QStringList();
    QTest::newRow("the health fund alone")
        << "fundo" << QStringList{QStringLiteral("--entity"), QStringLiteral("3")};
}

// A folder written by earlier runs, checked on its own afterwards, reports what the check after
// each export reported: every month passes, its totals equal to the ledger's.
void TestFilesAgree::everyMonthPassesTheFilesCheck() {
    QFETCH(QString, unit);
    QFETCH(QStringList, options);
    // The check runs once over the unit's whole folder, covering every month in it.
    const test::CommandResult result = test::runSagres(
        QStringList{QStringLiteral("check-files"), folderOf(unit), QStringLiteral("--ini"), m_ini} + options,
        test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // One approval per recorded month, so 14 for the city hall and 2 each for the chamber and the
    // fund; the next comparison expects the same count of ledger-total lines.
    QCOMPARE(result.out.count(QStringLiteral("Resultado: APROVADO")), m_months.value(unit).size());
    QCOMPARE(
        result.out.count(QStringLiteral("Totais por classe de conta comparados com o razão do período.")),
        m_months.value(unit).size());
}

// The receipt of the city hall's closing month 13 is written by the export into the shared reports
// folder.
void TestFilesAgree::theReceiptNamesEachFileAndItsDigest() {
    const QString pdf = m_dir.filePath(QStringLiteral("reports/RESUMO_DA_REMESSA_117_13_2019.pdf"));
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
    QProcess text;
    // With -layout and "-" as the output file, pdftotext prints the page text to stdout; it must
    // be installed and found on the path.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QFile entries(folderOf(QStringLiteral("prefeitura")) +
                  QStringLiteral("/13/contabil/LancamentosContabeis.xml"));
    QVERIFY(entries.open(QIODevice::ReadOnly));
    // Lowercase hex SHA-256 of the month-13 entries file exactly as it lies on disk; the receipt
    // must print the same digest.
    const QByteArray digest = QCryptographicHash::hash(entries.readAll(), QCryptographicHash::Sha256).toHex();
    QVERIFY2(printed.contains(QStringLiteral("SHA-256: ") + QString::fromLatin1(digest)),
             qPrintable(printed));
    // The header, the reference month, the sender, the approval and the per-class totals line must
    // all appear in the text.
    for (const QString& expected :
         {QStringLiteral("RESUMO DA REMESSA"), QStringLiteral("Referência: Encerramento de 2019 (mês 13)"),
          QStringLiteral("Enviado por: MARIA DO SOCORRO"),
          QStringLiteral("APROVADO: nenhuma violação encontrada"), QStringLiteral("LancamentoContabilItem"),
          QStringLiteral("Classe 2"), QStringLiteral("iguais aos do razão")})
        QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral("\n") + printed));
}

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestFilesAgree)
#include "test_files_agree.moc"
