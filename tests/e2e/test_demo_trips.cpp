/*
 * For each data row, builds a demo variant with the row's trip, then runs the export command on it
 * with fixed accountant and manager CPFs and the row's extra options. It expects exit code 3, the
 * row's message on stderr and no CadastrosAuxiliares.xml in that month's contabil folder. m_tested
 * records each trip that ran, so everyTripIsTested can check that every trip listed by demo::trips
 * has a row. QtTest runs the slots in declaration order, which places that check after the
 * data-driven slot.
 */
#include "SagresCommand.h"
#include "demo/DemoInstallation.h"
#include "demo/DemoTrips.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// Each variant of the demo that `tcepi-sagres demo --trip` makes, exported as an accountant would:
// the check it was made for stops the export (or asks, and the answer given stops it) before any
// file is written.
class TestDemoTrips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachTripStopsTheExport_data();
    void eachTripStopsTheExport();
    void everyTripIsTested();

private:
    QTemporaryDir m_dir;
    // Filled by eachTripStopsTheExport, with one entry per row, so a trip run in two rows appears
    // twice.
    QStringList m_tested;
};

void TestDemoTrips::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestDemoTrips::eachTripStopsTheExport_data() {
    QTest::addColumn<QString>("trip");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // This row needs --no-consolidated for its message to appear.
    QTest::newRow("unidades") << "unidades"
                              << "02" << QStringList{QStringLiteral("--no-consolidated")}
                              << "Existem Unidade Orçamentárias Duplicadas,";
    QTest::newRow("registros") << "registros"
                               << "03" << QStringList{} << "Não foi Encontrado Nenhum Gestor Cadastro";
    QTest::newRow("catalogo")
        << "catalogo"
        << "03" << QStringList{}
        << "Para essa versão do Sagres é necessário um arquivo de parâmetros que não foi "
           "encontrado!";
    // Even with the question answered yes, the export still ends with exit code 3.
    QTest::newRow("categorias") << "categorias"
                                << "03" << QStringList{QStringLiteral("--answer"), QStringLiteral("yes")}
                                << "que seja feito o ralacionamento das categorias econômicas,";
    QTest::newRow("tipo-entidade") << "tipo-entidade"
                                   << "03" << QStringList{} << "Tipo da Entidade Não Definido!";
    QTest::newRow("ordenadores")
        << "ordenadores"
        << "03" << QStringList{}
        << "Existem mais de um Ordenador de Despesa para a(s) Unidade(s) listadas abaixo:";
    // rateio has two rows, January and February, with different messages; both share one demo
    // folder.
    QTest::newRow("rateio, January")
        << "rateio"
        << "01" << QStringList{}
        << "[Lançamento interrompido!!!] Foram encontrados alguns pagamentos sem "
           "especificação do empenho!";
    QTest::newRow("rateio, February")
        << "rateio"
        << "02" << QStringList{}
        << "Se o Rateio já foi efetuado. Então verifique um possível problema com a "
           "ORDEM DE PAGAMENTO N.";
    // With no --answer option, this row and the fichas row expect the question itself on stderr.
    QTest::newRow("orcamento") << "orcamento"
                               << "03" << QStringList{} << "Deseja Gerar os Arquivos mesmo Assim?";
    // Month 13 is where the export asks for the journal to be finalized.
    QTest::newRow("diario") << "diario"
                            << "13" << QStringList{}
                            << "Efetue a Finalização do Diário antes de efetuar o envio do mês de dezembro!";
    QTest::newRow("rotina") << "rotina"
                            << "01" << QStringList{}
                            << "Existem Lançamentos de Rotina sem Identificação para o SAGRES";
    QTest::newRow("fichas") << "fichas"
                            << "03" << QStringList{} << "Deseja Gerar os Arquivos mesmo Assim?";
}

void TestDemoTrips::eachTripStopsTheExport() {
    QFETCH(QString, trip);
    QFETCH(QString, month);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString folder = m_dir.filePath(trip);
    // Builds each variant only once, so the second rateio row reuses the folder made by the first.
    if (!QDir(folder).exists()) {
        demo::DemoOptions demoOptions;
        demoOptions.folder = folder;
        demoOptions.trip = trip;
        demo::DemoInstallation(demoOptions).create();
    }
    m_tested.append(trip);
    const QString out = m_dir.filePath(QStringLiteral("out-") + trip);
    const QString logs = m_dir.filePath(QStringLiteral("logs-") + trip);
    QDir().mkpath(out);
    QDir().mkpath(logs);
    const test::CommandResult result = test::runSagres(
        QStringList{QStringLiteral("export"), QStringLiteral("--ini"), folder + QStringLiteral("/VORN.INI"),
                    QStringLiteral("--month"), month, QStringLiteral("--entity"), QStringLiteral("1"),
                    QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"),
                    QStringLiteral("--manager"), QStringLiteral("111.444.777-35"), QStringLiteral("--out"),
                    out, QStringLiteral("--reports"), logs} +
            options,
        test::sagresEnvironment(logs, m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    // Every trip must end the command with exit code 3, whatever check stops it.
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // month.toInt drops the leading zero, so "02" is looked for under out/2/contabil.
    QVERIFY2(!QDir(out + QLatin1Char('/') + QString::number(month.toInt()) + QStringLiteral("/contabil"))
                  .exists(QStringLiteral("CadastrosAuxiliares.xml")),
             "no file is written");
}

void TestDemoTrips::everyTripIsTested() {
    // A trip that demo::trips lists but no data row ran fails here under its own name.
    for (const demo::Trip& trip : demo::trips())
        QVERIFY2(m_tested.contains(trip.name), qPrintable(trip.name));
}

QTEST_GUILESS_MAIN(TestDemoTrips)
#include "test_demo_trips.moc"
