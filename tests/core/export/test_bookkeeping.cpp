#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "export/Documents.h"
#include "export/SectionFrame.h"
#include "export/TudmGeral.h"
#include "shell/Tdm.h"
#include "store/DataPacket.h"

#include <QFile>
#include <QTest>

using namespace tcepi;
using exportrun::StatusList;
using exportrun::TudmGeral;

namespace {

struct CountingObserver : exportrun::ProgressObserver {
    QStringList calls;
    void progress(Bar bar, bool addTotal, bool inc, int total, const QString& caption) override {
        calls.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(bar == Bar::Section ? "section" : "overall")
                         .arg(addTotal)
                         .arg(inc)
                         .arg(total)
                         .arg(caption));
    }
};

} // namespace

class TestBookkeeping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void errorListKeepsOneLinePerSectionAndKey();
    void errorTextsAreCutToTheirWidths();
    void statusRows_data();
    void statusRows();
    void errorListIsSavedAsAPacket();
    void summaryOfTheSolution();
    void documents_data();
    void documents();
    void revenueCodes_data();
    void revenueCodes();
    void commitmentNumbers_data();
    void commitmentNumbers();
    void developerLogOnlyInDeveloperMode();
    void sectionFrameDrivesBarsAndStatus();
    void cancelStopsAfterTheSection();

private:
    std::unique_ptr<test::ScriptedInteraction> m_ui;
    std::unique_ptr<shell::Tdm> m_tdm;
    std::unique_ptr<TudmGeral> m_geral;
};

void TestBookkeeping::init() {
    m_ui = std::make_unique<test::ScriptedInteraction>();
    m_tdm = std::make_unique<shell::Tdm>(test::TestInstallation::shared().config(), *m_ui);
    m_geral = std::make_unique<TudmGeral>(*m_tdm, false);
}

void TestBookkeeping::cleanup() {
    m_geral.reset();
    m_tdm.reset();
}

void TestBookkeeping::errorListKeepsOneLinePerSectionAndKey() {
    QVERIFY(!m_geral->errosRegistrados);
    m_geral->ESCREVE_ERRO(5, QStringLiteral("CADASTRO DE CONTA BANCARIA"), QStringLiteral("12345"),
                          QStringLiteral("A"), QStringLiteral("x"));
    m_geral->ESCREVE_ERRO(5, QStringLiteral("OUTRO"), QStringLiteral("12345"), QStringLiteral("B"),
                          QStringLiteral("y"));
    m_geral->ESCREVE_ERRO(6, QStringLiteral("DECRETOS"), QStringLiteral("12345"), QStringLiteral("C"),
                          QStringLiteral("z"));
    m_geral->ESCREVE_ERRO(1, QStringLiteral("ORÇAMENTO"), QString(), QStringLiteral("D"), QString());
    m_geral->ESCREVE_ERRO(1, QStringLiteral("ORÇAMENTO"), QString(), QStringLiteral("E"), QString());
    const auto& list = m_geral->cdsXML_Erros;
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.text(0, QStringLiteral("ERRO")), QStringLiteral("A"));
    QCOMPARE(list.text(1, QStringLiteral("ERRO")), QStringLiteral("C"));
    QCOMPARE(list.text(2, QStringLiteral("ERRO")), QStringLiteral("D"));
    QCOMPARE(list.text(0, QStringLiteral("STATUS")), QStringLiteral("E"));
    QVERIFY(m_geral->errosRegistrados);
}

void TestBookkeeping::errorTextsAreCutToTheirWidths() {
    m_geral->ESCREVE_ERRO(2, QString(70, QLatin1Char('T')), QString(61, QLatin1Char('9')),
                          QString(300, QLatin1Char('e')), QString(1000, QLatin1Char('s')));
    m_geral->ESCREVE_ERRO(2, QStringLiteral("X"), QString(61, QLatin1Char('9')), QStringLiteral("again"),
                          QString());
    const auto& list = m_geral->cdsXML_Erros;
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.text(0, QStringLiteral("TIPO")).size(), 60);
    QCOMPARE(list.text(0, QStringLiteral("ID")).size(), 60);
    QCOMPARE(list.text(0, QStringLiteral("ERRO")).size(), 256);
    QCOMPARE(list.text(0, QStringLiteral("SOLUCAO")).size(), 1000);
}

void TestBookkeeping::statusRows_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("registros");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("written") << "1" << 12 << int(StatusList::State::Written) << "12"
                             << "CadastrosAuxiliares.xml";
    QTest::newRow("written with errors") << "0" << 3 << int(StatusList::State::WrittenWithErrors) << "3"
                                         << "CadastrosAuxiliares.xml";
    QTest::newRow("written but nothing counted") << "1" << 0 << int(StatusList::State::NothingFound) << ""
                                                 << "";
    QTest::newRow("nothing found") << "3" << 7 << int(StatusList::State::NothingFound) << ""
                                   << "";
}

void TestBookkeeping::statusRows() {
    QFETCH(QString, condition);
    QFETCH(int, records);
    QFETCH(int, state);
    QFETCH(QString, registros);
    QFETCH(QString, arquivo);
    m_geral->ESCREVE_ESTATUS_XML(QStringLiteral("Orcamento"), QStringLiteral("CadastrosAuxiliares"),
                                 QStringLiteral("2"), 0);
    QCOMPARE(m_geral->lstStatus().rows().last().state, StatusList::State::Writing);
    QCOMPARE(m_ui->pendingCalls(), 1);
    m_geral->ESCREVE_ESTATUS_XML(QStringLiteral("Orcamento"), QStringLiteral("CadastrosAuxiliares"),
                                 condition, records);
    const StatusList::Row row = m_geral->lstStatus().rows().last();
    QCOMPARE(m_geral->lstStatus().rows().size(), 1);
    QCOMPARE(row.element, QStringLiteral("Orcamento"));
    QCOMPARE(int(row.state), state);
    QCOMPARE(row.registros, registros);
    QCOMPARE(row.arquivo, arquivo);
}

void TestBookkeeping::errorListIsSavedAsAPacket() {
    m_geral->resetErrorList();
    QVERIFY(QFile::exists(m_geral->logErrosPath()));
    QCOMPARE(store::loadPacketFile(m_geral->logErrosPath()).rowCount(), 0);
    m_geral->ESCREVE_ERRO(0, QStringLiteral("RELACIONAMENTO RECEITA"), QStringLiteral("11125001"),
                          QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"), QString());
    m_geral->saveErrorList();
    const auto loaded = store::loadPacketFile(m_geral->logErrosPath());
    QCOMPARE(loaded.rowCount(), 1);
    QCOMPARE(loaded.text(0, QStringLiteral("ERRO")), QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"));
    QVERIFY(loaded.isNull(0, QStringLiteral("SOLUCAO")) ||
            loaded.text(0, QStringLiteral("SOLUCAO")).isEmpty());
    QStringList types;
    for (const auto& field : loaded.fields())
        types.append(field.name + QLatin1Char(':') + dataset::typeWord(field.type) + QLatin1Char(':') +
                     QString::number(field.width));
    QCOMPARE(types, QStringList({"SEQ:i4:0", "STATUS:string:1", "TIPO:string:60", "ID:string:60",
                                 "ERRO:string:256", "SOLUCAO:bin.hex:0"}));
    m_geral->resetErrorList();
    QVERIFY(!m_geral->errosRegistrados);
    QCOMPARE(store::loadPacketFile(m_geral->logErrosPath()).rowCount(), 0);
}

void TestBookkeeping::summaryOfTheSolution() {
    QCOMPARE(TudmGeral::RESUMO_SOULUCAO(QString(300, QLatin1Char('x'))).size(), 250);
    QCOMPARE(TudmGeral::RESUMO_SOULUCAO(QStringLiteral("curta")), QStringLiteral("curta"));
}

void TestBookkeeping::documents_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("court");
    QTest::addColumn<bool>("cpf");
    QTest::addColumn<bool>("cnpj");
    const QString zeros = QStringLiteral("00000000000000");
    QTest::newRow("valid CPF") << "52998224725"
                               << "52998224725" << true << false;
    QTest::newRow("valid CPF with its mask is judged as a CNPJ")
        << "529.982.247-25" << zeros << true << false;
    QTest::newRow("CPF with a wrong digit") << "52998224726" << zeros << false << false;
    QTest::newRow("valid CNPJ") << "11222333000181"
                                << "11222333000181" << false << true;
    QTest::newRow("valid CNPJ with its mask") << "11.222.333/0001-81" << zeros << false << true;
    QTest::newRow("CNPJ with a wrong digit") << "11222333000182" << zeros << false << false;
    QTest::newRow("repeated digit, 14") << "11111111111111" << zeros << false << false;
    QTest::newRow("repeated digit, 11") << "11111111111" << zeros << false << false;
    QTest::newRow("empty") << "" << zeros << false << false;
    QTest::newRow("blanks") << "   " << zeros << false << false;
    QTest::newRow("letters") << "5299822472a" << zeros << false << false;
    QTest::newRow("CPF with underscores of an empty mask") << "529_982_247_25" << zeros << true << false;
    QTest::newRow("another valid CNPJ") << "06553812000140"
                                        << "06553812000140" << false << true;
}

void TestBookkeeping::documents() {
    QFETCH(QString, document);
    QFETCH(QString, court);
    QFETCH(bool, cpf);
    QFETCH(bool, cnpj);
    QCOMPARE(m_geral->VALIDA_CPF_CNPJ(document), court);
    QCOMPARE(exportrun::isValidCpf(document), cpf);
    QCOMPARE(exportrun::isValidCnpj(document), cnpj);
}

void TestBookkeeping::revenueCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("court");
    QTest::newRow("known code with dots") << "1112.50.01.00"
                                          << "11125001";
    QTest::newRow("known code without dots") << "1112500100"
                                             << "11125001";
    QTest::newRow("same first eight digits") << "1112500199"
                                             << "11125001";
    QTest::newRow("unknown: its first eight characters") << "1999990000"
                                                         << "19999900";
    QTest::newRow("short deduction padded, first nine") << "91234567"
                                                        << "912345670";
    QTest::newRow("short code padded") << "17210101"
                                       << "17210101";
}

void TestBookkeeping::revenueCodes() {
    QFETCH(QString, code);
    QFETCH(QString, court);
    auto& connection = m_tdm->Conexao();
    connection.execute(QStringLiteral("DELETE FROM RECDIS"));
    connection.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, COD_TCE, EXTRA, EMPRESA) VALUES (1, "
                                      "'1112.50.01.00', '11125001', 'N', 1)"));
    QCOMPARE(m_geral->DEVOLVE_RECEITA(code), court);
}

void TestBookkeeping::commitmentNumbers_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("court");
    QTest::newRow("D, seven characters") << "123/456"
                                         << "D"
                                         << "0123456";
    QTest::newRow("D, eight characters") << "1234/567"
                                         << "D"
                                         << "1234567";
    QTest::newRow("M, six characters") << "123456"
                                       << "M"
                                       << "0123456";
    QTest::newRow("M, seven characters") << "1234567"
                                         << "M"
                                         << "1234567";
    QTest::newRow("P unchanged") << "000123"
                                 << "P"
                                 << "000123";
    QTest::newRow("other format unchanged") << "12/3"
                                            << "X"
                                            << "12/3";
}

void TestBookkeeping::commitmentNumbers() {
    QFETCH(QString, number);
    QFETCH(QString, format);
    QFETCH(QString, court);
    QCOMPARE(TudmGeral::DEVOLVE_NEMPG(number, format), court);
}

void TestBookkeeping::developerLogOnlyInDeveloperMode() {
    m_geral->SALVA_LOG(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("111110100"),
                       QStringLiteral("(1)"), QString(), db::Decimal::fromString(u"10.50"));
    QCOMPARE(m_geral->cdsTEMP.rowCount(), 0);
    TudmGeral developer(*m_tdm, true);
    developer.SALVA_LOG(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("111110100"),
                        QStringLiteral("(1)"), QStringLiteral("0000123"), db::Decimal::fromString(u"10.50"));
    QCOMPARE(developer.cdsTEMP.rowCount(), 1);
    QCOMPARE(developer.cdsTEMP.text(0, QStringLiteral("tiponaturezalancamento")), QStringLiteral("2"));
    QCOMPARE(developer.cdsTEMP.text(0, QStringLiteral("valor")), QStringLiteral("10.5000"));
}

void TestBookkeeping::sectionFrameDrivesBarsAndStatus() {
    CountingObserver observer;
    m_geral->setProgressObserver(&observer);
    {
        exportrun::SectionFrame frame(*m_geral, QStringLiteral("Programas"),
                                      QStringLiteral("CadastrosAuxiliares"), QStringLiteral("3. PROGRAMAS"));
        frame.begin(2);
        frame.recordWritten();
        frame.error(3, QStringLiteral("PROGRAMAS"), QStringLiteral("0001"),
                    QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"), QStringLiteral("x"));
        frame.recordWritten();
        frame.finish();
    }
    QVERIFY(m_geral->ARQUIVOEXPORTAR);
    QCOMPARE(m_geral->vRegistros, 2);
    QCOMPARE(observer.calls, QStringList({"section 0 0 2 3. PROGRAMAS", "section 0 1 0 3. PROGRAMAS",
                                          "section 0 1 0 3. PROGRAMAS", "overall 0 1 0 3. PROGRAMAS"}));
    const auto row = m_geral->lstStatus().rows().last();
    QCOMPARE(row.state, StatusList::State::WrittenWithErrors);
    QCOMPARE(row.registros, QStringLiteral("2"));
    // The next section that finds nothing reports no count.
    exportrun::SectionFrame next(*m_geral, QStringLiteral("Acao"), QStringLiteral("CadastrosAuxiliares"),
                                 QStringLiteral("4. AÇÃO"));
    next.finish();
    QCOMPARE(m_geral->lstStatus().rows().last().state, StatusList::State::NothingFound);
}

void TestBookkeeping::cancelStopsAfterTheSection() {
    m_ui->onProcessPendingInput([this] { m_geral->_Parar = true; });
    exportrun::SectionFrame frame(*m_geral, QStringLiteral("Decreto"), QStringLiteral("CadastrosAuxiliares"),
                                  QStringLiteral("6. DECRETOS"));
    frame.begin(1);
    frame.recordWritten(); // the click arrives here, the section still completes
    QVERIFY_THROWS_EXCEPTION(exportrun::ExportCancelled, frame.finish());
    QCOMPARE(m_geral->lstStatus().rows().last().state, StatusList::State::Written);
}

QTEST_GUILESS_MAIN(TestBookkeeping)
#include "test_bookkeeping.moc"
