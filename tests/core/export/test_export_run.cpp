#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "export/ExportRun.h"
#include "export/TudmGeral.h"
#include "shell/IniFile.h"
#include "shell/TcepiParam.h"
#include "shell/Tdm.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::ExportRun;
using exportrun::RunOutcome;
using shell::MessageIcon;

namespace {

// One installation per test function: the run writes TCEPIPARAM.ini, LOG_ERROS.XML and tables.
struct Fixture {
    std::unique_ptr<test::TestInstallation> installation = test::TestInstallation::create();
    test::ScriptedInteraction ui;
    std::unique_ptr<shell::Tdm> tdm;
    std::unique_ptr<exportrun::TudmGeral> geral;
    exportrun::NoPreExportChecks checks;
    std::unique_ptr<ExportRun> run;
    QTemporaryDir output;

    explicit Fixture(bool developer = false) {
        {
            db::Connection connection(installation->yearParams());
            connection.execute(QStringLiteral("INSERT INTO VERSAO (NROSCRIPT) VALUES (7350)"));
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) "
                                              "VALUES (1, 'PREFEITURA MUNICIPAL', '1', "
                                              "101, '06.553.812/0001-40')"));
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) "
                                              "VALUES (2, 'CAMARA MUNICIPAL', '2', 202)"));
            connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) "
                                              "VALUES (3, 'FUNDO SEM UNIDADE', '8', NULL)"));
        }
        tdm = std::make_unique<shell::Tdm>(installation->config(), ui);
        tdm->DataModuleCreate();
        geral = std::make_unique<exportrun::TudmGeral>(*tdm, developer);
        run = std::make_unique<ExportRun>(*tdm, *geral, checks, developer, QStringLiteral("MARIA"));
        run->FormShow();
        run->edEmpresa = QStringLiteral("1");
        run->lblNome = QStringLiteral("PREFEITURA MUNICIPAL");
        run->edUnidade = QStringLiteral("101");
        run->chConsolidado = false;
        run->edContador = QStringLiteral("529.982.247-25");
        run->edGestor = QStringLiteral("111.444.777-35");
        run->edCaminho = output.path() + QLatin1Char('/');
    }

    void execute(const QString& sql) { tdm->Conexao().execute(sql); }
};

} // namespace

class TestExportRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void referenceDates_data();
    void referenceDates();
    void separatorChangesNothing();
    void laterYearsNeedDeveloperMode();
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
    void entitySearchSetsUnitConsolidationAndCpfs();
    void cancelBeforeTheFilesEndsTheRun();
};

void TestExportRun::referenceDates_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("January") << "2019"
                             << "01 - Janeiro"
                             << "'01.01.2019'"
                             << "'31.01.2019'";
    QTest::newRow("February") << "2019"
                              << "02 - Fevereiro"
                              << "'01.02.2019'"
                              << "'28.02.2019'";
    QTest::newRow("February of a leap year") << "2020"
                                             << "02 - Fevereiro"
                                             << "'01.02.2020'"
                                             << "'29.02.2020'";
    QTest::newRow("April") << "2019"
                           << "04 - Abril"
                           << "'01.04.2019'"
                           << "'30.04.2019'";
    QTest::newRow("December") << "2019"
                              << "12 - Dezembro"
                              << "'01.12.2019'"
                              << "'31.12.2019'";
    QTest::newRow("closing") << "2019"
                             << "13 - Movimento 13"
                             << "'31.12.2019'"
                             << "'31.12.2019'";
    QTest::newRow("consolidation") << "2019"
                                   << "14 - Movimento 14"
                                   << "'31.12.2019'"
                                   << "'31.12.2019'";
}

void TestExportRun::referenceDates() {
    QFETCH(QString, year);
    QFETCH(QString, item);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Fixture f;
    f.run->workingYear = year;
    f.run->cboMesSAGRES = item;
    f.run->cboMesSAGRESChange();
    QCOMPARE(f.run->sDtIni, start);
    QCOMPARE(f.run->sDtFim, end);
}

void TestExportRun::separatorChangesNothing() {
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("03 - Março");
    f.run->cboMesSAGRESChange();
    f.run->cboMesSAGRES = ExportRun::separatorItem();
    f.run->cboMesSAGRESChange();
    QCOMPARE(f.run->sDtIni, QStringLiteral("'01.03.2019'"));
    QCOMPARE(ExportRun::monthItems().size(), 15);
    QCOMPARE(ExportRun::separatorItem(), QString(30, QLatin1Char('=')));
}

void TestExportRun::laterYearsNeedDeveloperMode() {
    Fixture f;
    f.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    f.run->workingYear.clear();
    const QString params = shell::TcepiParam(f.tdm->config()).path();
    QVERIFY(!QFile::exists(params));
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::NotAvailable);
    QCOMPARE(f.ui.texts(),
             QStringList{QStringLiteral("Gerador de Arquivos Sagres 2020, não está Disponível!")});
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Information);
    // Nothing else happened: not even the settings were written.
    QVERIFY(!QFile::exists(params));

    Fixture developer(true);
    developer.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2020'"));
    developer.run->workingYear = QStringLiteral("2020");
    developer.run->cboMesSAGRES = QString();
    QCOMPARE(developer.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(developer.ui.texts().first(), QStringLiteral("Escolha o Mês de Referência !"));
}

void TestExportRun::validations_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no month") << "month"
                              << " <Escolha o Mês>"
                              << "Escolha o Mês de Referência !";
    QTest::newRow("separator") << "month" << QString(30, QLatin1Char('=')) << "Escolha o Mês de Referência !";
    QTest::newRow("empty entity") << "entity"
                                  << "  "
                                  << "Entidade Contábil, Não Pode Ficar Vázio!";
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
}

void TestExportRun::validations() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    if (field == QLatin1String("month"))
        f.run->cboMesSAGRES = value;
    else if (field == QLatin1String("entity"))
        f.run->edEmpresa = value;
    else if (field == QLatin1String("folder"))
        f.run->edCaminho = value;
    else if (field == QLatin1String("accountant"))
        f.run->edContador = value;
    else
        f.run->edGestor = value;
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(f.ui.messages().size(), 2);
    QCOMPARE(f.ui.messages()[0].text, message);
    QCOMPARE(f.ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(f.ui.messages()[0].icon, MessageIcon::Information);
    // The closing step of a stopped run.
    QCOMPARE(f.ui.messages()[1].text, QStringLiteral("Nenhum Arquivo para Ser Exportado!"));
    QCOMPARE(f.ui.messages()[1].icon, MessageIcon::Warning);
}

void TestExportRun::entityCodeNeverReachesTheStatements() {
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("13 - Movimento 13");
    f.run->edEmpresa = QStringLiteral("1) OR (1=1");
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(f.ui.texts().first(),
             QStringLiteral("Entidade Contábil inválida: \"1) OR (1=1\". Informe o número da entidade."));
}

void TestExportRun::chamberSendsNoClosingMonths() {
    for (const QString& month : {QStringLiteral("13 - Movimento 13"), QStringLiteral("14 - Movimento 14")}) {
        Fixture f;
        f.run->cboMesSAGRES = month;
        f.run->edEmpresa = QStringLiteral("2");
        QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
        QCOMPARE(f.ui.texts().first(),
                 QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades "
                                "do Tipo Câmara ! Conforme Nota Técnica nº 03/2015."));
        QVERIFY(!QDir(f.output.path() + QStringLiteral("/13")).exists());
    }
}

void TestExportRun::outdatedDatabaseStops() {
    Fixture f;
    f.execute(QStringLiteral("UPDATE VERSAO SET NROSCRIPT = 7210"));
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(
        f.ui.texts().first(),
        QStringLiteral(
            "O TABDEF está desatualizado, faça a Atualização Antes de Continuar!\rVersão mínima é a 7211!"));
}

void TestExportRun::consolidatedUnitWithoutEntitiesStops() {
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    f.run->chConsolidado = true;
    f.run->edUnidade = QStringLiteral("999");
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QVERIFY2(f.ui.texts().first().startsWith(
                 QStringLiteral("Nenhuma Entidade Contábil está relacionada à Unidade Gestora 999!")),
             qPrintable(f.ui.texts().first()));
    Fixture g;
    g.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    g.run->chConsolidado = true;
    g.run->edUnidade = QStringLiteral("101 OR 1=1");
    QCOMPARE(g.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(g.ui.texts().first(),
             QStringLiteral("Unidade Gestora inválida: \"101 OR 1=1\". Informe o código SAGRES da unidade."));
}

void TestExportRun::consolidatedFilterListsTheUnitsEntities() {
    Fixture f;
    f.execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 101 WHERE EMPRESA = 3"));
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    f.run->chConsolidado = true;
    f.run->btnGeraArqClick();
    QCOMPARE(f.run->FILTRO_EMPRESA_IN, QStringLiteral("(1,3)"));
    QCOMPARE(f.run->FILTRO_EMPRESA,
             QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (1,3) OR TABEMPRESA.EMPRESA IS NULL) "));
    QCOMPARE(f.geral->FILTRO_EMPRESA, f.run->FILTRO_EMPRESA);
    Fixture g;
    g.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    g.run->btnGeraArqClick();
    QCOMPARE(g.run->FILTRO_EMPRESA, QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (0,1)) "));
}

void TestExportRun::outputFolderChain_data() {
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("folder");
    QTest::newRow("with separator, January") << true << "01 - Janeiro"
                                             << "/1/contabil/";
    QTest::newRow("with separator, closing") << true << "13 - Movimento 13"
                                             << "/13/contabil/";
    QTest::newRow("without separator, the month goes straight after it") << false << "02 - Fevereiro"
                                                                         << "2/contabil/";
}

void TestExportRun::outputFolderChain() {
    QFETCH(bool, trailingSeparator);
    QFETCH(QString, month);
    QFETCH(QString, folder);
    Fixture f;
    f.run->cboMesSAGRES = month;
    f.run->edCaminho = f.output.path() + (trailingSeparator ? QStringLiteral("/") : QString());
    f.run->btnGeraArqClick();
    QCOMPARE(f.run->CaminhoTXT, f.output.path() + folder);
    QVERIFY(QDir(f.run->CaminhoTXT).exists());
    QVERIFY(QFile::exists(f.run->CaminhoTXT + QStringLiteral("CadastrosAuxiliares.xml")));
}

void TestExportRun::stoppedRunLeavesEarlierFilesUntouched() {
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    f.run->btnGeraArqClick();
    const QString file = f.run->CaminhoTXT + QStringLiteral("CadastrosAuxiliares.xml");
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray before = written.readAll();
    written.close();
    // An error list from an earlier run.
    f.geral->ESCREVE_ERRO(1, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("E"),
                          QStringLiteral("S"));
    f.geral->saveErrorList();

    f.ui.clear();
    f.run->edGestor.clear();
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QCOMPARE(f.ui.texts().last(), QStringLiteral("Nenhum Arquivo para Ser Exportado!"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), before);
    QCOMPARE(store::loadPacketFile(f.geral->logErrosPath()).rowCount(), 0);
}

void TestExportRun::januaryMarksEveryRegistryAsInserted() {
    Fixture f;
    f.execute(QStringLiteral(
        "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('02001', 'SECRETARIA', '15.03.2019')"));
    f.execute(QStringLiteral(
        "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', 'PROGRAMA', NULL)"));
    f.run->cboMesSAGRES = QStringLiteral("01 - Janeiro");
    f.run->btnGeraArqClick();
    for (const char* table : {"TABUNIDADE", "TABPROGRAMA"}) {
        const QDate date =
            f.tdm->Conexao()
                .scalar(QStringLiteral("SELECT DT_INSERIR FROM %1").arg(QString::fromLatin1(table)))
                .toDate();
        QCOMPARE(date, QDate(2019, 1, 1));
    }
}

void TestExportRun::inputsAreKeptAsTyped() {
    Fixture f;
    f.run->cboMesSAGRES = QString();
    f.run->btnGeraArqClick();
    const shell::TcepiParam params(f.tdm->config());
    QCOMPARE(params.read(QStringLiteral("XML_CONTADOR")), QStringLiteral("529.982.247-25"));
    QCOMPARE(params.read(QStringLiteral("XML_GESTOR")), QStringLiteral("111.444.777-35"));
    QCOMPARE(params.read(QStringLiteral("XML_UNIDADE")), QStringLiteral("101"));
    QCOMPARE(params.read(QStringLiteral("XML_CAMINHO")), f.output.path() + QLatin1Char('/'));
    // The window shows them again the next time.
    ExportRun again(*f.tdm, *f.geral, f.checks, false, QString());
    again.FormShow();
    QCOMPARE(again.edContador, QStringLiteral("529.982.247-25"));
    QCOMPARE(again.cboMesSAGRES, QStringLiteral("01 - Janeiro"));
    QCOMPARE(again.sDtFim, QStringLiteral("'31.01.2019'"));
}

void TestExportRun::entitySearchSetsUnitConsolidationAndCpfs() {
    Fixture f;
    db::Record entity;
    entity.set(QStringLiteral("EMPRESA"), 1);
    entity.set(QStringLiteral("NOME"), QStringLiteral("PREFEITURA"));
    entity.set(QStringLiteral("CODAUDESP"), 101);
    entity.set(QStringLiteral("TIPO"), QStringLiteral("1"));
    entity.set(QStringLiteral("CPF_CONT"), QStringLiteral("123.456.789-09"));
    entity.set(QStringLiteral("CPF_GESTOR"), QString());
    f.run->chConsolidado = false;
    f.run->applyEntity(entity);
    QCOMPARE(f.run->edUnidade, QStringLiteral("101"));
    QVERIFY(f.run->chConsolidado);
    QCOMPARE(f.run->edContador, QStringLiteral("123.456.789-09"));
    QCOMPARE(f.run->edGestor, QStringLiteral("111.444.777-35")); // an empty CPF keeps what was there
    QVERIFY(f.ui.messages().isEmpty());

    entity.set(QStringLiteral("CODAUDESP"), QVariant());
    entity.set(QStringLiteral("TIPO"), QStringLiteral("2"));
    f.run->applyEntity(entity);
    QVERIFY(!f.run->chConsolidado);
    QCOMPARE(f.ui.messages().size(), 1);
    QVERIFY(f.ui.texts().first().startsWith(
        QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos")));
}

void TestExportRun::cancelBeforeTheFilesEndsTheRun() {
    Fixture f;
    f.run->cboMesSAGRES = QStringLiteral("02 - Fevereiro");
    f.ui.onProcessPendingInput([&] { f.geral->_Parar = true; });
    QCOMPARE(f.run->btnGeraArqClick(), RunOutcome::Stopped);
    QVERIFY(f.ui.texts().contains(QStringLiteral("Operação Cancelada!!")));
    QVERIFY(!QFile::exists(f.run->CaminhoTXT + QStringLiteral("CadastrosAuxiliares.xml")));
}

QTEST_GUILESS_MAIN(TestExportRun)
#include "test_export_run.moc"
