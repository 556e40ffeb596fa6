/*
 * Drives exportrun::AccountingEntriesFile over ledger lines inserted one by one into CONDIA_TCE.
 * It then reads back the LancamentosContabeis.xml written, together with the journal's error
 * lines, status lines and developer entry log. initTestCase builds the shared installation: two
 * entities, a chart of accounts whose ESPECIFIC text begins with the "(n)" code that picks each
 * account's section, one bank account and a resource catalogue. init empties CONDIA_TCE and the
 * June folder before every test; lineOf gives a default line, with overrides its columns, line
 * inserts it and exportMonth runs one export into Written. The first tests call the pure rules
 * directly; the rest check the file.
 */
#include "CityHallRequest.h"
#include "JournalLines.h"
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "XmlTreeReader.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/ExportProgress.h"
#include "export/entries/AccountingEntriesFile.h"
#include "export/entries/CurrentAccountSections.h"
#include "export/entries/LedgerQueries.h"
#include "export/entries/SectionSelectLists.h"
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

// The accounting-entries file on small ledgers made for each case: which lines make entries and
// items, in which order, and what every section writes and reports.
class TestAccountingEntries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    // Pure rules.
    void sectionKindOfCode_data();
    void sectionKindOfCode();
    void selectListItems();
    void remainderKind_data();
    void remainderKind();
    void settlementDocumentOfYear_data();
    void settlementDocumentOfYear();

    // The file.
    void monthsTakeTheirEntryKinds_data();
    void monthsTakeTheirEntryKinds();
    void envelopeAndEntryElements();
    void entryOfLinesWithoutValueHasNoItems();
    void itemsFollowTheCodesInTextOrderThenTheLineKey();
    void history_data();
    void history();
    void noEntriesNoFile();
    void bankDomicile_data();
    void bankDomicile();
    void surplusAttribute();
    void allocationAndItsChange();
    void commitmentCycle();
    void remainders();
    void accrual();
    void transfersAndCreditor();
    void cancelBetweenEntriesLeavesTheOlderFile();
    void developerLogHasALinePerItem();
    void aFailureOfTheLineQueryEndsTheFile();

private:
    struct Written {
        // Left default when the export writes no file, so its bytes stay empty.
        test::XmlFile file;
        QStringList errors; // "SEQ|TIPO|ID|ERRO|SOLUCAO"
        QStringList status; // "element|records|state"
        QStringList log;    // the developer log: "sequencia|balco|tiponaturezalancamento|tipo|obs|valor"
    };
    // Runs one export of month, June by default, into a folder named after the month; prepare sees
    // the journal before writing starts, and developer turns the entry log on.
    Written exportMonth(int month = 6, const std::function<void(ExportJournal&)>& prepare = {},
                        bool developer = false);
    void line(const QVariantMap& columns);
    static QList<const XmlNode*> entries(const Written& written);
    static const XmlNode* section(const XmlNode* entry, int item);

    std::unique_ptr<test::TestInstallation> m_installation;
    QTemporaryDir m_output;
};

namespace {

// Copies base and overwrites it with every key of more, so the later map wins; a null QVariant in
// more writes NULL to that column.
QVariantMap with(QVariantMap base, const QVariantMap& more) {
    for (auto it = more.begin(); it != more.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A line of entry `seq` on `account`, a debit of `amount` on 10 June 2019 of a routine entry.
QVariantMap lineOf(int seq, const char* account, const char* amount = "100.00") {
    // FONGRUPO 001 is the catalogue's 2019 source, and the 62-character DISCRI is longer than 50,
    // so a default line has a valid resource and gets no complement, as in the 51-character row of
    // history.
    return {
        {QStringLiteral("UG"), 1},
        {QStringLiteral("SEQ_SAGRES"), seq},
        {QStringLiteral("DATAE"), QDate(2019, 6, 10)},
        {QStringLiteral("BALCO"), QString::fromLatin1(account)},
        {QStringLiteral("DEBIT"), QVariant::fromValue(db::Decimal::fromString(QString::fromLatin1(amount)))},
        {QStringLiteral("CREDI"), QVariant::fromValue(db::Decimal())},
        {QStringLiteral("IE"), 5},
        {QStringLiteral("ISF"), QStringLiteral("P")},
        {QStringLiteral("FONGRUPO"), QStringLiteral("001")},
        {QStringLiteral("DISCRI"),
         QStringLiteral("PAGAMENTO DE FORNECEDOR DO MES DE JUNHO REFERENTE AO CONTRATO 12")}};
}

} // namespace

void TestAccountingEntries::initTestCase() {
    m_installation = test::TestInstallation::create();
    QVERIFY(m_output.isValid());
    db::Connection connection(m_installation->yearParams());
    // Entity 1, which lineOf's UG points at, has court unit '02001', written as "002001" on
    // entries whose lines carry no unit of their own.
    connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CODLO_TCE) "
                                      "VALUES (1, 'PREFEITURA MUNICIPAL', '1', 101, '02001')"));
    connection.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CODLO_TCE) "
                                      "VALUES (2, 'CAMARA MUNICIPAL', '2', 202, '01001')"));
    // Each ESPECIFIC begins with the code that sectionKindOfCode turns into a section: "(2)" is
    // the bank domicile and "(12)" the payment of a commitment. 899990000 has an empty text,
    // stored as NULL, and ends in the generic section. "(22)" is beyond the table and writes no
    // section.
    const QList<QPair<QString, QString>> accounts = {
        {"111110100", "(2) CAIXA"},
        {"111115000", "(2) BANCOS"},
        {"821110000", "(1) DDR"},
        {"213110000", "(3) FORNECEDORES"},
        {"621200000", "(4) RECEITA"},
        {"521100000", "(5) PREVISTA"},
        {"521200000", "(6) ARRECADADA"},
        {"522110000", "(7) DOTACAO"},
        {"522120000", "(8) CREDITOS"},
        {"622130100", "(9) EMPENHADO"},
        {"622130200", "(10) ANULADO"},
        {"622130300", "(11) LIQUIDADO"},
        {"622130400", "(12) PAGO"},
        {"631200000", "(13) INSCRICAO"},
        {"631900000", "(14) CANCELADO"},
        {"632200000", "(15) RP LIQUIDADO"},
        {"632300000", "(16) RP PAGO"},
        {"213110100", "(17) CREDITOS"},
        {"351200000", "(18) RECEBIDA"},
        {"451200000", "(19) CONCEDIDA"},
        {"218810000", "(20) COMPETENCIA"},
        {"123110100", "(21) BENS MOVEIS"},
        {"899990000", ""},
        {"799990000", "(22) NENHUMA"},
    };
    for (const auto& [account, especific] : accounts) {
        connection.execute(
            QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO, ESPECIFIC) VALUES (?, 'CONTA', ?)"),
            {account, especific.isEmpty() ? QVariant() : QVariant(especific)});
    }
    // Bank account 5501 with court type '3', the type bankDomicile expects when the line gives no
    // CONTA_TIPO of its own.
    connection.execute(
        QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, CLASSPI) VALUES ('5501', '001', '3')"));
    connection.close();

    // The court's resource catalogue, without source 099.
    dataset::Table sources({dataset::Field::string(QStringLiteral("CODIGO"), 25),
                            dataset::Field::string(QStringLiteral("DESCRICAO"), 256),
                            dataset::Field::string(QStringLiteral("IOC"), 1),
                            dataset::Field::string(QStringLiteral("ANO"), 4)});
    sources.appendRow({QStringLiteral("001"), QStringLiteral("RECURSOS ORDINARIOS"), QStringLiteral("1"),
                       QStringLiteral("2019")});
    sources.appendRow(
        {QStringLiteral("101"), QStringLiteral("FUNDEB"), QStringLiteral("2"), QStringLiteral("2018")});
    store::savePacketFile(sources, QFileInfo(m_installation->rulesDatabase()).absolutePath() +
                                       QStringLiteral("/TCEPI_FONTE_RECURSO_2019.XML"));
}

void TestAccountingEntries::init() {
    // Month-6 files from an earlier test would otherwise be read as this test's output, and the
    // cancel test needs the folder to start empty.
    QDir(m_output.filePath(QStringLiteral("6"))).removeRecursively();
    db::Connection connection(m_installation->yearParams());
    connection.execute(QStringLiteral("DELETE FROM CONDIA_TCE"));
}

void TestAccountingEntries::line(const QVariantMap& columns) {
    QStringList markers;
    QVariantList values;
    // QVariantMap iterates in key order, the same order keys() returns, so each marker's value
    // lines up with its column name.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        markers.append(QStringLiteral("?"));
        values.append(it.value());
    }
    db::Connection connection(m_installation->yearParams());
    connection.execute(QStringLiteral("INSERT INTO CONDIA_TCE (%1) VALUES (%2)")
                           .arg(columns.keys().join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
                       values);
}

TestAccountingEntries::Written
TestAccountingEntries::exportMonth(int month, const std::function<void(ExportJournal&)>& prepare,
                                   bool developer) {
    // The session is opened with the installation's config and a scripted UI before journal and
    // context are built; errors go to LOG_ERROS.XML at the output root, shared by every month.
    test::ScriptedInteraction ui;
    shell::SuiteSession session(m_installation->config(), ui);
    session.open();
    ExportJournal journal(ui, m_output.filePath(QStringLiteral("LOG_ERROS.XML")), developer);
    const QString folder = m_output.filePath(QString::number(month)) + QLatin1Char('/');
    QDir().mkpath(folder);
    const ExportContext context = test::cityHallContext(month, folder);
    if (prepare)
        prepare(journal);
    Written written;
    // Turns each entry-log row into its six named columns joined by '|', next to the journal's
    // error and status lines.
    auto collect = [&] {
        written.errors = test::errorLines(journal);
        written.status = test::statusLines(journal);
        const dataset::Table& log = journal.entryLog();
        for (int row = 0; row < log.rowCount(); ++row) {
            QStringList fields;
            for (const char* column :
                 {"sequencia", "balco", "tiponaturezalancamento", "tipo", "obs", "valor"})
                fields.append(log.text(row, QString::fromLatin1(column)));
            written.log.append(fields.join(QLatin1Char('|')));
        }
    };
    // Any exception from write reaches the test; that is how the cancel and failure tests see
    // ExportCancelled and DbError.
    try {
        exportrun::AccountingEntriesFile(context, journal, session).write();
    } catch (...) {
        collect();
        throw;
    }
    collect();
    const QString path = folder + QStringLiteral("LancamentosContabeis.xml");
    // Read only when present, so a run that writes nothing leaves written.file empty.
    if (QFile::exists(path))
        written.file = test::readXmlFile(path);
    return written;
}

QList<const XmlNode*> TestAccountingEntries::entries(const Written& written) {
    return written.file.root.all(QStringLiteral("lan:LancamentoContabil"));
}

// Returns the element of the section written for item number item of an entry, or null when the
// entry has fewer items or the item has no ContaCorrente.
const XmlNode* TestAccountingEntries::section(const XmlNode* entry, int item) {
    const QList<const XmlNode*> items = entry->all(QStringLiteral("lan:LancamentoContabilItem"));
    if (item >= items.size())
        return nullptr;
    const XmlNode* account = items[item]->child(QStringLiteral("lan:ContaCorrente"));
    // The first child is taken rather than a named one, because the element's name changes with
    // the section kind.
    return account && !account->children.isEmpty() ? &account->children.first() : nullptr;
}

// ---------------------------------------------------------------------------------- pure rules

void TestAccountingEntries::sectionKindOfCode_data() {
    // "(1)" to "(21)" give their number and "(0)" the generic 21; a number beyond 21, a leading
    // zero, missing parentheses or non-digits give 0, meaning no section.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::newRow("no code") << "(0)" << 21;
    QTest::newRow("generic") << "(21)" << 21;
    QTest::newRow("cash") << "(1)" << 1;
    QTest::newRow("payment") << "(12)" << 12;
    QTest::newRow("accrual") << "(20)" << 20;
    QTest::newRow("beyond the table") << "(22)" << 0;
    QTest::newRow("leading zero") << "(01)" << 0;
    QTest::newRow("no parentheses") << "12" << 0;
    QTest::newRow("text") << "(AB)" << 0;
}

void TestAccountingEntries::sectionKindOfCode() {
    QFETCH(QString, code);
    QFETCH(int, kind);
    QCOMPARE(exportrun::sectionKindOfCode(code), kind);
}

void TestAccountingEntries::selectListItems() {
    // Cuts only at commas outside parentheses and quotes, so COALESCE(...,0) and 'a,b' stay whole;
    // runs of spaces shrink to one, each item is trimmed and named by its AS alias, or else by the
    // column after the table prefix.
    const QList<exportrun::SelectItem> items = exportrun::splitSelectList(QStringLiteral(
        "CONDIA_TCE.UG, CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'   ELSE "
        "CONDIA_TCE.CONTA_TIPO END AS CONTA_TIPO, CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER) AS "
        "FONGRUPO, "
        "COALESCE(CONDIA_TCE.ISF, 'a,b') AS ISF, CONDIA_TCE.IE "));
    QStringList found;
    for (const exportrun::SelectItem& item : items)
        found.append(item.name + QLatin1Char('=') + item.expression);
    QCOMPARE(found,
             QStringList({"UG=CONDIA_TCE.UG",
                          "CONTA_TIPO=CASE WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' "
                          "THEN '0' ELSE CONDIA_TCE.CONTA_TIPO END",
                          "FONGRUPO=CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER)",
                          "ISF=COALESCE(CONDIA_TCE.ISF, 'a,b')", "IE=CONDIA_TCE.IE"}));
}

// A non-blank own kind wins. A blank one, a single space included, falls back to the account: 532
// and 632 give 1, 6312 gives 3, and 6311, 6313 and any other account give 2.
void TestAccountingEntries::remainderKind_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("kind");
    QTest::newRow("its own kind") << "3"
                                  << "532100000"
                                  << "3";
    QTest::newRow("532 processed") << ""
                                   << "532100000"
                                   << "1";
    QTest::newRow("632 processed") << ""
                                   << "632100000"
                                   << "1";
    QTest::newRow("6311 not processed") << ""
                                        << "631100000"
                                        << "2";
    QTest::newRow("6312 settled") << ""
                                  << "631200000"
                                  << "3";
    QTest::newRow("6313") << ""
                          << "631300000"
                          << "2";
    QTest::newRow("any other") << " "
                               << "218810000"
                               << "2";
}

void TestAccountingEntries::remainderKind() {
    QFETCH(QString, own);
    QFETCH(QString, account);
    QFETCH(QString, kind);
    QCOMPARE(exportrun::remainderKind(own, account), kind);
}

// Called with settlement 123 and commitment 456: through 2014 the document is "1"; in 2015 it is
// the commitment padded to seven; in 2016 and 2017 it is the settlement padded to six; in 2018 it
// is the settlement padded to seven.
void TestAccountingEntries::settlementDocumentOfYear_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("document");
    QTest::newRow("2013") << 2013 << "1";
    QTest::newRow("2014") << 2014 << "1";
    QTest::newRow("2015: the commitment") << 2015 << "0000456";
    QTest::newRow("2016: six characters") << 2016 << "000123";
    QTest::newRow("2017") << 2017 << "000123";
    QTest::newRow("2018: seven characters") << 2018 << "0000123";
}

void TestAccountingEntries::settlementDocumentOfYear() {
    QFETCH(int, year);
    QFETCH(QString, document);
    QCOMPARE(exportrun::settlementDocumentOfYear(year, QStringLiteral("123"), QStringLiteral("456")),
             document);
}

// ---------------------------------------------------------------------------------- the file

void TestAccountingEntries::monthsTakeTheirEntryKinds_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("December: routine entries") << 12 << QStringList{"00000001", "00000002"};
    QTest::newRow("closing: 32 and 33") << 13 << QStringList{"00000003", "00000004"};
    QTest::newRow("consolidation: 34") << 14 << QStringList{"00000005"};
}

// Five lines dated 31 December with keys 1 to 5 and entry kinds 1, 31, 32, 33 and 34. Month 12
// takes 1 and 31, month 13 takes 32 and 33, and month 14 takes 34 alone; each entry number is its
// key padded to eight digits.
void TestAccountingEntries::monthsTakeTheirEntryKinds() {
    QFETCH(int, month);
    QFETCH(QStringList, numbers);
    const int kinds[] = {1, 31, 32, 33, 34};
    for (int i = 0; i < 5; ++i) {
        line(with(lineOf(i + 1, "123110100"),
                  {{QStringLiteral("IE"), kinds[i]}, {QStringLiteral("DATAE"), QDate(2019, 12, 31)}}));
    }
    const Written written = exportMonth(month);
    QStringList found;
    for (const XmlNode* entry : entries(written))
        found.append(entry->value(QStringLiteral("lan:numeroRegiOuLancamento")));
    QCOMPARE(found, numbers);
}

void TestAccountingEntries::envelopeAndEntryElements() {
    // Key 7 carries its own unit 0201 and ESTORNO S, key 8 carries neither, and key 9 has a budget
    // line and a plain line: three entries, two items on the last.
    line(with(lineOf(7, "522110000"), {{QStringLiteral("CODLO"), QStringLiteral("0201")},
                                       {QStringLiteral("CDCATEC"), QStringLiteral("3.3.90.39")},
                                       {QStringLiteral("ESTORNO"), QStringLiteral("S")}}));
    line(lineOf(8, "123110100"));
    // Two forms of one entry: the first in the order of its values is written, once.
    line(with(lineOf(9, "522110000"), {{QStringLiteral("CODLO"), QStringLiteral("0201")},
                                       {QStringLiteral("CDCATEC"), QStringLiteral("3.3.90.39")}}));
    line(lineOf(9, "123110100"));
    const Written written = exportMonth();
    QVERIFY2(written.file.error.isEmpty(), qPrintable(written.file.error));
    QCOMPARE(written.file.comments.size(), 5);
    QCOMPARE(written.file.root.name, QStringLiteral("lan:LancamentosContabeis"));
    QStringList prefixes;
    for (const auto& attribute : written.file.root.attributes)
        prefixes.append(attribute.first);
    QCOMPARE(prefixes, QStringList({"xmlns:lan", "xmlns:cc", "xmlns:gen", "xmlns:tab", "xmlns:aux"}));
    // 30, the last day of June, for month 6.
    QCOMPARE(written.file.root.value(QStringLiteral("lan:PrestacaoContas/aux:diaFinaPresContas")),
             QStringLiteral("30"));
    const QList<const XmlNode*> found = entries(written);
    QCOMPARE(found.size(), 3);
    // Key 9's header takes the entity's unit 002001, though one of its lines has its own 0201.
    QCOMPARE(found[2]->value(QStringLiteral("lan:codigoUnidOrcamentaria")), QStringLiteral("002001"));
    QCOMPARE(found[2]->all(QStringLiteral("lan:LancamentoContabilItem")).size(), 2);
    QCOMPARE(
        found[0]->childNames().mid(0, 6),
        QStringList({"lan:numeroRegiOuLancamento", "lan:dataRegiOuLancamento", "lan:tipoLancContabil",
                     "lan:tipoMoviContabil", "lan:historicoRegiContabil", "lan:codigoUnidOrcamentaria"}));
    // A budget line's own unit; a reversal; a routine entry.
    QCOMPARE(found[0]->value(QStringLiteral("lan:codigoUnidOrcamentaria")), QStringLiteral("000201"));
    QCOMPARE(found[0]->value(QStringLiteral("lan:tipoLancContabil")), QStringLiteral("2"));
    QCOMPARE(found[0]->value(QStringLiteral("lan:tipoMoviContabil")), QStringLiteral("2"));
    QCOMPARE(found[0]->value(QStringLiteral("lan:dataRegiOuLancamento")), QStringLiteral("2019-06-10"));
    // Any other line: the entity's unit.
    QCOMPARE(found[1]->value(QStringLiteral("lan:codigoUnidOrcamentaria")), QStringLiteral("002001"));
    const XmlNode* item = found[1]->child(QStringLiteral("lan:LancamentoContabilItem"));
    // A 100.00 debit: the value is zero-padded to 16 characters with two decimals, and natureza 1
    // marks the debit side.
    QCOMPARE(item->value(QStringLiteral("lan:valorLancado")), QStringLiteral("0000000000100.00"));
    QCOMPARE(item->value(QStringLiteral("lan:tipoNatuLancamento")), QStringLiteral("1"));
    // Each status line reads element|records|state.
    QCOMPARE(written.status, QStringList({"LancamentoContabil|3|1", "LancamentoContabilItem|3|1"}));
}

void TestAccountingEntries::entryOfLinesWithoutValueHasNoItems() {
    // A 0.00 debit and a credit of 0.004, below a cent: the entry keeps its six header elements
    // but gets no item, and nothing is reported.
    line(lineOf(3, "123110100", "0.00"));
    line(with(lineOf(3, "213110000", "0.004"),
              {{QStringLiteral("DEBIT"), QVariant()},
               {QStringLiteral("CREDI"), QVariant::fromValue(db::Decimal(4, 3))}}));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0]->children.size(), 6);
    QVERIFY(written.errors.isEmpty());
}

void TestAccountingEntries::itemsFollowTheCodesInTextOrderThenTheLineKey() {
    // 1.00 and 3.00 are bank lines "(2)", 2.00 and 4.00 are payments "(12)", 5.00 has no code and
    // 6.00 has "(22)"; inside one code the expected order keeps the order of insertion.
    line(with(lineOf(4, "111115000", "1.00"), {{QStringLiteral("BANCO"), QStringLiteral("000")}}));
    line(with(lineOf(4, "622130400", "2.00"), {{QStringLiteral("NDOC"), QStringLiteral("12")}}));
    line(with(lineOf(4, "111115000", "3.00"), {{QStringLiteral("BANCO"), QStringLiteral("000")}}));
    line(with(lineOf(4, "622130400", "4.00"), {{QStringLiteral("NDOC"), QStringLiteral("13")}}));
    line(lineOf(4, "899990000", "5.00"));
    line(lineOf(4, "799990000", "6.00"));
    const Written written = exportMonth();
    const XmlNode* entry = entries(written).value(0);
    QVERIFY(entry);
    QStringList found;
    for (const XmlNode* item : entry->all(QStringLiteral("lan:LancamentoContabilItem")))
        found.append(item->value(QStringLiteral("lan:valorLancado")).right(4) + QLatin1Char(' ') +
                     item->child(QStringLiteral("lan:ContaCorrente"))->children.first().name);
    // "(0)" (no code) first, then "(12)" before "(2)"; a code no section knows writes nothing.
    QCOMPARE(found,
             QStringList({"5.00 cc:ContaGenerica", "2.00 cc:PagamentoEmpenho", "4.00 cc:PagamentoEmpenho",
                          "1.00 cc:DomicilioBancario", "3.00 cc:DomicilioBancario"}));
}

void TestAccountingEntries::history_data() {
    const QString complement =
        QStringLiteral(" COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO - COMPLEMENTO DE HISTORICO ");
    const QString fifty = QStringLiteral("PAGAMENTO DA FOLHA DE JUNHO DA SECRETARIA DE SAUDE.");
    // fifty holds 51 characters, and left(50) drops the final period, so the first two rows sit on
    // either side of the 50-character limit.
    QCOMPARE(fifty.size(), 51);
    QTest::addColumn<QVariant>("discri");
    QTest::addColumn<QString>("history");
    // A history of 50 characters still gets the complement, one of 51 is written as it is, and a
    // missing or blank DISCRI becomes the fixed text plus the complement.
    QTest::newRow("exactly 50") << QVariant(fifty.left(50)) << fifty.left(50) + complement;
    QTest::newRow("51") << QVariant(fifty) << fifty;
    QTest::newRow("none") << QVariant() << QStringLiteral("HISTÓRICO NÃO INFORMADO") + complement;
    QTest::newRow("blank") << QVariant(QStringLiteral("   "))
                           << QStringLiteral("HISTÓRICO NÃO INFORMADO") + complement;
    // Cleaning upper-cases the text, strips accents, drops quotes and the dash, joins the CRLF
    // with a space and turns "1/3" into "1 3", leaving single spaces between words.
    QTest::newRow("cleaned, on one line")
        << QVariant(QStringLiteral("Pagamento \"água\"\r\nda escola municipal São José - parcela 1/3"))
        << QStringLiteral("PAGAMENTO AGUA DA ESCOLA MUNICIPAL SAO JOSE PARCELA 1 3");
}

void TestAccountingEntries::history() {
    QFETCH(QVariant, discri);
    QFETCH(QString, history);
    line(with(lineOf(5, "123110100"), {{QStringLiteral("DISCRI"), discri}}));
    const Written written = exportMonth();
    QCOMPARE(entries(written).value(0)->value(QStringLiteral("lan:historicoRegiContabil")), history);
}

void TestAccountingEntries::noEntriesNoFile() {
    // The only line is dated 31 May, outside June, so no file is written and both elements report
    // no record count and state 3.
    line(with(lineOf(5, "123110100"), {{QStringLiteral("DATAE"), QDate(2019, 5, 31)}}));
    const Written written = exportMonth();
    QVERIFY(written.file.bytes.isEmpty());
    QCOMPARE(written.status, QStringList({"LancamentoContabil||3", "LancamentoContabilItem||3"}));
}

void TestAccountingEntries::bankDomicile_data() {
    QTest::addColumn<QVariantMap>("columns");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QStringList>("errors");
    // A bank line of account 5501 with agency, number and check digit; each row overrides part of
    // it, and the cash row drops it all for bank 000.
    const QVariantMap bank{{QStringLiteral("BANCO"), QStringLiteral("1")},
                           {QStringLiteral("AGENCIA"), QStringLiteral("1234")},
                           {QStringLiteral("CONTA_XML"), QStringLiteral("5501")},
                           {QStringLiteral("DVCONTA_XML"), QStringLiteral("X")},
                           {QStringLiteral("CONTA"), QStringLiteral("5501")},
                           {QStringLiteral("IE"), 1}};
    // Bank 000 is cash: type 0, whatever CONTA_TIPO says.
    QTest::newRow("cash: bank 000") << QVariantMap{{QStringLiteral("BANCO"), QStringLiteral("000")},
                                                   {QStringLiteral("CONTA_TIPO"), QStringLiteral("9")}}
                                    << "0"
                                    << "001" << QStringList();
    QTest::newRow("its own type") << with(bank, {{QStringLiteral("CONTA_TIPO"), QStringLiteral("2")}}) << "2"
                                  << "001" << QStringList();
    // Without CONTA_TIPO the type is CLASSPI 3 of DESCON's account 5501; with CONTA null the type
    // is empty.
    QTest::newRow("the account's court type") << bank << "3"
                                              << "001" << QStringList();
    QTest::newRow("no account: empty") << with(bank, {{QStringLiteral("CONTA"), QVariant()}}) << ""
                                       << "001" << QStringList();
    // Without FONGRUPO the 101 of the January line with the same CONTA_XML is written, and the
    // missing source is still reported.
    QTest::newRow("resource of another line")
        << with(bank, {{QStringLiteral("FONGRUPO"), QVariant()}}) << "3"
        << "101"
        << QStringList{
               "2|DOMICÍLIO BANCÁRIO|9|FONTE DE RECURSO INVÁLIDO|CORRIJA NO MODULO \"DIÁRIO RAZÃO\", Nº "
               "SAGRES = 9 CONTA = 111115000"};
}

void TestAccountingEntries::bankDomicile() {
    QFETCH(QVariantMap, columns);
    QFETCH(QString, type);
    QFETCH(QString, resource);
    QFETCH(QStringList, errors);
    // Another line of the same bank account, in another month, that has a resource.
    line(with(lineOf(1, "123110100"), {{QStringLiteral("CONTA_XML"), QStringLiteral("5501")},
                                       {QStringLiteral("FONGRUPO"), QStringLiteral("101")},
                                       {QStringLiteral("DATAE"), QDate(2019, 1, 2)}}));
    // The line under test is key 9 on the bank account 111115000, section (2), with TIPO_MOV 4;
    // columns overrides both lineOf's defaults and TIPO_MOV.
    line(with(with(lineOf(9, "111115000"), {{QStringLiteral("TIPO_MOV"), QStringLiteral("4")}}), columns));
    const Written written = exportMonth();
    const XmlNode* domicile = section(entries(written).value(0), 0);
    QVERIFY(domicile);
    QCOMPARE(domicile->childNames(),
             QStringList({"cc:codigoBanco", "cc:codigoAgencia", "cc:numeroContBancaria",
                          "cc:tipoContBancaria", "cc:atributoSupeFinanceiro", "cc:fonteRecurso",
                          "cc:tipoRegiDomiBancario", "cc:codigoContContabil"}));
    QCOMPARE(domicile->value(QStringLiteral("cc:tipoContBancaria")), type);
    QCOMPARE(domicile->value(QStringLiteral("cc:fonteRecurso/gen:tipoFontRecurso")), resource);
    if (columns.contains(QStringLiteral("CONTA_XML"))) {
        // CONTA_XML 5501 with check digit X is padded to 12 characters, and agency 1234 to six.
        QCOMPARE(domicile->value(QStringLiteral("cc:numeroContBancaria")), QStringLiteral("00000005501X"));
        QCOMPARE(domicile->value(QStringLiteral("cc:codigoAgencia")), QStringLiteral("001234"));
        QCOMPARE(domicile->value(QStringLiteral("cc:tipoRegiDomiBancario")), QStringLiteral("1"));
    } else {
        // The cash row has no bank columns and expects 4, where the bank rows, with IE 1, expect
        // 1.
        QCOMPARE(domicile->value(QStringLiteral("cc:tipoRegiDomiBancario")), QStringLiteral("4"));
    }
    QCOMPARE(written.errors, errors);
}

void TestAccountingEntries::surplusAttribute() {
    // Two entries with the same asset account without a valid indicator: listed once.
    line(with(lineOf(1, "123110100"), {{QStringLiteral("ISF"), QStringLiteral("X")}}));
    line(with(lineOf(2, "123110100"), {{QStringLiteral("ISF"), QVariant()}}));
    line(with(lineOf(2, "899990000"), {{QStringLiteral("ISF"), QStringLiteral("P")}}));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    // ISF X and a null ISF both come out as F; P is kept.
    QCOMPARE(section(found[0], 0)->value(QStringLiteral("cc:atributoSupeFinanceiro")), QStringLiteral("F"));
    QCOMPARE(section(found[1], 0)->value(QStringLiteral("cc:atributoSupeFinanceiro")), QStringLiteral("P"));
    QCOMPARE(section(found[1], 1)->value(QStringLiteral("cc:atributoSupeFinanceiro")), QStringLiteral("F"));
    // One error for both entries, naming the account and the key of the first line that had it.
    QCOMPARE(written.errors, QStringList({"21|CONTA GENÉRICA|123110100|INFICADOR DE SUPERAVITE FINANCEIRO "
                                          "INESISTENTE, Nº SAGRES = 1|CONTATE O SUPORTE!"}));
    QCOMPARE(written.status.last(), QStringLiteral("LancamentoContabilItem|2|0"));
}

void TestAccountingEntries::allocationAndItsChange() {
    const QVariantMap classification{{QStringLiteral("CODLO"), QStringLiteral("02.01")},
                                     {QStringLiteral("CDFUNCAO"), QStringLiteral("04")},
                                     {QStringLiteral("CDSUBFUNCAO"), QStringLiteral("122")},
                                     {QStringLiteral("CDPROGRAMA"), QStringLiteral("0001")},
                                     {QStringLiteral("CDPROJATIV"), QStringLiteral("2001")},
                                     {QStringLiteral("CDCATEC"), QStringLiteral("3.3.90.00")}};
    // The element "00" is reported even on a line of no value, and written as it is.
    line(with(with(lineOf(1, "522110000", "0.00"), classification), {}));
    // Key 1 with a value gives the entry its single item; the zero line of the same key adds none.
    line(with(lineOf(1, "522110000"), classification));
    // Key 2 changes the allocation by act 15/2019 with source 099, which the catalogue lacks; key
    // 3's act number has no year.
    line(with(with(lineOf(2, "522120000"), classification),
              {{QStringLiteral("NUMEROATO"), QStringLiteral("15/2019")},
               {QStringLiteral("DECRETO_TIPOALT"), QStringLiteral("1")},
               {QStringLiteral("FONGRUPO"), QStringLiteral("099")}}));
    line(with(with(lineOf(3, "522120000"), classification),
              {{QStringLiteral("NUMEROATO"), QStringLiteral("15")}}));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    const XmlNode* allocation = section(found[0], 0);
    QCOMPARE(allocation->childNames(),
             QStringList({"cc:codigoUnidOrcamentaria", "cc:codigoFuncao", "cc:codigoSubFuncao",
                          "cc:codigoPrograma", "cc:codigoAcao", "cc:codigoCateEconomica",
                          "cc:codigoNatuDespesa", "cc:codigoModaAplicacao", "cc:codigoElemDespesa",
                          "cc:fonteRecurso", "cc:codigoContContabil"}));
    QCOMPARE(found[0]->all(QStringLiteral("lan:LancamentoContabilItem")).size(), 1);
    QCOMPARE(allocation->value(QStringLiteral("cc:codigoUnidOrcamentaria")), QStringLiteral("000201"));
    QCOMPARE(allocation->value(QStringLiteral("cc:codigoFuncao")), QStringLiteral("4"));
    QCOMPARE(allocation->value(QStringLiteral("cc:codigoSubFuncao")), QStringLiteral("122"));
    QCOMPARE(allocation->value(QStringLiteral("cc:codigoModaAplicacao")), QStringLiteral("90"));
    QCOMPARE(allocation->value(QStringLiteral("cc:codigoElemDespesa")), QStringLiteral("00"));
    // Source 001 takes ioc 1 and year 2019 from the catalogue.
    QCOMPARE(allocation->value(QStringLiteral("cc:fonteRecurso/gen:ioc")), QStringLiteral("1"));
    QCOMPARE(allocation->value(QStringLiteral("cc:fonteRecurso/gen:anoIngrFontRecurso")),
             QStringLiteral("2019"));
    const XmlNode* change = section(found[1], 0);
    QCOMPARE(change->childNames().first(), QStringLiteral("cc:numeroDecreto"));
    // Act 15/2019 becomes number 15 padded to six, and year 2019.
    QCOMPARE(change->value(QStringLiteral("cc:numeroDecreto/gen:numero")), QStringLiteral("000015"));
    QCOMPARE(change->value(QStringLiteral("cc:numeroDecreto/gen:ano")), QStringLiteral("2019"));
    QCOMPARE(change->value(QStringLiteral("cc:tipoAlteOrcamentaria")), QStringLiteral("1"));
    // A source the catalogue lacks: reported, written with empty mark and year.
    QCOMPARE(change->value(QStringLiteral("cc:fonteRecurso/gen:tipoFontRecurso")), QStringLiteral("099"));
    QCOMPARE(change->value(QStringLiteral("cc:fonteRecurso/gen:ioc")), QString());
    // An act number without a year is written as 000000.
    QCOMPARE(section(found[2], 0)->value(QStringLiteral("cc:numeroDecreto/gen:numero")),
             QStringLiteral("000000"));
    // Two errors only: the 00 element once, though two lines of key 1 carry it, and the missing
    // source of key 2; key 3 keeps lineOf's source 001.
    QCOMPARE(
        written.errors,
        QStringList({"7|DOTAÇÃO ORÇAMENTÁRIA|3.3.90.00|CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO PODE SER "
                     "\"00\"|CONTATE O SUPORTE PARA CORRIGIR ESSE PROBLEMA, E GERE NOVAMENTE O DIÁRIO/RAZÃO",
                     "8|ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA|2|FONTE DE RECURSO INVÁLIDO|CORRIJA NO MODULO "
                     "\"DIÁRIO RAZÃO\", Nº SAGRES = 2 CONTA = 522120000"}));
}

void TestAccountingEntries::commitmentCycle() {
    const QVariantMap commitment{{QStringLiteral("CODLO"), QStringLiteral("0201")},
                                 {QStringLiteral("NDOC"), QStringLiteral("123")},
                                 {QStringLiteral("DATA_XML"), QDate(2019, 6, 9)}};
    // One commitment, number 123 issued 9 June, across a cancellation "(10)", a settlement "(11)"
    // and a payment "(12)".
    line(with(lineOf(1, "622130200"), commitment));
    line(with(lineOf(2, "622130300"), commitment));
    line(with(lineOf(3, "622130400"),
              with(commitment, {{QStringLiteral("BANCO"), QStringLiteral("104")},
                                {QStringLiteral("NUMLIQ"), QStringLiteral("77")},
                                {QStringLiteral("ORDPGSEQ"), QStringLiteral("5")},
                                {QStringLiteral("VINGRUPO"), QStringLiteral("100")},
                                {QStringLiteral("FORN_IDENT"), QStringLiteral("529.982.247-25")}})));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    const XmlNode* cancellation = section(found[0], 0);
    QCOMPARE(cancellation->childNames(),
             QStringList({"cc:codigoUnidOrcamentaria", "cc:numeroEmpAnulacao", "cc:dataEmisAnulacao",
                          "cc:tipoAnulEmpenho", "cc:codigoContContabil"}));
    // NDOC 123 padded to seven; the issue date comes from DATA_XML, not from the line's DATAE of
    // 10 June.
    QCOMPARE(cancellation->value(QStringLiteral("cc:numeroEmpAnulacao")), QStringLiteral("0000123"));
    QCOMPARE(cancellation->value(QStringLiteral("cc:dataEmisAnulacao")), QStringLiteral("2019-06-09"));
    // A settlement without its number: written as zeros, and reported.
    const XmlNode* settlement = section(found[1], 0);
    QCOMPARE(settlement->value(QStringLiteral("cc:numeroDocuLiquidacao")), QStringLiteral("0000000"));
    // The commitment's number goes into numeroDocuHabil unpadded.
    QCOMPARE(settlement->value(QStringLiteral("cc:numeroDocuHabil")), QStringLiteral("123"));
    // A payment whose bank account has neither type nor code: no type element.
    const XmlNode* payment = section(found[2], 0);
    QCOMPARE(payment->childNames(),
             QStringList({"cc:codigoUnidOrcamentaria", "cc:numeroEmpenho", "cc:numeroDocuLiquidacao",
                          "cc:numeroDocuPagamento", "cc:fonteRecurso", "cc:codigoAplicacao",
                          "cc:dataPagamento", "cc:codigoBanco", "cc:codigoAgencia", "cc:numeroContBancaria",
                          "cc:dadosPagamento", "cc:codigoContContabil"}));
    // ORDPGSEQ 5 becomes the payment document, padded to six.
    QCOMPARE(payment->value(QStringLiteral("cc:numeroDocuPagamento")), QStringLiteral("000005"));
    // The payee's CPF typed with its mask goes as its digits, as every file sends a creditor.
    QCOMPARE(payment->value(QStringLiteral("cc:dadosPagamento/gen:numeroCpf")), QStringLiteral("52998224725"));
    // Across the three entries only the missing cancellation type is reported.
    QCOMPARE(
        written.errors,
        QStringList({"11|ANULAÇÃO DE EMPENHO|123|NÃO FOI PREENCHIDO O TIPO DE ANULAÇÃO, Nº EMPENHO = 123|"
                     "VERIFICAR EMPENHO NO MÓDULO CONTAS"}));
}

void TestAccountingEntries::remainders() {
    const QVariantMap remainder{{QStringLiteral("CODLO"), QStringLiteral("0201")},
                                {QStringLiteral("NDOC"), QStringLiteral("456")},
                                {QStringLiteral("NUMLIQ"), QStringLiteral("123")},
                                {QStringLiteral("DATA_XML"), QDate(2019, 6, 9)}};
    // An inscription of a settled remainder (6312), dated before the court's ledger began.
    line(with(lineOf(1, "631200000"), with(remainder, {{QStringLiteral("ANO_DOC"), QStringLiteral("2018")},
                                                       {QStringLiteral("DTREF"), QDate(2018, 12, 31)}})));
    // A processed remainder of 2016 without its settlement number.
    line(with(lineOf(2, "631200000"), with(remainder, {{QStringLiteral("ANO_DOC"), QStringLiteral("2016")},
                                                       {QStringLiteral("NDOC_TIPO"), QStringLiteral("1")},
                                                       {QStringLiteral("NUMLIQ"), QVariant()},
                                                       {QStringLiteral("DTREF"), QDate(2019, 1, 2)}})));
    // A paid remainder without its kind: reported after the item.
    line(
        with(lineOf(3, "632300000"), with(remainder, {{QStringLiteral("ANO_DOC"), QStringLiteral("2017")},
                                                      {QStringLiteral("ATO_DATA"), QDate(2015, 3, 1)},
                                                      {QStringLiteral("FONGRUPO"), QStringLiteral("099")}})));
    line(with(lineOf(4, "631900000"), with(remainder, {{QStringLiteral("ANO_DOC"), QStringLiteral("2013")},
                                                       {QStringLiteral("NDOC_TIPO"), QStringLiteral("1")}})));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    const XmlNode* inscription = section(found[0], 0);
    // With no kind of its own, 6312 gives kind 3 as remainderKind does; the inscription date of 31
    // December 2018 is written as 1 January 2019.
    QCOMPARE(inscription->value(QStringLiteral("cc:tipoRestPagar")), QStringLiteral("3"));
    QCOMPARE(inscription->value(QStringLiteral("cc:dataInscricao")), QStringLiteral("2019-01-01"));
    QCOMPARE(inscription->value(QStringLiteral("cc:numeroDocuLiquidacao")), QStringLiteral("0000000"));
    // DTREF 2 January 2019 is kept; with NUMLIQ null the settlement-number element is written, but
    // empty.
    const XmlNode* unsettled = section(found[1], 0);
    QCOMPARE(unsettled->value(QStringLiteral("cc:dataInscricao")), QStringLiteral("2019-01-02"));
    QVERIFY(unsettled->child(QStringLiteral("cc:numeroDocuLiquidacao")));
    QCOMPARE(unsettled->value(QStringLiteral("cc:numeroDocuLiquidacao")), QString());
    const XmlNode* payment = section(found[2], 0);
    // Source 099 is written as it is, and the single error of this run is the missing remainder
    // kind of key 3.
    QCOMPARE(payment->value(QStringLiteral("cc:numeroDocuLiquidacao")), QStringLiteral("0000456"));
    QCOMPARE(payment->value(QStringLiteral("cc:fonteRecurso/gen:tipoFontRecurso")), QStringLiteral("099"));
    // A remainder of 2013 takes "1" as its settlement document, as settlementDocumentOfYear gives
    // for years through 2014.
    QCOMPARE(section(found[3], 0)->value(QStringLiteral("cc:numeroDocuLiquidacao")), QStringLiteral("1"));
    QCOMPARE(written.errors,
             QStringList({"15|PAGAMENTO DE RP|456|NÃO FOI PREENCHIDO O TIPO DE RP, Nº SAGRES = 3|"
                          "SOLICITAR VERIFICAÇÃO DO EVENTO"}));
}

void TestAccountingEntries::accrual() {
    // Key 1 is an opening (IE 1) whose document D12 names no valid commitment; key 2 is a routine
    // accrual of commitment 88 of 2019.
    line(with(lineOf(1, "218810000"), {{QStringLiteral("NDOC"), QStringLiteral("D12")},
                                       {QStringLiteral("DATA_XML"), QDate(2019, 5, 31)},
                                       {QStringLiteral("IE"), 1},
                                       {QStringLiteral("TIPOMOVIMENTO"), QStringLiteral("3")}}));
    line(with(lineOf(2, "218810000"), {{QStringLiteral("NDOC"), QStringLiteral("88")},
                                       {QStringLiteral("ANO_DOC"), QStringLiteral("2019")},
                                       {QStringLiteral("DATA_XML"), QDate(2019, 6, 30)},
                                       {QStringLiteral("TIPOMOVIMENTO"), QStringLiteral("3")}}));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    const XmlNode* opening = section(found[0], 0);
    // The opening takes 2018 as the commitment's year and "052019" from DATA_XML as month and
    // year; its registration type is 1, though TIPOMOVIMENTO is 3.
    QCOMPARE(opening->value(QStringLiteral("cc:anoEmisEmpenho")), QStringLiteral("2018"));
    QCOMPARE(opening->value(QStringLiteral("cc:competencia")), QStringLiteral("052019"));
    QCOMPARE(opening->value(QStringLiteral("cc:tipoRegiConsignacao")), QStringLiteral("1"));
    const XmlNode* consignment = section(found[1], 0);
    // Key 2 takes its year from ANO_DOC and its type 3 from TIPOMOVIMENTO.
    QCOMPARE(consignment->value(QStringLiteral("cc:anoEmisEmpenho")), QStringLiteral("2019"));
    QCOMPARE(consignment->value(QStringLiteral("cc:tipoRegiConsignacao")), QStringLiteral("3"));
    QCOMPARE(
        written.errors,
        QStringList({"20|COMPETENCIA|D12|LANÇAMENTO DE ABERTURA SEM CORRELACIONAMENTO DE EMPENHO VÁLIDO!  "
                     "Nº SAGRES = 1|FAÇA O RELACIONAMENTO CORRETO"}));
}

void TestAccountingEntries::transfersAndCreditor() {
    // A received transfer "(18)" with no granting body, a granted one "(19)" from body 0201, and
    // two supplier lines "(3)", one with a CNPJ and one without.
    line(lineOf(1, "351200000"));
    line(with(lineOf(2, "451200000"), {{QStringLiteral("ORGAOCONCESSOR"), QStringLiteral("0201")}}));
    line(with(lineOf(3, "213110000"), {{QStringLiteral("FORN_IDENT"), QStringLiteral("06553812000140")}}));
    line(lineOf(4, "213110000"));
    const Written written = exportMonth();
    const QList<const XmlNode*> found = entries(written);
    // A missing receiving unit is written as zeros and reported.
    QCOMPARE(section(found[0], 0)->value(QStringLiteral("cc:codigoUnidOrcaRecebedora")),
             QStringLiteral("000000"));
    QCOMPARE(section(found[1], 0)->value(QStringLiteral("cc:codigoUnidOrcaConcessora")),
             QStringLiteral("000201"));
    QCOMPARE(section(found[2], 0)->value(QStringLiteral("cc:cpfCnpjCredor")),
             QStringLiteral("06553812000140"));
    // No FORN_IDENT: fourteen zeros, and an error naming the key, the account and the section
    // code.
    QCOMPARE(section(found[3], 0)->value(QStringLiteral("cc:cpfCnpjCredor")),
             QStringLiteral("00000000000000"));
    QCOMPARE(written.errors,
             QStringList(
                 {"18|ORGÃO RECEBEDOR|1|UNIDADE ORÇAMENTÁRIA DO RECEBEDOR INVÁLIDA|INFORME NO MENU LATERAL "
                  "\"RELACIONAMENTOS\" DAS TABELAS\" ITEM \"RELACIONAMENTO DAS ENTIDADES (UG./UO.)\"",
                  "8|LANÇAMENTO CONTÁBIL|4|CNPJ/CPF DO CREDOR/FORNECEDOR INVÁLIDO|CORRIJA NO MODULO "
                  "\"DIÁRIO RAZÃO\", Nº SAGRES = 4 CONTA = 213110000 TAG = (3)"}));
}

void TestAccountingEntries::cancelBetweenEntriesLeavesTheOlderFile() {
    for (int seq = 1; seq <= 3; ++seq)
        line(lineOf(seq, "123110100"));
    const QString path = m_output.filePath(QStringLiteral("6/LancamentosContabeis.xml"));
    QDir().mkpath(m_output.filePath(QStringLiteral("6")));
    {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    bool cancelled = false;
    try {
        // The cancel is requested through prepare, before write runs, and the test expects
        // ExportCancelled out of it.
        exportMonth(6, [](ExportJournal& journal) { journal.requestCancel(); });
    } catch (const exportrun::ExportCancelled&) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older"));
    // Only the earlier file is in the folder: no partial or temporary file is left next to it.
    QCOMPARE(QDir(m_output.filePath(QStringLiteral("6"))).entryList(QDir::Files),
             QStringList{QStringLiteral("LancamentosContabeis.xml")});
}

void TestAccountingEntries::developerLogHasALinePerItem() {
    // Key 1 pays 12.50 on commitment 123, credits 12.50 to 123110100 and has a zero line on
    // 899990000.
    line(with(lineOf(1, "622130400", "12.50"), {{QStringLiteral("NDOC"), QStringLiteral("123")}}));
    line(with(lineOf(1, "123110100", "12.50"),
              {{QStringLiteral("DEBIT"), QVariant()},
               {QStringLiteral("CREDI"), QVariant::fromValue(db::Decimal(1250, 2))}}));
    line(lineOf(1, "899990000", "0.00"));
    // The debit is natureza 1 with code (12) and NDOC padded to seven, and the credit natureza 2
    // with the generic (21) and no obs; values carry four decimals, and the zero line gets no log
    // line.
    QCOMPARE(exportMonth(6, {}, true).log,
             QStringList({"1|622130400|1|(12)|0000123|12.5000", "1|123110100|2|(21)||12.5000"}));
    // The same export without the developer flag keeps no log.
    QVERIFY(exportMonth(6, {}, false).log.isEmpty());
}

// The lines are read in a thread of their own: what fails there fails the file, with the
// engine's message, and leaves no file behind.
void TestAccountingEntries::aFailureOfTheLineQueryEndsTheFile() {
    // Key 1 is a valid line; key 2's FONGRUPO "AB" is not a number, and the engine's conversion
    // error leaves the export as DbError.
    line(lineOf(1, "123110100"));
    line(with(lineOf(2, "123110100"), {{QStringLiteral("FONGRUPO"), QStringLiteral("AB")}}));
    bool failed = false;
    try {
        exportMonth();
    } catch (const db::DbError& error) {
        failed = true;
        QVERIFY2(error.message().contains(QStringLiteral("conversion error")), qPrintable(error.message()));
    }
    QVERIFY(failed);
    // No file is left, not even one holding key 1's entry.
    QVERIFY(!QFile::exists(m_output.filePath(QStringLiteral("6/LancamentosContabeis.xml"))));
}

QTEST_GUILESS_MAIN(TestAccountingEntries)
#include "test_accounting_entries.moc"
