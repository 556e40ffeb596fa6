/*
 * Runs the export command and its siblings (errors, client, export --help) of the command-line
 * program as separate processes against a demo installation, checking exit codes, what goes to
 * standard output and to standard error, the XML files under the output folder and the error list
 * LOG_ERROS.XML in the logs folder. The codes the tests pin are 0 or 1 for files written (1 with
 * data errors), 2 for bad usage, 3 for a stopped run, 4 for a failure to save, 5 for nothing to
 * export and 6 for a year not available. exportMonth writes into the shared output folder;
 * exportWith gives a test a folder of its own. QtTest runs the slots in declaration order, and the
 * later ones change the database through execute; entityWithoutUnitNeedsTheUnitOption adds entity
 * 9, which nothingToExportAndYearNotAvailableHaveTheirCodes later exports.
 */
#include "SagresCommand.h"
#include "SmallDisk.h"
#include "XmlTreeReader.h"
#include "db/Connection.h"
#include "demo/DemoInstallation.h"
#include "shell/SystemUser.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using test::XmlNode;

namespace {

using test::CommandResult;

// The record kinds after PrestacaoContas, in the order of their first appearance in January's
// registries file; laterMonth only iterates over them, since later months lack the budget record.
const QStringList RecordKinds = {"aux:Orcamento",
                                 "aux:UnidadeOrcamentaria",
                                 "aux:Programa",
                                 "aux:Acao",
                                 "aux:CadastroContaBancaria",
                                 "aux:Decreto",
                                 "aux:ConciliacaoBancaria",
                                 "aux:Fornecedor",
                                 "aux:AgentePolitico",
                                 "aux:Ordenador",
                                 "aux:Gestor"};

// The elements of each record kind, in the order the court's schema has them.
const QHash<QString, QStringList> RecordElements = {
    {"aux:Orcamento",
     {"aux:anoVigeLoa", "aux:dataPublLoa", "aux:percentualAutoSuplLoa", "aux:numeroLoa", "aux:dataPublLdo",
      "aux:numeroLdo", "aux:numeroLeiPpa", "aux:dataPublPpa", "aux:numeroLeiAltePpa", "aux:dataPublAltePpa",
      "aux:valorRecePrevista", "aux:valorDespFixada", "aux:metaResuPrimEmValoCorrente",
      "aux:metaResuNomiEmValoCorrente"}},
    {"aux:UnidadeOrcamentaria", {"aux:codigoUnidOrcamentaria", "aux:nomeUnidOrcamentaria"}},
    {"aux:Programa", {"aux:codigoPrograma", "aux:denominacaoPrograma", "aux:descricaoObjePrograma"}},
    {"aux:Acao", {"aux:codigoAcao", "aux:denominacaoAcao", "aux:tipoAcao"}},
    {"aux:CadastroContaBancaria",
     {"aux:codigoBanco", "aux:codigoAgencia", "aux:numeroContBancaria", "aux:tipoContBancaria",
      "aux:descricaoContBancaria"}},
    {"aux:Decreto",
     {"aux:numeroDecreto", "aux:numeroLeiQueAutorizou", "aux:dataDecreto", "aux:dataPublDecreto",
      "aux:tipoPublicacao"}},
    {"aux:ConciliacaoBancaria",
     {"aux:codigoBanco", "aux:codigoAgencia", "aux:numeroContBancaria", "aux:tipoContBancaria",
      "aux:numeroSequencial", "aux:tipoConcBancaria", "aux:descricaoSobrValoConciliado",
      "aux:dataFatoConciliado", "aux:numeroChequeDocumento", "aux:numeroDocDebiAutomatico",
      "aux:valorConciliado"}},
    {"aux:Fornecedor", {"aux:cpfCnpjCredor", "aux:nomeDenoOuRazaJuridica", "aux:endereco", "aux:tipoCredor"}},
    {"aux:AgentePolitico",
     {"aux:cpfAgenPolitico", "aux:numeroRgAgenPolitico", "aux:orgaoExpedidor", "aux:nome", "aux:email",
      "aux:tipoAgenPolitico"}},
    {"aux:Ordenador",
     {"aux:cpfAgenPolitico", "aux:codigoUnidOrcamentaria", "aux:numeroAtoQueNomeOrdenador",
      "aux:dataInicOuFimVigencia", "aux:tipoDataVigencia"}},
    {"aux:Gestor",
     {"aux:cpfAgenPolitico", "aux:codigoUnidOrcamentaria", "aux:numeroAtoQueNomeGestor",
      "aux:tipoDataVigencia", "aux:dataInicOuFimVigencia"}},
};

} // namespace

// The command line on the demo installation, as an accountant runs it.
class TestExportCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds the demo once for every slot; the output and logs folders it names are shared by the
    // tests that don't make their own.
    void initTestCase();
    void januaryOfTheCityHall();
    void januaryErrorListHoldsTheDeliberateProblems();
    void laterMonth();
    void closingMonths_data();
    void closingMonths();
    void chamberStopsForTheClosingMonth();
    void badUsage_data();
    void badUsage();
    void errorReportAsPdf();
    // The tests below change the demo's data; they come last.
    void invalidCpfsStopBeforeAnyFile_data();
    void invalidCpfsStopBeforeAnyFile();
    void entityWithoutUnitNeedsTheUnitOption();
    void stopReasonsGoToStandardError_data();
    void stopReasonsGoToStandardError();
    void fileFailureIsToldOnceAfterWhatTheRunDid();
    void senderIsTheSystemUserWithoutUser();
    void cancelledRunGoesThroughTheClosingStep();
    void nothingToExportAndYearNotAvailableHaveTheirCodes();
    void fullDiskKeepsTheOlderFiles();
    void databaseInUseSaysSo();
    void tooLongATextNamesItsRecord();

private:
    // Every command goes through here; unsetVariables are removed from the child's environment,
    // which senderIsTheSystemUserWithoutUser uses to run without a user name.
    CommandResult sagres(const QStringList& arguments, const QString& logFolder,
                         const QStringList& unsetVariables = {});
    // The city hall's export of a month with extra options, into a folder of its own.
    CommandResult exportWith(const QString& month, const QStringList& options, const QString& out,
                             const QStringList& unsetVariables = {});
    // Opens a connection for a single statement and closes it at once: databaseInUseSaysSo shows
    // that a connection held by this process makes the command report the database in use.
    void execute(const QString& sql);
    // An empty log folder means the test's shared one; an empty user leaves --user out.
    CommandResult exportMonth(const QString& month, const QString& entity = QStringLiteral("1"),
                              const QString& logFolder = QString(),
                              const QString& user = QStringLiteral("MARIA DO SOCORRO"));
    // Reads a month's registries file from the shared output folder; the folder is the month's
    // number with no leading zero, so month 7 reads m_output/7/contabil/CadastrosAuxiliares.xml
    // although the command was given 07.
    test::XmlFile registries(int month) const;

    // Owns the demo, every output and logs folder the tests make, and the TCEPI.INI path handed to
    // the command.
    QTemporaryDir m_dir;
    // The year database, written through execute and held open by databaseInUseSaysSo.
    QString m_database;
    QString m_ini;
    // Shared output folder of exportMonth; months written by earlier slots stay in it.
    QString m_output;
    // Shared logs folder; the slots that read LOG_ERROS.XML pass their own, so the list holds only
    // their run's entries.
    QString m_logs;
};

void TestExportCommand::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_ini = options.folder + QStringLiteral("/VORN.INI");
    m_database = options.folder + QStringLiteral("/ARQ2019/VORN2019.FDB");
    m_output = m_dir.filePath(QStringLiteral("sagres"));
    m_logs = m_dir.filePath(QStringLiteral("logs"));
    // exportMonth never creates its output folder, unlike exportWith, so it is made here.
    QDir().mkpath(m_output);
    QDir().mkpath(m_logs);
}

CommandResult TestExportCommand::sagres(const QStringList& arguments, const QString& logFolder,
                                        const QStringList& unsetVariables) {
    // The environment points the command at the given logs folder and at the test's TCEPI.INI
    // path.
    QProcessEnvironment environment =
        test::sagresEnvironment(logFolder, m_dir.filePath(QStringLiteral("TCEPI.INI")));
    for (const QString& variable : unsetVariables)
        environment.remove(variable);
    return test::runSagres(arguments, environment);
}

// Valid CPFs with punctuation for accountant and manager; januaryOfTheCityHall shows the file
// keeps only their digits.
CommandResult TestExportCommand::exportMonth(const QString& month, const QString& entity,
                                             const QString& logFolder, const QString& user) {
    QStringList arguments{QStringLiteral("export"),
                          QStringLiteral("--ini"),
                          m_ini,
                          QStringLiteral("--month"),
                          month,
                          QStringLiteral("--entity"),
                          entity,
                          QStringLiteral("--accountant"),
                          QStringLiteral("529.982.247-25"),
                          QStringLiteral("--manager"),
                          QStringLiteral("111.444.777-35"),
                          QStringLiteral("--out"),
                          m_output};
    // With an empty user, --user is left out and the sender written in the file is whatever the
    // command finds by itself.
    if (!user.isEmpty())
        arguments << QStringLiteral("--user") << user;
    return sagres(arguments, logFolder.isEmpty() ? m_logs : logFolder);
}

CommandResult TestExportCommand::exportWith(const QString& month, const QStringList& options,
                                            const QString& out, const QStringList& unsetVariables) {
    // Made before the run, since a missing --out folder is itself a stop reason (see
    // stopReasonsGoToStandardError).
    QDir().mkpath(out);
    QStringList arguments{QStringLiteral("export"),
                          QStringLiteral("--ini"),
                          m_ini,
                          QStringLiteral("--month"),
                          month,
                          QStringLiteral("--out"),
                          out};
    // Options given twice take their last value: the test's own come after the defaults.
    arguments << QStringList{QStringLiteral("--entity"),     QStringLiteral("1"),
                             QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"),
                             QStringLiteral("--manager"),    QStringLiteral("111.444.777-35")}
              << options;
    // Every exportWith run writes its error list to the shared logs folder.
    return sagres(arguments, m_logs, unsetVariables);
}

void TestExportCommand::execute(const QString& sql) {
    db::ConnectionParams params;
    params.database = m_database;
    db::Connection connection(params);
    connection.execute(sql);
    connection.close();
}

test::XmlFile TestExportCommand::registries(int month) const {
    // The month is substituted as a plain number, giving the unpadded folder name.
    return test::readXmlFile(m_output + QStringLiteral("/%1/contabil/CadastrosAuxiliares.xml").arg(month));
}

void TestExportCommand::januaryOfTheCityHall() {
    const CommandResult result = exportMonth(QStringLiteral("01"));
    QCOMPARE(result.exitCode, 1); // written, with the demo's data errors
    QVERIFY2(result.out.contains(QStringLiteral("Orcamento")), qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("Erros (")), qPrintable(result.out));
    // Past every check (the deliberate problems answered "no"), the three files.
    QVERIFY2(result.err.contains(QStringLiteral("Deseja interromper a exportação dos Arquivos ?")) &&
                 result.err.contains(QStringLiteral("Foram Encontrados Erros no Relacionamento da Receita!")),
             qPrintable(result.err));
    // The three files go to <out>/1/contabil: the folder name drops the leading zero of 01.
    for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY2(QFile::exists(m_output + QStringLiteral("/1/contabil/") + QString::fromLatin1(name)), name);
    const test::XmlFile file = registries(1);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    // Five leading comments: the sender is the second and the diary-ledger version the fourth.
    QCOMPARE(file.comments.size(), 5);
    QCOMPARE(file.comments[1], QStringLiteral("ENVIADO POR: MARIA DO SOCORRO"));
    QVERIFY(file.comments[3].startsWith(QStringLiteral("VERSAO DIARIO RAZAO: ")));
    QCOMPARE(file.root.name, QStringLiteral("aux:CadastrosAuxiliares"));
    QCOMPARE(file.root.attribute(QStringLiteral("xmlns:aux")),
             QStringLiteral("http://www.tce.pi.gov.br/sagres2019/xml/cadastrosAuxiliares"));
    const XmlNode* header = file.root.child(QStringLiteral("aux:PrestacaoContas"));
    QVERIFY(header);
    // CPFs are written as digits only: 529.982.247-25 becomes 52998224725.
    QCOMPARE(header->value(QStringLiteral("aux:cpfContador")), QStringLiteral("52998224725"));
    QCOMPARE(header->value(QStringLiteral("aux:cpfGestor")), QStringLiteral("11144477735"));
    QCOMPARE(header->value(QStringLiteral("aux:anoReferencia")), QStringLiteral("2019"));
    QCOMPARE(header->value(QStringLiteral("aux:mesReferencia")), QStringLiteral("01"));
    QCOMPARE(header->value(QStringLiteral("aux:versaoXml")), QStringLiteral("0"));
    // January's reporting period runs from day 01 to day 31.
    QCOMPARE(header->value(QStringLiteral("aux:diaInicPresContas")), QStringLiteral("01"));
    QCOMPARE(header->value(QStringLiteral("aux:diaFinaPresContas")), QStringLiteral("31"));
    // The unit code comes from the entity's data, so only its presence is checked.
    QVERIFY(!header->value(QStringLiteral("aux:codigoUnidGestora")).isEmpty());

    // Every record kind, in the file's order, each with its elements in order.
    QStringList kinds = file.root.childNames();
    // The header comes first; removeDuplicates keeps each kind at its first place, so the
    // comparison checks that every kind is present and in the schema's order, whatever the number
    // of records of each.
    QCOMPARE(kinds.takeFirst(), QStringLiteral("aux:PrestacaoContas"));
    kinds.removeDuplicates();
    QCOMPARE(kinds, RecordKinds);
    // childNames must equal the list exactly, so a missing, extra or misplaced element in any
    // record fails.
    for (const QString& kind : RecordKinds) {
        for (const XmlNode* record : file.root.all(kind))
            QCOMPARE(record->childNames(), RecordElements.value(kind));
    }
    // The first supplier's address is a nested element whose parts carry the gen: prefix, in this
    // order.
    const XmlNode* creditor = file.root.child(QStringLiteral("aux:Fornecedor"));
    QCOMPARE(creditor->child(QStringLiteral("aux:endereco"))->childNames(),
             QStringList({"gen:logradouro", "gen:numero", "gen:complemento", "gen:bairro", "gen:numeroCep",
                          "gen:municipio", "gen:estado", "gen:telefoneFixo", "gen:telefoneCelular"}));
}

void TestExportCommand::januaryErrorListHoldsTheDeliberateProblems() {
    // A logs folder of its own keeps LOG_ERROS.XML to this run's list; the month is given as 1,
    // without the zero.
    const QString logs = m_dir.filePath(QStringLiteral("logs-january"));
    QDir().mkpath(logs);
    const CommandResult result = exportMonth(QStringLiteral("1"), QStringLiteral("1"), logs, QString());
    QCOMPARE(result.exitCode, 1);
    const dataset::Table errors = store::loadPacketFile(logs + QStringLiteral("/LOG_ERROS.XML"));
    QStringList found;
    // Each entry as its SEQ and message; duplicates stay, so a problem found twice must be listed
    // twice.
    for (int row = 0; row < errors.rowCount(); ++row)
        found.append(errors.text(row, QStringLiteral("SEQ")) + QLatin1Char(' ') +
                     errors.text(row, QStringLiteral("ERRO")));
    // Text sort, not numeric: 10 comes before 5, so the expected list runs 0, 1, 10, 11, 15, 18,
    // 21, 5, 7.
    found.sort();
    // Each deliberate problem of the demo with the exact wording the error list stores,
    // misspellings and double spaces included.
    QCOMPARE(
        found,
        QStringList({"0 RECEITA NÃO ENCONTRA OU INEXISTENTE",
                     "1 META FISCAL NEGATIVA (-343116.00) ENVIADA SEM O SINAL: O LEIAUTE DO SAGRES NÃO "
                     "ADMITE VALOR NEGATIVO",
                     "10 CPF/CNPJ DO FORNECEDOR INVALIDO", "10 CPF/CNPJ DO FORNECEDOR INVALIDO",
                     "10 FORNECEDOR EM DUPLICIDADE",
                     "10 NOME DO FORNECEDOR INVALIDO, DEVE TER NO MINIMO 10 CARACTERES",
                     "11 TIPO INVÁLIDO OU NÃO INFORMADO", "15 CPF/CNPJ DO CREDOR INVALIDO",
                     "15 CPF/CNPJ DO CREDOR INVALIDO",
                     "15 SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.47 (77) ] NA ENTIDADE  1 NÃO É "
                     "VÁLIDO",
                     "15 UNIDADE ORÇ. SEM ORDENADOR DE DESPESA", "18 UNIDADE ORÇ. SEM ORDENADOR DE DESPESA",
                     "21 INFICADOR DE SUPERAVITE FINANCEIRO INESISTENTE, Nº SAGRES = 513",
                     "5 CLASSIF. PI NÃO INFORMADA", "7 CLASSIF. PI NÃO INFORMADA"}));
}

void TestExportCommand::laterMonth() {
    const CommandResult result = exportMonth(QStringLiteral("07"));
    // Exit 1 still means the files were written, so both codes pass.
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
    const test::XmlFile file = registries(7);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:mesReferencia")), QStringLiteral("07"));
    // July, like January, ends on day 31.
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:diaFinaPresContas")),
             QStringLiteral("31"));
    const QStringList kinds = file.root.childNames();
    // The budget laws go in January only.
    QVERIFY(!kinds.contains(QStringLiteral("aux:Orcamento")));
    // Bank reconciliations are in July's file, as they are in January's.
    QVERIFY(kinds.contains(QStringLiteral("aux:ConciliacaoBancaria")));
    for (const QString& kind : RecordKinds) {
        for (const XmlNode* record : file.root.all(kind))
            QCOMPARE(record->childNames(), RecordElements.value(kind));
    }
}

void TestExportCommand::closingMonths_data() {
    QTest::addColumn<int>("month");
    QTest::newRow("closing") << 13;
    QTest::newRow("consolidation") << 14;
}

void TestExportCommand::closingMonths() {
    QFETCH(int, month);
    // QString::number gives 13 and 14, the closing and consolidation months, with no padding
    // needed.
    const CommandResult result = exportMonth(QString::number(month));
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err + result.out));
    const test::XmlFile file = registries(month);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QStringList kinds = file.root.childNames();
    kinds.removeDuplicates();
    // These months carry only the header and bank reconciliations, with no other kind of record.
    QCOMPARE(kinds, QStringList({"aux:PrestacaoContas", "aux:ConciliacaoBancaria"}));
    // mesReferencia holds 13 or 14 as given.
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:mesReferencia")),
             QString::number(month));
    // The file's contents for these months are the generator's tests' business; here, that the
    // command reaches them and writes the month's own folder.
}

void TestExportCommand::chamberStopsForTheClosingMonth() {
    // Entity 2 with month 13: the run stops (3) rather than writing.
    const CommandResult result = exportMonth(QStringLiteral("13"), QStringLiteral("2"));
    QCOMPARE(result.exitCode, 3);
    // The reason goes to standard error, with the other messages; standard output keeps the results.
    QVERIFY2(result.err.contains(QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária")),
             qPrintable(result.err));
    // Standard output must not carry the stop reason.
    QVERIFY2(!result.out.contains(QStringLiteral("Movimentação")), qPrintable(result.out));
}

void TestExportCommand::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Each row leaves out or spoils one option; message is a part of the single error line
    // expected.
    QTest::newRow("missing manager") << QStringList{"--month",      "01", "--entity", "1",
                                                    "--accountant", "1",  "--out",    "/tmp"}
                                     << "--manager";
    QTest::newRow("bad month") << QStringList{"--month", "15",        "--entity", "1",     "--accountant",
                                              "1",       "--manager", "1",        "--out", "/tmp"}
                               << "mês inválido";
    // An entity with text after the number is refused as invalid.
    QTest::newRow("bad entity") << QStringList{"--month", "01",        "--entity", "1;DROP", "--accountant",
                                               "1",       "--manager", "1",        "--out",  "/tmp"}
                                << "entidade inválida";
    // A number too large for the entity column is refused, with the value echoed in the message.
    QTest::newRow("entity beyond the column's range")
        << QStringList{"--month", "01",        "--entity", "9999999999", "--accountant",
                       "1",       "--manager", "1",        "--out",      "/tmp"}
        << "entidade inválida: 9999999999";
    // --answer takes yes or no; talvez is neither.
    QTest::newRow("bad answer") << QStringList{"--month",      "01",   "--entity",  "1",
                                               "--accountant", "1",    "--manager", "1",
                                               "--out",        "/tmp", "--answer",  "talvez"}
                                << "--answer";
}

void TestExportCommand::badUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Only export and --ini are fixed, so each row's arguments are the whole rest of the command
    // line.
    const CommandResult result =
        sagres(QStringList{QStringLiteral("export"), QStringLiteral("--ini"), m_ini} + arguments, m_logs);
    // Exit 2 for bad usage, and the message is a single line: after trimming, no newline remains.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(result.err.trimmed().count(QLatin1Char('\n')), 0);
}

void TestExportCommand::errorReportAsPdf() {
    // Its own logs folder, so the errors command reads only this January run's list; the run must
    // end with data errors (1) for the report to have rows.
    const QString logs = m_dir.filePath(QStringLiteral("logs-report"));
    const QString reports = m_dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(logs);
    QDir().mkpath(reports);
    QCOMPARE(exportMonth(QStringLiteral("01"), QStringLiteral("1"), logs, QString()).exitCode, 1);
    // The errors command is pointed at the same logs folder and writes its report to --out, naming
    // it on standard output.
    const CommandResult result = sagres(
        {QStringLiteral("errors"), QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), reports}, logs);
    QCOMPARE(result.exitCode, 0);
    const QStringList pdfs = QDir(reports).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(pdfs.size(), 1);
    QVERIFY2(result.out.contains(pdfs.first()), qPrintable(result.out));
    QProcess text;
    // pdftotext with - as output writes the text to standard output; it must be installed where
    // the tests run.
    text.start(QStringLiteral("pdftotext"), {QDir(reports).filePath(pdfs.first()), QStringLiteral("-")});
    // Waits at most 30 seconds for the text.
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("FORNECEDOR EM DUPLICIDADE")));
}

void TestExportCommand::invalidCpfsStopBeforeAnyFile_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("message");
    // 12 is too short to be a CPF; the message quotes the value as given.
    QTest::newRow("accountant's CPF of two digits")
        << "--accountant"
        << "12"
        << "CPF do Contador Responsável pela Geração dos Arquivos Inválido: \"12\"!";
    // Eleven digits whose check digits don't match.
    QTest::newRow("manager's CPF with wrong check digits")
        << "--manager"
        << "123.456.789-00"
        << "CPF do Gestor Responsável pela Geração dos Arquivos Inválido: \"123.456.789-00\"!";
}

void TestExportCommand::invalidCpfsStopBeforeAnyFile() {
    QFETCH(QString, option);
    QFETCH(QString, cpf);
    QFETCH(QString, message);
    const QString out = m_dir.filePath(QStringLiteral("cpf"));
    // The test's --accountant or --manager follows exportWith's defaults, so the bad value is the
    // one taken.
    const CommandResult result = exportWith(QStringLiteral("02"), {option, cpf}, out);
    // 3: a stop, reported with the [Atenção] prefix.
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QStringLiteral("[Atenção] ") + message), qPrintable(result.err));
    // Month 02 would go to out/2; its absence shows the run stopped before writing anything.
    QVERIFY(!QDir(out + QStringLiteral("/2")).exists());
}

void TestExportCommand::entityWithoutUnitNeedsTheUnitOption() {
    // Entity 9 has no court unit code (CODAUDESP NULL); the row stays in the database, and
    // nothingToExportAndYearNotAvailableHaveTheirCodes later exports entity 9 with --unit.
    execute(QStringLiteral(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (9, 'FUNDO SEM UNIDADE', "
        "'8', NULL)"));
    const QString out = m_dir.filePath(QStringLiteral("no-unit"));
    const CommandResult result =
        exportWith(QStringLiteral("02"), {QStringLiteral("--entity"), QStringLiteral("9")}, out);
    // A usage error (2): one line naming the entity and pointing to --unit, and no month folder.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(
                 QStringLiteral("a entidade 9 (FUNDO SEM UNIDADE) não tem unidade gestora do SAGRES")),
             qPrintable(result.err));
    QVERIFY(result.err.contains(QStringLiteral("--unit")));
    QCOMPARE(result.err.trimmed().count(QLatin1Char('\n')), 0);
    QVERIFY(!QDir(out + QStringLiteral("/2")).exists());
}

void TestExportCommand::stopReasonsGoToStandardError_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");
    // A folder that doesn't exist.
    QTest::newRow("missing folder") << QStringList{"--out", "/nonexistent/sagres"}
                                    << "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!";
    // --unit needs the court's unit code; abc is refused even with --consolidated.
    QTest::newRow("bad unit") << QStringList{"--unit", "abc", "--consolidated"}
                              << "Unidade Gestora inválida: \"abc\". Informe o código SAGRES da unidade.";
}

void TestExportCommand::stopReasonsGoToStandardError() {
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    // Both rows share one output folder, since neither run writes there.
    const CommandResult result =
        exportWith(QStringLiteral("02"), options, m_dir.filePath(QStringLiteral("stops")));
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // Each stop is followed by the no-files message, on standard error too.
    QVERIFY2(result.err.contains(QStringLiteral("Nenhum Arquivo para Ser Exportado!")),
             qPrintable(result.err));
    QVERIFY2(!result.out.contains(reason), qPrintable(result.out));
}

void TestExportCommand::fileFailureIsToldOnceAfterWhatTheRunDid() {
    // The file's place is taken by a folder: the save fails whatever the user's rights.
    const QString out = m_dir.filePath(QStringLiteral("failure"));
    // mkpath makes CadastrosAuxiliares.xml a directory, so saving the file there fails.
    QVERIFY(QDir().mkpath(out + QStringLiteral("/1/contabil/CadastrosAuxiliares.xml")));
    const CommandResult result = exportWith(QStringLiteral("01"), {}, out);
    // 4: a failure to save.
    QCOMPARE(result.exitCode, 4);
    // What the run did: the status table and the error list.
    QVERIFY2(result.out.contains(QStringLiteral("Elemento")), qPrintable(result.out));
    QVERIFY2(result.out.contains(QStringLiteral("FORNECEDOR EM DUPLICIDADE")), qPrintable(result.out));
    // Then the failure, once, and no word of files generated.
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo");
    // The failure appears exactly once and names the file, and no list of generated files follows.
    QCOMPARE(result.err.count(failure), 1);
    QVERIFY(result.err.contains(QStringLiteral("CadastrosAuxiliares.xml")));
    QVERIFY2(!result.err.contains(QStringLiteral("Arquivos Gerados")), qPrintable(result.err));
}

void TestExportCommand::senderIsTheSystemUserWithoutUser() {
    const QString out = m_dir.filePath(QStringLiteral("no-user"));
    // USER, LOGNAME and USERNAME are removed from the command's environment, and no --user is
    // passed.
    const CommandResult result =
        exportWith(QStringLiteral("03"), {}, out,
                   {QStringLiteral("USER"), QStringLiteral("LOGNAME"), QStringLiteral("USERNAME")});
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
    const test::XmlFile file = test::readXmlFile(out + QStringLiteral("/3/contabil/CadastrosAuxiliares.xml"));
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    // The expected name comes from shell::systemUserName in this process, whose environment still
    // holds those variables; the command must arrive at the same name without them.
    QVERIFY(!shell::systemUserName().isEmpty());
    QCOMPARE(file.comments[1], QStringLiteral("ENVIADO POR: ") + shell::systemUserName());
}

void TestExportCommand::cancelledRunGoesThroughTheClosingStep() {
    // A cash account of a wrong court type: the run asks whether to stop, and --answer yes stops it
    // inside the bank accounts' section. The checks before the files judge the cash account by the
    // suite's code and the section by the court's: the suite's is moved aside, and the demo's
    // deliberate problems that the checks would stop on (with yes) are mended meanwhile.
    execute(QStringLiteral("UPDATE DESCON SET CLASSPI = '2', BALCO = '999901' WHERE CONTA = 'CX-0001'"));
    // Accounts without a court class get 3, mending the demo's CLASSIF. PI NÃO INFORMADA problems.
    execute(QStringLiteral("UPDATE DESCON SET CLASSPI = '3' WHERE CLASSPI IS NULL"));
    // Revenue code 17219999, which the court's catalogue lacks, is replaced so the revenue check
    // finds nothing to stop on.
    execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '11120431' WHERE COD_TCE = '17219999'"));
    const QString logs = m_dir.filePath(QStringLiteral("logs-cancel"));
    QDir().mkpath(logs);
    const QString out = m_dir.filePath(QStringLiteral("cancel"));
    QDir().mkpath(out);
    const CommandResult result =
        sagres({QStringLiteral("export"), QStringLiteral("--ini"), m_ini, QStringLiteral("--month"),
                QStringLiteral("02"), QStringLiteral("--entity"), QStringLiteral("1"),
                QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"), QStringLiteral("--manager"),
                QStringLiteral("111.444.777-35"), QStringLiteral("--out"), out, QStringLiteral("--answer"),
                QStringLiteral("yes")},
               logs);
    // The data is put back before any comparison: a failed QCOMPARE returns from the slot, and
    // later slots read the same database.
    execute(QStringLiteral("UPDATE DESCON SET CLASSPI = '0', BALCO = '311101' WHERE CONTA = 'CX-0001'"));
    execute(QStringLiteral("UPDATE DESCON SET CLASSPI = NULL WHERE CONTA = '16248-1'"));
    execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '17219999' WHERE FICHA = 12"));
    // 3, cancelled, with the file step's own message and not the no-files one.
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QStringLiteral("[Gerando Arquivo] Operação Cancelada pelo Usuário!")),
             qPrintable(result.err));
    QVERIFY2(!result.err.contains(QStringLiteral("Nenhum Arquivo")), qPrintable(result.err));
    // No section is left in a filling state in the status table, and the bank accounts' section
    // shows Interrompido.
    QVERIFY2(!result.out.contains(QStringLiteral("Sendo Preenchido")), qPrintable(result.out));
    QVERIFY2(result.out.contains(QRegularExpression(QStringLiteral("CadastroContaBancaria +Interrompido"))),
             qPrintable(result.out));
    // The closing step kept the errors found before the stop.
    const dataset::Table errors = store::loadPacketFile(logs + QStringLiteral("/LOG_ERROS.XML"));
    // A single entry, the cash account's, found before the stop; the mended problems are not
    // listed.
    QCOMPARE(errors.rowCount(), 1);
    QVERIFY(errors.text(0, QStringLiteral("ERRO"))
                .startsWith(QStringLiteral("CLASSIF. PI INVÁLIDA PARA CONTA CAIXA")));
    // The stop came before the registries file was saved.
    QVERIFY(!QFile::exists(out + QStringLiteral("/2/contabil/CadastrosAuxiliares.xml")));
}

void TestExportCommand::nothingToExportAndYearNotAvailableHaveTheirCodes() {
    // Entity 9 has no bank account: its closing month finds nothing. The demo's revenue that the
    // court's catalogue lacks is listed whatever the entity: it is mended meanwhile.
    execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '11120431' WHERE COD_TCE = '17219999'"));
    const CommandResult nothing =
        exportWith(QStringLiteral("13"),
                   {QStringLiteral("--entity"), QStringLiteral("9"), QStringLiteral("--unit"),
                    QStringLiteral("117"), QStringLiteral("--no-consolidated")},
                   m_dir.filePath(QStringLiteral("nothing")));
    execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = '17219999' WHERE FICHA = 12"));
    // 5: nothing to export, told as a warning.
    QCOMPARE(nothing.exitCode, 5);
    QVERIFY2(nothing.err.contains(QStringLiteral("[Aviso] Nenhum Arquivo para Ser Exportado!")),
             qPrintable(nothing.err));

    // MEXER of CADCLI set to 2020 makes the run look for the 2020 generator, which it reports
    // unavailable with code 6; the value is put back right after.
    execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    const CommandResult later = exportWith(QStringLiteral("01"), {}, m_dir.filePath(QStringLiteral("later")));
    execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2019'"));
    QCOMPARE(later.exitCode, 6);
    QVERIFY2(later.err.contains(QStringLiteral("Gerador de Arquivos Sagres 2020, não está Disponível!")),
             qPrintable(later.err));
    // The refusal comes before January's folder is made.
    QVERIFY(!QDir(m_dir.filePath(QStringLiteral("later/1"))).exists());

    // Both are documented where a user looks.
    const CommandResult help = sagres({QStringLiteral("export"), QStringLiteral("--help")}, m_logs);
    QVERIFY2(help.out.contains(QStringLiteral("5  nenhum arquivo para ser exportado")), qPrintable(help.out));
    QVERIFY(help.out.contains(QStringLiteral("6  exercício não disponível")));
}

void TestExportCommand::fullDiskKeepsTheOlderFiles() {
    // The registries file of January is larger than the disk, which holds an older one.
    test::SmallDisk disk(64);
    // Where a small filesystem can't be mounted, the test is skipped with the reason given.
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.reason()));
    const QString folder = disk.filePath(QStringLiteral("1/contabil"));
    QVERIFY(QDir().mkpath(folder));
    // An older, tiny registries file already in place.
    const QByteArray older("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<aux:CadastrosAuxiliares/>\n");
    {
        QFile file(folder + QStringLiteral("/CadastrosAuxiliares.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    const CommandResult result = exportWith(QStringLiteral("01"), {}, disk.path());
    // 4, with the file named and the disk said to be full.
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains(QStringLiteral("Não foi possível gravar o arquivo")),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("CadastrosAuxiliares.xml")), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("o disco está cheio")), qPrintable(result.err));
    QFile kept(folder + QStringLiteral("/CadastrosAuxiliares.xml"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The older file is unchanged byte for byte: the failed save neither truncated nor replaced
    // it.
    QCOMPARE(kept.readAll(), older);

    // A full log folder: the error list cannot be kept, and the run says so.
    test::SmallDisk logs(64);
    // Mounting already worked for the first disk, so a failure here fails the test rather than
    // skipping it.
    QVERIFY(logs.isMounted());
    logs.fill(QStringLiteral("enchimento"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("full-log")));
    const CommandResult noLog =
        sagres({QStringLiteral("export"), QStringLiteral("--ini"), m_ini, QStringLiteral("--month"),
                QStringLiteral("02"), QStringLiteral("--entity"), QStringLiteral("1"),
                QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"), QStringLiteral("--manager"),
                QStringLiteral("111.444.777-35"), QStringLiteral("--out"),
                m_dir.filePath(QStringLiteral("full-log"))},
               logs.path());
    // Keeping the error list fails: code 4 naming LOG_ERROS.XML, and no partial list is left
    // behind.
    QCOMPARE(noLog.exitCode, 4);
    QVERIFY2(noLog.err.contains(QStringLiteral("LOG_ERROS.XML")), qPrintable(noLog.err));
    QVERIFY(!QFile::exists(logs.filePath(QStringLiteral("LOG_ERROS.XML"))));
}

// The demo's database held open by another program (this test, in-process): the command says the
// database is in use, not that it is missing.
void TestExportCommand::databaseInUseSaysSo() {
    db::ConnectionParams params;
    params.database = m_database;
    // Opened in this process and held while the client command starts.
    db::Connection holder(params);
    holder.open();
    const CommandResult result = sagres({QStringLiteral("client"), QStringLiteral("--ini"), m_ini}, m_logs);
    // Closed before the comparisons, so a failure still frees the database for the later slots.
    holder.close();
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(
        result.err.contains(QStringLiteral("A Base de Dados do sistema está aberta por outro programa nesta "
                                           "máquina !!!")),
        qPrintable(result.err));
    // The message must not claim the database is missing.
    QVERIFY2(!result.err.contains(QStringLiteral("não encontrada")), qPrintable(result.err));
}

// A supplier's name of ten thousand characters (a column the client widened) is more than a
// connection reads: the export names the table, the column and the record, not the engine's
// bare "expected length".
void TestExportCommand::tooLongATextNamesItsRecord() {
    // Widens the column so a 10000-character name fits in the database.
    execute(QStringLiteral("ALTER TABLE DESFOR ALTER NOME TYPE VARCHAR(10000)"));
    // LPAD fills supplier 58's name to 10000 characters with repeated NOME LONGO, ending in FIM.
    execute(QStringLiteral("UPDATE DESFOR SET NOME = LPAD('FIM', 10000, 'NOME LONGO ') WHERE CODIF = 58"));
    const CommandResult result =
        exportWith(QStringLiteral("03"), {}, m_dir.filePath(QStringLiteral("long-text")));
    // 4, with a message naming the 8191-character limit, the table, the column, the record's key
    // and the count of records.
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains(
                 QStringLiteral("A coluna NOME da tabela DESFOR tem um texto de mais de 8191 "
                                "caracteres, mais do que o programa consegue ler, no(s) registro(s) "
                                "CODIF = 58 (1 registro(s) ao todo).")),
             qPrintable(result.err));
    // Puts back a short name for supplier 58; the column keeps its new width.
    execute(QStringLiteral("UPDATE DESFOR SET NOME = 'BAR DO ZE' WHERE CODIF = 58"));
}

QTEST_GUILESS_MAIN(TestExportCommand)
#include "test_export_command.moc"
