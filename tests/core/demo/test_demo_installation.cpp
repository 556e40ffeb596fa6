/*
 * Builds one demo installation in a temporary folder in initTestCase, opens its year database and
 * checks it against the suite's configuration, catalogues and SQL. The module's queries come from
 * the labelled corpus file, often widened by plain text replacement before they run. Later slots
 * check the ledger's consistency, the problems the demo plants on purpose, and that two creations
 * with the same options give identical data. Others cover refusal of bad options, guarding a
 * folder in use and clearing what killed runs leave. Qt Test runs slots in declaration order, and
 * existingInstallationNeedsForce reuses the folder that sameArgumentsGiveTheSameData creates.
 */
#include "ScriptedInteraction.h"
#include "court/Normalisers.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ResultSet.h"
#include "db/Statement.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <limits>

using namespace tcepi;

namespace {

// The module's SQL texts, by the label of the corpus that proves they prepare against db/.
QHash<QString, QString> loadCorpus() {
    // Keyed by label alone: the suite or rules tag is matched but dropped, lines before the first
    // header are ignored, and a label that repeats restarts with an empty text, so its last query
    // wins.
    QFile file(QStringLiteral(TCEPI_SOURCE_DIR "/tests/core/db/data/quoted_sql.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> queries;
    static const QRegularExpression header(QStringLiteral("^== (suite|rules) (.+)$"));
    QString label;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const auto match = header.match(line.trimmed());
        if (match.hasMatch()) {
            label = match.captured(2).trimmed();
            queries.insert(label, QString());
        } else if (!label.isEmpty()) {
            QString& sql = queries[label];
            sql += (sql.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
    }
    // Each text is trimmed and loses one final semicolon, so it runs as a single statement.
    for (QString& sql : queries) {
        sql = sql.trimmed();
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
    }
    return queries;
}

const QHash<QString, QString>& corpus() {
    // Loaded once, on first use, and shared by every slot.
    static const QHash<QString, QString> queries = loadCorpus();
    return queries;
}

QString corpusSql(const QString& label) {
    const QString sql = corpus().value(label);
    // A label without text stops the whole run with qFatal rather than failing a single row.
    if (sql.isEmpty())
        qFatal("the corpus has no query labelled \"%s\"", qPrintable(label));
    return sql;
}

// Reads every row before returning, so callers can test emptiness or index the columns of each
// row.
QVector<QVector<QVariant>> rowsOf(db::Connection& connection, const QString& sql) {
    db::ResultSet rows = connection.query(sql);
    return rows.fetchAll();
}

// Every value of a table as text, rows in a fixed order: what two creations are compared by.
QStringList dumpTable(db::Connection& connection, const QString& table) {
    QStringList orderBy;
    {
        // The probe only reads the column types; the block ends it before the real query runs.
        db::Statement probe(connection, QStringLiteral("SELECT * FROM %1").arg(table));
        const QVector<db::ColumnInfo> columns = probe.outputColumns();
        for (int i = 0; i < columns.size(); ++i) {
            // Every column but blobs becomes a 1-based ORDER BY position, so rows come in the same
            // order from both databases. Columns INTEGER, text blob, VARCHAR give " ORDER BY 1,3";
            // a table of only blobs gets no ORDER BY.
            if (columns[i].kind != db::ColumnKind::TextBlob && columns[i].kind != db::ColumnKind::BinaryBlob)
                orderBy.append(QString::number(i + 1));
        }
    }
    const QString sql =
        QStringLiteral("SELECT * FROM %1%2")
            .arg(table, orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy.join(u','));
    QStringList lines;
    db::ResultSet rows = connection.query(sql);
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < rows.columnCount(); ++i) {
            const QVariant& value = rows.value(i);
            // Byte arrays are written in hex and every other value through variantToText, so
            // binary and text columns both compare as plain strings joined by '|'.
            values.append(value.typeId() == QMetaType::QByteArray
                              ? QString::fromLatin1(value.toByteArray().toHex())
                              : db::variantToText(value));
        }
        lines.append(values.join(QStringLiteral("|")));
    }
    return lines;
}

QStringList userTables(db::Connection& connection) {
    QStringList tables;
    // System relations and views (which carry view BLR) are left out, and names are trimmed of
    // padding and sorted, so two databases' lists compare directly.
    db::ResultSet rows = connection.query(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    while (rows.next())
        tables.append(rows.text(0));
    return tables;
}

// Only the database file is set; every other connection parameter keeps its default.
db::ConnectionParams local(const QString& file) {
    db::ConnectionParams params;
    params.database = file;
    return params;
}

// Replaces the single-entry filter of the section queries. It selects all of January 2019 and
// entries that have a number. IE must be below 32, which leaves out the year-end lines of IE 32 to
// 34. Entities 0 and 1 are taken through TABEMPRESA, which the section test joins in for this.
const QString January =
    QStringLiteral("(CONDIA_TCE.DATAE >= '01.01.2019' AND CONDIA_TCE.DATAE <= '31.01.2019') AND "
                   "(NOT CONDIA_TCE.SEQ_SAGRES IS NULL) AND (CONDIA_TCE.IE < 32) AND "
                   "(TABEMPRESA.EMPRESA IN (0,1))");

} // namespace

// Most slots read the one installation initTestCase builds; the option, leftover and command-line
// slots build their own, mostly in separate temporary folders.
class TestDemoInstallation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void configurationResolvesTheFolders();
    void connectionsOpenWithoutAMessage();
    void cataloguesLoad_data();
    void cataloguesLoad();

    void recordKindsSelectRows_data();
    void recordKindsSelectRows();
    void sectionsHaveLinesInJanuary_data();
    void sectionsHaveLinesInJanuary();
    void ledgerIsClosedAndConsolidated();
    void entriesBalance();
    void everyLineCarriesItsSectionDates_data();
    void everyLineCarriesItsSectionDates();
    void noBalanceIsEverNegative_data();
    void noBalanceIsEverNegative();
    void bankMovementsAgreeWithTheLedger();
    void cashAndInvestmentMove_data();
    void cashAndInvestmentMove();

    void checksFindNothingToStopTheRun_data();
    void checksFindNothingToStopTheRun();
    void budgetUnitsAreNotDuplicated_data();
    void budgetUnitsAreNotDuplicated();
    void deliberateProblems_data();
    void deliberateProblems();
    void documentsAreValidButTheDeliberateOne();
    void revenueCodeMissingFromTheCatalogue();

    void sameArgumentsGiveTheSameData();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();
    void existingInstallationNeedsForce();
    void leftoversOfAKilledRunAreRemoved();
    void aSecondRunForTheSameFolderStops();
    void leftoversGoWhenTheRunStopsOnTheInstallation();
    void commandLine_data();
    void commandLine();

private:
    // Paths under the temporary root: initTestCase builds in "demo", sameArgumentsGiveTheSameData
    // in "again".
    QString folder(const QString& name) const { return QDir(m_root.path()).filePath(name); }
    db::Connection& year() { return *m_year; }

    // Removed with all it holds when the test object is destroyed.
    QTemporaryDir m_root;
    demo::DemoSummary m_summary;
    // The stage names that create reports through the progress callback, in order.
    QStringList m_progress;
    // Connection to the year database of the main installation; it stays null if creation failed,
    // which cleanupTestCase checks.
    std::unique_ptr<db::Connection> m_year;
};

// A failure here, from an empty corpus or a DemoError, makes QTest skip every other slot. The year
// connection is opened only after creation succeeds.
void TestDemoInstallation::initTestCase() {
    QVERIFY(m_root.isValid());
    QVERIFY2(!corpus().isEmpty(), "the corpus of the module's SQL texts is missing");
    demo::DemoOptions options;
    options.folder = folder(QStringLiteral("demo"));
    demo::DemoInstallation installation(options);
    // Records each stage name; configurationResolvesTheFolders requires at least eight.
    installation.setProgress([this](const QString& stage) { m_progress.append(stage); });
    try {
        m_summary = installation.create();
    } catch (const demo::DemoError& error) {
        QFAIL(qPrintable(error.message()));
    }
    m_year = std::make_unique<db::Connection>(local(m_summary.yearDatabase));
}

void TestDemoInstallation::cleanupTestCase() {
    if (m_year)
        m_year->close();
}

void TestDemoInstallation::configurationResolvesTheFolders() {
    QVERIFY(m_progress.size() >= 8);
    const QString root = folder(QStringLiteral("demo")) + QLatin1Char('/');
    shell::SuiteLocation location;
    location.baseFolder = folder(QStringLiteral("demo"));
    location.programFolder = folder(QStringLiteral("demo"));
    const shell::SuiteConfig config(location);
    // The configuration is read as the suite reads it, from the installation folder, and must find
    // the same ini the summary names.
    QCOMPARE(config.iniPath(), m_summary.vornIni);
    const shell::VornSettings settings = config.read();
    QCOMPARE(settings.ano, QStringLiteral("2019"));
    QCOMPARE(settings.dll, QStringLiteral("fbclient.dll"));
    QVERIFY(!settings.serverInstallation());
    QCOMPARE(settings.terminalServices, QStringLiteral("N"));
    QCOMPARE(settings.blocoNotas, QString());
    // Folder codes resolve to slash-terminated paths: D and B to the working year's ARQ2019, BA to
    // the previous year's ARQ2018, TD and TB to TABDEF.
    QCOMPARE(config.suiteFolder(QStringLiteral("D")), root + QStringLiteral("ARQ2019/"));
    QCOMPARE(config.suiteFolder(QStringLiteral("B")), root + QStringLiteral("ARQ2019/"));
    QCOMPARE(config.suiteFolder(QStringLiteral("BA")), root + QStringLiteral("ARQ2018/"));
    QCOMPARE(config.suiteFolder(QStringLiteral("TD")), root + QStringLiteral("TABDEF/"));
    QCOMPARE(config.suiteFolder(QStringLiteral("TB")), root + QStringLiteral("TABDEF/"));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("ARQ2019/TCEPIPARAM.ini")));
    // The installation must ship this file, and ship it empty.
    QCOMPARE(QFileInfo(root + QStringLiteral("ARQ2019/TCEPIPARAM.ini")).size(), 0);
}

void TestDemoInstallation::connectionsOpenWithoutAMessage() {
    shell::SuiteLocation location;
    location.baseFolder = folder(QStringLiteral("demo"));
    location.programFolder = folder(QStringLiteral("demo"));
    // ScriptedInteraction records every message the session would show; opening must show none,
    // and the failure lists their texts.
    test::ScriptedInteraction ui;
    shell::SuiteSession session(shell::SuiteConfig(location), ui);
    session.open();
    QCOMPARE(session.workingYear(), QStringLiteral("2019"));
    QCOMPARE(session.yearDatabase().params().database, m_summary.yearDatabase);
    // The previous-year and rules databases are opened explicitly before they are queried; the
    // previous year must carry its own year and filled registries.
    session.previousYearDatabase().open();
    QCOMPARE(session.previousYearDatabase().scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString(),
             QStringLiteral("2018"));
    QVERIFY(session.previousYearDatabase()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO"))
                .toInt() > 0);
    QVERIFY(
        session.previousYearDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_GESTOR")).toInt() >
        0);
    QVERIFY(session.previousYearDatabase()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_ORDENADOR"))
                .toInt() > 0);
    session.rulesDatabase().open();
    QCOMPARE(session.rulesDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP")).toInt(),
             27);
    // The client record must be in state PI and hold the expected accented name, so the text
    // survives with its accents.
    const db::Record client = session.clientRecord();
    QCOMPARE(client.text(QStringLiteral("EST")), QStringLiteral("PI"));
    QVERIFY(client.text(QStringLiteral("CLNT1")).contains(QStringLiteral("SÃO JOSÉ")));
    QVERIFY2(ui.messages().isEmpty(), qPrintable(ui.texts().join(QStringLiteral(" / "))));
    session.closeAll();
}

// Each catalogue is a packet file in TABDEF. Its fields must come in this order with these widths,
// and its code column must hold digits of exactly codeLength characters, so revenue codes are
// eight digits long.
void TestDemoInstallation::cataloguesLoad_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<int>("codeLength");
    QTest::newRow("resource sources")
        << "TCEPI_FONTE_RECURSO_2019.XML" << QStringList{"CODIGO", "DESCRICAO", "IOC", "ANO"}
        << QList<int>{25, 256, 1, 4} << "CODIGO" << 3;
    QTest::newRow("sub-elements") << "TCEPI_SUBELEMDESP_2019.XML"
                                  << QStringList{"ELEMENTO", "SUB", "DESCRICAO"} << QList<int>{256, 256, 256}
                                  << "SUB" << 3;
    QTest::newRow("application codes")
        << "TCEPI_CODIGO_APLICACAO_2019.XML" << QStringList{"CODIGO", "DESCRICAO"} << QList<int>{25, 256}
        << "CODIGO" << 3;
    QTest::newRow("revenue codes") << "TCEPI_RECEITAORC_2019.XML" << QStringList{"CODIGO", "DESCRICAO"}
                                   << QList<int>{256, 256} << "CODIGO" << 8;
}

void TestDemoInstallation::cataloguesLoad() {
    QFETCH(QString, file);
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, widths);
    QFETCH(QString, codeColumn);
    QFETCH(int, codeLength);
    shell::SuiteLocation location;
    location.baseFolder = folder(QStringLiteral("demo"));
    // Only the base folder is set; TD resolves to the installation's TABDEF folder.
    const QString path = shell::SuiteConfig(location).suiteFolder(QStringLiteral("TD")) + file;
    const dataset::Table table = store::loadPacketFile(path);
    QCOMPARE(table.fieldCount(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(table.fields()[i].name, columns[i]);
        QCOMPARE(table.fields()[i].width, widths[i]);
    }
    // At least eight rows, and in every row a code of the expected length made only of digits, and
    // a non-empty description.
    QVERIFY(table.rowCount() >= 8);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.text(row, codeColumn);
        QCOMPARE(code.size(), codeLength);
        QVERIFY2(digits.match(code).hasMatch(), qPrintable(code));
        QVERIFY(!table.text(row, QStringLiteral("DESCRICAO")).isEmpty());
    }
    // Of these catalogues only the resource sources carry ANO, and only its first row is checked.
    if (table.hasField(QStringLiteral("ANO")))
        QCOMPARE(table.text(0, QStringLiteral("ANO")), QStringLiteral("2019"));
}

// Each row names a record kind and the corpus label of the query that selects it; the demo must
// give each query at least one row.
void TestDemoInstallation::recordKindsSelectRows_data() {
    QTest::addColumn<QString>("label");
    // January of the city hall (entity 1), as the corpus writes its examples.
    QTest::newRow("Orcamento") << "budget laws record";
    QTest::newRow("UnidadeOrcamentaria") << "budget units record in january";
    QTest::newRow("Programa") << "programmes record in january";
    QTest::newRow("Acao") << "actions record in january";
    QTest::newRow("CadastroContaBancaria") << "bank accounts record in january";
    QTest::newRow("Decreto") << "decrees record";
    QTest::newRow("ConciliacaoBancaria") << "reconciliation lines to record";
    QTest::newRow("Fornecedor") << "creditors to record in january";
    QTest::newRow("AgentePolitico") << "political agents record in january";
    QTest::newRow("Ordenador") << "authorizing officers record";
    QTest::newRow("Gestor") << "unit managers record";
    QTest::newRow("LancamentoContabil") << "entries of a month";
    QTest::newRow("LancamentoContabil histories") << "entry histories of the period";
    QTest::newRow("LancamentoContabilItem sections") << "sections of the entries of a month";
    QTest::newRow("Empenho") << "commitments record";
    QTest::newRow("Retencao") << "withholdings record";
    QTest::newRow("RestosApagar") << "carry-overs record in january";
    // The closing months.
    QTest::newRow("RestosApagar month 13") << "carry-overs record at year end";
    QTest::newRow("ConciliacaoBancaria month 13") << "reconciliation lines to record at year end";
    QTest::newRow("LancamentoContabil month 13") << "entries of the closing month";
    QTest::newRow("LancamentoContabil month 14") << "entries of the consolidation month";
    // A later month sends what was created in it.
    QTest::newRow("UnidadeOrcamentaria later month") << "budget units record in a later month";
    QTest::newRow("CadastroContaBancaria later month") << "bank accounts record in a later month";
    QTest::newRow("AgentePolitico later month") << "political agents record in a later month";
}

void TestDemoInstallation::recordKindsSelectRows() {
    QFETCH(QString, label);
    QString sql = corpusSql(label);
    // The officers query is written for two fixed units, and the units the run itself lists take
    // their place. If the corpus text lacks the exact "IN (01001,02001)", the replace changes
    // nothing.
    if (label == QLatin1String("authorizing officers record")) {
        // The officers of the units in use, as the run lists them.
        QStringList units;
        for (const auto& row :
             rowsOf(year(), corpusSql(QStringLiteral("units in use for the officers record"))))
            units.append(row[0].toString());
        QVERIFY(!units.isEmpty());
        sql.replace(QStringLiteral("IN (01001,02001)"), QStringLiteral("IN (") + units.join(u',') + u')');
    }
    if (label.endsWith(QLatin1String("in a later month"))) {
        // The corpus writes February; the demo creates its new unit and account in March.
        sql.replace(QStringLiteral("01.02.2019"), QStringLiteral("01.03.2019"));
        sql.replace(QStringLiteral("28.02.2019"), QStringLiteral("31.03.2019"));
    }
    // A database error becomes the failure, with its message.
    try {
        const auto rows = rowsOf(year(), sql);
        QVERIFY2(!rows.isEmpty(), qPrintable(sql));
    } catch (const db::DbError& error) {
        QFAIL(qPrintable(error.message()));
    }
}

// For each section of the current-account lines: the columns that at least one January line with a
// non-zero value must have all filled.
void TestDemoInstallation::sectionsHaveLinesInJanuary_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("filled");
    const QList<QPair<int, QStringList>> sections = {
        {0, {"UG", "BALCO"}},
        {1, {"FONGRUPO", "ISF"}},
        {2, {"BANCO", "AGENCIA", "CONTA_XML", "DVCONTA_XML", "CONTA", "CONTA_TIPO", "TIPO_MOV"}},
        {3, {"FORN_IDENT", "ISF"}},
        {4, {"CODRE", "FONGRUPO"}},
        {5, {"CODRE", "FONGRUPO"}},
        {6, {"CODRE", "FONGRUPO"}},
        {7, {"CDCATEC", "CODLO", "CDFUNCAO", "CDSUBFUNCAO", "CDPROGRAMA", "CDPROJATIV", "FONGRUPO"}},
        {8, {"NUMEROATO", "CDCATEC", "CODLO", "CDFUNCAO", "CDPROGRAMA", "DECRETO_TIPOALT"}},
        {9, {"CODLO", "NDOC"}},
        {10, {"CODLO", "DATA_XML", "NDOC", "TIPO_MOV"}},
        {11, {"CODLO", "DATA_XML", "NDOC", "NUMLIQ"}},
        {12,
         {"NDOC", "ORDPGSEQ", "VINGRUPO", "DATA_XML", "BANCO", "AGENCIA", "CONTA_XML", "FORN_IDENT", "NUMLIQ",
          "CONTA"}},
        {13, {"CODLO", "DTREF", "NDOC", "ANO_DOC", "NDOC_TIPO"}},
        {14, {"DATA_XML", "NDOC", "ANO_DOC", "NDOC_TIPO"}},
        {15, {"DATA_XML", "NDOC", "ANO_DOC", "NDOC_TIPO", "NUMLIQ"}},
        {16,
         {"NDOC", "ANO_DOC", "DATA_XML", "BANCO", "NUMLIQ", "ATO_DATA", "ORDPGSEQ", "NDOC_TIPO",
          "FORN_IDENT"}},
        {17, {"CODLO", "DATAE", "NDOC", "FORN_IDENT"}},
        {18, {"ORGAORECEBEDOR"}},
        {19, {"ORGAOCONCESSOR"}},
        {20, {"NDOC", "ANO_DOC", "CODLO", "DATA_XML", "NUMLIQ"}},
        {21, {"ISF"}},
    };
    for (const auto& [section, columns] : sections)
        QTest::newRow(qPrintable(QStringLiteral("(%1)").arg(section))) << section << columns;
}

void TestDemoInstallation::sectionsHaveLinesInJanuary() {
    QFETCH(int, section);
    QFETCH(QStringList, filled);
    // Sections 11, 15 and 16 have two corpus variants, and the one labelled "from 2016" is used:
    // section 11 reads "current-account section type 11 from 2016", section 7 "current-account
    // section type 7".
    const bool twoVariants = section == 11 || section == 15 || section == 16;
    QString sql = corpusSql(QStringLiteral("current-account section type %1%2")
                                .arg(section)
                                .arg(twoVariants ? QStringLiteral(" from 2016") : QString()));
    // The writers' query for one entry, widened to the whole of January of the city hall.
    const QString from =
        QStringLiteral("FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO");
    // Both texts must be present, or the replacements would leave the one-entry query in place.
    // The TABEMPRESA join goes right after the FROM so that January's entity filter has its table.
    QVERIFY(sql.contains(from));
    QVERIFY(sql.contains(QStringLiteral("(CONDIA_TCE.SEQ_SAGRES = 15)")));
    sql.replace(from, from + QStringLiteral(" INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG"));
    sql.replace(QStringLiteral("(CONDIA_TCE.SEQ_SAGRES = 15)"), January);
    db::ResultSet rows = year().query(sql);
    int withValue = 0;
    int complete = 0;
    while (rows.next()) {
        // Lines whose VALOR rounds to zero cents are not counted at all, neither as lines with
        // value nor as complete ones.
        if (rows.decimal(QStringLiteral("VALOR")).rounded(2).isZero())
            continue;
        ++withValue;
        bool all = true;
        for (const QString& column : filled)
            all = all && !rows.text(column).trimmed().isEmpty();
        if (all)
            ++complete;
    }
    // The failure shows the query when January has no valued line, and the column list when no
    // line fills them all.
    QVERIFY2(withValue > 0, qPrintable(sql));
    QVERIFY2(complete > 0, qPrintable(filled.join(u',')));
}

void TestDemoInstallation::ledgerIsClosedAndConsolidated() {
    // Every month has its lines, and the 31st of December the closing and the consolidation.
    const auto months =
        rowsOf(year(), QStringLiteral("SELECT EXTRACT(MONTH FROM DATAE), COUNT(*) FROM CONDIA_TCE "
                                      "WHERE IE < 32 GROUP BY 1 ORDER BY 1"));
    // GROUP BY gives one row per month present, so twelve rows means no month is missing; each
    // month needs at least 1000 lines.
    QCOMPARE(months.size(), 12);
    for (const auto& month : months)
        QVERIFY2(month[1].toLongLong() >= 1000, qPrintable(month[0].toString()));
    // Each of IE 32, 33 and 34 is bound as the parameter in turn and needs lines dated 31
    // December.
    for (const int ie : {32, 33, 34}) {
        const QVariant count = year().scalar(
            QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = ? AND DATAE = '31.12.2019'"), {ie});
        QVERIFY2(count.toLongLong() > 0, qPrintable(QString::number(ie)));
    }
    QVERIFY(!rowsOf(year(), corpusSql(QStringLiteral("diary closed at year end"))).isEmpty());
    // No line may lack SEQ_SAGRES; the grouping below would otherwise lump all such lines into one
    // null group.
    QCOMPARE(year()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL"))
                 .toLongLong(),
             0);
    // One SEQ_SAGRES per entry across the year: an entry lies in one entity and one date.
    QCOMPARE(year()
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM (SELECT SEQ_SAGRES FROM CONDIA_TCE GROUP BY SEQ_SAGRES "
                     "HAVING COUNT(DISTINCT UG) > 1 OR COUNT(DISTINCT DATAE) > 1 "
                     "OR COUNT(DISTINCT IE) > 1 OR COUNT(DISTINCT DISCRI) > 1)"))
                 .toLongLong(),
             0);
}

// An entry is every line sharing a SEQ_SAGRES, and no entry may have differing debits and credits.
void TestDemoInstallation::entriesBalance() {
    QCOMPARE(year()
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM (SELECT SEQ_SAGRES FROM CONDIA_TCE GROUP BY SEQ_SAGRES "
                     "HAVING SUM(DEBIT) <> SUM(CREDI))"))
                 .toLongLong(),
             0);
    // The entries query of the accounting file gives one row per entry (one unit per entry).
    QString sql = corpusSql(QStringLiteral("entries of a month"));
    // The month query is widened to the whole year by replacing its exact January range. Its first
    // column must then be unique, one row per entry, with over 1000 entries.
    sql.replace(QStringLiteral("(A.DATAE >= '01.01.2019' AND A.DATAE <= '31.01.2019')"),
                QStringLiteral("(A.DATAE >= '01.01.2019' AND A.DATAE <= '31.12.2019')"));
    QSet<qlonglong> seen;
    for (const auto& row : rowsOf(year(), sql)) {
        QVERIFY2(!seen.contains(row[0].toLongLong()), qPrintable(row[0].toString()));
        seen.insert(row[0].toLongLong());
    }
    QVERIFY(seen.size() > 1000);
}

void TestDemoInstallation::everyLineCarriesItsSectionDates_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("column");
    // The dates (and the liquidation that some sections key their balances by) that the
    // accounting file writes for a line of each section: an empty one is refused by the court.
    const QList<QPair<int, QString>> cases = {
        {10, "DATA_XML"}, {11, "DATA_XML"}, {11, "NUMLIQ"},   {12, "DATA_XML"}, {12, "NUMLIQ"},
        {13, "DTREF"},    {14, "DATA_XML"}, {15, "DATA_XML"}, {15, "NUMLIQ"},   {16, "DATA_XML"},
        {16, "ATO_DATA"}, {16, "NUMLIQ"},   {17, "DATA_XML"}, {20, "DATA_XML"}, {20, "NUMLIQ"},
    };
    // Row names read as "(11) NUMLIQ".
    for (const auto& [section, column] : cases)
        QTest::newRow(qPrintable(QStringLiteral("(%1) %2").arg(section).arg(column))) << section << column;
}

// Counts the section's lines and those lacking the column; LIST gathers the distinct account/IE
// pairs of the lacking lines for the failure message.
void TestDemoInstallation::everyLineCarriesItsSectionDates() {
    QFETCH(int, section);
    QFETCH(QString, column);
    // Across the whole year, closing included: every kind of line of the section's accounts.
    const QString sql =
        QStringLiteral("SELECT COUNT(*), SUM(IIF(C.%1 IS NULL, 1, 0)), LIST(DISTINCT IIF(C.%1 IS NULL, "
                       "C.BALCO || '/' || C.IE, NULL)) FROM CONDIA_TCE C INNER JOIN CONPLA_TCE P ON "
                       "P.BALCO = C.BALCO WHERE TRIM(SUBSTRING(P.ESPECIFIC FROM 1 FOR 4)) = '(%2)'")
            .arg(column)
            .arg(section);
    // Both %1 take the column and %2 the section: section 11 with NUMLIQ matches accounts whose
    // ESPECIFIC begins "(11)" and counts null NUMLIQ. The aggregate always gives one row, and a
    // section without lines fails the first count check.
    const auto rows = rowsOf(year(), sql);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0][0].toLongLong() > 0, qPrintable(sql));
    QVERIFY2(rows[0][1].toLongLong() == 0, qPrintable(QStringLiteral("%1 lines without %2 (account/kind: %3)")
                                                          .arg(rows[0][1].toLongLong())
                                                          .arg(column, rows[0][2].toString())));
}

void TestDemoInstallation::noBalanceIsEverNegative_data() {
    QTest::addColumn<QString>("sql");
    // Each query gives an account's (or a source's) changes day by day, the opening first: the
    // balance at the end of every day must never be below zero.
    const QString bankAccounts = QStringLiteral("('111110100', '111110602', '111115000')");
    // The ledger's three accounts grow with debits and are keyed by entity and account; the book
    // and the source account 821110000 grow with credits.
    QTest::newRow("cash, bank and investment accounts in the ledger")
        << QStringLiteral("SELECT UG || '/' || CONTA, DATAE, SUM(DEBIT - CREDI) FROM CONDIA_TCE WHERE BALCO "
                          "IN %1 GROUP BY 1, 2 ORDER BY 1, 2")
               .arg(bankAccounts);
    // The book opens with each account's balance on 1 January.
    QTest::newRow("cash, bank and investment accounts in the treasury's book")
        << QStringLiteral("SELECT CONTA, DTLAN, SUM(CREDI - DEBIT) FROM ORDCAI GROUP BY 1, 2 ORDER BY 1, 2");
    QTest::newRow("resources available per entity and source (821110000)") << QStringLiteral(
        "SELECT UG || '/' || FONGRUPO, DATAE, SUM(CREDI - DEBIT) FROM CONDIA_TCE WHERE BALCO "
        "= '821110000' GROUP BY 1, 2 ORDER BY 1, 2");
}

// Rows come sorted by key, then day, so the running balance resets each time the key changes and
// holds the key's balance at the end of each listed day. For a key whose days change by 500, -200
// and -400, the balances are 500, 300 and -100, and only the third day is reported.
void TestDemoInstallation::noBalanceIsEverNegative() {
    QFETCH(QString, sql);
    QString key;
    db::Decimal balance;
    QStringList negative;
    QSet<QString> keys;
    int monthEnds = 0;
    for (const auto& row : rowsOf(year(), sql)) {
        if (row[0].toString() != key) {
            key = row[0].toString();
            balance = db::Decimal();
            keys.insert(key);
        }
        balance += db::variantToDecimal(row[2]);
        if (balance.isNegative())
            negative.append(QStringLiteral("%1 %2: %3")
                                .arg(key, row[1].toDate().toString(Qt::ISODate), balance.toString(2)));
        const QDate day = row[1].toDate();
        // Counts rows that fall on a month's last day, so at least one balance is taken at a month
        // end.
        if (day.day() == day.daysInMonth())
            ++monthEnds;
    }
    // At least ten keys must be covered; only the first ten negatives are shown.
    QVERIFY2(keys.size() >= 10, qPrintable(sql));
    QVERIFY(monthEnds > 0);
    QVERIFY2(negative.isEmpty(), qPrintable(negative.mid(0, 10).join(QStringLiteral("; "))));
}

void TestDemoInstallation::bankMovementsAgreeWithTheLedger() {
    // Day by day, every account moves in the ledger as in the treasury's book, opening included.
    auto changes = [this](const QString& sql) {
        // Maps "account ISO-day" to the net change. A day that nets to zero is dropped, so a zero
        // change present on only one side is not a difference.
        QMap<QString, db::Decimal> byDay;
        for (const auto& row : rowsOf(year(), sql)) {
            const QString day = row[0].toString() + QLatin1Char(' ') + row[1].toDate().toString(Qt::ISODate);
            byDay[day] += db::variantToDecimal(row[2]);
            if (byDay[day].isZero())
                byDay.remove(day);
        }
        return byDay;
    };
    const auto ledger = changes(QStringLiteral(
        "SELECT CONTA, DATAE, SUM(DEBIT - CREDI) FROM CONDIA_TCE WHERE BALCO IN ('111110100', '111110602', "
        "'111115000') GROUP BY 1, 2"));
    const auto book =
        changes(QStringLiteral("SELECT CONTA, DTLAN, SUM(CREDI - DEBIT) FROM ORDCAI GROUP BY 1, 2"));
    QVERIFY(ledger.size() > 500);
    QStringList differences;
    for (auto it = book.constBegin(); it != book.constEnd(); ++it) {
        // Both directions are checked. A missing ledger day reads as a default, zero Decimal,
        // which never equals a book day, since zero days were dropped. Ledger days absent from the
        // book are listed separately.
        if (ledger.value(it.key()) != it.value())
            differences.append(
                QStringLiteral("%1: %2 in the book, %3 in the ledger")
                    .arg(it.key(), it.value().toString(2), ledger.value(it.key()).toString(2)));
    }
    for (auto it = ledger.constBegin(); it != ledger.constEnd(); ++it) {
        if (!book.contains(it.key()))
            differences.append(
                QStringLiteral("%1: %2 in the ledger only").arg(it.key(), it.value().toString(2)));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 10).join(QStringLiteral("; "))));
    // The accounts' registry keeps the book's totals, and its opening balance is the book's
    // movement of 1 January.
    QCOMPARE(year()
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM DESCON C WHERE C.SALDO <> COALESCE((SELECT SUM(O.CREDI - O.DEBIT) "
                     "FROM ORDCAI O WHERE O.CONTA = C.CONTA), 0) OR C.SALDOINICIAL <> COALESCE((SELECT "
                     "SUM(O.CREDI - O.DEBIT) FROM ORDCAI O WHERE O.CONTA = C.CONTA AND O.DTLAN = "
                     "'01.01.2019' AND O.NOME = 'SALDO DO EXERCÍCIO ANTERIOR'), 0)"))
                 .toLongLong(),
             0);
}

// Counts the distinct months in which book lines of accounts mapped to the given ledger account
// meet the condition, with NTRANSF set or not. 12 means every month, 6 at least half the year.
void TestDemoInstallation::cashAndInvestmentMove_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("atLeast");
    const QString months = QStringLiteral(
        "SELECT COUNT(DISTINCT EXTRACT(MONTH FROM O.DTLAN)) FROM ORDCAI O INNER JOIN DESCON C ON C.CONTA = "
        "O.CONTA WHERE C.BALCO_TCE = '%1' AND %2");
    QTest::newRow("cash received at the counter, every month")
        << months.arg(QStringLiteral("111110100"), QStringLiteral("O.NTRANSF IS NULL AND O.CREDI > 0")) << 12;
    QTest::newRow("cash deposited in the bank, every month")
        << months.arg(QStringLiteral("111110100"), QStringLiteral("NOT O.NTRANSF IS NULL AND O.DEBIT > 0"))
        << 12;
    // Counts accounts, not months: at least three cash accounts must have a deposit.
    QTest::newRow("every entity's cash deposited")
        << QStringLiteral(
               "SELECT COUNT(*) FROM DESCON C WHERE C.BALCO_TCE = '111110100' AND EXISTS (SELECT 1 "
               "FROM ORDCAI O WHERE O.CONTA = C.CONTA AND NOT O.NTRANSF IS NULL AND O.DEBIT > 0)")
        << 3;
    QTest::newRow("investment yield, every month")
        << months.arg(QStringLiteral("111115000"), QStringLiteral("O.NTRANSF IS NULL AND O.CREDI > 0")) << 12;
    QTest::newRow("surplus applied in the investment")
        << months.arg(QStringLiteral("111115000"), QStringLiteral("NOT O.NTRANSF IS NULL AND O.CREDI > 0"))
        << 6;
    // Counts the months with ledger lines of IE above 3 on the account.
    const QString ledgerMonths =
        QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(MONTH FROM DATAE)) FROM CONDIA_TCE WHERE BALCO = '%1' "
                       "AND IE > 3");
    QTest::newRow("cash lines in the ledger, every month")
        << ledgerMonths.arg(QStringLiteral("111110100")) << 12;
    QTest::newRow("investment lines in the ledger, every month")
        << ledgerMonths.arg(QStringLiteral("111115000")) << 12;
}

void TestDemoInstallation::cashAndInvestmentMove() {
    QFETCH(QString, sql);
    QFETCH(int, atLeast);
    const qlonglong found = year().scalar(sql).toLongLong();
    QVERIFY2(found >= atLeast, qPrintable(QStringLiteral("%1 (%2)").arg(found).arg(sql)));
}

// Each check query lists what would stop the run, so each must give no rows; from and to, when
// set, rewrite one filter of the text first.
void TestDemoInstallation::checksFindNothingToStopTheRun_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const QString none;
    QTest::newRow("one authorizing officer per unit") << "units with more than one officer" << none << none;
    QTest::newRow("payments apportioned") << "payments without apportionment" << none << none;
    QTest::newRow("payment orders apportioned") << "payment orders without apportionment" << none << none;
    QTest::newRow("apportionment equal to payments")
        << "apportionment differing from payments" << none << none;
    QTest::newRow("every entry identified")
        << "routine entries without sagres number in a month" << none << none;
    QTest::newRow("every closing entry identified")
        << "routine entries without sagres number in the closing month" << none << none;
    QTest::newRow("every consolidation entry identified")
        << "routine entries without sagres number in the consolidation month" << none << none;
    QTest::newRow("fichas equal to the budget") << "budget records differing from the budget" << none << none;
    QTest::newRow("appropriations equal to the budget")
        << "budget records with differing appropriation" << none << none;
    QTest::newRow("categories related") << "economic categories without court code" << none << none;
    QTest::newRow("cash account classified") << "cash account classification check" << none << none;
    QTest::newRow("revenue and expense balanced per source")
        << "revenue and expense per funding source" << none << none;
    // The consolidated variant swaps the entity filter of the same query.
    QTest::newRow("revenue and expense balanced per source, consolidated")
        << "revenue and expense per funding source"
        << "(T.EMPRESA IN (0,1))"
        << "(T.EMPRESA IN (1,3) OR T.EMPRESA IS NULL)";
    QTest::newRow("carried-over units exist")
        << "carry-over commitments with missing unit report" << none << none;
}

void TestDemoInstallation::checksFindNothingToStopTheRun() {
    QFETCH(QString, label);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QString sql = corpusSql(label);
    // The text must contain the filter, so a changed corpus fails here instead of running the
    // unconsolidated query again.
    if (!from.isEmpty()) {
        QVERIFY(sql.contains(from));
        sql.replace(from, to);
    }
    const auto rows = rowsOf(year(), sql);
    QVERIFY2(rows.isEmpty(), qPrintable(QStringLiteral("%1 rows: ").arg(rows.size()) + sql));
}

void TestDemoInstallation::budgetUnitsAreNotDuplicated_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("city hall") << "duplicate budget units check";
    QTest::newRow("management unit") << "duplicate budget units check consolidated";
}

// Duplicates are sought only between adjacent rows, so the check relies on the query ordering by
// its first column. The registry, entity type and version checks below run for both rows alike.
void TestDemoInstallation::budgetUnitsAreNotDuplicated() {
    QFETCH(QString, label);
    QString previous;
    const auto rows = rowsOf(year(), corpusSql(label));
    QVERIFY(!rows.isEmpty());
    for (const auto& row : rows) {
        QVERIFY2(row[0].toString() != previous, qPrintable(previous));
        previous = row[0].toString();
    }
    // The registries the run requires, and the entity type and script version it checks.
    for (const char* registry :
         {"political agents registered", "authorizing officers registered", "unit managers registered"})
        QVERIFY(year().scalar(corpusSql(QString::fromLatin1(registry))).toLongLong() > 0);
    QVERIFY(!year().scalar(corpusSql(QStringLiteral("export entity type"))).toString().trimmed().isEmpty());
    QVERIFY(year().scalar(corpusSql(QStringLiteral("export database script version"))).toLongLong() > 7210);
    QVERIFY(!rowsOf(year(), corpusSql(QStringLiteral("export diary and events versions"))).isEmpty());
    QVERIFY(!rowsOf(year(), corpusSql(QStringLiteral("export diary versions of december"))).isEmpty());
}

// The demo plants each of these once: every count must be exactly 1, so a second copy fails as
// surely as none.
void TestDemoInstallation::deliberateProblems_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    QTest::newRow("bank account without court type")
        << "SELECT COUNT(*) FROM DESCON WHERE CLASSPI IS NULL AND EMPRESA = 1" << 1;
    QTest::newRow("political agent of type 6")
        << "SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO WHERE TIPO = '6' AND DATA <= '31.01.2019'" << 1;
    QTest::newRow("unit without authorizing officer, with commitments in January")
        << "SELECT COUNT(DISTINCT D.CODLO) FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = P.FICHA WHERE "
           "D.EXTRA = 'N' AND P.DATAE <= '31.01.2019' AND P.DATAE >= '01.01.2019' AND D.EMPRESA = 1 AND NOT "
           "EXISTS (SELECT 1 FROM TCEPI_ORDENADOR O WHERE O.UNIDADE = D.CODLO AND P.DATAE BETWEEN O.DTINI "
           "AND "
           "O.DTFIM)"
        << 1;
    // January commitments whose category has nothing in characters 11 and 12 of its court code.
    QTest::newRow("commitment whose sub-element is looked up in the catalogue")
        << "SELECT COUNT(*) FROM DESPES P INNER JOIN TABCATEC T ON T.CATEC = P.CATEC WHERE P.DATAE <= "
           "'31.01.2019' AND P.DATAE >= '01.01.2019' AND COALESCE(SUBSTRING(T.COD_TCE FROM 11 FOR 2), '') = "
           "''"
        << 1;
    QTest::newRow("asset line without surplus indicator")
        << "SELECT COUNT(*) FROM CONDIA_TCE C INNER JOIN CONPLA_TCE P ON P.BALCO = C.BALCO WHERE C.UG = 1 "
           "AND "
           "C.DATAE <= '31.01.2019' AND C.BALCO LIKE '1%' AND COALESCE(C.ISF, P.IDENTIFICADOR_SUP_FINAN) NOT "
           "IN "
           "('F', 'P')"
        << 1;
    QTest::newRow("supplier registered twice")
        << "SELECT COUNT(*) FROM (SELECT A.INSMF FROM DESFOR A WHERE NOT A.INSMF IS NULL GROUP BY A.INSMF "
           "HAVING COUNT(*) > 1)"
        << 1;
    QTest::newRow("company without document, committed in January")
        << "SELECT COUNT(*) FROM DESPES P INNER JOIN DESFOR F ON F.CODIF = P.CODIF WHERE F.INSMF = '' AND "
           "F.CODTIP = '02' AND P.DATAE >= '01.01.2019' AND P.DATAE <= '31.01.2019'"
        << 1;
    QTest::newRow("supplier name too short, committed in January")
        << "SELECT COUNT(*) FROM DESPES P INNER JOIN DESFOR F ON F.CODIF = P.CODIF WHERE CHAR_LENGTH(F.NOME) "
           "< 10 "
           "AND P.DATAE >= '01.01.2019' AND P.DATAE <= '31.01.2019'"
        << 1;
}

void TestDemoInstallation::deliberateProblems() {
    QFETCH(QString, sql);
    QFETCH(int, expected);
    QCOMPARE(year().scalar(sql).toInt(), expected);
}

// Documents are checked by type, CODTIP "01" by the CPF rule and any other by the CNPJ rule; only
// the one planted supplier may fail.
void TestDemoInstallation::documentsAreValidButTheDeliberateOne() {
    QStringList invalid;
    for (const auto& row : rowsOf(year(), QStringLiteral("SELECT NOME, INSMF, CODTIP FROM DESFOR "
                                                         "WHERE COALESCE(INSMF, '') <> ''"))) {
        const QString document = row[1].toString();
        const bool valid = row[2].toString() == QLatin1String("01") ? court::isValidCpf(document)
                                                                    : court::isValidCnpj(document);
        if (!valid)
            invalid.append(row[0].toString());
    }
    QCOMPARE(invalid, QStringList{QStringLiteral("RAIMUNDO NONATO DA SILVA FILHO")});
    // The entity and client registries hold company numbers and the political agents personal
    // ones, and all must pass their rule.
    for (const auto& row :
         rowsOf(year(), QStringLiteral("SELECT CGC FROM TABEMPRESA UNION ALL SELECT CGC FROM CADCLI")))
        QVERIFY2(court::isValidCnpj(row[0].toString()), qPrintable(row[0].toString()));
    for (const auto& row : rowsOf(year(), QStringLiteral("SELECT CPF FROM TCEPI_AGENTEPOLITICO")))
        QVERIFY2(court::isValidCpf(row[0].toString()), qPrintable(row[0].toString()));
    // The masks the suite keeps.
    static const QRegularExpression cpfMask(QStringLiteral("^[0-9]{3}\\.[0-9]{3}\\.[0-9]{3}-[0-9]{2}$"));
    static const QRegularExpression cnpjMask(
        QStringLiteral("^[0-9]{2}\\.[0-9]{3}\\.[0-9]{3}/[0-9]{4}-[0-9]{2}$"));
    // Stored documents keep their punctuation. A CPF is three groups of three digits, then a dash
    // and two digits. A CNPJ is two, three and three digits, a slash, four digits, a dash and two.
    for (const auto& row :
         rowsOf(year(), QStringLiteral("SELECT INSMF, CODTIP FROM DESFOR WHERE INSMF <> ''"))) {
        const QRegularExpression& mask = row[1].toString() == QLatin1String("01") ? cpfMask : cnpjMask;
        QVERIFY2(mask.match(row[0].toString()).hasMatch(), qPrintable(row[0].toString()));
    }
}

// Codes from the relationship check lose every non-digit and are looked up in the catalogue's
// CODIGO. locate gives a negative index when absent, and exactly the one planted code must be
// missing.
void TestDemoInstallation::revenueCodeMissingFromTheCatalogue() {
    const dataset::Table catalogue = store::loadPacketFile(
        QDir(m_summary.tabdefFolder).filePath(QStringLiteral("TCEPI_RECEITAORC_2019.XML")));
    QStringList missing;
    for (const auto& row : rowsOf(year(), corpusSql(QStringLiteral("revenue relationship check")))) {
        QString digits = row[0].toString();
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (catalogue.locate(QStringLiteral("CODIGO"), digits) < 0)
            missing.append(digits);
    }
    QCOMPARE(missing, QStringList{QStringLiteral("17219999")});
}

// Creates a second installation with default options in "again", which
// existingInstallationNeedsForce then reuses, and compares it with the first.
void TestDemoInstallation::sameArgumentsGiveTheSameData() {
    demo::DemoOptions options;
    options.folder = folder(QStringLiteral("again"));
    const demo::DemoSummary again = demo::DemoInstallation(options).create();
    const QList<QPair<QString, QString>> databases = {
        {m_summary.yearDatabase, again.yearDatabase},
        {m_summary.previousYearDatabase, again.previousYearDatabase},
        {m_summary.rulesDatabase, again.rulesDatabase},
    };
    for (const auto& [first, second] : databases) {
        db::Connection a(local(first));
        db::Connection b(local(second));
        // Both databases must hold the same tables; then the ordered dumps are compared row by
        // row, and the first differing row fails with both texts.
        const QStringList tables = userTables(a);
        QCOMPARE(userTables(b), tables);
        for (const QString& table : tables) {
            const QStringList left = dumpTable(a, table);
            const QStringList right = dumpTable(b, table);
            QCOMPARE(right.size(), left.size());
            for (int i = 0; i < left.size(); ++i) {
                if (left[i] != right[i])
                    QFAIL(qPrintable(QStringLiteral("%1 row %2 differs:\n%3\n%4")
                                         .arg(table)
                                         .arg(i)
                                         .arg(left[i], right[i])));
            }
        }
        a.close();
        b.close();
    }
    // Catalogues must be byte-identical files.
    for (const QString& catalogue : m_summary.catalogues) {
        QFile left(QDir(m_summary.tabdefFolder).filePath(catalogue));
        QFile right(QDir(again.tabdefFolder).filePath(catalogue));
        QVERIFY(left.open(QIODevice::ReadOnly) && right.open(QIODevice::ReadOnly));
        QCOMPARE(right.readAll(), left.readAll());
    }
}

// Rows pair a target relative to a fresh folder (empty for none), a year text and a scale with a
// fragment the error message must contain. "blocker" is a file, so no folder can be made below it,
// and "occupied" already holds a file.
void TestDemoInstallation::badOptionsAreRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder under a file") << "blocker/demo"
                                         << "2019" << 1 << "Não é possível criar a pasta";
    QTest::newRow("year of two digits") << "bad"
                                        << "19" << 1 << "quatro dígitos";
    QTest::newRow("year with a letter") << "bad"
                                        << "20x9" << 1 << "quatro dígitos";
    QTest::newRow("year out of range") << "bad"
                                       << "1999" << 1 << "fora do intervalo";
    QTest::newRow("scale zero") << "bad"
                                << "2019" << 0 << "Escala inválida";
    QTest::newRow("scale negative") << "bad"
                                    << "2019" << -1 << "Escala inválida";
    QTest::newRow("no folder") << ""
                               << "2019" << 1 << "--dir";
    QTest::newRow("folder that is not empty") << "occupied"
                                              << "2019" << 1 << "não está vazia";
    QTest::newRow("VORN_8 inside the path") << "VORN_8/inner"
                                            << "2019" << 1 << "VORN_8";
}

void TestDemoInstallation::badOptionsAreRefused() {
    QFETCH(QString, target);
    QFETCH(QString, yearText);
    QFETCH(int, scale);
    QFETCH(QString, message);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    QFile blocker(QDir(place.path()).filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(QDir(place.path()).mkpath(QStringLiteral("occupied")));
    QFile note(QDir(place.path()).filePath(QStringLiteral("occupied/note.txt")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();
    // A snapshot of the folder before creation, to prove that a refused run creates and removes
    // nothing.
    const QStringList before =
        QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    demo::DemoOptions options;
    // An empty target leaves the folder unset.
    options.folder = target.isEmpty() ? QString() : QDir(place.path()).filePath(target);
    options.year = yearText;
    options.scale = scale;
    try {
        demo::DemoInstallation(options).create();
        QFAIL("the options were accepted");
    } catch (const demo::DemoError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        // The message must fit on one line, and the kind must be Usage.
        QVERIFY(!error.message().contains(u'\n'));
        QCOMPARE(error.kind(), demo::DemoError::Kind::Usage);
    }
    QCOMPARE(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The occupied folder keeps only its note.
    QCOMPARE(QDir(QDir(place.path()).filePath(QStringLiteral("occupied"))).entryList(QDir::Files),
             QStringList{QStringLiteral("note.txt")});
}

// Needs the installation sameArgumentsGiveTheSameData leaves in "again", and is skipped when run
// alone.
void TestDemoInstallation::existingInstallationNeedsForce() {
    demo::DemoOptions options;
    options.folder = folder(QStringLiteral("again"));
    if (!QFileInfo::exists(QDir(options.folder).filePath(QStringLiteral("VORN.INI"))))
        QSKIP("needs the installation of sameArgumentsGiveTheSameData");
    // A file the installation does not make: it survives the refused run and disappears when
    // --force replaces the folder.
    QFile marker(QDir(options.folder).filePath(QStringLiteral("ARQ2019/LOG_DE_OUTRA_EXPORTACAO.XML")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    try {
        demo::DemoInstallation(options).create();
        QFAIL("an existing installation was replaced without --force");
    } catch (const demo::DemoError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("--force")), qPrintable(error.message()));
    }
    QVERIFY(marker.exists());

    options.force = true;
    const demo::DemoSummary replaced = demo::DemoInstallation(options).create();
    QVERIFY(!marker.exists());
    QVERIFY(QFileInfo::exists(replaced.yearDatabase));
    QVERIFY(QFileInfo::exists(replaced.vornIni));
    // Replacement leaves no temporary or old folder beside the installation.
    const QStringList siblings = QDir(m_root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& sibling : siblings)
        QVERIFY2(!sibling.contains(QStringLiteral(".tmp-")) && !sibling.contains(QStringLiteral(".old-")),
                 qPrintable(sibling));
}

void TestDemoInstallation::leftoversOfAKilledRunAreRemoved() {
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QDir beside(place.path());
    const QString target = beside.filePath(QStringLiteral("demo"));

    // A run of the command line killed while it builds.
    QProcess process;
    // The child is the command-line program building into "demo".
    process.start(QStringLiteral(TCEPI_SAGRES_PATH),
                  {QStringLiteral("demo"), QStringLiteral("--dir"), target});
    QVERIFY(process.waitForStarted());
    // Each '?' matches one character, so only a temporary folder with a six-character suffix
    // counts as the run's.
    const QStringList building = {QStringLiteral("demo.tmp-??????")};
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms, for at most 60 s, until the temporary folder appears. The run must still
    // be going when it is killed, leaving exactly one temporary folder and no target.
    while (beside.entryList(building, QDir::Dirs).isEmpty() && clock.elapsed() < 60000 &&
           process.state() == QProcess::Running)
        QThread::msleep(10);
    QVERIFY2(process.state() == QProcess::Running, "the run ended before it could be killed");
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(beside.entryList(building, QDir::Dirs).size(), 1);
    QVERIFY(!QFileInfo::exists(target));

    // What other killed runs leave, under --force too, and what looks alike but is not theirs.
    auto folderWithAFile = [&](const QString& name) {
        QVERIFY(beside.mkpath(name + QStringLiteral("/ARQ2019")));
        QFile file(beside.filePath(name + QStringLiteral("/ARQ2019/VORN2019.FDB")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    };
    // Leftovers carry a six-character temporary suffix or an old suffix of digits. Each unrelated
    // name breaks one pattern: suffix length, a letter, an empty suffix, a longer prefix or
    // another base name. All are filled alike.
    const QStringList leftovers = {"demo.tmp-Q1w2E3", "demo.old-1", "demo.old-12"};
    const QStringList unrelated = {"demo.backup", "other.tmp-Q1w2E3", "demo.tmp-ABCDEFG", "demo.old-x",
                                   "demo.old-",   "xdemo.old-1",      "demo.tmp-lock.d"};
    for (const QString& name : leftovers + unrelated)
        folderWithAFile(name);
    // A plain file with a leftover's name is not a folder and must stay.
    QFile lookalike(beside.filePath(QStringLiteral("demo.tmp-Zz9Zz9")));
    QVERIFY(lookalike.open(QIODevice::WriteOnly));
    lookalike.close();

    demo::DemoOptions options;
    options.folder = target;
    const demo::DemoSummary summary = demo::DemoInstallation(options).create();
    QVERIFY(QFileInfo::exists(summary.yearDatabase));
    // After creation the planted leftovers and the killed run's temporary folder are gone. Only
    // the unrelated folders, the new installation and the file remain, in name order.
    QStringList expected = unrelated + QStringList{QStringLiteral("demo"), QStringLiteral("demo.tmp-Zz9Zz9")};
    expected.sort();
    QCOMPARE(beside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expected);
    // Their files keep the 3 bytes of "old", so nothing inside them was touched.
    for (const QString& name : unrelated)
        QCOMPARE(QFileInfo(beside.filePath(name + QStringLiteral("/ARQ2019/VORN2019.FDB"))).size(), 3);
}

void TestDemoInstallation::aSecondRunForTheSameFolderStops() {
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QString target = QDir(place.path()).filePath(QStringLiteral("demo"));
    // Another run holds the target: the folder it builds in must not be taken for a leftover.
    QLockFile other(target + QStringLiteral(".tmp-lock"));
    // tryLock with timeout 0 takes the lock at once or fails; this process holds it for the rest
    // of the slot.
    QVERIFY(other.tryLock(0));
    // A temporary folder with a valid six-character suffix, as the other run would be building.
    QVERIFY(QDir(place.path()).mkpath(QStringLiteral("demo.tmp-AbCdEf")));
    demo::DemoOptions options;
    options.folder = target;
    try {
        demo::DemoInstallation(options).create();
        QFAIL("two runs for one folder overlapped");
    } catch (const demo::DemoError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("em andamento")), qPrintable(error.message()));
        QCOMPARE(error.kind(), demo::DemoError::Kind::Usage);
    }
    // The other run's folder survives, and no target appears.
    QVERIFY(QFileInfo::exists(QDir(place.path()).filePath(QStringLiteral("demo.tmp-AbCdEf"))));
    QVERIFY(!QFileInfo::exists(target));
}

// A run without --force on an installation stops, and still removes what killed runs left beside
// it (their temporary folder, the replaced installation, their lock), and nothing else.
void TestDemoInstallation::leftoversGoWhenTheRunStopsOnTheInstallation() {
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QDir beside(place.path());
    const QString target = beside.filePath(QStringLiteral("demo"));
    QVERIFY(beside.mkpath(QStringLiteral("demo")));
    {
        // A minimal VORN.INI marks the folder as an existing installation.
        QFile ini(target + QStringLiteral("/VORN.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[VORN]\nAno=2019\n");
    }
    for (const char* name : {"demo.tmp-Q1w2E3", "demo.old-3", "demo.backup"})
        QVERIFY(beside.mkpath(QString::fromLatin1(name) + QStringLiteral("/ARQ2019")));
    {
        // The lock of a run whose process is gone.
        QFile lock(target + QStringLiteral(".tmp-lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock names a process id of the largest qint32, the program name and this host, so it
        // reads as left by a run whose process is gone.
        lock.write(QByteArray::number(std::numeric_limits<qint32>::max()) + "\ntcepi-sagres\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
    }
    demo::DemoOptions options;
    options.folder = target;
    try {
        demo::DemoInstallation(options).create();
        QFAIL("an installation was replaced without --force");
    } catch (const demo::DemoError& error) {
        QCOMPARE(error.kind(), demo::DemoError::Kind::Usage);
    }
    // The temporary folder, the old folder and the lock are gone; only the installation and
    // demo.backup, which matches no leftover pattern, remain.
    QCOMPARE(beside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             QStringList({"demo", "demo.backup"}));
}

// Arguments starting with @ become paths under the temporary root; "@demo" is the installation
// initTestCase built, so without --force it is refused. Exit code 0 is for help, 2 for usage
// errors.
void TestDemoInstallation::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--scale";
    QTest::newRow("no folder") << QStringList{} << 2 << "--dir";
    QTest::newRow("year of two digits")
        << QStringList{"--dir", "@/x", "--year", "19"} << 2 << "quatro dígitos";
    QTest::newRow("scale not a number")
        << QStringList{"--dir", "@/x", "--scale", "muitos"} << 2 << "Escala inválida";
    QTest::newRow("scale zero") << QStringList{"--dir", "@/x", "--scale", "0"} << 2 << "Escala inválida";
    QTest::newRow("unknown option") << QStringList{"--dir", "@/x", "--size", "3"} << 2 << "size";
    QTest::newRow("existing installation") << QStringList{"--dir", "@demo"} << 2 << "--force";
}

void TestDemoInstallation::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString program = QStringLiteral(TCEPI_SAGRES_PATH);
    QVERIFY2(QFileInfo::exists(program), "the command line is built with the tests");
    for (QString& argument : arguments) {
        if (argument.startsWith(u'@'))
            argument = folder(argument.mid(1));
    }
    QProcess process;
    process.start(program, QStringList{QStringLiteral("demo")} + arguments);
    // Each run gets at most 30 s.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), exitCode);
    // Help is read from standard output and errors from standard error, where the message must fit
    // on one line.
    const QString out =
        QString::fromUtf8(exitCode == 0 ? process.readAllStandardOutput() : process.readAllStandardError());
    QVERIFY2(out.contains(message), qPrintable(out));
    if (exitCode != 0)
        QCOMPARE(out.trimmed().count(u'\n'), 0);
}

QTEST_GUILESS_MAIN(TestDemoInstallation)
#include "test_demo_installation.moc"
