/*
 * Runs filecheck::checkMonthFiles on copies of a sample month placed under a temporary folder, and
 * checks the MonthCheck it returns: whether it passed, its violations as rendered by describe, its
 * notes and lists of earlier months, and its per-file report. Single faults are made by replacing
 * the first match of a byte string in one copied file, so each broken-file case changes exactly
 * one thing. Earlier months are further month folders beside the checked one; the tests add and
 * remove them to show how creditors registered in other months are judged. compareWithLedger is
 * then run on the file totals against a ledger that either matches or is off by one amount.
 */
#include "filecheck/MonthFilesCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using filecheck::MonthCheck;

namespace {

// TCEPI_SOURCE_DIR comes from the build, so the sample files are read from the source tree; tests
// only ever alter copies of them.
const QString Data = QStringLiteral(TCEPI_SOURCE_DIR "/tests/core/filecheck/data/");

// A copy of the small month (the chamber's January) in "<dir>/<month>/contabil/".
QString copyMonth(const QTemporaryDir& dir, int month) {
    // The month number is used unpadded as the folder name; the returned path ends in '/', so file
    // names are appended to it directly.
    const QString folder = dir.filePath(QStringLiteral("%1/contabil/").arg(month));
    QDir().mkpath(folder);
    for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"}) {
        QFile::copy(Data + QString::fromLatin1(name), folder + QString::fromLatin1(name));
        // The copies are made owner-writable so replaceFirst can reopen them for writing, whatever
        // the permissions of the files in the source tree.
        QFile::setPermissions(folder + QString::fromLatin1(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    return folder;
}

// Replaces the first `from` of a file by `to`; false when the file has no `from`.
bool replaceFirst(const QString& path, const QByteArray& from, const QByteArray& to) {
    // Reads the whole file, replaces only the first match, and rewrites it truncated; an empty
    // `to` deletes the match.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Violations become their described text, used both to match the expected line and to show every
// line when a check fails.
QStringList describedViolations(const MonthCheck& check) {
    QStringList lines;
    for (const filecheck::Violation& violation : check.allViolations())
        lines.append(filecheck::describe(violation));
    return lines;
}

} // namespace

// The month's files checked as the court will take them, from the files alone.
class TestMonthFilesCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theMonthAsWrittenPasses();
    void aBrokenFileFailsNamingThePath_data();
    void aBrokenFileFailsNamingThePath();
    void namesRegisteredInAnEarlierMonthCount();
    void withoutTheEarlierMonthsNothingFailsAndItIsSaid();
    void totalsThatDifferFromTheLedgerFail();
    void countsAndDigestOfEachFile();
};

// The unmodified sample must pass; unit and year come from the files' contents, and the month from
// the folder holding them.
void TestMonthFilesCheck::theMonthAsWrittenPasses() {
    QTemporaryDir dir;
    const MonthCheck check = filecheck::checkMonthFiles({copyMonth(dir, 1), 0, QString()});
    QVERIFY2(check.passed(), qPrintable(describedViolations(check).join(QLatin1Char('\n'))));
    QCOMPARE(check.files.size(), 3);
    QCOMPARE(check.month, 1);
    QCOMPARE(check.unit, QStringLiteral("118"));
    QCOMPARE(check.year, QStringLiteral("2019"));
}

// Each row names the file to alter, the bytes to replace and the start of the violation line
// expected. The from bytes must occur in the sample, or replaceFirst returns false and the test
// stops there.
void TestMonthFilesCheck::aBrokenFileFailsNamingThePath_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("an element out of order")
        << "CadastrosAuxiliares.xml"
        << QByteArray("<aux:cpfContador>52998224725</aux:cpfContador>\n    "
                      "<aux:cpfGestor>11144477735</aux:cpfGestor>")
        << QByteArray("<aux:cpfGestor>11144477735</aux:cpfGestor>\n    "
                      "<aux:cpfContador>52998224725</aux:cpfContador>")
        << "CadastrosAuxiliares.xml: /aux:CadastrosAuxiliares/aux:PrestacaoContas[1]/aux:cpfGestor (linha "
           "11): valor "
           "\"aux:cpfGestor\"; esperado: elemento fora de ordem ou não previsto neste lugar; esperado: "
           "aux:cpfContador";
    // An empty replacement removes the element's whole line, so the check meets the next element
    // where the removed one was required.
    QTest::newRow("a missing required element")
        << "EmpenhoseRP.xml" << QByteArray("    <emp:dataEmisEmpenho>2019-01-18</emp:dataEmisEmpenho>\n")
        << QByteArray()
        << "EmpenhoseRP.xml: /emp:EmpenhoseRP/emp:Empenho[1]/emp:tipoModaLicitacao (linha 37): valor "
           "\"emp:tipoModaLicitacao\"; esperado: elemento fora de ordem ou não previsto neste lugar; "
           "esperado: "
           "emp:dataEmisEmpenho";
    QTest::newRow("a CPF of 10 digits")
        << "CadastrosAuxiliares.xml" << QByteArray("<aux:cpfContador>52998224725<")
        << QByteArray("<aux:cpfContador>5299822472<")
        << "CadastrosAuxiliares.xml: /aux:CadastrosAuxiliares/aux:PrestacaoContas[1]/aux:cpfContador (linha "
           "11): "
           "valor \"5299822472\"; esperado: CPF com 11 dígitos, só números";
    QTest::newRow("an amount with a comma")
        << "LancamentosContabeis.xml" << QByteArray("<lan:valorLancado>0000001206432.91<")
        << QByteArray("<lan:valorLancado>0000001206432,91<")
        << "LancamentosContabeis.xml: /lan:LancamentosContabeis/lan:LancamentoContabil[1]/"
           "lan:LancamentoContabilItem[1]/lan:valorLancado (linha 28): valor \"0000001206432,91\"; esperado: "
           "valor "
           "com 13 dígitos, ponto e 2 decimais, como 0000000001234.50";
    // Lowering one amount by 0.01 leaves the entry's debits one cent above its credits, and the
    // description reports both totals.
    QTest::newRow("an entry that does not balance")
        << "LancamentosContabeis.xml" << QByteArray("<lan:valorLancado>0000001206432.91<")
        << QByteArray("<lan:valorLancado>0000001206432.90<")
        << "LancamentosContabeis.xml: /lan:LancamentosContabeis/lan:LancamentoContabil[1] (linha 19): valor "
           "\"lançamento 00000003: débitos 1224157.27, créditos 1224157.26\"; esperado: débitos iguais aos "
           "créditos "
           "(diferença de 0.01)";
    QTest::newRow("a commitment whose creditor was never registered")
        << "EmpenhoseRP.xml" << QByteArray("<emp:cpfCnpjCredor>00000000000000<")
        << QByteArray("<emp:cpfCnpjCredor>12345678909<")
        << "EmpenhoseRP.xml: /emp:EmpenhoseRP/emp:Empenho[1]/emp:cpfCnpjCredor (linha 45): valor "
           "\"12345678909\"; "
           "esperado: credor cadastrado em aux:Fornecedor neste mês ou num mês anterior (CPF/CNPJ do credor)";
    // Only the month is changed, so the file no longer matches the month of the folder it sits in.
    QTest::newRow("a file of another month in the folder")
        << "EmpenhoseRP.xml" << QByteArray("<aux:mesReferencia>01<") << QByteArray("<aux:mesReferencia>02<")
        << "EmpenhoseRP.xml: /emp:EmpenhoseRP/emp:PrestacaoContas[1]/aux:mesReferencia (linha 14): valor "
           "\"02\"; "
           "esperado: o mês 01 da pasta: o arquivo é de outro mês";
    // Cutting the closing tag leaves malformed XML; the expected text stops at the colon because
    // the parser's own message follows it.
    QTest::newRow("a file cut short")
        << "EmpenhoseRP.xml" << QByteArray("</emp:EmpenhoseRP>") << QByteArray("</emp:Empenh")
        << "EmpenhoseRP.xml: /emp:EmpenhoseRP (linha 238): esperado: XML bem formado (o arquivo está "
           "truncado ou "
           "corrompido): ";
}

void TestMonthFilesCheck::aBrokenFileFailsNamingThePath() {
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = copyMonth(dir, 1);
    QVERIFY(replaceFirst(folder + file, from, to));
    const MonthCheck check = filecheck::checkMonthFiles({folder, 0, QString()});
    QVERIFY(!check.passed());
    const QStringList lines = describedViolations(check);
    // Any matching line suffices, since one change can raise more than one violation.
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                         [&](const QString& line) { return line.startsWith(expected); }),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

// Each file's month is changed to 02 first, so the checked files match their folder before the
// registries file is removed.
void TestMonthFilesCheck::namesRegisteredInAnEarlierMonthCount() {
    // February names January's creditors and sends no registries file of its own.
    QTemporaryDir dir;
    copyMonth(dir, 1);
    const QString february = copyMonth(dir, 2);
    for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY(replaceFirst(february + QString::fromLatin1(name), "<aux:mesReferencia>01<",
                             "<aux:mesReferencia>02<"));
    QFile::remove(february + QStringLiteral("CadastrosAuxiliares.xml"));
    MonthCheck check = filecheck::checkMonthFiles({february, 0, QString()});
    QVERIFY2(check.passed(), qPrintable(describedViolations(check).join(QLatin1Char('\n'))));
    QCOMPARE(check.earlierMonthsFound, QList<int>{1});
    QVERIFY(check.notes.contains(QStringLiteral("Meses anteriores da unidade encontrados: 01.")));

    // Without January, the same names cannot be told from unregistered ones: said, not failed.
    QDir(dir.filePath(QStringLiteral("1"))).removeRecursively();
    check = filecheck::checkMonthFiles({february, 0, QString()});
    QVERIFY(check.passed());
    QCOMPARE(check.earlierMonthsMissing, QList<int>{1});
    QVERIFY(
        check.notes.contains(QStringLiteral("Nenhum mês anterior da unidade encontrado na pasta de saída.")));
}

// June with months 1 to 5 absent: an unregistered creditor becomes a note saying it may have been
// sent in a missing month, not a violation.
void TestMonthFilesCheck::withoutTheEarlierMonthsNothingFailsAndItIsSaid() {
    QTemporaryDir dir;
    const QString june = copyMonth(dir, 6);
    for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY(replaceFirst(june + QString::fromLatin1(name), "<aux:mesReferencia>01<",
                             "<aux:mesReferencia>06<"));
    QVERIFY(replaceFirst(june + QStringLiteral("EmpenhoseRP.xml"), "<emp:cpfCnpjCredor>00000000000000<",
                         "<emp:cpfCnpjCredor>12345678909<"));
    const MonthCheck check = filecheck::checkMonthFiles({june, 0, QString()});
    QVERIFY2(check.passed(), qPrintable(describedViolations(check).join(QLatin1Char('\n'))));
    QCOMPARE(check.earlierMonthsMissing, (QList<int>{1, 2, 3, 4, 5}));
    QVERIFY(
        check.notes.contains(QStringLiteral("Nenhum mês anterior da unidade encontrado na pasta de saída.")));
    QVERIFY(check.notes.contains(
        QStringLiteral("1 CPF/CNPJ do credor sem cadastro nos meses presentes (podem ter "
                       "sido enviados nos meses ausentes): 12345678909")));
}

// Totals read from the files are keyed by class; the first comparison uses a ledger equal to them
// and must pass.
void TestMonthFilesCheck::totalsThatDifferFromTheLedgerFail() {
    QTemporaryDir dir;
    MonthCheck check = filecheck::checkMonthFiles({copyMonth(dir, 1), 0, QString()});
    QVERIFY(check.fileTotals.contains(QStringLiteral("1")));
    filecheck::TotalsByClass ledger = check.fileTotals;
    // compareWithLedger changes the MonthCheck it is given, so a copy takes the matching
    // comparison and check stays clean for the second one.
    filecheck::MonthCheck same = check;
    filecheck::compareWithLedger(same, ledger);
    QVERIFY(same.passed());

    // The ledger's class 1 debits are raised by one small amount; the description reports the
    // file-minus-ledger difference as -0.01.
    ledger[QStringLiteral("1")].debits += db::Decimal(1, 2);
    filecheck::compareWithLedger(check, ledger);
    QCOMPARE(check.crossViolations.size(), 1);
    const QString line = filecheck::describe(check.crossViolations.first());
    QVERIFY2(line.startsWith(QStringLiteral("LancamentosContabeis.xml: valor \"classe 1, débitos: ")),
             qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("no razão do período (diferença de -0.01)")), qPrintable(line));
}

// The third file in the report is EmpenhoseRP.xml; because the copy is byte for byte the sample,
// its size and SHA-256 hex must equal those of the source file.
void TestMonthFilesCheck::countsAndDigestOfEachFile() {
    QTemporaryDir dir;
    const MonthCheck check = filecheck::checkMonthFiles({copyMonth(dir, 1), 0, QString()});
    const filecheck::FileReport& commitments = check.files.at(2);
    QCOMPARE(commitments.name, QStringLiteral("EmpenhoseRP.xml"));
    QFile file(Data + QStringLiteral("EmpenhoseRP.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(commitments.size, bytes.size());
    QCOMPARE(commitments.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // Record counts come per element name, in the order the names first appear in the file.
    const QVector<QPair<QString, qint64>> expected = {{QStringLiteral("EmpenhoseRP"), 1},
                                                      {QStringLiteral("PrestacaoContas"), 1},
                                                      {QStringLiteral("Empenho"), 4},
                                                      {QStringLiteral("Retencao"), 3},
                                                      {QStringLiteral("RestosApagar"), 2}};
    QCOMPARE(commitments.records, expected);
}

QTEST_GUILESS_MAIN(TestMonthFilesCheck)
#include "test_month_files_check.moc"
