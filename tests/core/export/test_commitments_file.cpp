/*
 * Tests the writer of the commitments file EmpenhoseRP.xml and the record stream it writes
 * through. initTestCase builds one year's registries once: a city hall company, four fichas,
 * revenue fichas, suppliers, officers and the court's catalogues. init then empties the movement
 * tables before each test. Each test inserts its own commitments, liquidations, payments and
 * withholdings, runs exportMonth for one month, and checks the records read back from the XML
 * together with the journal's error and status lines. Two tests drive XmlRecordStream directly,
 * one comparing its bytes with a whole tree and one checking that an unsaved stream leaves the
 * older file.
 */
#include "CityHallRequest.h"
#include "JournalLines.h"
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "XmlTreeReader.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/files/AuthorizingOfficers.h"
#include "export/files/CommitmentsFile.h"
#include "export/files/XmlTree.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::ExportContext;
using exportrun::ExportJournal;
using test::XmlNode;

// EmpenhoseRP.xml on small sets of commitments made for each case: which records each month
// sends, what each record holds and which problems it lists.
class TestCommitmentsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once before every test. The rows it inserts stay for all tests, since init
    // deletes only movement tables.
    void initTestCase();
    // QtTest runs this before each test function and before each data row of a data-driven test.
    void init();

    void recordStreamWritesTheBytesOfTheWholeTree();
    void recordStreamDroppedLeavesTheOlderFile();

    // Each _data function adds columns and named rows; QtTest runs the matching test once per row,
    // and the test reads the row with QFETCH.
    void monthsTakeTheirRecordKinds_data();
    void monthsTakeTheirRecordKinds();
    void commitmentRecord();
    void creditorDocument_data();
    void creditorDocument();
    void licitationOfBothRecords();
    void subElement_data();
    void subElement();
    void catalogueErrorsOfBothRecords();
    void missingCataloguesCheckNothing();
    void cancellationIsNoCommitment();
    void commitmentsInUnitAndNumberOrderEachOnce();
    void officerMissing();
    void overlappingOfficersStopTheFile();
    void withholdings();
    void withholdingNamesItsCommitmentsCreditor_data();
    void withholdingNamesItsCommitmentsCreditor();
    void carriedOverRemainders();
    void closingSendsEachCommitmentOnceWithItsProcessedAmount();

private:
    // The outcome of one export run, gathered by exportMonth. When the XML file was not written,
    // exists is false and file stays default-constructed, so a test can check that the file is
    // absent.
    struct Written {
        test::XmlFile file;
        bool exists = false;
        QStringList errors; // "SEQ|TIPO|ID|ERRO|SOLUCAO"
        // Each entry is one journal status line, e.g. "Empenho|1|1"; an empty middle field, as in
        // "Retencao||3", means no record count was given.
        QStringList status; // "element|records|state"
    };
    // Months 1 to 12 are ordinary months. The data rows name 13 as the closing and 14 as the
    // consolidation.
    Written exportMonth(int month);
    void insert(const QString& table, const QVariantMap& columns);
    void execute(const QString& sql);
    QString catalogueFolder() const;
    // Collects the nodes named "emp:" plus kind, e.g. "Empenho" gives every "emp:Empenho" node, in
    // the order XmlNode::all returns them.
    static QList<const XmlNode*> records(const Written& written, const char* kind);

    // Created once in initTestCase. It gives the year database, the rules database folder and the
    // configuration that every helper connects with.
    std::unique_ptr<test::TestInstallation> m_installation;
    // Each exported month gets its own subfolder named after the month number, and the journal
    // file sits at the root.
    QTemporaryDir m_output;
};

namespace {

// Parses the amount from text into a db::Decimal, so values such as "1500.25" reach the database
// without going through a double.
QVariant money(const char* amount) {
    return QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(amount)));
}

// The base map is taken by value, so the caller's map is left unchanged. Keys in more replace
// those in base: with(commitment(1), {FICHA: 4}) keeps every column of commitment 1 but moves it
// to ficha 4.
QVariantMap with(QVariantMap base, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A commitment of the city hall's ficha 1 (unit 02001) on 10 June 2019, of category `catec`,
// to supplier 1 (a company), by a trading session.
QVariantMap commitment(int pkemp, const QString& catec = QStringLiteral("3.3.90.39.01")) {
    // The category is cut at fixed positions, so catec must keep the d.d.dd.dd.dd shape.
    // "3.3.90.39.01" gives CATEGORIA "3", GRUPO "3", MODALIDADE "90", ELEMENTO "39" and DESDOBRO
    // "01". NEMPG is pkemp written as text, so commitment(11) gets number "11".
    return {
        {QStringLiteral("PKEMP"), pkemp},
        {QStringLiteral("NEMPG"), QString::number(pkemp)},
        {QStringLiteral("FICHA"), 1},
        {QStringLiteral("CODIF"), 1},
        {QStringLiteral("DATAE"), QDate(2019, 6, 10)},
        {QStringLiteral("VADEM"), money("1500.25")},
        {QStringLiteral("TPEM"), QStringLiteral("OR")},
        {QStringLiteral("CATEGORIA"), catec.mid(0, 1)},
        {QStringLiteral("GRUPO"), catec.mid(2, 1)},
        {QStringLiteral("MODALIDADE"), catec.mid(4, 2)},
        {QStringLiteral("ELEMENTO"), catec.mid(7, 2)},
        {QStringLiteral("DESDOBRO"), catec.mid(10, 2)},
        {QStringLiteral("CATEC"), catec},
        {QStringLiteral("LICIT"), QStringLiteral("PREGÃO PRESENCIAL")},
        {QStringLiteral("PROCLIC"), QStringLiteral("12/19")},
        {QStringLiteral("PRODU"), QStringLiteral("Manutenção preventiva dos veículos da secretaria de saúde, "
                                                 "conforme contrato")},
        {QStringLiteral("VINGRUPO"), QStringLiteral("100")},
        {QStringLiteral("VINCODIGO"), QStringLiteral("001")},
        {QStringLiteral("FRG"), QStringLiteral("001")}};
}

// A commitment of an earlier year carried over on ficha 2 (processed remainders) or 3 (not
// processed), with its former unit, programme and category.
QVariantMap carriedOver(int pkemp, int ficha, const QDate& date, const QString& formerCategory) {
    // Clears CATEC and keeps the category only in CATEC_ANT. NEMPG becomes 400 plus pkemp, so
    // carriedOver(2, ...) is numbered "402", which the remainder records show as 0000402.
    return with(commitment(pkemp, formerCategory),
                {{QStringLiteral("FICHA"), ficha},
                 {QStringLiteral("DATAE"), date},
                 {QStringLiteral("CATEC"), QVariant()},
                 {QStringLiteral("CATEC_ANT"), formerCategory},
                 {QStringLiteral("CFPRO_ANT"), QStringLiteral("10.301.0005.2010")},
                 {QStringLiteral("CODLO_ANT"), QStringLiteral("02001")},
                 {QStringLiteral("NEMPG"), QStringLiteral("%1").arg(400 + pkemp)}});
}

// A DESSUB row of type L, with its date in DATAE and its amount in VADEM, keyed by the commitment
// and a sub-number.
QVariantMap liquidation(int pkemp, int numsub, const QDate& date, const char* amount) {
    return {{QStringLiteral("PKEMP"), pkemp},
            {QStringLiteral("NUMSUB"), numsub},
            {QStringLiteral("TIPO_SUB"), QStringLiteral("L")},
            {QStringLiteral("DATAE"), date},
            {QStringLiteral("VADEM"), money(amount)}};
}

// A DESSUB row of type P, with its date in DTPAG and its amount in VAPAG. NUMLIQ names the NUMSUB
// of the liquidation it pays.
QVariantMap payment(int pkemp, int numsub, int numliq, const QDate& date, const char* amount) {
    return {{QStringLiteral("PKEMP"), pkemp},
            {QStringLiteral("NUMSUB"), numsub},
            {QStringLiteral("TIPO_SUB"), QStringLiteral("P")},
            {QStringLiteral("DTPAG"), date},
            {QStringLiteral("VAPAG"), money(amount)},
            {QStringLiteral("NUMLIQ"), numliq}};
}

// A null record yields a visible placeholder instead of being dereferenced. A test whose record is
// missing then fails its QCOMPARE with "<no record>" as the actual value.
QString value(const XmlNode* record, const char* path) {
    return record ? record->value(QString::fromLatin1(path)) : QStringLiteral("<no record>");
}

// The solution column every commitment catalogue error is expected to carry.
const QString CommitmentSolution = QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

} // namespace

// The fichas built here are: 1 a budget ficha of unit 02001; 2 and 3 remainder fichas with RPROC
// "S" and "N"; and 4 a budget ficha of unit 02009. Fichas 10 to 12 are revenue fichas used for
// withholdings.
void TestCommitmentsFile::initTestCase() {
    m_installation = test::TestInstallation::create();
    QVERIFY(m_output.isValid());
    // Company 1 is the one every ficha and commitment uses, and its CODLO_TCE is unit 02001.
    execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CODLO_TCE) VALUES (1, "
                           "'PREFEITURA MUNICIPAL', '1', 101, '02001')"));
    // Shared columns of every expense ficha. The inserts below change only the ficha number, the
    // account, RPROC or the unit.
    const QVariantMap ficha = {{QStringLiteral("EMPRESA"), 1},
                               {QStringLiteral("CODLO"), QStringLiteral("02001")},
                               {QStringLiteral("FUNCAO"), QStringLiteral("04")},
                               {QStringLiteral("SUBFUNCAO"), QStringLiteral("122")},
                               {QStringLiteral("PROGRAMA"), QStringLiteral("0002")},
                               {QStringLiteral("PROJATIV"), QStringLiteral("2002")},
                               {QStringLiteral("CFPRO"), QStringLiteral("04.122.0002.2002")},
                               {QStringLiteral("CATEC"), QStringLiteral("3.3.90.39.00")},
                               {QStringLiteral("FONGRUPO"), QStringLiteral("001")},
                               {QStringLiteral("EXTRA"), QStringLiteral("N")},
                               {QStringLiteral("BALCO"), QStringLiteral("622110000")}};
    // Ficha 1 is the budget ficha of commitment().
    insert(QStringLiteral("DESDIS"), with(ficha, {{QStringLiteral("FICHA"), 1}}));
    insert(QStringLiteral("DESDIS"), with(ficha, {{QStringLiteral("FICHA"), 2},
                                                  {QStringLiteral("BALCO"), QStringLiteral("321100000")},
                                                  {QStringLiteral("RPROC"), QStringLiteral("S")}}));
    insert(QStringLiteral("DESDIS"), with(ficha, {{QStringLiteral("FICHA"), 3},
                                                  {QStringLiteral("BALCO"), QStringLiteral("321100000")},
                                                  {QStringLiteral("RPROC"), QStringLiteral("N")}}));
    // Unit 02009 has no authorizing officer.
    insert(QStringLiteral("DESDIS"),
           with(ficha, {{QStringLiteral("FICHA"), 4}, {QStringLiteral("CODLO"), QStringLiteral("02009")}}));
    // The withholdings' revenue fichas.
    for (const auto& [number, code, name] : {std::tuple{10, "2188.01.02.00", "RETENÇÃO INSS - FUNDEB"},
                                             std::tuple{11, "2188.01.09.00", "INSS FUNDEB"},
                                             std::tuple{12, "2188.09.00.00", "SEGURO DE VIDA EM GRUPO"}}) {
        insert(QStringLiteral("RECTAB"), {{QStringLiteral("CODRE"), QString::fromLatin1(code)},
                                          {QStringLiteral("NOMRE"), QString::fromUtf8(name)}});
        insert(QStringLiteral("RECDIS"), {{QStringLiteral("FICHA"), number},
                                          {QStringLiteral("EMPRESA"), 1},
                                          {QStringLiteral("CODRE"), QString::fromLatin1(code)},
                                          {QStringLiteral("EXTRA"), QStringLiteral("S")}});
    }
    // Suppliers 1 to 5: 1 a company with a CNPJ, 2 a person with a CPF, 3 of type 03, 4 with no
    // document, and 5 a CPF that creditorDocument expects to be rejected.
    for (const auto& [codif, type, document] :
         {std::tuple{1, "02", "11.222.333/0001-81"}, std::tuple{2, "01", "529.982.247-25"},
          std::tuple{3, "03", "123"}, std::tuple{4, "02", ""}, std::tuple{5, "01", "482.684.784-08"}}) {
        insert(QStringLiteral("DESFOR"),
               {{QStringLiteral("CODIF"), codif},
                {QStringLiteral("NOME"), QStringLiteral("FORNECEDOR %1 LTDA").arg(codif)},
                {QStringLiteral("CODTIP"), QString::fromLatin1(type)},
                {QStringLiteral("INSMF"), *document ? QVariant(QString::fromLatin1(document)) : QVariant()}});
    }
    // Applications 100 and 190 both exist locally. Only 100 is in the court's catalogue saved
    // below, which is what catalogueErrorsOfBothRecords relies on.
    execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('100', '001')"));
    execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('190', '001')"));
    // Own sub-elements 01 and 10 of element 39 are mapped to court codes 001 and 010.
    execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, COD_TCE) VALUES ('3.3.90.39.01', '3.3.90.39.001')"));
    execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, COD_TCE) VALUES ('3.3.90.39.10', '3.3.90.39.010')"));
    // Agent 1 is the officer of unit 02001 from 2017 to 2020. Agent 2 has no period here;
    // overlappingOfficersStopTheFile adds one for the length of that test.
    execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (1, '328.045.453-00', "
                       "'JOSE DA SILVA')"));
    execute(
        QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (2, '111.444.777-35', "
                       "'MARIA DE SOUSA')"));
    execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (1, '02001', "
                       "'2017-01-01', '2020-12-31')"));

    // The court's catalogues: source 001 only, application 100 only; element 39 with its
    // sub-elements 001 and 010, element 30 with the catch-all 099, element 47 with 001 alone.
    const QString folder = catalogueFolder();
    // Each catalogue is saved as a packet file in the rules database's folder.
    // missingCataloguesCheckNothing renames these exact file names away.
    dataset::Table sources({dataset::Field::string(QStringLiteral("CODIGO"), 25),
                            dataset::Field::string(QStringLiteral("IOC"), 1),
                            dataset::Field::string(QStringLiteral("ANO"), 4)});
    sources.appendRow({QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("2019")});
    store::savePacketFile(sources, folder + QStringLiteral("/TCEPI_FONTE_RECURSO_2019.XML"));
    // Pair 11/001 covers the payroll category 3.1.90.11.01 used in the creditor and remainder
    // tests.
    dataset::Table subElements({dataset::Field::string(QStringLiteral("ELEMENTO"), 256),
                                dataset::Field::string(QStringLiteral("SUB"), 256)});
    for (const auto& [element, sub] : {std::pair{"39", "001"}, std::pair{"39", "010"}, std::pair{"30", "099"},
                                       std::pair{"47", "001"}, std::pair{"11", "001"}})
        subElements.appendRow({QString::fromLatin1(element), QString::fromLatin1(sub)});
    store::savePacketFile(subElements, folder + QStringLiteral("/TCEPI_SUBELEMDESP_2019.XML"));
    dataset::Table applications({dataset::Field::string(QStringLiteral("CODIGO"), 25)});
    applications.appendRow({QStringLiteral("100")});
    store::savePacketFile(applications, folder + QStringLiteral("/TCEPI_CODIGO_APLICACAO_2019.XML"));
}

// Only movement tables are emptied, so each test starts with no commitments, sub-rows, revenues or
// payment orders. Registries, officers and RECDIS keep whatever earlier tests left in them.
void TestCommitmentsFile::init() {
    for (const char* table : {"DESPES", "DESSUB", "RECEIT", "SUBORD", "ORDPAG"})
        execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
}

// The folder holding the rules database, where initTestCase saves the catalogues.
QString TestCommitmentsFile::catalogueFolder() const {
    return QFileInfo(m_installation->rulesDatabase()).absolutePath();
}

// Opens a new connection for each statement, using the installation's year parameters.
void TestCommitmentsFile::execute(const QString& sql) {
    db::Connection connection(m_installation->yearParams());
    connection.execute(sql);
}

// Builds a parameterised INSERT from the map. QVariantMap iterates in key order and keys() returns
// the same order, so names and values line up: {A: 1, B: 2} gives "INSERT INTO T (A,B) VALUES
// (?,?)" bound to 1 and 2. The table and column names are pasted into the text as given.
void TestCommitmentsFile::insert(const QString& table, const QVariantMap& columns) {
    QStringList markers;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        markers.append(QStringLiteral("?"));
        values.append(it.value());
    }
    db::Connection connection(m_installation->yearParams());
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, columns.keys().join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
                       values);
}

// Opens a suite session and a journal, writes the month's EmpenhoseRP.xml into <output>/<month>/,
// then reads back the file and the journal's lines. Exceptions from the writer, such as
// ExportStopped, reach the caller after the journal lines are collected.
TestCommitmentsFile::Written TestCommitmentsFile::exportMonth(int month) {
    test::ScriptedInteraction ui;
    shell::SuiteSession session(m_installation->config(), ui);
    session.open();
    ExportJournal journal(ui, m_output.filePath(QStringLiteral("LOG_ERROS.XML")), false);
    const QString folder = m_output.filePath(QString::number(month)) + QLatin1Char('/');
    // Empties the month's folder first, so a file left by an earlier test or month can never be
    // read back as this run's output.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const ExportContext context = test::cityHallContext(month, folder);
    Written written;
    auto collect = [&] {
        written.errors = test::errorLines(journal);
        written.status = test::statusLines(journal);
    };
    try {
        exportrun::CommitmentsFile(context, journal, session).write();
    } catch (...) {
        collect();
        throw;
    }
    collect();
    const QString path = folder + QStringLiteral("EmpenhoseRP.xml");
    // Reads the XML only when it exists; a parse problem is left in file.error for the test to
    // check.
    written.exists = QFile::exists(path);
    if (written.exists)
        written.file = test::readXmlFile(path);
    return written;
}

// Searches from the parsed root, so it finds records of this kind at whatever depth the file
// places them.
QList<const XmlNode*> TestCommitmentsFile::records(const Written& written, const char* kind) {
    return written.file.root.all(QStringLiteral("emp:") + QString::fromLatin1(kind));
}

// ------------------------------------------------------------------------------ record stream

void TestCommitmentsFile::recordStreamWritesTheBytesOfTheWholeTree() {
    // Builds the same document twice, once as a whole XmlTree and once streamed record by record,
    // and requires the same bytes. fill covers text that needs escaping, an empty text and an
    // empty element.
    auto fill = [](exportrun::XmlElement record, int n) {
        record.text(QStringLiteral("codigo"), QString::number(n));
        exportrun::XmlElement group = record.child(QStringLiteral("grupo"));
        group.text(QStringLiteral("gen:numero"), QStringLiteral("A & B <%1>").arg(n));
        group.text(QStringLiteral("gen:ano"), QString());
        record.child(QStringLiteral("vazio"));
    };
    // Shared opening: a comment, the root with a namespace attribute that holds '&' and quotes,
    // and a header. It runs on both trees so they differ only in how the records are added.
    auto opening = [](exportrun::XmlTree& tree) {
        tree.addComment(QStringLiteral("GERADO POR: TESTE"));
        exportrun::XmlElement root = tree.root(QStringLiteral("emp:Raiz"));
        root.attribute(QStringLiteral("xmlns:emp"), QStringLiteral("http://exemplo/emp?a=1&b=\"2\""));
        root.child(QStringLiteral("Cabecalho")).text(QStringLiteral("aux:mes"), QStringLiteral("06"));
        return root;
    };
    exportrun::XmlTree whole;
    exportrun::XmlElement root = opening(whole);
    for (int n = 1; n <= 3; ++n)
        fill(root.child(QStringLiteral("Registro")), n);

    const QString path = m_output.filePath(QStringLiteral("stream.xml"));
    exportrun::XmlTree head;
    opening(head);
    // The stream starts from a tree holding only the opening. Each beginRecord must be closed by
    // endRecord before the next one.
    exportrun::XmlRecordStream stream(path, head);
    for (int n = 1; n <= 3; ++n) {
        fill(stream.beginRecord(QStringLiteral("emp:Registro")), n);
        stream.endRecord();
    }
    // Only save() is expected to produce the final file; the next test relies on that.
    stream.save();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString::fromUtf8(whole.toBytes()));
}

// A stream destroyed without save() must leave the earlier file's bytes as they were.
void TestCommitmentsFile::recordStreamDroppedLeavesTheOlderFile() {
    const QString path = m_output.filePath(QStringLiteral("older.xml"));
    {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    {
        exportrun::XmlTree head;
        head.root(QStringLiteral("emp:Raiz")).child(QStringLiteral("Cabecalho"));
        exportrun::XmlRecordStream stream(path, head);
        stream.beginRecord(QStringLiteral("emp:Registro"))
            .text(QStringLiteral("codigo"), QStringLiteral("1"));
        stream.endRecord();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("older"));
    // Hidden files are listed too, so any leftover working file named older.xml plus a suffix
    // would make this comparison fail.
    QCOMPARE(QDir(m_output.path()).entryList({QStringLiteral("older.xml*")}, QDir::Files | QDir::Hidden),
             QStringList({"older.xml"}));
}

// ----------------------------------------------------------------------------------- the file

void TestCommitmentsFile::monthsTakeTheirRecordKinds_data() {
    // Each row gives a month, the distinct record element names expected in the order they first
    // appear, and the journal's status lines. January sends remainders, June does not, the closing
    // sends only remainders, and the consolidation sends the header with no status lines.
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("status");
    QTest::newRow("January") << 1 << QStringList({"emp:PrestacaoContas", "emp:Empenho", "emp:RestosApagar"})
                             << QStringList({"Empenho|1|1", "Retencao||3", "RestosApagar|1|1"});
    QTest::newRow("June: no remainders") << 6 << QStringList({"emp:PrestacaoContas", "emp:Empenho"})
                                         << QStringList({"Empenho|1|1", "Retencao||3", "RestosApagar||3"});
    QTest::newRow("closing: remainders only")
        << 13 << QStringList({"emp:PrestacaoContas", "emp:RestosApagar"})
        << QStringList({"RestosApagar|2|1"});
    QTest::newRow("consolidation: the header only")
        << 14 << QStringList({"emp:PrestacaoContas"}) << QStringList();
}

// The same three rows are inserted for every month; only the commitment's date follows the month.
void TestCommitmentsFile::monthsTakeTheirRecordKinds() {
    QFETCH(int, month);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, status);
    // A commitment of the month (January or June), one carried over from 2018 and still owed at
    // the closing, liquidated in the year.
    insert(QStringLiteral("DESPES"),
           with(commitment(1), {{QStringLiteral("DATAE"), QDate(2019, month <= 12 ? month : 6, 10)}}));
    // A 2018 commitment carried over on the processed-remainders ficha 2.
    insert(QStringLiteral("DESPES"), carriedOver(2, 2, QDate(2018, 11, 5), QStringLiteral("3.3.90.39.01")));
    insert(QStringLiteral("DESSUB"), liquidation(1, 1, QDate(2019, 12, 20), "1500.25"));
    const Written written = exportMonth(month);
    QVERIFY2(written.file.error.isEmpty(), qPrintable(written.file.error));
    // removeDuplicates keeps the first occurrence of each name, so repeated records collapse and
    // the order of first appearance is what is compared.
    QStringList found = written.file.root.childNames();
    found.removeDuplicates();
    QCOMPARE(found, kinds);
    QCOMPARE(written.status, status);
    QCOMPARE(written.file.root.name, QStringLiteral("emp:EmpenhoseRP"));
    QCOMPARE(written.file.root.attribute(QStringLiteral("xmlns:emp")),
             QStringLiteral("http://www.tce.pi.gov.br/sagres2019/xml/empenhoseRP"));
    const XmlNode* header = written.file.root.child(QStringLiteral("emp:PrestacaoContas"));
    QVERIFY(header);
    QCOMPARE(header->childNames(),
             QStringList({"aux:codigoUnidGestora", "aux:nomeUnidGestora", "aux:cpfContador", "aux:cpfGestor",
                          "aux:anoReferencia", "aux:mesReferencia", "aux:versaoXml", "aux:diaInicPresContas",
                          "aux:diaFinaPresContas"}));
    // The month is padded to two digits: 1 gives "01" and 13 gives "13".
    QCOMPARE(header->value(QStringLiteral("aux:mesReferencia")),
             QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')));
}

// One plain June commitment on ficha 1 must produce no journal errors and exactly one record, with
// its children in this order.
void TestCommitmentsFile::commitmentRecord() {
    insert(QStringLiteral("DESPES"), commitment(1));
    const Written written = exportMonth(6);
    QCOMPARE(written.errors, QStringList());
    const QList<const XmlNode*> sent = records(written, "Empenho");
    QCOMPARE(sent.size(), 1);
    const XmlNode* record = sent.first();
    QCOMPARE(record->childNames(), QStringList({"emp:codigoUnidOrcamentaria",
                                                "emp:codigoFuncao",
                                                "emp:codigoSubFuncao",
                                                "emp:codigoPrograma",
                                                "emp:codigoAcao",
                                                "emp:codigoCateEconomica",
                                                "emp:codigoNatuDespesa",
                                                "emp:codigoModaAplicacao",
                                                "emp:codigoElemDespesa",
                                                "emp:fonteRecurso",
                                                "emp:codigoSubeDespesa",
                                                "emp:anoEmisEmpenho",
                                                "emp:numeroEmpenho",
                                                "emp:dataEmisEmpenho",
                                                "emp:tipoModaLicitacao",
                                                "emp:naProcLicitatorio",
                                                "emp:historicoEmpenho",
                                                "emp:cpfOrdeDespesa",
                                                "emp:cpfCnpjCredor",
                                                "emp:codigoAplicacao",
                                                "emp:tipoEmpenho",
                                                "emp:valorEmpenho"}));
    // Worked values for commitment 1. Unit 02001 is sent as 002001. Function "04" is sent as 4.
    // Own sub-element 01 maps to court code 001 and is sent as 3901. PROCLIC "12/19" is split into
    // 000012 and 2019. The amount is padded to 0000000001500.25. The description is sent in
    // capitals without accents.
    const QStringList expected = {
        "emp:codigoUnidOrcamentaria=002001",
        "emp:codigoFuncao=4",
        "emp:codigoSubFuncao=122",
        "emp:codigoPrograma=0002",
        "emp:codigoAcao=2002",
        "emp:codigoCateEconomica=3",
        "emp:codigoNatuDespesa=3",
        "emp:codigoModaAplicacao=90",
        "emp:codigoElemDespesa=39",
        "emp:fonteRecurso/gen:ioc=1",
        "emp:fonteRecurso/gen:tipoFontRecurso=001",
        "emp:fonteRecurso/gen:anoIngrFontRecurso=2019",
        "emp:codigoSubeDespesa=3901",
        "emp:anoEmisEmpenho=2019",
        "emp:numeroEmpenho=0000001",
        "emp:dataEmisEmpenho=2019-06-10",
        "emp:tipoModaLicitacao=0",
        "emp:naProcLicitatorio/gen:numero=000012",
        "emp:naProcLicitatorio/gen:ano=2019",
        "emp:cpfOrdeDespesa=32804545300",
        "emp:cpfCnpjCredor=11222333000181",
        "emp:codigoAplicacao=100",
        "emp:tipoEmpenho=1",
        "emp:valorEmpenho=0000000001500.25",
        "emp:historicoEmpenho=MANUTENCAO PREVENTIVA DOS VEICULOS DA SECRETARIA DE SAUDE, CONFORME CONTRATO"};
    // section splits at the first '=' only: the part before it is a path, where '/' walks into a
    // child element, and the value keeps the whole remainder.
    for (const QString& pair : expected) {
        const QString path = pair.section(u'=', 0, 0);
        QCOMPARE(record->value(path), pair.section(u'=', 1));
    }
}

void TestCommitmentsFile::creditorDocument_data() {
    QTest::addColumn<QString>("catec");
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("error");
    QTest::newRow("payroll: zeros whatever the supplier") << "3.1.90.11.01" << 1 << "00000000000000"
                                                          << "";
    QTest::newRow("a person's CPF") << "3.3.90.30.05" << 2 << "52998224725"
                                    << "";
    QTest::newRow("supplier type 03: zeros") << "3.3.90.30.05" << 3 << "00000000000000"
                                             << "";
    QTest::newRow("a CPF with a wrong check digit: the zeros of every file")
        << "3.3.90.30.05" << 5 << "00000000000000"
        << "15|EMPENHOS|5|CPF/CNPJ DO CREDOR INVALIDO|INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, "
           "3-FORNECEDORES";
    QTest::newRow("no document: the zeros of every file")
        << "3.3.90.30.05" << 4 << "00000000000000"
        << "15|EMPENHOS|4|CPF/CNPJ DO CREDOR INVALIDO|INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, "
           "3-FORNECEDORES";
}

// value(...value(0)) yields "<no record>" when no Empenho record was written, so a missing record
// fails the first comparison.
void TestCommitmentsFile::creditorDocument() {
    QFETCH(QString, catec);
    QFETCH(int, supplier);
    QFETCH(QString, document);
    QFETCH(QString, error);
    insert(QStringLiteral("DESPES"), with(commitment(1, catec), {{QStringLiteral("CODIF"), supplier}}));
    const Written written = exportMonth(6);
    QCOMPARE(value(records(written, "Empenho").value(0), "emp:cpfCnpjCredor"), document);
    QCOMPARE(written.errors, error.isEmpty() ? QStringList() : QStringList{error});
}

// In June only commitments 1 and 2 are dated in the month. Both the exemption and the direct
// purchase are expected as type 9 with a zeroed process. In January the carried-over exemption 403
// is expected as type 6, with process number zero and year 2018.
void TestCommitmentsFile::licitationOfBothRecords() {
    // An exemption names no process in a commitment, and its year in a remainder.
    const QVariantMap exemption = {{QStringLiteral("LICIT"), QStringLiteral("DISPENSA DE LICITAÇÃO")},
                                   {QStringLiteral("PROCLIC"), QStringLiteral("3/18")}};
    insert(QStringLiteral("DESPES"), with(commitment(1), exemption));
    insert(QStringLiteral("DESPES"),
           with(commitment(2), {{QStringLiteral("LICIT"), QStringLiteral("COMPRA DIRETA")}}));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(3, 2, QDate(2018, 10, 1), QStringLiteral("3.3.90.39.01")),
                with(exemption, {{QStringLiteral("DATAE"), QDate(2018, 10, 1)}})));
    const Written june = exportMonth(6);
    const QList<const XmlNode*> commitments = records(june, "Empenho");
    QCOMPARE(commitments.size(), 2);
    for (const XmlNode* record : commitments) {
        QCOMPARE(value(record, "emp:tipoModaLicitacao"), QStringLiteral("9"));
        QCOMPARE(value(record, "emp:naProcLicitatorio/gen:numero"), QStringLiteral("000000"));
        QCOMPARE(value(record, "emp:naProcLicitatorio/gen:ano"), QStringLiteral("0000"));
    }
    const Written january = exportMonth(1);
    const XmlNode* remainder = records(january, "RestosApagar").value(0);
    QCOMPARE(value(remainder, "emp:tipoModaLicitacao"), QStringLiteral("6"));
    QCOMPARE(value(remainder, "emp:naProcLicitatorio/gen:numero"), QStringLiteral("000000"));
    QCOMPARE(value(remainder, "emp:naProcLicitatorio/gen:ano"), QStringLiteral("2018"));
}

// The sent sub-element is the element followed by two digits. They come from the court code
// through TABCATEC (001 gives 01, 010 gives 10), from the catch-all 099 when the element has one
// (30 gives 3099), or from the own sub-element otherwise (47.77 gives 4777).
void TestCommitmentsFile::subElement_data() {
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("error");
    QTest::newRow("court code 001") << "3.3.90.39.01"
                                    << "3901"
                                    << "";
    QTest::newRow("court code 010") << "3.3.90.39.10"
                                    << "3910"
                                    << "";
    QTest::newRow("own sub-element unknown: the catch-all 99") << "3.3.90.30.05"
                                                               << "3099"
                                                               << "";
    QTest::newRow("own sub-element in the catalogue") << "3.3.90.47.01"
                                                      << "4701"
                                                      << "";
    // Element 47 has only 001 in the catalogue and no catch-all, so 77 is still sent but also
    // reported against commitment 1.
    QTest::newRow("unknown, no catch-all")
        << "3.3.90.47.77"
        << "4777"
        << "15|EMPENHOS|1|SUBELEMENTO INFORMADO NO EMPENHO - [3.3.90.47 (77) ] NA ENTIDADE  1 NÃO É VÁLIDO|" +
               CommitmentSolution;
}

// One June commitment per row; the test compares the sent code and the complete journal errors.
void TestCommitmentsFile::subElement() {
    QFETCH(QString, catec);
    QFETCH(QString, sent);
    QFETCH(QString, error);
    insert(QStringLiteral("DESPES"), commitment(1, catec));
    const Written written = exportMonth(6);
    QCOMPARE(value(records(written, "Empenho").value(0), "emp:codigoSubeDespesa"), sent);
    QCOMPARE(written.errors, error.isEmpty() ? QStringList() : QStringList{error});
}

// In June only commitment 1 is dated in the month, so only its application is reported. In January
// remainder 402 carries both an unknown source and an unknown application and lists only the
// source. Remainder 403 lists its application.
void TestCommitmentsFile::catalogueErrorsOfBothRecords() {
    // Source 099 and application 190 are not in the court's catalogues; each commitment lists its
    // first problem only.
    const QVariantMap unknown = {{QStringLiteral("VINGRUPO"), QStringLiteral("190")},
                                 {QStringLiteral("FRG"), QStringLiteral("099")}};
    insert(QStringLiteral("DESPES"),
           with(commitment(1), {{QStringLiteral("VINGRUPO"), QStringLiteral("190")}}));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(2, 3, QDate(2018, 10, 1), QStringLiteral("3.3.90.39.01")), unknown));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(3, 3, QDate(2018, 10, 2), QStringLiteral("3.3.90.39.01")),
                {{QStringLiteral("VINGRUPO"), QStringLiteral("190")}}));
    QCOMPARE(
        exportMonth(6).errors,
        QStringList({"15|EMPENHOS|1|CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [190 ] NA ENTIDADE  1 NÃO É "
                     "VÁLIDO|" +
                     CommitmentSolution}));
    const Written january = exportMonth(1);
    QCOMPARE(january.errors,
             QStringList(
                 {"17|RESTOS INSCRITOS|402|FONTE DE RECURSO INFORMADA NO EMPENHO - [099] NÃO É VÁLIDO|" +
                      CommitmentSolution,
                  "17|RESTOS INSCRITOS|403|CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [190] NÃO É VÁLIDO|" +
                      CommitmentSolution}));
    // The source the catalogue lacks goes with its mark and year empty.
    const XmlNode* remainder = records(january, "RestosApagar").value(0);
    // The unknown source is still sent as 099, with its ioc and year empty because no catalogue
    // row supplies them.
    QCOMPARE(value(remainder, "emp:fonteRecurso/gen:tipoFontRecurso"), QStringLiteral("099"));
    QCOMPARE(value(remainder, "emp:fonteRecurso/gen:ioc"), QString());
    QCOMPARE(value(remainder, "emp:fonteRecurso/gen:anoIngrFontRecurso"), QString());
}

// With all three catalogue files renamed away, an unknown sub-element and application are no
// longer reported. The sub-element is sent unchanged as 4777, and the source's ioc is left empty.
void TestCommitmentsFile::missingCataloguesCheckNothing() {
    insert(QStringLiteral("DESPES"), with(commitment(1, QStringLiteral("3.3.90.47.77")),
                                          {{QStringLiteral("VINGRUPO"), QStringLiteral("190")}}));
    const QStringList files = {QStringLiteral("TCEPI_FONTE_RECURSO_2019.XML"),
                               QStringLiteral("TCEPI_SUBELEMDESP_2019.XML"),
                               QStringLiteral("TCEPI_CODIGO_APLICACAO_2019.XML")};
    QDir folder(catalogueFolder());
    for (const QString& file : files)
        QVERIFY(folder.rename(file, file + QStringLiteral(".away")));
    const Written written = exportMonth(6);
    for (const QString& file : files)
        QVERIFY(folder.rename(file + QStringLiteral(".away"), file));
    QCOMPARE(written.errors, QStringList());
    const XmlNode* record = records(written, "Empenho").value(0);
    QCOMPARE(value(record, "emp:codigoSubeDespesa"), QStringLiteral("4777"));
    QCOMPARE(value(record, "emp:fonteRecurso/gen:ioc"), QString());
}

// The second row has a negative amount, the same NEMPG "1" and PKEMPA pointing at commitment 1. It
// must not become a record, and commitment 1 keeps its own 1500.25.
void TestCommitmentsFile::cancellationIsNoCommitment() {
    insert(QStringLiteral("DESPES"), commitment(1));
    insert(QStringLiteral("DESPES"), with(commitment(2), {{QStringLiteral("NEMPG"), QStringLiteral("1")},
                                                          {QStringLiteral("PKEMPA"), 1},
                                                          {QStringLiteral("DATAE"), QDate(2019, 6, 20)},
                                                          {QStringLiteral("VADEM"), money("-500.00")}}));
    const Written written = exportMonth(6);
    const QList<const XmlNode*> sent = records(written, "Empenho");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(value(sent.first(), "emp:valorEmpenho"), QStringLiteral("0000000001500.25"));
}

// Commitment 1 is moved to unit 02009 through ficha 4, so it comes last despite its number. Within
// 02001, text order puts "11" before "2". Commitment 3 takes number "2", so it is identical to
// commitment 2 and yields a single record.
void TestCommitmentsFile::commitmentsInUnitAndNumberOrderEachOnce() {
    // Numbers are texts: "11" comes before "2". Commitment 3 repeats commitment 2 in everything
    // the record is made of (a row keyed twice): one record.
    insert(QStringLiteral("DESPES"), with(commitment(1), {{QStringLiteral("FICHA"), 4}}));
    insert(QStringLiteral("DESPES"), commitment(2));
    insert(QStringLiteral("DESPES"), with(commitment(3), {{QStringLiteral("NEMPG"), QStringLiteral("2")}}));
    insert(QStringLiteral("DESPES"), commitment(11));
    const Written written = exportMonth(6);
    QStringList found;
    for (const XmlNode* record : records(written, "Empenho"))
        found.append(value(record, "emp:codigoUnidOrcamentaria") + QLatin1Char('/') +
                     value(record, "emp:numeroEmpenho"));
    QCOMPARE(found, QStringList({"002001/0000011", "002001/0000002", "002009/0000001"}));
}

// Unit 02009 has no officer. Both the commitment and the remainder report the unit code as the ID,
// at sequences 15 and 18, and the commitment sends eleven zeros as the officer's CPF.
void TestCommitmentsFile::officerMissing() {
    insert(QStringLiteral("DESPES"), with(commitment(1), {{QStringLiteral("FICHA"), 4}}));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(2, 3, QDate(2018, 10, 1), QStringLiteral("3.3.90.39.01")),
                {{QStringLiteral("CODLO_ANT"), QStringLiteral("02009")}}));
    const Written june = exportMonth(6);
    QCOMPARE(june.errors,
             QStringList({"15|EMPENHOS|02009|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA|INFORME NESSE MÓDULO NO "
                          "MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA\""}));
    QCOMPARE(value(records(june, "Empenho").value(0), "emp:cpfOrdeDespesa"), QStringLiteral("00000000000"));
    // A remainder names the unit as a commitment does, as the suite writes it.
    QCOMPARE(
        exportMonth(1).errors,
        QStringList({"18|RESTOS INSCRITOS|02009|UNIDADE ORÇ. SEM ORDENADOR DE DESPESA|INFORME NESSE MÓDULO NO "
                     "MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA"}));
}

// A June period for agent 2 on unit 02001 overlaps agent 1's period on the commitment's date,
// 10/06/2019. The export must stop with a message naming both officers, and the file must not be
// written.
void TestCommitmentsFile::overlappingOfficersStopTheFile() {
    insert(QStringLiteral("DESPES"), commitment(1));
    execute(
        QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (2, '02001', "
                       "'2019-06-01', '2019-06-30')"));
    QString message;
    try {
        exportMonth(6);
    } catch (const exportrun::ExportStopped& stop) {
        message = stop.message();
    }
    // The added period is deleted before any comparison, so later tests see a single officer again
    // even when this test fails.
    execute(QStringLiteral("DELETE FROM TCEPI_ORDENADOR WHERE CODIGO_AG = 2"));
    // When no ExportStopped is thrown, message stays empty and this comparison fails.
    QCOMPARE(message,
             QStringLiteral("A unidade orçamentária 02001 tem mais de um ordenador de despesa em 10/06/2019: "
                            "MARIA DE SOUSA (CPF 111.444.777-35, de 01/06/2019 a 30/06/2019) e JOSE DA "
                            "SILVA (CPF 328.045.453-00, de 01/01/2017 a 31/12/2020).\nCorrija os períodos "
                            "no Cadastro de Ordenador de Despesa e gere os arquivos novamente."));
    QVERIFY(!QFile::exists(m_output.filePath(QStringLiteral("6/EmpenhoseRP.xml"))));
}

// Payment 2 of commitment 1 pays liquidation 1 and is tied through SUBORD to order 7. The three
// revenue rows are withheld on that payment. Fichas 10 and 11 are expected as one record of type 7
// (100.10 + 50.05 = 150.15), and ficha 12 as one of type 5 with 50.10.
void TestCommitmentsFile::withholdings() {
    // Commitment 1 (June) liquidated and paid; on its payment two withholdings of one court type
    // (two revenue names of INSS FUNDEB) and one of an unknown kind.
    insert(QStringLiteral("DESPES"), commitment(1));
    insert(QStringLiteral("DESSUB"), liquidation(1, 1, QDate(2019, 6, 12), "1500.25"));
    insert(QStringLiteral("DESSUB"), payment(1, 2, 1, QDate(2019, 6, 15), "1300.00"));
    insert(QStringLiteral("ORDPAG"), {{QStringLiteral("ORDPG"), 7}, {QStringLiteral("EMPRESA"), 1}});
    insert(QStringLiteral("SUBORD"),
           {{QStringLiteral("PKEMP"), 1}, {QStringLiteral("NUMSUB"), 2}, {QStringLiteral("ORDPG"), 7}});
    for (const auto& [ficha, amount] :
         {std::pair{10, "100.10"}, std::pair{11, "50.05"}, std::pair{12, "50.10"}})
        insert(QStringLiteral("RECEIT"), {{QStringLiteral("FICHA"), ficha},
                                          {QStringLiteral("DTLAN"), QDate(2019, 6, 15)},
                                          {QStringLiteral("VAREC"), money(amount)},
                                          {QStringLiteral("PKEMP"), 1},
                                          {QStringLiteral("NUMSUB"), 2}});
    const Written written = exportMonth(6);
    QStringList found;
    for (const XmlNode* record : records(written, "Retencao")) {
        QStringList fields;
        // Children are read in file order, so each joined line also checks the element order
        // compared below.
        for (const XmlNode& child : record->children)
            fields.append(child.text);
        found.append(fields.join(QLatin1Char('|')));
    }
    QCOMPARE(found, QStringList({"002001|2019|0000001|0000001|5|2|11222333000181|0000000000050.10",
                                 "002001|2019|0000001|0000001|7|2|11222333000181|0000000000150.15"}));
    QCOMPARE(records(written, "Retencao").first()->childNames(),
             QStringList({"emp:codigoUnidOrcamentaria", "emp:anoEmisEmpenho", "emp:numeroEmpenho",
                          "emp:numeroDocuLiquidacao", "emp:tipoRetencao", "emp:tipoOrigRetencao",
                          "emp:cpfCnpjCredor", "emp:valorRetencao"}));
}

// A withholding names the creditor its commitment's record names, which the registries file
// sent: never the body the amount is paid over to (the revenue's supplier), even when the
// commitment's supplier has no document.
void TestCommitmentsFile::withholdingNamesItsCommitmentsCreditor_data() {
    // Each row gives the commitment's category and supplier, and the creditor both the Empenho and
    // the Retencao record must send.
    QTest::addColumn<QString>("catec");
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QString>("creditor");
    QTest::newRow("payroll without document") << "3.1.90.11.01" << 4 << "00000000000000";
    QTest::newRow("payroll of a person") << "3.1.90.11.01" << 2 << "00000000000000";
    QTest::newRow("a person's service") << "3.3.90.39.01" << 2 << "52998224725";
    QTest::newRow("supplier type 03") << "3.3.90.39.01" << 3 << "00000000000000";
}

void TestCommitmentsFile::withholdingNamesItsCommitmentsCreditor() {
    QFETCH(QString, catec);
    QFETCH(int, supplier);
    QFETCH(QString, creditor);
    insert(QStringLiteral("DESPES"), with(commitment(1, catec), {{QStringLiteral("CODIF"), supplier}}));
    insert(QStringLiteral("DESSUB"), liquidation(1, 1, QDate(2019, 6, 12), "1500.25"));
    insert(QStringLiteral("DESSUB"), payment(1, 2, 1, QDate(2019, 6, 15), "1300.00"));
    insert(QStringLiteral("ORDPAG"), {{QStringLiteral("ORDPG"), 7}, {QStringLiteral("EMPRESA"), 1}});
    insert(QStringLiteral("SUBORD"),
           {{QStringLiteral("PKEMP"), 1}, {QStringLiteral("NUMSUB"), 2}, {QStringLiteral("ORDPG"), 7}});
    // The revenue names the body the amount goes to, a company with a valid CNPJ.
    execute(QStringLiteral("UPDATE RECDIS SET CODFOR = 1 WHERE FICHA = 11"));
    insert(QStringLiteral("RECEIT"), {{QStringLiteral("FICHA"), 11},
                                      {QStringLiteral("DTLAN"), QDate(2019, 6, 15)},
                                      {QStringLiteral("VAREC"), money("50.05")},
                                      {QStringLiteral("PKEMP"), 1},
                                      {QStringLiteral("NUMSUB"), 2}});
    const Written written = exportMonth(6);
    QCOMPARE(value(records(written, "Retencao").value(0), "emp:cpfCnpjCredor"), creditor);
    QCOMPARE(value(records(written, "Empenho").value(0), "emp:cpfCnpjCredor"), creditor);
}

// The expected results are as follows. Remainder 403 is left with 1500.25 - 500.00 = 1000.25.
// Remainder 404 has the payroll category, so its creditor is zeros. Remainder 405 is fully
// liquidated, so it does not appear. Remainder 406 is sent with an empty creditor and reported
// with ID 406/1.
void TestCommitmentsFile::carriedOverRemainders() {
    // 402: processed, whole amount. 403: not processed, partly liquidated in 2018: what is left.
    // 404: payroll payable of 2013, an obligation: sent once, as one. 405: liquidated whole in
    // 2018 on a not-processed ficha: nothing left. 406: former unit 99...: reported.
    insert(QStringLiteral("DESPES"), carriedOver(2, 2, QDate(2018, 10, 1), QStringLiteral("3.3.90.39.01")));
    insert(QStringLiteral("DESPES"), carriedOver(3, 3, QDate(2018, 10, 2), QStringLiteral("3.3.90.39.01")));
    insert(QStringLiteral("DESSUB"), liquidation(3, 1, QDate(2018, 11, 2), "500.00"));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(4, 3, QDate(2013, 12, 20), QStringLiteral("3.1.90.11.01")),
                {{QStringLiteral("BALCO_CREDITO"), QStringLiteral("211110102")}}));
    insert(QStringLiteral("DESPES"), carriedOver(5, 3, QDate(2018, 10, 3), QStringLiteral("3.3.90.39.01")));
    insert(QStringLiteral("DESSUB"), liquidation(5, 1, QDate(2018, 11, 3), "1500.25"));
    insert(QStringLiteral("DESPES"),
           with(carriedOver(6, 3, QDate(2018, 10, 4), QStringLiteral("3.3.90.39.01")),
                {{QStringLiteral("CODLO_ANT"), QStringLiteral("99001")}}));
    const Written written = exportMonth(1);
    QStringList found;
    for (const XmlNode* record : records(written, "RestosApagar"))
        found.append(value(record, "emp:numeroEmpenho") + QLatin1Char(' ') +
                     value(record, "emp:tipoRestPagar") + QLatin1Char(' ') +
                     value(record, "emp:valorEmpenho") + QLatin1Char(' ') +
                     value(record, "emp:cpfCnpjCredor"));
    // In the order of the former unit, programme and category, then the number.
    QCOMPARE(
        found,
        QStringList({"0000404 3 0000000001500.25 00000000000000", "0000402 1 0000000001500.25 11222333000181",
                     "0000403 2 0000000001000.25 11222333000181", "0000406 2 0000000001500.25 "}));
    QCOMPARE(
        written.errors,
        QStringList({"17|RESTOS INSCRITOS|406/1|EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA|INFORME NO "
                     "MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A UNIDADE ORÇAMENTÁRIA"}));
    // Index 1 is remainder 402. Its child order differs from an Empenho record: the sub-element
    // comes before the source, and tipoRestPagar closes the record.
    const XmlNode* record = records(written, "RestosApagar").value(1);
    QCOMPARE(record->childNames(),
             QStringList({"emp:codigoUnidOrcamentaria", "emp:codigoFuncao",        "emp:codigoSubFuncao",
                          "emp:codigoPrograma",         "emp:codigoAcao",          "emp:codigoCateEconomica",
                          "emp:codigoNatuDespesa",      "emp:codigoModaAplicacao", "emp:codigoElemDespesa",
                          "emp:codigoSubeDespesa",      "emp:fonteRecurso",        "emp:anoEmisEmpenho",
                          "emp:numeroEmpenho",          "emp:dataEmisEmpenho",     "emp:tipoModaLicitacao",
                          "emp:naProcLicitatorio",      "emp:historicoEmpenho",    "emp:cpfOrdeDespesa",
                          "emp:cpfCnpjCredor",          "emp:codigoAplicacao",     "emp:tipoEmpenho",
                          "emp:valorEmpenho",           "emp:tipoRestPagar"}));
    // The former classification, not the ficha's.
    QCOMPARE(value(record, "emp:codigoFuncao"), QStringLiteral("10"));
    QCOMPARE(value(record, "emp:codigoPrograma"), QStringLiteral("0005"));
    QCOMPARE(value(record, "emp:anoEmisEmpenho"), QStringLiteral("2018"));
    QCOMPARE(value(record, "emp:cpfOrdeDespesa"), QStringLiteral("32804545300"));
}

// Commitment 401 is 700.00, liquidated 400.00 + 300.00 and paid 100.00, leaving 600.00 processed.
// Commitment 2 is 900.00 with 250.00 liquidated, giving 250.00 processed and 650.00 not processed,
// so it appears twice with types 1 and 2. That makes three records in all, as the status line
// counts.
void TestCommitmentsFile::closingSendsEachCommitmentOnceWithItsProcessedAmount() {
    // Commitment 1, on a ficha of remainders, liquidated twice in the year and partly paid: once,
    // with what is liquidated and unpaid. Commitment 2, a budget one liquidated in part: its
    // processed and its not-processed parts.
    insert(QStringLiteral("DESPES"),
           with(carriedOver(1, 2, QDate(2018, 10, 1), QStringLiteral("3.3.90.39.01")),
                {{QStringLiteral("VADEM"), money("700.00")}}));
    insert(QStringLiteral("DESSUB"), liquidation(1, 1, QDate(2019, 3, 1), "400.00"));
    insert(QStringLiteral("DESSUB"), liquidation(1, 2, QDate(2019, 4, 1), "300.00"));
    insert(QStringLiteral("DESSUB"), payment(1, 3, 1, QDate(2019, 5, 1), "100.00"));
    insert(QStringLiteral("DESPES"),
           with(commitment(2), {{QStringLiteral("VADEM"), money("900.00")},
                                {QStringLiteral("BALCO_DEBITO"), QStringLiteral("332110100")}}));
    insert(QStringLiteral("DESSUB"), liquidation(2, 1, QDate(2019, 8, 1), "250.00"));
    const Written written = exportMonth(13);
    QStringList found;
    for (const XmlNode* record : records(written, "RestosApagar"))
        found.append(value(record, "emp:numeroEmpenho") + QLatin1Char(' ') +
                     value(record, "emp:tipoRestPagar") + QLatin1Char(' ') +
                     value(record, "emp:valorEmpenho"));
    // The processed ones first; each kind in the order of unit, programme and category.
    QCOMPARE(found, QStringList({"0000002 1 0000000000250.00", "0000401 1 0000000000600.00",
                                 "0000002 2 0000000000650.00"}));
    QCOMPARE(written.status, QStringList({"RestosApagar|3|1"}));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestCommitmentsFile)
#include "test_commitments_file.moc"
