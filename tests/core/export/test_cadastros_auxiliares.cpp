/*
 * Qt Test cases for the monthly auxiliary-registries XML export. Each case builds a fresh
 * Municipality fixture, which seeds a year database and owns a temporary output folder. The case
 * then runs one or more exports through ExportRun and reads the written file back with the XML
 * reader, or queries the bookkeeping tables. The fixture's exportRequest opens a SuiteSession for
 * each run and keeps that run's error table and failure text for the case to inspect afterwards.
 * Several cases depend on the order of exports within one fixture, because the creditor and
 * reconciliation tables carry state from one run to the next; others add triggers or drop tables
 * to force failures and then check that the stored rows were left as they were.
 */
#include "CityHallRequest.h"
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "XmlTreeReader.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/ExportRun.h"
#include "export/files/RegistriesBookkeeping.h"
#include "shell/BookkeepingTables.h"
#include "shell/StartUpCorrections.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::ExportOutcome;
using exportrun::ExportRun;
using test::XmlNode;

namespace {

// Each namespace attribute on the root is this prefix followed by a schema name, as the envelope
// test checks for the aux, gen and tab prefixes.
const QString Base = QStringLiteral("http://www.tce.pi.gov.br/sagres2019/xml/");

// A small municipality: one entity, a bank account and the cash account, the budget laws, a
// decree, a supplier with a commitment in March.
class Municipality {
public:
    // installation is a member with a default initializer, so it already exists when this body
    // runs its inserts. All statements go through one connection that closes when the constructor
    // returns; tests then open their own connections or sessions on the same year database.
    Municipality() {
        db::Connection c(installation->yearParams());
        // The two PCASP_LOG rows show which versions the header takes: the file's comments carry
        // DR-8.4 and EV-2019.2, from the row with SEQ 2. TOTOR -10 and DOTAC 1000.50 are the
        // budget amounts. The entity's CGC has no DESFOR row, and the decree has a NULL DATAPUB;
        // both reach the error list.
        const QStringList statements = {
            "INSERT INTO VERSAO (NROSCRIPT) VALUES (7350)",
            "INSERT INTO PCASP_LOG (REF, SEQ, VRS_EVENTO, VRS_EXE, USUARIO) VALUES (1, 1, 'EV-2019.1', "
            "'DR-8.3', 'X')",
            "INSERT INTO PCASP_LOG (REF, SEQ, VRS_EVENTO, VRS_EXE, USUARIO) VALUES (1, 2, 'EV-2019.2', "
            "'DR-8.4', 'Y')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (1, 'PREFEITURA MUNICIPAL', "
            "'1', 101, "
            "'06.553.812/0001-40')",
            "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, LEI, DTPUBL) VALUES (1, 'PPA', 'NV', '12', "
            "'2017-12-20')",
            "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, LEI, DTPUBL) VALUES (2, 'LDO', 'NV', '33', "
            "'2018-07-10')",
            "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, TIPO_LANC, LEI, DTPUBL) VALUES (3, 'ALT', 'AL', '40', "
            "'2018-11-05')",
            "INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('45', '2018-12-15', 30.00)",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, COD_TCE, TOTOR) VALUES (1, 1, "
            "'1112.50.01.00', 'N', "
            "'11125001', -10)",
            "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA, DOTAC, CATEC) VALUES (10, 1, '02001', 'N', "
            "1000.50, "
            "'3.3.90.30')",
            "INSERT INTO TABUNIDADE (CODLO, NOME, CODAUDESP) VALUES ('02001', 'SECRETARIA DE ADMINISTRAÇÃO', "
            "'101')",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, BALCO_TCE, EMPRESA, CONTAC, CLASSPI, "
            "DT_INSERIR_PIAUI, SALDOINICIAL) VALUES ('1234-x', '001', '1234-5', 'BB MOVIMENTO', '311121', "
            "'111110600', 1, '12345', '1', '2019-01-01', 500)",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, BALCO_TCE, EMPRESA, CONTAC, CLASSPI, "
            "DT_INSERIR_PIAUI, SALDOINICIAL) VALUES ('CX', '000', NULL, 'CAIXA', '311110', '111110100', 1, "
            "'CX', "
            "'0', '2019-01-01', 0)",
            "INSERT INTO CADDECRETO (DECRETO, DECRETONUM, LEI, DTLAN, DATAPUB) VALUES (1, '123/2019', '45', "
            "'2019-01-10', NULL)",
            "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, CEP, TELEF, CEPCI, UF) "
            "VALUES (7, "
            "'JOSÉ DA SILVA COMÉRCIO', '529.982.247-25', '01', 'RUA A', '10', 'CENTRO', '64000-000', '(86) "
            "3222-1111', "
            "'TERESINA', 'PI')",
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEGORIA, GRUPO, "
            "MODALIDADE, "
            "ELEMENTO, CATEC) VALUES (100, '000123', 10, 7, '2019-03-15', 250.00, 'OR', '3', '3', '90', "
            "'30', "
            "'3.3.90.30')",
            "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, "
            "DATA) VALUES "
            "(0, '111.444.777-35', '1234567', 'SSP-PI', 'ANA PREFEITA', 'TERESINA', 'PI', "
            "'ana@pm.pi.gov.br', '1', "
            "'2019-01-02')",
        };
        for (const QString& sql : statements)
            c.execute(sql);
    }

    // Runs the export of a month through the run of the export window, as the command line does.
    ExportOutcome exportMonth(int month, test::ScriptedInteraction* ui = nullptr) {
        // Writes into the fixture's own output folder, so file(month) without a folder reads what
        // this call wrote.
        return exportRequest(test::cityHallRequest(month, output.path()), ui);
    }

    // Each call opens a new SuiteSession on the installation's configuration and runs the request
    // with NoPreExportChecks. The returned outcome and this run's error table and failure text
    // replace those of the previous run, so a test must read them before its next export.
    ExportOutcome exportRequest(const exportrun::ExportRequest& request,
                                test::ScriptedInteraction* ui = nullptr) {
        test::ScriptedInteraction own;
        // Without a caller's interaction a local one is used, and its texts are gone when the call
        // returns. Pass one to read the messages shown, as the data-errors test does.
        test::ScriptedInteraction& interaction = ui ? *ui : own;
        shell::SuiteSession session(installation->config(), interaction);
        session.open();
        exportrun::NoPreExportChecks checks;
        ExportRun run(session, checks, false);
        const exportrun::ExportResult result = run.run(request);
        lastErrors = result.errors;
        lastFailure.clear();
        // The failure comes back as a stored exception rather than being thrown, so it is rethrown
        // here only to read its message into lastFailure.
        if (result.failure) {
            try {
                // DbError is caught first so that its own message() is used. Other standard
                // exceptions give what() decoded from the local 8-bit encoding. An exception of
                // any other type is not caught here and leaves this call.
                std::rethrow_exception(result.failure);
            } catch (const db::DbError& e) {
                lastFailure = e.message();
            } catch (const std::exception& e) {
                lastFailure = QString::fromLocal8Bit(e.what());
            }
        }
        return result.outcome;
    }

    // The chamber, an entity of a unit of its own (102), with a ficha of its own and a commitment
    // of the city hall's supplier in March; its files go to `folder`.
    exportrun::ExportRequest chamberRequest(int month, const QString& folder) {
        // The chamber's rows are inserted on the first call only. Later calls, as in the data rows
        // that export the chamber two or three times, reuse them instead of adding the same keys a
        // second time.
        if (!m_chamber) {
            m_chamber = true;
            db::Connection c(installation->yearParams());
            for (const char* sql :
                 {"INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (2, 'CAMARA "
                  "MUNICIPAL', "
                  "'2', 102, '11.222.333/0001-81')",
                  "INSERT INTO TABUNIDADE (CODLO, NOME, CODAUDESP) VALUES ('01001', 'CAMARA MUNICIPAL', "
                  "'102')",
                  "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA, DOTAC, CATEC) VALUES (20, 2, '01001', "
                  "'N', "
                  "500, '3.3.90.30')",
                  "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEGORIA, GRUPO, "
                  "MODALIDADE, ELEMENTO, CATEC) VALUES (200, '000200', 20, 7, '2019-03-20', 90.00, 'OR', "
                  "'3', "
                  "'3', '90', '30', '3.3.90.30')"})
                c.execute(QString::fromLatin1(sql));
        }
        // Starts from the city hall's request and changes only the entity, the entity name and the
        // unit, so the month, the folder and everything else stay as for the city hall.
        exportrun::ExportRequest request = test::cityHallRequest(month, folder);
        request.entity = QStringLiteral("2");
        request.entityName = QStringLiteral("CAMARA MUNICIPAL");
        request.unit = QStringLiteral("102");
        return request;
    }

    // Builds folder/<month>/contabil/CadastrosAuxiliares.xml with the month unpadded: month 3 in
    // the default folder reads output/3/contabil/CadastrosAuxiliares.xml. An empty folder means
    // the fixture's own output folder. Tests check the returned error field is empty before
    // relying on root.
    test::XmlFile file(int month, const QString& folder = QString()) const {
        return test::readXmlFile((folder.isEmpty() ? output.path() : folder) +
                                 QStringLiteral("/%1/contabil/CadastrosAuxiliares.xml").arg(month));
    }

    // Collects each Fornecedor's cpfCnpjCredor in file order with duplicates kept, so a test can
    // count how often one key went out.
    QStringList creditorsOf(int month, const QString& folder = QString()) const {
        QStringList creditors;
        const test::XmlFile written = file(month, folder);
        for (const XmlNode* node : written.root.all(QStringLiteral("aux:Fornecedor")))
            creditors.append(node->value(QStringLiteral("aux:cpfCnpjCredor")));
        return creditors;
    }

    // Each fixture gets its own installation and temporary output folder, so no two cases share a
    // database or files. The temporary folder is removed when the fixture is destroyed.
    std::unique_ptr<test::TestInstallation> installation = test::TestInstallation::create();
    QTemporaryDir output;
    // Error table of the last run; errorTexts and the tests read its SEQ, ID and ERRO columns.
    dataset::Table lastErrors;
    // Empty after a run that did not fail.
    QString lastFailure; // what made the last run fail

private:
    // Set once the chamber's rows are in the database, so chamberRequest inserts them once per
    // fixture.
    bool m_chamber = false;
};

// Flattens each error row to SEQ|ID|ERRO in table order, so tests can compare whole rows as
// strings. For example, the supplier with CODIF 8 gives "10|8|CPF/CNPJ DO FORNECEDOR INVALIDO".
QStringList errorTexts(const dataset::Table& errors) {
    QStringList texts;
    for (int row = 0; row < errors.rowCount(); ++row)
        texts.append(errors.text(row, QStringLiteral("SEQ")) + QLatin1Char('|') +
                     errors.text(row, QStringLiteral("ID")) + QLatin1Char('|') +
                     errors.text(row, QStringLiteral("ERRO")));
    return texts;
}

} // namespace

// Each private slot is a test case that QTest runs in declaration order. A slot with a _data
// partner runs once per row that partner adds and reads the row's columns with QFETCH. Every case
// builds its own Municipality, so no case sees another's exports or database rows.
class TestCadastrosAuxiliares : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void januaryEnvelopeAndHeader();
    void januaryRecordKindsInOrder();
    void budgetLawsAndAmounts();
    void bankAccountsWithTheCashLine();
    void decreeNumbersKeepTheirYear();
    void closingMonthsSendOnlyTheReconciliation_data();
    void closingMonthsSendOnlyTheReconciliation();
    void creditorIsSentOnceAYear();
    void creditorsAreKeptPerUnit_data();
    void creditorsAreKeptPerUnit();
    void creditorsWithoutAValidDocumentShareOneRecord();
    void olderCreditorListBecomesPerUnit_data();
    void olderCreditorListBecomesPerUnit();
    void bankAccountGoesOutOnce();
    void negativeFiscalTargetIsListed();
    void reconciliationOfAnotherEntityReplacesTheMonth();
    void failedSaveKeepsTheMonthAndIsListed_data();
    void failedSaveKeepsTheMonthAndIsListed();
    void errorsOfTheDataAreListedAndTheFileIsWritten();
    void refusedJanuaryKeepsTheYearsCreditors();
    void unitsAndOfficersInUse_data();
    void unitsAndOfficersInUse();
};

void TestCadastrosAuxiliares::januaryEnvelopeAndHeader() {
    Municipality m;
    // The January export comes out WrittenWithErrors because the seeded data has its own errors:
    // the decree's publication date and the entity's CNPJ without a supplier, listed in the
    // data-errors test.
    QCOMPARE(m.exportMonth(1), ExportOutcome::WrittenWithErrors);
    const test::XmlFile file = m.file(1);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    // The declaration must be the first bytes of the file, with exactly this quoting and encoding
    // name.
    QVERIFY(file.bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // The version lines take the PCASP_LOG row with SEQ 2, not the one with SEQ 1.
    QCOMPARE(file.comments,
             QStringList({QStringLiteral("GERADO POR: TCEPI - MODULO TCE-PI [SAGRES] DO SISTEMA VORN"),
                          QStringLiteral("ENVIADO POR: MARIA"), QStringLiteral("VERSAO TCE-PI: 1.0.0.0"),
                          QStringLiteral("VERSAO DIARIO RAZAO: DR-8.4"),
                          QStringLiteral("VERSAO EVENTOS: EV-2019.2")}));
    QCOMPARE(file.root.name, QStringLiteral("aux:CadastrosAuxiliares"));
    QCOMPARE(file.root.attribute(QStringLiteral("xmlns:aux")), Base + QStringLiteral("cadastrosAuxiliares"));
    QCOMPARE(file.root.attribute(QStringLiteral("xmlns:gen")), Base + QStringLiteral("genericos"));
    QCOMPARE(file.root.attribute(QStringLiteral("xmlns:tab")), Base + QStringLiteral("tabelasInternas"));
    const XmlNode* header = file.root.child(QStringLiteral("aux:PrestacaoContas"));
    QVERIFY(header);
    QCOMPARE(header->childNames(),
             QStringList({"aux:codigoUnidGestora", "aux:nomeUnidGestora", "aux:cpfContador", "aux:cpfGestor",
                          "aux:anoReferencia", "aux:mesReferencia", "aux:versaoXml", "aux:diaInicPresContas",
                          "aux:diaFinaPresContas"}));
    QStringList values;
    for (const XmlNode& child : header->children)
        values.append(child.text);
    // cpfGestor is the seeded agent's CPF with its dots and dash removed, 111.444.777-35 becoming
    // 11144477735. The reference month and the first day are zero-padded to two digits, and
    // January's last day is 31.
    QCOMPARE(values, QStringList({"101", "PREFEITURA MUNICIPAL", "52998224725", "11144477735", "2019", "01",
                                  "0", "01", "31"}));
}

void TestCadastrosAuxiliares::januaryRecordKindsInOrder() {
    Municipality m;
    m.exportMonth(1);
    QStringList kinds = m.file(1).root.childNames();
    // removeDuplicates keeps the first occurrence of each name, so this checks the order in which
    // each kind first appears, not how many there are. No Ordenador appears because the base data
    // has no TCEPI_ORDENADOR rows.
    kinds.removeDuplicates();
    QCOMPARE(kinds, QStringList({"aux:PrestacaoContas", "aux:Orcamento", "aux:UnidadeOrcamentaria",
                                 "aux:CadastroContaBancaria", "aux:Decreto", "aux:ConciliacaoBancaria",
                                 "aux:Fornecedor", "aux:AgentePolitico"}));
}

void TestCadastrosAuxiliares::budgetLawsAndAmounts() {
    Municipality m;
    m.exportMonth(1);
    const test::XmlFile file = m.file(1);
    const XmlNode* budget = file.root.child(QStringLiteral("aux:Orcamento"));
    QVERIFY(budget);
    QCOMPARE(budget->childNames(),
             QStringList({"aux:anoVigeLoa", "aux:dataPublLoa", "aux:percentualAutoSuplLoa", "aux:numeroLoa",
                          "aux:dataPublLdo", "aux:numeroLdo", "aux:numeroLeiPpa", "aux:dataPublPpa",
                          "aux:numeroLeiAltePpa", "aux:dataPublAltePpa", "aux:valorRecePrevista",
                          "aux:valorDespFixada", "aux:metaResuPrimEmValoCorrente",
                          "aux:metaResuNomiEmValoCorrente"}));
    QCOMPARE(budget->value(QStringLiteral("aux:anoVigeLoa")), QStringLiteral("2019"));
    QCOMPARE(budget->value(QStringLiteral("aux:dataPublLoa")), QStringLiteral("2017-12-20"));
    // PERCE 30.00 goes out as 30, with no decimals, unlike the amounts below.
    QCOMPARE(budget->value(QStringLiteral("aux:percentualAutoSuplLoa")), QStringLiteral("30"));
    // numeroLoa joins the PARAMORC law number, padded to six digits, with the year: '45' gives
    // 000045, then 2019. The LDO and PPA-change numbers are padded the same way inside gen:numero,
    // so '33' becomes 000033.
    QCOMPARE(budget->value(QStringLiteral("aux:numeroLoa")), QStringLiteral("0000452019"));
    QCOMPARE(budget->value(QStringLiteral("aux:numeroLdo/gen:numero")), QStringLiteral("000033"));
    QCOMPARE(budget->value(QStringLiteral("aux:numeroLdo/gen:ano")), QStringLiteral("2019"));
    QCOMPARE(budget->value(QStringLiteral("aux:numeroLeiAltePpa/gen:numero")), QStringLiteral("000040"));
    // Amounts go without sign, two decimals and a point.
    QCOMPARE(budget->value(QStringLiteral("aux:valorRecePrevista")), QStringLiteral("0000000000010.00"));
    // Amounts are sixteen characters wide: TOTOR -10 becomes 0000000000010.00 and DOTAC 1000.50
    // becomes 0000000001000.50.
    QCOMPARE(budget->value(QStringLiteral("aux:valorDespFixada")), QStringLiteral("0000000001000.50"));
    // With no ANEXO_RREO_06 rows the target is a bare 0, not a padded zero amount. The
    // negative-target test gives both targets a value.
    QCOMPARE(budget->value(QStringLiteral("aux:metaResuPrimEmValoCorrente")), QStringLiteral("0"));
}

void TestCadastrosAuxiliares::bankAccountsWithTheCashLine() {
    Municipality m;
    m.exportMonth(1);
    const test::XmlFile file = m.file(1);
    const auto accounts = file.root.all(QStringLiteral("aux:CadastroContaBancaria"));
    // Exactly two accounts are expected, with the cash account written before the bank account.
    QCOMPARE(accounts.size(), 2);
    // Takes a node's child texts in order, so each account is compared as a whole row.
    const auto values = [](const XmlNode* node) {
        QStringList texts;
        for (const XmlNode& child : node->children)
            texts.append(child.text);
        return texts;
    };
    // The cash account gets zeros for agency and account number, its CLASSPI '0', and the name
    // CONTA CAIXA rather than its RECUR 'CAIXA'.
    QCOMPARE(values(accounts[0]), QStringList({"000", "000000", "000000000000", "0", "CONTA CAIXA"}));
    // The account '1234-x' loses its dash, is upper-cased and is left-padded to twelve characters.
    // The agency '1234-5' drops the part after the dash and is padded to six.
    QCOMPARE(values(accounts[1]), QStringList({"001", "001234", "00000001234X", "1", "BB MOVIMENTO"}));
}

void TestCadastrosAuxiliares::decreeNumbersKeepTheirYear() {
    Municipality m;
    m.exportMonth(1);
    const test::XmlFile file = m.file(1);
    const XmlNode* decree = file.root.child(QStringLiteral("aux:Decreto"));
    QVERIFY(decree);
    // The decree number keeps its year by dropping the slash, so '123/2019' gives 1232019
    // unpadded. The authorising law '45' is padded to 000045.
    QCOMPARE(decree->value(QStringLiteral("aux:numeroDecreto/gen:numero")), QStringLiteral("1232019"));
    QCOMPARE(decree->value(QStringLiteral("aux:numeroLeiQueAutorizou/gen:numero")), QStringLiteral("000045"));
    // DATAPUB is NULL and the date goes out as 1899-12-30; the data-errors test checks that the
    // error list reports the decree's publication date.
    QCOMPARE(decree->value(QStringLiteral("aux:dataPublDecreto")), QStringLiteral("1899-12-30"));
    QCOMPARE(decree->value(QStringLiteral("aux:tipoPublicacao")), QStringLiteral("1"));
}

void TestCadastrosAuxiliares::closingMonthsSendOnlyTheReconciliation_data() {
    // Months 13 and 14 run the same checks.
    QTest::addColumn<int>("month");
    QTest::newRow("13") << 13;
    QTest::newRow("14") << 14;
}

void TestCadastrosAuxiliares::closingMonthsSendOnlyTheReconciliation() {
    QFETCH(int, month);
    Municipality m;
    m.exportMonth(month);
    const test::XmlFile file = m.file(month);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QStringList kinds = file.root.childNames();
    kinds.removeDuplicates();
    // Once repeated names are removed, only the header and the reconciliation lines remain: no
    // budget, units, accounts, decrees, creditors or officers.
    QCOMPARE(kinds, QStringList({"aux:PrestacaoContas", "aux:ConciliacaoBancaria"}));
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:mesReferencia")),
             QString::number(month));
    // Both the first and the last day are 31, unlike January's 01 and 31.
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:diaInicPresContas")),
             QStringLiteral("31"));
    QCOMPARE(file.root.value(QStringLiteral("aux:PrestacaoContas/aux:diaFinaPresContas")),
             QStringLiteral("31"));
    // December's balance lines only (type "1"), the cash account as bank "000" of type "0".
    for (const XmlNode* line : file.root.all(QStringLiteral("aux:ConciliacaoBancaria"))) {
        QCOMPARE(line->value(QStringLiteral("aux:tipoConcBancaria")), QStringLiteral("1"));
        QCOMPARE(line->value(QStringLiteral("aux:dataFatoConciliado")), QStringLiteral("2019-12-31"));
        if (line->value(QStringLiteral("aux:codigoBanco")) == QLatin1String("000")) {
            QCOMPARE(line->value(QStringLiteral("aux:numeroContBancaria")), QStringLiteral("000000000000"));
            QCOMPARE(line->value(QStringLiteral("aux:tipoContBancaria")), QStringLiteral("0"));
        }
        // numeroSequencial is always eight characters and the description fifty, whatever the
        // length of the stored value.
        QCOMPARE(line->value(QStringLiteral("aux:numeroSequencial")).size(), 8);
        QCOMPARE(line->value(QStringLiteral("aux:descricaoSobrValoConciliado")).size(), 50);
    }
}

void TestCadastrosAuxiliares::creditorIsSentOnceAYear() {
    Municipality m;
    const QString supplier = QStringLiteral("52998224725");
    // The year's exports go in order: January first, which starts the year's creditor marks.
    m.exportMonth(1);
    // The supplier's only commitment is dated 2019-03-15, so January does not send it.
    QVERIFY(!m.creditorsOf(1).contains(supplier));
    m.exportMonth(3);
    QVERIFY(m.creditorsOf(3).contains(supplier));
    m.exportMonth(4);
    // March's export marked the supplier as sent for the year, so April leaves it out.
    QVERIFY(!m.creditorsOf(4).contains(supplier));
    // Exporting March again sends March's new creditors again.
    m.exportMonth(3);
    QVERIFY(m.creditorsOf(3).contains(supplier));
    // January starts the year over: every month's marks go, and the payroll creditor comes in.
    m.exportMonth(1);
    db::Connection c(m.installation->yearParams());
    // The marks are SAGRES_FORNECEDOR rows with REF in month.year form; after the second January
    // none is left for 03.2019.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SAGRES_FORNECEDOR WHERE REF = '03.2019'")).toInt(),
             0);
    // The second January's file holds exactly one creditor, the all-zero key, stored with TIPO
    // '2'.
    QCOMPARE(m.creditorsOf(1), QStringList{QStringLiteral("00000000000000")});
    QCOMPARE(c.scalar(QStringLiteral("SELECT TIPO FROM SAGRES_FORNECEDOR WHERE CPFCNPJ = '00000000000000'"))
                 .toString(),
             QStringLiteral("2"));
}

// Whatever the order in which an office exports its units, each unit's March sends the
// supplier its March commitment names: one unit's export marks nothing for another.
void TestCadastrosAuxiliares::creditorsAreKeptPerUnit_data() {
    QTest::addColumn<QStringList>("runs"); // "H" the city hall, "C" the chamber, then the month
    // Each row exports January before March for both units, in a different interleaving; the last
    // row exports the chamber's March twice.
    QTest::newRow("city hall first") << QStringList({"H1", "C1", "H3", "C3"});
    QTest::newRow("chamber first") << QStringList({"C1", "C3", "H1", "H3"});
    QTest::newRow("March of both, then again") << QStringList({"H1", "C1", "C3", "H3", "C3"});
}

void TestCadastrosAuxiliares::creditorsAreKeptPerUnit() {
    QFETCH(QStringList, runs);
    Municipality m;
    // The chamber writes under output/camara, so its files never overwrite the city hall's for the
    // same month.
    const QString chamber = m.output.filePath(QStringLiteral("camara"));
    QVERIFY(QDir().mkpath(chamber));
    for (const QString& run : runs) {
        // The letter picks the unit and the rest is the month, so "C3" exports the chamber's
        // March.
        const int month = run.mid(1).toInt();
        const ExportOutcome outcome =
            run.startsWith(u'H') ? m.exportMonth(month) : m.exportRequest(m.chamberRequest(month, chamber));
        // Every run must write its files, with or without listed errors; the run's code is shown
        // if it does not.
        QVERIFY2(outcome == ExportOutcome::Written || outcome == ExportOutcome::WrittenWithErrors,
                 qPrintable(run));
    }
    const QString supplier = QStringLiteral("52998224725");
    // Both Marches send the supplier however the runs were ordered, so the city hall's marks never
    // hold back the chamber's sending, and the reverse.
    QVERIFY(m.creditorsOf(3).contains(supplier));
    QVERIFY(m.creditorsOf(3, chamber).contains(supplier));
    QVERIFY(!m.creditorsOf(1).contains(supplier));
    QVERIFY(!m.creditorsOf(1, chamber).contains(supplier));
    // Each unit's January sends the payroll's creditor of its own.
    QVERIFY(m.creditorsOf(1).contains(QStringLiteral("00000000000000")));
    QVERIFY(m.creditorsOf(1, chamber).contains(QStringLiteral("00000000000000")));
}

// A supplier without a document and one whose CPF fails its check digits are sent, in every
// file, as the zeros the payroll's creditor is registered under (the commitments file: see its
// tests): that key goes out once, as the payroll's, and both suppliers stay listed.
void TestCadastrosAuxiliares::creditorsWithoutAValidDocumentShareOneRecord() {
    Municipality m;
    db::Connection c(m.installation->yearParams());
    for (const char* sql :
         {"INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, CEPCI, UF) VALUES (8, 'OFICINA SEM DOCUMENTO', "
          "NULL, '02', 'TERESINA', 'PI')",
          "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, CEPCI, UF) VALUES (9, 'RAIMUNDO DIGITO ERRADO', "
          "'482.684.784-08', '01', 'TERESINA', 'PI')",
          "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEGORIA, GRUPO, MODALIDADE, "
          "ELEMENTO, CATEC) VALUES (108, '000108', 10, 8, '2019-01-15', 10.00, 'OR', '3', '3', '90', '30', "
          "'3.3.90.30')",
          "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, CATEGORIA, GRUPO, MODALIDADE, "
          "ELEMENTO, CATEC) VALUES (109, '000109', 10, 9, '2019-01-16', 20.00, 'OR', '3', '3', '90', '30', "
          "'3.3.90.30')"})
        c.execute(QString::fromLatin1(sql));
    c.close();
    m.exportMonth(1);
    // Commitments of CODIF 8 and 9 in January both go out under the zero key, yet that key appears
    // once.
    QCOMPARE(m.creditorsOf(1).count(QStringLiteral("00000000000000")), 1);
    const test::XmlFile january = m.file(1);
    // The single zero-key record carries the payroll's name, not either supplier's name.
    for (const XmlNode* creditor : january.root.all(QStringLiteral("aux:Fornecedor"))) {
        if (creditor->value(QStringLiteral("aux:cpfCnpjCredor")) == QLatin1String("00000000000000"))
            QCOMPARE(creditor->value(QStringLiteral("aux:nomeDenoOuRazaJuridica")),
                     QStringLiteral("FOLHA DE PAGAMENTO"));
    }
    // Each supplier still gets its own error row, with SEQ 10 and its CODIF as ID.
    const QStringList errors = errorTexts(m.lastErrors);
    for (const char* listed :
         {"10|8|CPF/CNPJ DO FORNECEDOR INVALIDO", "10|9|CPF/CNPJ DO FORNECEDOR INVALIDO"})
        QVERIFY2(errors.contains(QString::fromUtf8(listed)), qPrintable(errors.join(u'\n')));
}

// A database of a version that kept one list of creditors for every unit: the list becomes one
// per unit, at the program's start or at the first export, the rows already there kept as
// belonging to no unit. A user who may not alter the table is told what it takes, and nothing
// is written.
void TestCadastrosAuxiliares::olderCreditorListBecomesPerUnit_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("at the program's start, by the database's owner") << true << "SYSDBA" << true;
    QTest::newRow("at the first export, by the database's owner") << false << "SYSDBA" << true;
    // An empty user leaves TCEPI_DB_USER unset, and this row expects the export's user then cannot
    // alter the table.
    QTest::newRow("by a user without the right") << false << "" << false;
}

void TestCadastrosAuxiliares::olderCreditorListBecomesPerUnit() {
    QFETCH(bool, atStart);
    QFETCH(QString, user);
    QFETCH(bool, upgraded);
    Municipality m;
    {
        db::Connection c(m.installation->yearParams());
        // Replaces the current table with the older layout: no unit or entity columns, and CPFCNPJ
        // alone as the primary key.
        c.execute(QStringLiteral("DROP TABLE SAGRES_FORNECEDOR"));
        c.execute(QStringLiteral("CREATE TABLE SAGRES_FORNECEDOR (CPFCNPJ VARCHAR(20) NOT NULL, REF "
                                 "VARCHAR(10), NOME VARCHAR(80), "
                                 "ENDERECO VARCHAR(120), NUMERO VARCHAR(10), BAIRRO VARCHAR(80), CEP "
                                 "VARCHAR(10), FONE VARCHAR(30), "
                                 "TIPO VARCHAR(10), UF VARCHAR(2), CIDADE VARCHAR(80), CONSTRAINT "
                                 "PK_SAGRES_FORNECEDOR PRIMARY KEY "
                                 "(CPFCNPJ))"));
        // Grants the table to every user, so the export's user can use its rows whatever that
        // user's name is.
        c.execute(QStringLiteral("GRANT ALL ON SAGRES_FORNECEDOR TO PUBLIC"));
        // Another unit's export marked the supplier as sent in February.
        c.execute(QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME) VALUES ('52998224725', "
                                 "'02.2019', 'JOSE DA SILVA COMERCIO')"));
        // The check must report the older layout before any upgrade, or the rest of the test would
        // prove nothing.
        QVERIFY(!shell::creditorsKeptPerUnit(c));
        // applyStartUpCorrections plays the program's start. Without it the upgrade is left to the
        // first export.
        if (atStart)
            shell::applyStartUpCorrections(c);
    }
    if (!user.isEmpty())
        qputenv("TCEPI_DB_USER", user.toUtf8());
    // The guard unsets the variable on every exit, including the early return and a failed
    // QCOMPARE, which returns from the function. Later cases therefore do not run as this user.
    const auto restoreUser = qScopeGuard([] { qunsetenv("TCEPI_DB_USER"); });
    if (!upgraded) {
        // The run fails before writing: no file exists, and the message is the table's situation,
        // then the database's reason, then a new line with the advice.
        QCOMPARE(m.exportMonth(1), ExportOutcome::Failed);
        QVERIFY(!QFile::exists(m.output.filePath(QStringLiteral("1/contabil/CadastrosAuxiliares.xml"))));
        QVERIFY2(
            m.lastFailure.startsWith(QStringLiteral(
                "A tabela SAGRES_FORNECEDOR desta base ainda guarda uma só lista de fornecedores enviados "
                "para todas as unidades e não pôde ser atualizada para guardar uma lista por unidade "
                "gestora: ")),
            qPrintable(m.lastFailure));
        QVERIFY(m.lastFailure.endsWith(QStringLiteral(
            "\nAbra o módulo uma vez com um usuário que possa alterar a tabela (o dono da base "
            "ou SYSDBA) e gere os arquivos novamente.")));
        db::Connection c(m.installation->yearParams());
        // The table keeps the older layout and still holds only its one row.
        QVERIFY(!shell::creditorsKeptPerUnit(c));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SAGRES_FORNECEDOR")).toInt(), 1);
        return;
    }
    QCOMPARE(m.exportMonth(1), ExportOutcome::WrittenWithErrors);
    QCOMPARE(m.exportMonth(3), ExportOutcome::WrittenWithErrors);
    // The older list says nothing of this unit: its March sends the supplier.
    QVERIFY(m.creditorsOf(3).contains(QStringLiteral("52998224725")));
    db::Connection c(m.installation->yearParams());
    QVERIFY(shell::creditorsKeptPerUnit(c));
    // The older row is kept with an empty UNIDADE_GESTORA, EMPRESA 0 and its REF 02.2019, which
    // the concatenation reads back as "/0/02.2019".
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT UNIDADE_GESTORA || '/' || EMPRESA || '/' || REF FROM "
                                "SAGRES_FORNECEDOR WHERE CPFCNPJ = '52998224725' AND UNIDADE_GESTORA = ''"))
            .toString(),
        QStringLiteral("/0/02.2019"));
    // The city hall's March mark goes under unit '101' and entity 1, beside the older row with the
    // same CPF.
    QCOMPARE(c.scalar(QStringLiteral("SELECT REF FROM SAGRES_FORNECEDOR WHERE CPFCNPJ = '52998224725' AND "
                                     "UNIDADE_GESTORA = '101' AND EMPRESA = 1"))
                 .toString(),
             QStringLiteral("03.2019"));
}

// An account goes out once, in the month of its sending date; the cash line in January only.
void TestCadastrosAuxiliares::bankAccountGoesOutOnce() {
    Municipality m;
    {
        db::Connection c(m.installation->yearParams());
        // A bank account and a second cash account are added, both with sending dates in March.
        c.execute(QStringLiteral(
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, BALCO_TCE, EMPRESA, CONTAC, CLASSPI, "
            "DT_INSERIR_PIAUI, SALDOINICIAL) VALUES ('5678-9', '104', '0456-1', 'CONVENIO OBRAS', '311122', "
            "'111110600', 1, '5678', '2', '2019-03-01', 0)"));
        c.execute(QStringLiteral(
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, BALCO_TCE, EMPRESA, CONTAC, CLASSPI, "
            "DT_INSERIR_PIAUI, SALDOINICIAL) VALUES ('CX-2', '000', NULL, 'CAIXA DA SAUDE', '311110', "
            "'111110100', 1, 'CX-2', '0', '2019-03-05', 0)"));
    }
    const auto accountsOf = [&](int month) {
        QStringList accounts;
        for (const XmlNode* account : m.file(month).root.all(QStringLiteral("aux:CadastroContaBancaria")))
            accounts.append(account->value(QStringLiteral("aux:numeroContBancaria")));
        return accounts;
    };
    m.exportMonth(1);
    m.exportMonth(3);
    // January has the two accounts dated 2019-01-01. March lists only the new bank account,
    // '5678-9' written as 000000056789, and leaves out the new cash account because cash lines go
    // out in January only.
    QCOMPARE(accountsOf(1), QStringList({"000000000000", "00000001234X"}));
    QCOMPARE(accountsOf(3), QStringList({"000000056789"}));
}

// The layout has no sign for the fiscal targets: a negative one goes out as its absolute value,
// and the error list says so.
void TestCadastrosAuxiliares::negativeFiscalTargetIsListed() {
    Municipality m;
    {
        db::Connection c(m.installation->yearParams());
        // Per their DESCRICAO, CODIGO 61 is the nominal target and 57 the primary one, both in
        // BIMESTRE 1.
        c.execute(
            QStringLiteral("INSERT INTO ANEXO_RREO_06 (BIMESTRE, CODIGO, DESCRICAO, VALOR) VALUES (1, 61, "
                           "'META DE RESULTADO NOMINAL', -343116.00)"));
        c.execute(
            QStringLiteral("INSERT INTO ANEXO_RREO_06 (BIMESTRE, CODIGO, DESCRICAO, VALOR) VALUES (1, 57, "
                           "'META DE RESULTADO PRIMARIO', 12500.00)"));
    }
    m.exportMonth(1);
    const XmlNode* budget = m.file(1).root.child(QStringLiteral("aux:Orcamento"));
    QVERIFY(budget);
    // -343116.00 goes out as its absolute value, padded to sixteen characters like the other
    // amounts.
    QCOMPARE(budget->value(QStringLiteral("aux:metaResuNomiEmValoCorrente")),
             QStringLiteral("0000000343116.00"));
    QCOMPARE(budget->value(QStringLiteral("aux:metaResuPrimEmValoCorrente")),
             QStringLiteral("0000000012500.00"));
    // Only errors naming META FISCAL are kept, so the data's other errors do not disturb the
    // comparison. The positive target adds no row.
    const QStringList errors = errorTexts(m.lastErrors).filter(QStringLiteral("META FISCAL"));
    QCOMPARE(errors,
             QStringList({"1|metaResuNomiEmValoCorrente|META FISCAL NEGATIVA (-343116.00) ENVIADA SEM O "
                          "SINAL: O LEIAUTE DO SAGRES NÃO ADMITE VALOR NEGATIVO"}));
}

void TestCadastrosAuxiliares::reconciliationOfAnotherEntityReplacesTheMonth() {
    Municipality m;
    // February's export stores the month's reconciliation lines for entity 1; the count below must
    // find some.
    m.exportMonth(2);
    db::Connection c(m.installation->yearParams());
    const int lines =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM SAGRES_CONCILIA WHERE REF = '02.2019' AND EMPRESA = 1"))
            .toInt();
    QVERIFY(lines > 0);
    // Numbers come from the sequence and go to the file as they were stored.
    const QString first =
        c.scalar(QStringLiteral("SELECT MIN(ID) FROM SAGRES_CONCILIA WHERE REF = '02.2019'")).toString();
    const test::XmlFile february = m.file(2);
    QCOMPARE(february.root.all(QStringLiteral("aux:ConciliacaoBancaria"))
                 .first()
                 ->value(QStringLiteral("aux:numeroSequencial")),
             first.rightJustified(8, QLatin1Char('0')));
    // Another entity's export of the month replaces the month's lines of every entity.
    c.execute(QStringLiteral(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CAMARA', '2', 202)"));
    // The fixture connection is closed before the session opens its own; the final count goes
    // through the session's database.
    c.close();
    test::ScriptedInteraction ui;
    shell::SuiteSession session(m.installation->config(), ui);
    session.open();
    // A context for February 2019, entity 2 and unit 202, named CAMARA. Apart from the flags and
    // the "P" shown, every other field is empty.
    const exportrun::ExportContext chamber({*court::ReferencePeriod::of(2, 2019),
                                            QStringLiteral("2019"),
                                            2,
                                            false,
                                            {},
                                            QStringLiteral("202"),
                                            QStringLiteral("CAMARA"),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QStringLiteral("P"),
                                            QString(),
                                            QString(),
                                            QString(),
                                            QString()});
    // The journal writes its errors to LOG_ERROS.XML in the output folder.
    exportrun::ExportJournal journal(ui, m.output.filePath(QStringLiteral("LOG_ERROS.XML")), false);
    // Storing entity 2's February lines also removes entity 1's lines for that month, as the count
    // of zero shows.
    exportrun::storeReconciliationLines(chamber, journal, session.yearDatabase(), QStringLiteral("02.2019"),
                                        2);
    QCOMPARE(session.yearDatabase()
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM SAGRES_CONCILIA WHERE REF = '02.2019' AND EMPRESA = 1"))
                 .toInt(),
             0);
}

void TestCadastrosAuxiliares::failedSaveKeepsTheMonthAndIsListed_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("message");
    // The save error carries SEQ 7 for the reconciliation and SEQ 10 for the creditors; both
    // message prefixes name the month.
    QTest::newRow("reconciliation") << "SAGRES_CONCILIA"
                                    << "ID" << 7
                                    << "NÃO FOI POSSÍVEL GRAVAR A CONCILIAÇÃO BANCÁRIA DE 03.2019: ";
    QTest::newRow("creditors") << "SAGRES_FORNECEDOR"
                               << "CPFCNPJ" << 10 << "NÃO FOI POSSÍVEL GRAVAR OS FORNECEDORES DE 03.2019: ";
}

void TestCadastrosAuxiliares::failedSaveKeepsTheMonthAndIsListed() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, seq);
    QFETCH(QString, message);
    Municipality m;
    m.exportMonth(1);
    m.exportMonth(3);
    // Reads the month's stored keys as one sorted, comma-separated string, so the stored rows
    // before and after can be compared as a single value.
    const QString stored =
        QStringLiteral("SELECT LIST(%1, ',') FROM (SELECT %1 FROM %2 WHERE REF = '03.2019' "
                       "ORDER BY %1)")
            .arg(key, table);
    db::Connection c(m.installation->yearParams());
    const QString before = c.scalar(stored).toString();
    QVERIFY(!before.isEmpty());
    // The month's new lines cannot be stored: the delete that went before them must not stand.
    c.execute(QStringLiteral("CREATE EXCEPTION E_GRAVACAO_RECUSADA 'gravação recusada'"));
    // The export's user must be able to raise the exception, so its use is granted to every user.
    c.execute(QStringLiteral("GRANT USAGE ON EXCEPTION E_GRAVACAO_RECUSADA TO PUBLIC"));
    // The trigger refuses every insert into the chosen table. The rerun's delete of March's old
    // rows could then stand only if the save were not undone as a whole.
    c.execute(QStringLiteral("CREATE TRIGGER T_RECUSA FOR %1 BEFORE INSERT AS BEGIN EXCEPTION "
                             "E_GRAVACAO_RECUSADA; END")
                  .arg(table));
    c.close();

    // The file is still written: a failed save becomes a listed error, not a failed run.
    QCOMPARE(m.exportMonth(3), ExportOutcome::WrittenWithErrors);
    QStringList listed;
    for (int row = 0; row < m.lastErrors.rowCount(); ++row)
        if (m.lastErrors.text(row, QStringLiteral("SEQ")).toInt() == seq &&
            m.lastErrors.text(row, QStringLiteral("ERRO")).startsWith(message))
            listed.append(m.lastErrors.text(row, QStringLiteral("ERRO")));
    // Exactly one error row matches this row's SEQ and message prefix, and it carries the
    // trigger's exception text.
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed.first().contains(QStringLiteral("gravação recusada")), qPrintable(listed.first()));
    db::Connection after(m.installation->yearParams());
    // The stored keys equal those of the first March run, so the delete that came before the
    // refused inserts was undone along with them.
    QCOMPARE(after.scalar(stored).toString(), before);
}

void TestCadastrosAuxiliares::errorsOfTheDataAreListedAndTheFileIsWritten() {
    Municipality m;
    test::ScriptedInteraction ui;
    // The caller's interaction is passed so its texts can be read after the run; the last text is
    // the closing message of a run with errors.
    QCOMPARE(m.exportMonth(1, &ui), ExportOutcome::WrittenWithErrors);
    QCOMPARE(ui.texts().last(),
             QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"));
    const QStringList errors = errorTexts(m.lastErrors);
    // The decree error has SEQ 6 and the decree number as ID, and comes from the NULL DATAPUB.
    QVERIFY2(errors.contains(QStringLiteral("6|123/2019|DATA DA PUBLICAÇÃO DO DECRETO INVALIDA")),
             qPrintable(errors.join('\n')));
    // The entity's CNPJ has no DESFOR row, so it is listed under SEQ 10 with the entity's name in
    // brackets.
    QVERIFY2(errors.contains(
                 QStringLiteral("10|06.553.812/0001-40|FORNECEDOR NÃO CADASTRADO [PREFEITURA MUNICIPAL]")),
             qPrintable(errors.join('\n')));
}

void TestCadastrosAuxiliares::refusedJanuaryKeepsTheYearsCreditors() {
    Municipality m;
    // Exporting January and then March leaves marks for both months, and the refused January must
    // keep them.
    m.exportMonth(1);
    m.exportMonth(3);
    db::Connection c(m.installation->yearParams());
    // Reads every mark as REF:CPFCNPJ in sorted order, for an exact before-and-after comparison.
    const QString all =
        QStringLiteral("SELECT LIST(REF || ':' || CPFCNPJ, ',') FROM (SELECT REF, CPFCNPJ FROM "
                       "SAGRES_FORNECEDOR ORDER BY REF, CPFCNPJ)");
    const QString before = c.scalar(all).toString();
    QVERIFY(before.contains(QStringLiteral("03.2019")));
    // January's new list cannot be stored: clearing the year must not stand on its own.
    c.execute(QStringLiteral("CREATE EXCEPTION E_RECUSA_JANEIRO 'gravação recusada'"));
    c.execute(QStringLiteral("GRANT USAGE ON EXCEPTION E_RECUSA_JANEIRO TO PUBLIC"));
    // Every insert into SAGRES_FORNECEDOR is refused, so January's clearing of the year is
    // followed by a failed save.
    c.execute(QStringLiteral("CREATE TRIGGER T_RECUSA_JANEIRO FOR SAGRES_FORNECEDOR BEFORE INSERT AS BEGIN "
                             "EXCEPTION E_RECUSA_JANEIRO; END"));
    c.close();
    // The files are still written; the failed save is listed rather than failing the run.
    QCOMPARE(m.exportMonth(1), ExportOutcome::WrittenWithErrors);
    db::Connection after(m.installation->yearParams());
    // All marks, March's included, are as before, so the clearing was undone together with the
    // refused inserts.
    QCOMPARE(after.scalar(all).toString(), before);
}

// Units reach the file by their use: this year's budget lines, earlier commitments, commitments
// still to pay when the period starts, the entities' court units; after January only those
// registered within the month. The officers are those of every unit in use.
void TestCadastrosAuxiliares::unitsAndOfficersInUse_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("officers");
    QTest::addColumn<QStringList>("unitErrors");
    // January lists 02001 and 02002 through their budget lines, 03001 through an amount still to
    // pay, 04001 as the court unit, and 09009 from a carry-over whose unit is not registered.
    // 09009 goes out under the default name and gets an error with SEQ 2. 03002, whose carry-over
    // is paid off (VADEM 0), and 05005 are left out. Codes are padded to six digits and accents
    // are dropped.
    QTest::newRow("January: every unit in use, a missing one under the default name")
        << 1
        << QStringList{"002001|SECRETARIA DE ADMINISTRACAO", "002002|SECRETARIA DE SAUDE",
                       "003001|FUNDO ANTIGO", "004001|CONTROLADORIA", "009009|UNIDADE ORCAMENTARIA"}
        << QStringList{"11144477735|002001|2019-01-10|1"}
        << QStringList{"2|09009|CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"};
    // June sends only 02002 and 03001. Officers come in date order; 03001's officer appears twice,
    // 2019-06-01 as type 1 from DTINI and 2019-06-30 as type 2 from DTFIM. The officers of the
    // paid-off unit and the unused unit are left out, and January's officer started before June.
    QTest::newRow("June: the units in use registered in June")
        << 6 << QStringList{"002002|SECRETARIA DE SAUDE", "003001|FUNDO ANTIGO"}
        << QStringList{"11144477735|003001|2019-06-01|1", "11144477735|002002|2019-06-03|1",
                       "11144477735|004001|2019-06-15|1", "11144477735|003001|2019-06-30|2"}
        << QStringList{};
}

void TestCadastrosAuxiliares::unitsAndOfficersInUse() {
    QFETCH(int, month);
    QFETCH(QStringList, units);
    QFETCH(QStringList, officers);
    QFETCH(QStringList, unitErrors);
    Municipality m;
    {
        db::Connection c(m.installation->yearParams());
        for (const char* sql : {
                 // A budget line of June's new unit.
                 "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('02002', 'SECRETARIA DE SAÚDE', "
                 "'2019-06-10')",
                 "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, EXTRA) VALUES (11, 1, '02002', 'N')",
                 // Carry-overs of a ficha whose entity is gone: one still to pay (unit 03001), one
                 // paid off (unit 03002), each found through the amounts still to pay alone.
                 "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('03001', 'FUNDO ANTIGO', "
                 "'2019-06-05')",
                 "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('03002', 'FUNDO QUITADO', "
                 "'2019-06-05')",
                 "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (21, 5, 'S', '321100000')",
                 "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES (210, "
                 "'000910', 21, 7, '2018-11-01', 300, '03001')",
                 "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES (211, "
                 "'000911', 21, 7, '2018-11-02', 0, '03002')",
                 // A carry-over of the city hall naming a unit this year does not have.
                 "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (20, 1, 'S', '321100000')",
                 "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, CODLO_ANT) VALUES (200, "
                 "'000900', 20, 7, '2018-10-01', 120, '09009')",
                 // The city hall's court unit, used by nothing else.
                 "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('04001', 'CONTROLADORIA', "
                 "'2019-06-20')",
                 "UPDATE TABEMPRESA SET CODLO_TCE = '04001' WHERE EMPRESA = 1",
                 // A registered unit nobody uses.
                 "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('05005', 'SEM USO', "
                 "'2019-06-05')",
                 // Officers: of units in use, of the paid-off unit, of the unit nobody uses.
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'02001', '2019-01-10', NULL)",
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (2, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'02002', '2019-06-03', NULL)",
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (3, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'03001', '2019-06-01', '2019-06-30')",
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (4, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'04001', '2019-06-15', NULL)",
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (5, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'03002', '2019-06-04', NULL)",
                 "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (6, (SELECT "
                 "MAX(CODIGO) FROM "
                 "TCEPI_AGENTEPOLITICO), "
                 "'05005', '2019-06-05', NULL)",
             })
            c.execute(QString::fromUtf8(sql));
    }
    // A single export of the row's month; units, officers and unit errors are then compared in
    // file order.
    m.exportMonth(month);
    const test::XmlFile file = m.file(month);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QStringList written;
    // Each unit becomes code|name, e.g. 002001|SECRETARIA DE ADMINISTRACAO from '02001' and its
    // accented name.
    for (const XmlNode* unit : file.root.all(QStringLiteral("aux:UnidadeOrcamentaria")))
        written.append(unit->value(QStringLiteral("aux:codigoUnidOrcamentaria")) + u'|' +
                       unit->value(QStringLiteral("aux:nomeUnidOrcamentaria")));
    QCOMPARE(written, units);
    QStringList writtenOfficers;
    // Each officer becomes CPF|unit|date|type, the form of the data rows' officer lists.
    for (const XmlNode* officer : file.root.all(QStringLiteral("aux:Ordenador")))
        writtenOfficers.append(officer->value(QStringLiteral("aux:cpfAgenPolitico")) + u'|' +
                               officer->value(QStringLiteral("aux:codigoUnidOrcamentaria")) + u'|' +
                               officer->value(QStringLiteral("aux:dataInicOuFimVigencia")) + u'|' +
                               officer->value(QStringLiteral("aux:tipoDataVigencia")));
    QCOMPARE(writtenOfficers, officers);
    QStringList listed;
    // Only errors with SEQ 2, the sequence the unit errors carry here, are compared; June expects
    // none.
    for (const QString& error : errorTexts(m.lastErrors)) {
        if (error.startsWith(QStringLiteral("2|")))
            listed.append(error);
    }
    QCOMPARE(listed, unitErrors);
}

// Runs the cases without a GUI application object. The included .moc file supplies the meta-object
// code for the test class declared in this source file.
QTEST_GUILESS_MAIN(TestCadastrosAuxiliares)
#include "test_cadastros_auxiliares.moc"
