/*
 * Runs the export end to end against a throwaway installation and checks what it leaves behind.
 * Each test builds a Fixture that seeds the year database with a script version and three
 * entities. The Fixture then opens a suite session over a scripted interaction and aims an
 * ExportRun at month 2 in a temporary folder. Tests change one request field or table, call the
 * run, and then read back the recorded message texts, captions and icons, the outcome and status
 * rows of the result, and the files and settings on disk. Cancels and answers come in through the
 * interaction's pending-input hook, which fires while the run is working.
 */
#include "CityHallRequest.h"
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "court/ReferencePeriod.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "export/ExportContext.h"
#include "export/ExportRun.h"
#include "shell/IniFile.h"
#include "shell/SuiteSession.h"
#include "shell/YearSettings.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using court::ReferencePeriod;
using exportrun::ExportOutcome;
using exportrun::ExportRequest;
using exportrun::ExportRun;
using shell::MessageIcon;

namespace {

// One installation per test function: the run writes TCEPIPARAM.ini, LOG_ERROS.XML and tables.
struct Fixture {
    // Members are built top to bottom and destroyed in reverse. So the installation exists before
    // the constructor body seeds it, and the run is torn down before the checks and session it was
    // built from.
    std::unique_ptr<test::TestInstallation> installation = test::TestInstallation::create();
    test::ScriptedInteraction ui;
    std::unique_ptr<shell::SuiteSession> session;
    // Given to every fixture run. Tests that must observe the context build their own ExportRun
    // over RecordingChecks and reuse the fixture's session.
    exportrun::NoPreExportChecks checks;
    std::unique_ptr<ExportRun> run;
    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // output folder.
    QTemporaryDir output;
    // Replaced in the constructor body by the city hall request. Tests mutate single fields of it
    // before calling exportNow.
    ExportRequest request;

    // The developer flag goes straight to ExportRun. It lets a run for 2020 reach the request
    // checks, but 2015 is refused even with it.
    explicit Fixture(bool developer = false) {
        {
            // The block closes this connection before the session opens the same year database, so
            // the seeded rows are in place when the session starts.
            db::Connection connection(installation->yearParams());
            // Version 7350 is above the minimum of 7211 named in outdatedDatabaseStops, so fixture
            // runs pass the version check unless a test lowers it.
            connection.execute(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (7350)"));
            // Entity 1 has type '1' and unit 101. Entity 2 has type '2', the one
            // chamberSendsNoClosingMonths stops on. Entity 3 has no unit code, so consolidating
            // unit 101 lists only entity 1 until a test gives entity 3 that code.
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) "
                                              "VALUES (1, 'PREFEITURA MUNICIPAL', '1', "
                                              "101, '06.553.812/0001-40')"));
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) "
                                              "VALUES (2, 'CAMARA MUNICIPAL', '2', 202)"));
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) "
                                              "VALUES (3, 'FUNDO SEM UNIDADE', '8', NULL)"));
        }
        session = std::make_unique<shell::SuiteSession>(installation->config(), ui);
        session->open();
        // The run is built after the session is opened, because it is constructed from the open
        // session.
        run = std::make_unique<ExportRun>(*session, checks, developer);
        // Month 2 in the temporary folder. inputsAreKeptAsTyped shows this request carries unit
        // 101 and the two CPFs that the validations then accept.
        request = test::cityHallRequest(2, output.path());
    }

    // Runs the current request again each time, so a test can change a field and call this
    // repeatedly on the same run.
    exportrun::ExportResult exportNow() { return run->run(request); }
    // Goes through the session's own year database, so the run reads the change without reopening
    // anything.
    void execute(const QString& sql) { session->yearDatabase().execute(sql); }
};

} // namespace

// Records the context each check receives: what the run hands the checks and the generators.
class RecordingChecks : public exportrun::PreExportChecks {
public:
    // Each call overwrites both fields, so after a run they hold the context handed to the last
    // step. Returning Continue lets every step go ahead, so the generators still run.
    Outcome run(Step, const exportrun::ExportContext& context, exportrun::ExportJournal&) override {
        entityCondition = context.entityCondition(QStringLiteral("TABEMPRESA.EMPRESA"));
        monthFolder = context.monthFolder();
        return Outcome::Continue;
    }
    QString entityCondition;
    QString monthFolder;
};

// QTEST_MAIN calls each private slot in turn, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestExportRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void referenceDates_data();
    void referenceDates();
    void referenceList();
    void laterYearsNeedDeveloperMode();
    void yearsBefore2016AreNotServed();
    void validations_data();
    void validations();
    void entityCodeNeverReachesTheStatements();
    void chamberSendsNoClosingMonths();
    void outdatedDatabaseStops();
    void consolidatedUnitWithoutEntitiesStops();
    void consolidatedFilterListsTheUnitsEntities();
    void outputFolderChain_data();
    void outputFolderChain();
    void stoppedRunLeavesEarlierFilesUntouched();
    void januaryMarksEveryRegistryAsInserted();
    void inputsAreKeptAsTyped();
    void entitySearchFillsTheRequest();
    void cancelBeforeTheFilesEndsTheRun();
    void cancelDuringTheFilesGoesThroughTheClosingStep();
    void fileFailureIsNoSuccess();
    void olderFileTheRunDidNotWriteIsMovedAside();
    void overlappingOfficersStopTheRun();
    void listOfARunThatNeverFinishedSaysSo();
};

// Rows give the year, the month list item and the quoted dd.mm.yyyy literals expected for the
// first and last day. Items 13 and 14 collapse to 31 December for both ends. 2020 gives 29
// February against 28 in 2019.
void TestExportRun::referenceDates_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("January") << 2019 << "01 - Janeiro"
                             << "'01.01.2019'"
                             << "'31.01.2019'";
    QTest::newRow("February") << 2019 << "02 - Fevereiro"
                              << "'01.02.2019'"
                              << "'28.02.2019'";
    QTest::newRow("February of a leap year") << 2020 << "02 - Fevereiro"
                                             << "'01.02.2020'"
                                             << "'29.02.2020'";
    QTest::newRow("April") << 2019 << "04 - Abril"
                           << "'01.04.2019'"
                           << "'30.04.2019'";
    QTest::newRow("December") << 2019 << "12 - Dezembro"
                              << "'01.12.2019'"
                              << "'31.12.2019'";
    QTest::newRow("closing") << 2019 << "13 - Movimento 13"
                             << "'31.12.2019'"
                             << "'31.12.2019'";
    QTest::newRow("consolidation") << 2019 << "14 - Movimento 14"
                                   << "'31.12.2019'"
                                   << "'31.12.2019'";
}

// Round trip from item to month number to period and back to the same item. monthCode is the
// item's first two characters, for example "02" for "02 - Fevereiro".
void TestExportRun::referenceDates() {
    QFETCH(int, year);
    QFETCH(QString, item);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const std::optional<court::ReferencePeriod> period =
        court::ReferencePeriod::of(court::monthOfItem(item), year);
    QVERIFY(period);
    QCOMPARE(period->firstDayLiteral(), start);
    QCOMPARE(period->lastDayLiteral(), end);
    QCOMPARE(period->monthCode(), item.left(2));
    QCOMPARE(court::itemOfMonth(period->month()), item);
}

void TestExportRun::referenceList() {
    // The list has 15 entries while periods exist only for months 1 to 14, as the checks on 0 and
    // 15 below show.
    QCOMPARE(court::referenceMonthItems().size(), 15);
    QCOMPARE(court::referenceSeparatorItem(), QString(30, QLatin1Char('=')));
    // The separator and anything else stand for no month.
    QCOMPARE(court::monthOfItem(court::referenceSeparatorItem()), 0);
    QCOMPARE(court::monthOfItem(QStringLiteral(" <Escolha o Mês>")), 0);
    QVERIFY(!court::ReferencePeriod::of(0, 2019));
    QVERIFY(!court::ReferencePeriod::of(15, 2019));
    // Month 13 is a bookkeeping month but falls in calendar December, so its calendar code is
    // "12".
    QCOMPARE(court::ReferencePeriod::of(13, 2019)->calendarMonthCode(), QStringLiteral("12"));
    QCOMPARE(court::ReferencePeriod::of(2, 2019)->bookkeepingReference(), QStringLiteral("02.2019"));
}

// The year comes from CADCLI.MEXER. Outside developer mode 2020 ends as NotAvailable with one
// Information message, and the settings file is never created. In developer mode the same year
// gets past that gate and stops at the first request check, the month of 0.
void TestExportRun::laterYearsNeedDeveloperMode() {
    Fixture f;
    f.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    const QString params = shell::YearSettings(f.session->config()).path();
    // Checked before the run as well, so the later check proves the run did not create the file.
    QVERIFY(!QFile::exists(params));
    QCOMPARE(f.exportNow().outcome, ExportOutcome::NotAvailable);
    QCOMPARE(f.ui.texts(),
             QStringList{QStringLiteral("Gerador de Arquivos Sagres 2020, não está Disponível!")});
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Information);
    // Nothing else happened: not even the settings were written.
    QVERIFY(!QFile::exists(params));

    Fixture developer(true);
    developer.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    developer.request.month = 0;
    QCOMPARE(developer.exportNow().outcome, ExportOutcome::Stopped);
    QCOMPARE(developer.ui.texts().first(), QStringLiteral("Escolha o Mês de Referência !"));
}

// The court-ready ledger lines of 2015 and before lack columns the entries file reads: the run
// says so at once, in developer mode too, instead of failing on a missing column.
void TestExportRun::yearsBefore2016AreNotServed() {
    Fixture developer(true);
    developer.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2015'"));
    // The developer flag does not lift this limit, unlike for 2020.
    QCOMPARE(developer.exportNow().outcome, ExportOutcome::NotAvailable);
    QCOMPARE(developer.ui.texts(),
             QStringList{QStringLiteral("Gerador de Arquivos Sagres 2015, não está Disponível!")});
}

// Each row spoils one request field, or the year, and gives the first message expected.
// "9999999999" is numeric but too large for the entity column. The year rows cover non-digits and
// zero. The accountant row is an unfilled mask, so it counts as missing rather than as a malformed
// CPF.
void TestExportRun::validations_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no month") << "month"
                              << "0"
                              << "Escolha o Mês de Referência !";
    QTest::newRow("month beyond the consolidation") << "month"
                                                    << "15"
                                                    << "Escolha o Mês de Referência !";
    QTest::newRow("empty entity") << "entity"
                                  << "  "
                                  << "Entidade Contábil, Não Pode Ficar Vázio!";
    QTest::newRow("entity beyond the column's range")
        << "entity"
        << "9999999999"
        << "Entidade Contábil inválida: \"9999999999\". Informe o número da entidade.";
    QTest::newRow("missing folder") << "folder"
                                    << "/nonexistent/sagres/"
                                    << "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!";
    QTest::newRow("empty folder") << "folder"
                                  << ""
                                  << "Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!";
    QTest::newRow("accountant") << "accountant"
                                << "___.___.___-__"
                                << "Informe o CPF do Contador Responsável pela Geração dos Arquivos!!";
    QTest::newRow("manager") << "manager"
                             << ""
                             << "Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!";
    QTest::newRow("year that is no year")
        << "year"
        << "AB19"
        << "O Exercício (AB19) não é Válido!\r\rO exercício é o campo MEXER da "
           "tabela CADCLI, que deve ter os quatro dígitos do ano.";
    QTest::newRow("year zero") << "year"
                               << "0000"
                               << "O Exercício (0000) não é Válido!\r\rO exercício é o campo MEXER da tabela "
                                  "CADCLI, que deve ter os quatro dígitos do ano.";
    QTest::newRow("accountant's CPF too short")
        << "accountant"
        << "12"
        << "CPF do Contador Responsável pela Geração dos Arquivos Inválido: \"12\"!";
    QTest::newRow("manager's CPF with wrong check digits")
        << "manager"
        << "123.456.789-00"
        << "CPF do Gestor Responsável pela Geração dos Arquivos Inválido: \"123.456.789-00\"!";
}

// The final else covers the "manager" rows. Every spoiled input yields exactly two messages: the
// Information message naming the problem, then the closing step's Warning that nothing is to be
// exported. The month folder for 2 is never created.
void TestExportRun::validations() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture f;
    if (field == QLatin1String("month"))
        f.request.month = value.toInt();
    else if (field == QLatin1String("entity"))
        f.request.entity = value;
    else if (field == QLatin1String("folder"))
        f.request.outputFolder = value;
    else if (field == QLatin1String("year"))
        f.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '%1'").arg(value));
    else if (field == QLatin1String("accountant"))
        f.request.accountantCpf = value;
    else
        f.request.managerCpf = value;
    const exportrun::ExportResult result = f.exportNow();
    QCOMPARE(result.outcome, ExportOutcome::Stopped);
    QCOMPARE(f.ui.messages().size(), 2);
    QCOMPARE(f.ui.messages()[0].text, message);
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Information);
    // The closing step of a stopped run.
    QCOMPARE(f.ui.messages()[1].text, QStringLiteral("Nenhum Arquivo para Ser Exportado!"));
    QCOMPARE(f.ui.messages()[1].icon, MessageIcon::Warning);
    // Nothing was written before the stop.
    QVERIFY(!QDir(f.output.path() + QStringLiteral("/2")).exists());
}

// Text that is not a plain number is rejected during validation, with the text quoted back in the
// message, so it never becomes part of an entity filter.
void TestExportRun::entityCodeNeverReachesTheStatements() {
    Fixture f;
    f.request.month = 13;
    f.request.entity = QStringLiteral("1) OR (1=1");
    QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
    QCOMPARE(f.ui.texts().first(),
             QStringLiteral("Entidade Contábil inválida: \"1) OR (1=1\". Informe o número da entidade."));
}

// Entity 2 is the fixture's type '2' entity. Both closing months 13 and 14 stop with the same
// chamber message and no month folder is created.
void TestExportRun::chamberSendsNoClosingMonths() {
    for (const int month : {13, 14}) {
        Fixture f;
        f.request.month = month;
        f.request.entity = QStringLiteral("2");
        QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
        QCOMPARE(f.ui.texts().first(),
                 QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades "
                                "do Tipo Câmara ! Conforme Nota Técnica nº 03/2015."));
        QVERIFY(!QDir(f.output.path() + QStringLiteral("/13")).exists());
    }
}

void TestExportRun::outdatedDatabaseStops() {
    Fixture f;
    // 7210 is one below the minimum of 7211 quoted in the message.
    f.execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 7210"));
    QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
    QCOMPARE(
        f.ui.texts().first(),
        QStringLiteral(
            "O TABDEF está desatualizado, faça a Atualização Antes de Continuar!\rVersão mínima é a 7211!"));
}

// No entity has unit 999, so the consolidated run stops. startsWith is used because the message
// goes on after the first sentence, and QVERIFY2 prints the full text on failure.
void TestExportRun::consolidatedUnitWithoutEntitiesStops() {
    Fixture f;
    f.request.consolidated = true;
    f.request.unit = QStringLiteral("999");
    QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
    QVERIFY2(f.ui.texts().first().startsWith(
                 QStringLiteral("Nenhuma Entidade Contábil está relacionada à Unidade Gestora 999!")),
             qPrintable(f.ui.texts().first()));
    Fixture g;
    g.request.consolidated = true;
    // A unit that is not a plain number is rejected before any entity lookup, with its own
    // message.
    g.request.unit = QStringLiteral("101 OR 1=1");
    QCOMPARE(g.exportNow().outcome, ExportOutcome::Stopped);
    QCOMPARE(g.ui.texts().first(),
             QStringLiteral("Unidade Gestora inválida: \"101 OR 1=1\". Informe o código SAGRES da unidade."));
}

// Giving entity 3 unit 101 makes the consolidated filter list entities 1 and 3 and also admit rows
// with no entity. The same run object then serves a non-consolidated request, whose filter is the
// fixed pair (0,1) with no NULL case.
void TestExportRun::consolidatedFilterListsTheUnitsEntities() {
    Fixture f;
    f.execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 101 WHERE EMPRESA = 3"));
    RecordingChecks checks;
    ExportRun run(*f.session, checks, false);
    f.request.consolidated = true;
    run.run(f.request);
    QCOMPARE(checks.entityCondition,
             QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (1,3) OR TABEMPRESA.EMPRESA IS NULL) "));
    f.request.consolidated = false;
    run.run(f.request);
    QCOMPARE(checks.entityCondition, QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (0,1)) "));
}

// The month folder is always <output>/<month>/contabil/, whether or not the chosen folder ends
// with a separator.
void TestExportRun::outputFolderChain_data() {
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("folder");
    QTest::newRow("with separator, January") << true << 1 << "/1/contabil/";
    QTest::newRow("with separator, closing") << true << 13 << "/13/contabil/";
    QTest::newRow("without separator, the month inside it all the same") << false << 2 << "/2/contabil/";
}

void TestExportRun::outputFolderChain() {
    QFETCH(bool, trailingSeparator);
    QFETCH(int, month);
    QFETCH(QString, folder);
    Fixture f;
    f.request.month = month;
    f.request.outputFolder = f.output.path() + (trailingSeparator ? QStringLiteral("/") : QString());
    const exportrun::ExportResult result = f.exportNow();
    // monthFolder ends with a separator, so file names are appended to it directly below.
    QCOMPARE(result.monthFolder, f.output.path() + folder);
    QVERIFY(QDir(result.monthFolder).exists());
    QVERIFY(QFile::exists(result.monthFolder + QStringLiteral("CadastrosAuxiliares.xml")));
}

// A successful run writes the registries file, and its bytes are kept for comparison. An error
// list from an earlier run is then faked with one row. After a stop caused by clearing the manager
// CPF, the file is byte-identical, but the error list has been reset to zero rows.
void TestExportRun::stoppedRunLeavesEarlierFilesUntouched() {
    Fixture f;
    const QString file = f.exportNow().monthFolder + QStringLiteral("CadastrosAuxiliares.xml");
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    // An error list from an earlier run.
    const QString errorList = f.run->journal().errorListPath();
    {
        // A separate journal on the same path stands in for an earlier run. Its scope ends after
        // saving so the file is complete before it is loaded.
        exportrun::ExportJournal earlier(f.ui, errorList, false);
        earlier.addError(1, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("E"),
                         QStringLiteral("S"));
        earlier.saveErrorList();
    }
    QCOMPARE(store::loadPacketFile(errorList).rowCount(), 1);

    f.ui.clear();
    f.request.managerCpf.clear();
    QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
    QCOMPARE(f.ui.texts().last(), QStringLiteral("Nenhum Arquivo para Ser Exportado!"));
    // Reopened after the second run so the bytes are read fresh from disk.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), before);
    QCOMPARE(store::loadPacketFile(errorList).rowCount(), 0);
}

// A month 1 run rewrites DT_INSERIR on these registries to 1 January 2019. This covers both a
// later date (15.03.2019) and NULL.
void TestExportRun::januaryMarksEveryRegistryAsInserted() {
    Fixture f;
    f.execute(QStringLiteral(
        "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('02001', 'SECRETARIA', '15.03.2019')"));
    f.execute(QStringLiteral(
        "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', 'PROGRAMA', NULL)"));
    f.request.month = 1;
    f.exportNow();
    for (const char* table : {"TABUNIDADE", "TABPROGRAMA"}) {
        const QDate date =
            f.session->yearDatabase()
                .scalar(QStringLiteral("SELECT DT_INSERIR FROM %1").arg(QString::fromLatin1(table)))
                .toDate();
        QCOMPARE(date, QDate(2019, 1, 1));
    }
}

// Month 0 stops at validation, yet the inputs are already saved, so saving comes before the month
// check. The folder is stored with a trailing separator.
void TestExportRun::inputsAreKeptAsTyped() {
    Fixture f;
    f.request.month = 0;
    f.exportNow();
    const shell::YearSettings params(f.session->config());
    QCOMPARE(params.read(QStringLiteral("XML_CONTADOR")), QStringLiteral("529.982.247-25"));
    QCOMPARE(params.read(QStringLiteral("XML_GESTOR")), QStringLiteral("111.444.777-35"));
    QCOMPARE(params.read(QStringLiteral("XML_UNIDADE")), QStringLiteral("101"));
    QCOMPARE(params.read(QStringLiteral("XML_CAMINHO")), f.output.path() + QLatin1Char('/'));
    // The window shows them again the next time, with January chosen.
    const ExportRequest again = exportrun::lastRequest(f.session->config());
    QCOMPARE(again.accountantCpf, QStringLiteral("529.982.247-25"));
    QCOMPARE(again.managerCpf, QStringLiteral("111.444.777-35"));
    QCOMPARE(again.unit, QStringLiteral("101"));
    QCOMPARE(again.outputFolder, f.output.path() + QLatin1Char('/'));
    // lastRequest offers January even though the saved run asked for month 0.
    QCOMPARE(again.month, 1);
}

// The entity record supplies the entity code as text, the name, the unit and the accountant CPF.
// With a unit code present the call returns true and consolidated is set.
void TestExportRun::entitySearchFillsTheRequest() {
    ExportRequest request;
    request.unit = QStringLiteral("555");
    request.managerCpf = QStringLiteral("111.444.777-35");
    request.consolidated = false;
    db::Record entity;
    entity.set(QStringLiteral("EMPRESA"), 1);
    entity.set(QStringLiteral("NOME"), QStringLiteral("PREFEITURA"));
    entity.set(QStringLiteral("CODAUDESP"), 101);
    entity.set(QStringLiteral("TIPO"), QStringLiteral("1"));
    entity.set(QStringLiteral("CPF_CONT"), QStringLiteral("123.456.789-09"));
    entity.set(QStringLiteral("CPF_GESTOR"), QString());
    QVERIFY(exportrun::fillRequestFromEntity(request, entity));
    QCOMPARE(request.entity, QStringLiteral("1"));
    QCOMPARE(request.entityName, QStringLiteral("PREFEITURA"));
    QCOMPARE(request.unit, QStringLiteral("101"));
    QVERIFY(request.consolidated);
    QCOMPARE(request.accountantCpf, QStringLiteral("123.456.789-09"));
    QCOMPARE(request.managerCpf, QStringLiteral("111.444.777-35")); // an empty CPF keeps what was there

    // Without a SAGRES unit the request keeps its unit, and the caller warns.
    entity.set(QStringLiteral("CODAUDESP"), QVariant());
    entity.set(QStringLiteral("TIPO"), QStringLiteral("2"));
    QVERIFY(!exportrun::fillRequestFromEntity(request, entity));
    QCOMPARE(request.unit, QStringLiteral("101"));
    QVERIFY(!request.consolidated);
    QVERIFY(exportrun::entityWithoutUnitWarning().startsWith(
        QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos")));
}

void TestExportRun::cancelBeforeTheFilesEndsTheRun() {
    Fixture f;
    bool clicked = false;
    // std::exchange returns the old flag, so the cancel is issued only on the first call of the
    // hook.
    f.ui.onProcessPendingInput([&] {
        if (!std::exchange(clicked, true))
            f.run->cancel();
    });
    // A cancel taken before any file is written ends as Stopped, not Cancelled, and the registries
    // file never appears.
    const exportrun::ExportResult result = f.exportNow();
    QCOMPARE(result.outcome, ExportOutcome::Stopped);
    QVERIFY(f.ui.texts().contains(QStringLiteral("Operação Cancelada!!")));
    QVERIFY(!QFile::exists(f.output.path() + QStringLiteral("/2/contabil/CadastrosAuxiliares.xml")));
}

void TestExportRun::cancelDuringTheFilesGoesThroughTheClosingStep() {
    Fixture f;
    // A program without a name: the registries file lists it, so the run has an error to keep.
    f.execute(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', NULL, "
                             "'2019-02-10')"));
    // Cancel is clicked while the programmes are being written.
    f.ui.onProcessPendingInput([&] {
        // Cancels once the last status row is the programmes section, and only if no cancel is
        // pending, so the hook does not cancel twice.
        const auto& rows = f.run->journal().status().rows();
        if (!rows.isEmpty() && rows.last().element == QLatin1String("Programas") &&
            !f.run->journal().cancelRequested())
            f.run->cancel();
    });
    const exportrun::ExportResult result = f.exportNow();
    // A cancel once files are under way ends as Cancelled. The closing step still runs and reports
    // the one error found, both in the result and in the saved list.
    QCOMPARE(result.outcome, ExportOutcome::Cancelled);
    // The cancel said, then the closing step's word on the errors found so far.
    QCOMPARE(f.ui.texts(),
             QStringList(
                 {QStringLiteral("Operação Cancelada pelo Usuário!"),
                  QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!")}));
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Gerando Arquivo"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Error);
    QCOMPARE(f.ui.messages()[1].icon, MessageIcon::Warning);
    // No section stays shown as being written, and the errors found so far are kept.
    for (const auto& row : result.status)
        QVERIFY2(row.state != exportrun::StatusList::State::Writing, qPrintable(row.element));
    QCOMPARE(result.errors.rowCount(), 1);
    QCOMPARE(store::loadPacketFile(result.errorListPath).rowCount(), 1);
    // The registries file is not saved, even though its programmes section had begun.
    QVERIFY(!QFile::exists(result.monthFolder + QStringLiteral("CadastrosAuxiliares.xml")));

    // A cancel inside a section leaves that row interrupted.
    Fixture g;
    // Answers Yes while the bank account section is the last row. Per the comment above, that ends
    // the run inside that section.
    g.ui.onProcessPendingInput([&] {
        const auto& rows = g.run->journal().status().rows();
        if (!rows.isEmpty() && rows.last().element == QLatin1String("CadastroContaBancaria"))
            g.ui.answer(shell::Answer::Yes);
    });
    // Gives the bank account section a record, so the run reaches it while the hook is listening.
    g.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO_TCE, EMPRESA, CLASSPI) VALUES "
                             "('CX', '000', 'CAIXA', '111110100', 1, '2')"));
    const exportrun::ExportResult cancelled = g.exportNow();
    QCOMPARE(cancelled.outcome, ExportOutcome::Cancelled);
    QCOMPARE(cancelled.status.last().element, QStringLiteral("CadastroContaBancaria"));
    QCOMPARE(cancelled.status.last().state, exportrun::StatusList::State::Interrupted);
    QCOMPARE(exportrun::StatusList::legend(exportrun::StatusList::State::Interrupted),
             QStringLiteral("Interrompido"));
}

void TestExportRun::fileFailureIsNoSuccess() {
    Fixture f;
    f.execute(
        QStringLiteral("INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLAN, DATAPUB) VALUES (1, '7', "
                       "'45', '2019-02-10', '2019-02-11')"));
    // The file's place is taken by a folder: the save fails whatever the user's rights.
    QVERIFY(QDir().mkpath(f.output.path() + QStringLiteral("/2/contabil/CadastrosAuxiliares.xml")));
    const exportrun::ExportResult result = f.exportNow();
    // The failure is carried in the result as an exception, rethrown below as std::runtime_error.
    // No message is shown to the user at all.
    QCOMPARE(result.outcome, ExportOutcome::Failed);
    QVERIFY(result.failure);
    // What the run did is there to show; no row of the file that was not saved reads as written,
    // and no message claims files were generated.
    QVERIFY(!result.status.isEmpty());
    bool decreeShown = false;
    for (const auto& row : result.status) {
        QVERIFY2(row.state != exportrun::StatusList::State::Written &&
                     row.state != exportrun::StatusList::State::WrittenWithErrors,
                 qPrintable(row.element));
        if (row.element == QLatin1String("Decreto")) {
            decreeShown = true;
            QCOMPARE(row.records, QStringLiteral("1"));
            // The decree row still counts its one record but is marked as not saved, never as
            // written.
            QCOMPARE(row.state, exportrun::StatusList::State::NotSaved);
        }
    }
    QVERIFY(decreeShown);
    QCOMPARE(exportrun::StatusList::legend(exportrun::StatusList::State::NotSaved),
             QStringLiteral("Arquivo Não Gravado"));
    QVERIFY(result.errors.rowCount() > 0);
    // The saved error list matches the in-memory errors row for row.
    QCOMPARE(store::loadPacketFile(result.errorListPath).rowCount(), result.errors.rowCount());
    QVERIFY2(f.ui.texts().isEmpty(), qPrintable(f.ui.texts().join('\n')));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(result.failure));
}

// A month whose entries file this run does not write (it has no entries) must not keep one of
// an earlier run beside the new files: the older file moves to "anteriores", and the status says
// so. A run that stops keeps the folder as it was.
void TestExportRun::olderFileTheRunDidNotWriteIsMovedAside() {
    Fixture f;
    const QString month = f.output.path() + QStringLiteral("/2/contabil/");
    QVERIFY(QDir().mkpath(month));
    // Seeds a current entries file and an older one already in anteriores, each holding its own
    // relative name, so it can be seen later which one ended up where.
    for (const char* name : {"LancamentosContabeis.xml", "anteriores/LancamentosContabeis.xml"}) {
        QDir().mkpath(month + QStringLiteral("anteriores"));
        QFile older(month + QString::fromLatin1(name));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(QByteArray("<?xml version=\"1.0\"?><antigo>") + name + "</antigo>");
    }
    f.request.managerCpf.clear();
    // The stop leaves the current entries file in place.
    QCOMPARE(f.exportNow().outcome, ExportOutcome::Stopped);
    QVERIFY(QFile::exists(month + QStringLiteral("LancamentosContabeis.xml")));

    f.request = test::cityHallRequest(2, f.output.path());
    const exportrun::ExportResult result = f.exportNow();
    // Any of these three endings is accepted, because only the file moves are under test here.
    QVERIFY(result.outcome == ExportOutcome::Written || result.outcome == ExportOutcome::WrittenWithErrors ||
            result.outcome == ExportOutcome::NothingToExport);
    QVERIFY(!QFile::exists(month + QStringLiteral("LancamentosContabeis.xml")));
    QVERIFY(QFile::exists(month + QStringLiteral("CadastrosAuxiliares.xml")));
    QVERIFY(QFile::exists(month + QStringLiteral("EmpenhoseRP.xml")));
    QFile moved(month + QStringLiteral("anteriores/LancamentosContabeis.xml"));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    // The content is the top-level file's. Moving it aside replaced the copy that was already in
    // anteriores.
    QCOMPARE(moved.readAll(), QByteArray("<?xml version=\"1.0\"?><antigo>LancamentosContabeis.xml</antigo>"));
    // The row of the file moved aside comes before the rows of the check of the files written.
    const auto setAside = std::find_if(result.status.cbegin(), result.status.cend(), [](const auto& row) {
        return row.state == exportrun::StatusList::State::SetAside;
    });
    QVERIFY(setAside != result.status.cend());
    // The run's last row is the passed check, which follows the set-aside row.
    QCOMPARE(result.status.last().state, exportrun::StatusList::State::CheckPassed);
    const auto& last = *setAside;
    QCOMPARE(last.element, QStringLiteral("LancamentosContabeis.xml"));
    QCOMPARE(last.file, QStringLiteral("anteriores/LancamentosContabeis.xml"));
    QCOMPARE(last.state, exportrun::StatusList::State::SetAside);
    QCOMPARE(exportrun::StatusList::legend(last.state), QStringLiteral("Arquivo Anterior Movido"));
}

// A February commitment in unit 02001, dated 11/02/2019, falls inside both officers' terms: one
// covers the whole year and the other covers February.
void TestExportRun::overlappingOfficersStopTheRun() {
    Fixture f;
    // A commitment of February in unit 02001, whose two officers' terms both contain its date.
    f.execute(
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (1, 1, '02001', 'N')"));
    f.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'FORNECEDOR LTDA', "
                             "'02', '11.222.333/0001-81')"));
    f.execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('100', '001')"));
    f.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, VINGRUPO, "
                             "VINCODIGO) VALUES (1, '1', 1, 1, '2019-02-11', 10, 'OR', '100', '001')"));
    f.execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '328.045.453-00', "
                       "'JOSE DA SILVA')"));
    f.execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '111.444.777-35', "
                       "'MARIA DE SOUSA')"));
    f.execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, '02001', "
                       "'2019-01-01', '2019-12-31')"));
    f.execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (2, '02001', "
                       "'2019-02-01', '2019-02-28')"));
    // Stops without a failure and shows only the Error message naming both officers with their
    // CPFs and terms. The commitments section is left Interrupted and its file is not written.
    const exportrun::ExportResult result = f.exportNow();
    QCOMPARE(result.outcome, ExportOutcome::Stopped);
    QVERIFY(!result.failure);
    // The reason alone: no "nothing to export", no "generated".
    QCOMPARE(
        f.ui.texts(),
        QStringList{QStringLiteral(
            "A unidade orçamentária 02001 tem mais de um ordenador de despesa em 11/02/2019: MARIA DE SOUSA "
            "(CPF 111.444.777-35, de 01/02/2019 a 28/02/2019) e JOSE DA SILVA (CPF 328.045.453-00, de "
            "01/01/2019 a 31/12/2019).\nCorrija os períodos no Cadastro de Ordenador de Despesa e gere os "
            "arquivos novamente.")});
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Error);
    QCOMPARE(result.status.last().element, QStringLiteral("Empenho"));
    QCOMPARE(result.status.last().state, exportrun::StatusList::State::Interrupted);
    QVERIFY(!QFile::exists(result.monthFolder + QStringLiteral("EmpenhoseRP.xml")));
}

void TestExportRun::listOfARunThatNeverFinishedSaysSo() {
    Fixture f;
    // Makes the interaction record rendered reports into the output folder, so the count of
    // reports can be checked.
    f.ui.renderReportsTo(f.output.path());
    const QString path = f.run->journal().errorListPath();
    const QString warning = QStringLiteral(
        "A última geração dos arquivos não terminou: a lista de erros pode estar incompleta. Gere os "
        "arquivos novamente.");
    // A run killed after it started its list: nothing ever closed it.
    {
        // A journal that resets the list and goes out of scope without saving leaves the list
        // marked incomplete.
        exportrun::ExportJournal killed(f.ui, path, false);
        killed.resetErrorList();
    }
    QVERIFY(exportrun::ExportJournal::isErrorListIncomplete(path));
    // Printing still renders the report, after a single Warning about the incomplete list.
    exportrun::printErrorList(*f.session);
    QCOMPARE(f.ui.texts(), QStringList{warning});
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Warning);
    QCOMPARE(f.ui.reports().size(), 1);

    // Every ending of a run closes its list, a stop included.
    for (const int month : {0, 2}) {
        f.request.month = month;
        f.exportNow();
        QVERIFY(!exportrun::ExportJournal::isErrorListIncomplete(path));
    }
    f.ui.clear();
    exportrun::printErrorList(*f.session);
    QVERIFY(!f.ui.texts().contains(warning));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestExportRun)
#include "test_export_run.moc"
