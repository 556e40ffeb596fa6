/*
 * Exercises SuiteSession and YearSettings against a prepared installation on disk. Read-only cases
 * share TestInstallation::shared(), while cases that delete or rewrite files build a private one
 * with TestInstallation::create(). Each session is paired with a ScriptedInteraction that records
 * every message the session shows. This lets a case check both the exception thrown
 * (ProgramTermination for a fatal stop, SilentAbort for a quiet one) and the single message's
 * caption, icon and text. The formatting helpers formatCnpj and errorPanePercent are checked
 * through data-driven rows.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "shell/IniFile.h"
#include "shell/SuiteSession.h"
#include "shell/YearSettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tcepi;
using tcepi::test::ScriptedInteraction;
using tcepi::test::TestInstallation;

namespace {

// Loads the installation's VORN ini, sets one key in its VORN section and saves the file, so a
// session built afterwards reads the new value. Its one caller passes an installation from
// create(), which leaves the shared installation's file as it was.
void setVornKey(const TestInstallation& installation, const QString& key, const QString& value) {
    shell::IniFile ini = shell::IniFile::load(installation.vornIni());
    ini.setValue(QStringLiteral("VORN"), key, value);
    ini.save();
}

} // namespace

// Each private slot is one test case; QTest first calls a slot named X_data to supply the rows
// that X then reads with QFETCH.
class TestSuiteSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpReadsTheClientRecord();
    void reportHeaderFormatsTheCnpj();
    void formatCnpj_data();
    void formatCnpj();
    void missingYearDatabaseEndsTheProgram_data();
    void missingYearDatabaseEndsTheProgram();
    void missingConfigurationNamesTheFile();
    void previousYearDatabaseMissingStopsSilently();
    void previousYearDatabaseOpens();
    void rulesDatabaseMissingEndsTheProgram();
    void missingClientLibraryEndsTheProgram();
    void rulesDatabaseOpens();
    void moduleParametersAreKeptInTheDataFolder();
    void errorPanePercent_data();
    void errorPanePercent();
};

// open() on the shared installation must open the year database at the configured path, take 2019
// as the working year and load the client record, all without showing a single message.
void TestSuiteSession::startUpReadsTheClientRecord() {
    auto& installation = TestInstallation::shared();
    ScriptedInteraction ui;
    shell::SuiteSession session(installation.config(), ui);
    session.open();
    QVERIFY(session.yearDatabase().isOpen());
    QCOMPARE(session.workingYear(), QStringLiteral("2019"));
    QCOMPARE(session.yearDatabase().params().database, installation.yearDatabase());
    const db::Record client = session.clientRecord();
    QCOMPARE(client.text(QStringLiteral("CLNT1")),
             QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"));
    QCOMPARE(client.text(QStringLiteral("est")), QStringLiteral("PI"));
    QVERIFY(ui.messages().isEmpty());
}

// reportHeader() is called without open(), so the header must be reachable on its own. End_CGC
// joins the address with the masked CNPJ, and Ano carries the working year after two spaces.
void TestSuiteSession::reportHeaderFormatsTheCnpj() {
    ScriptedInteraction ui;
    shell::SuiteSession session(TestInstallation::shared().config(), ui);
    const db::Record header = session.reportHeader();
    QCOMPARE(header.text(QStringLiteral("End_CGC")),
             QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO  -  CNPJ: 06.553.812/0001-40"));
    QCOMPARE(header.text(QStringLiteral("Ano")),
             QStringLiteral("Orçamento Programa     -     Exercício de  2019"));
    QCOMPARE(header.text(QStringLiteral("CLNT1")),
             QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"));
}

// A fully masked value, 14 bare digits, and a value with its dots kept but slash and dash missing
// must all come out as 12.345.678/0001-90. formatCnpj therefore has to cope with a partial mask as
// well as none.
void TestSuiteSession::formatCnpj_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("masked") << "12.345.678/0001-90"
                            << "12.345.678/0001-90";
    QTest::newRow("bare digits") << "12345678000190"
                                 << "12.345.678/0001-90";
    QTest::newRow("dots only removed") << "12.345.678000190"
                                       << "12.345.678/0001-90";
}

void TestSuiteSession::formatCnpj() {
    QFETCH(QString, stored);
    QFETCH(QString, formatted);
    QCOMPARE(shell::formatCnpj(stored), formatted);
}

// An absent file, a zero-byte file and 8192 bytes of 'x' must all end the program in the same way,
// with the same message layout.
void TestSuiteSession::missingYearDatabaseEndsTheProgram_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("zero bytes") << QByteArray() << true;
    QTest::newRow("broken header") << QByteArray(8192, 'x') << true;
}

void TestSuiteSession::missingYearDatabaseEndsTheProgram() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    // A private installation, because this case deletes and rewrites its year database.
    auto installation = TestInstallation::create();
    // The file is removed first so the "no file" row really has none; the other two rows recreate
    // it with their contents.
    QFile::remove(installation->yearDatabase());
    if (exists) {
        QFile file(installation->yearDatabase());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    // open() must throw ProgramTermination after showing exactly one error message, which is
    // checked below.
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, session.open());
    QCOMPARE(ui.messages().size(), 1);
    QCOMPARE(ui.messages()[0].caption, QStringLiteral("Erro na Base de Dados"));
    QCOMPARE(ui.messages()[0].icon, shell::MessageIcon::Error);
    // The message the suite has always shown, then which file and what the engine says of it.
    const QStringList lines = ui.messages()[0].text.split(QLatin1Char('\r'));
    // The text is split on carriage returns into the fixed sentence, a blank line, the database
    // path and the engine's own text. Only the last line's presence is checked, not its wording.
    // On failure, QVERIFY2 prints the whole text.
    QVERIFY2(lines.size() >= 4, qPrintable(ui.messages()[0].text));
    QCOMPARE(lines[0],
             QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], installation->yearDatabase());
    QVERIFY(!lines[3].trimmed().isEmpty());
}

// Without the VORN ini the session cannot start. The single message only has to contain the
// missing file's full path; its other wording is not fixed here.
void TestSuiteSession::missingConfigurationNamesTheFile() {
    auto installation = TestInstallation::create();
    QFile::remove(installation->vornIni());
    ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, session.open());
    QCOMPARE(ui.messages().size(), 1);
    QVERIFY2(ui.messages()[0].text.contains(installation->vornIni()), qPrintable(ui.messages()[0].text));
}

// The shared installation has no previous-year database. Opening it shows one Information message
// and throws SilentAbort, not the ProgramTermination of the fatal cases, and the database stays
// closed afterwards.
void TestSuiteSession::previousYearDatabaseMissingStopsSilently() {
    ScriptedInteraction ui;
    shell::SuiteSession session(TestInstallation::shared().config(), ui);
    QVERIFY_THROWS_EXCEPTION(shell::SilentAbort, session.previousYearDatabase().open());
    QCOMPARE(ui.messages().size(), 1);
    QCOMPARE(ui.messages()[0].text,
             QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios "
                            "ficarão incompletos sem essas informações!"));
    QCOMPARE(ui.messages()[0].icon, shell::MessageIcon::Information);
    QVERIFY(!session.previousYearDatabase().isOpen());
}

// addPreviousYear() supplies the file. Opening then succeeds against that exact path and shows
// nothing.
void TestSuiteSession::previousYearDatabaseOpens() {
    auto installation = TestInstallation::create();
    installation->addPreviousYear();
    ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    session.previousYearDatabase().open();
    QCOMPARE(session.previousYearDatabase().params().database, installation->previousYearDatabase());
    QVERIFY(ui.messages().isEmpty());
}

// A missing rules database follows the same fatal path as the year database, but the first
// sentence names TCE_PCASP.FDB inline. The text is matched only as a prefix: the sentence, a blank
// line, the path and a carriage return, with the engine's text after it left unchecked.
void TestSuiteSession::rulesDatabaseMissingEndsTheProgram() {
    auto installation = TestInstallation::create();
    QFile::remove(installation->rulesDatabase());
    ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, session.rulesDatabase().open());
    QCOMPARE(ui.messages().size(), 1);
    QCOMPARE(ui.messages()[0].caption, QStringLiteral("Erro na Base de Dados"));
    const QString text = ui.messages()[0].text;
    QVERIFY2(
        text.startsWith(
            QStringLiteral(
                "Base de Dados do sistema não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado.\r\r") +
            installation->rulesDatabase() + QLatin1Char('\r')),
        qPrintable(text));
}

// The DLL key is pointed at a library file that does not exist under the installation root.
// Opening the rules database must then show the fixed text about the missing library, compared in
// full.
void TestSuiteSession::missingClientLibraryEndsTheProgram() {
    auto installation = TestInstallation::create();
    setVornKey(*installation, QStringLiteral("DLL"),
               installation->root() + QStringLiteral("/lib/libfbclient-missing.so"));
    ScriptedInteraction ui;
    shell::SuiteSession session(installation->config(), ui);
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, session.rulesDatabase().open());
    QCOMPARE(ui.messages().size(), 1);
    QCOMPARE(
        ui.messages()[0].text,
        QStringLiteral(
            "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
            "(dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
            "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    // The year's database cannot be reached through a missing library either.
    ScriptedInteraction second;
    // A second ScriptedInteraction and session, so this open() starts with no messages recorded
    // from the first attempt.
    shell::SuiteSession other(installation->config(), second);
    QVERIFY_THROWS_EXCEPTION(shell::ProgramTermination, other.open());
}

// On the shared installation the rules database opens at the configured path. A COUNT(*) of zero
// shows that ESTADOS_PCASP can be queried and holds no rows.
void TestSuiteSession::rulesDatabaseOpens() {
    ScriptedInteraction ui;
    shell::SuiteSession session(TestInstallation::shared().config(), ui);
    session.rulesDatabase().open();
    QCOMPARE(session.rulesDatabase().params().database, TestInstallation::shared().rulesDatabase());
    QCOMPARE(
        session.rulesDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM ESTADOS_PCASP")).toLongLong(), 0);
}

// YearSettings keeps its file as ARQ2019/TCEPIPARAM.ini under the installation root. Reading back
// "xml_caminho" in lower case expects key lookup to ignore case, and loading the file directly
// shows the values live in the PCEPI section. A fresh file reads showAllEntities as false;
// setShowAllEntities(true) stores "-1", which then reads back as true.
void TestSuiteSession::moduleParametersAreKeptInTheDataFolder() {
    auto installation = TestInstallation::create();
    const shell::SuiteConfig config = installation->config();
    const shell::YearSettings params(config);
    QCOMPARE(params.path(), installation->root() + QStringLiteral("/ARQ2019/TCEPIPARAM.ini"));
    params.write(QStringLiteral("XML_CAMINHO"), QStringLiteral("/tmp/saída/"));
    params.write(QStringLiteral("XML_CONTADOR"), QStringLiteral("123.456.789-09"));
    QCOMPARE(params.read(QStringLiteral("xml_caminho")), QStringLiteral("/tmp/saída/"));
    QCOMPARE(shell::IniFile::load(params.path())
                 .value(QStringLiteral("PCEPI"), QStringLiteral("XML_CONTADOR"), QString()),
             QStringLiteral("123.456.789-09"));
    QVERIFY(!params.showAllEntities());
    params.setShowAllEntities(true);
    QCOMPARE(params.read(QStringLiteral("MOSTRA_EMP")), QStringLiteral("-1"));
    QVERIFY(params.showAllEntities());
}

// A missing PNLERRO key and a stored 99 both give the default 70, while 55 comes back as stored.
// These rows do not pin down where accepted values end.
void TestSuiteSession::errorPanePercent_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("percent");
    QTest::newRow("missing") << QString() << 70;
    QTest::newRow("99") << "99" << 70;
    QTest::newRow("stored") << "55" << 55;
}

void TestSuiteSession::errorPanePercent() {
    QFETCH(QString, stored);
    QFETCH(int, percent);
    auto installation = TestInstallation::create();
    const shell::SuiteConfig config = installation->config();
    const shell::YearSettings params(config);
    // A null QString marks the "missing" row; only then is nothing written, so the key stays
    // absent from the file.
    if (!stored.isNull())
        params.write(QStringLiteral("PNLERRO"), stored);
    QCOMPARE(params.errorPanePercent(), percent);
}

// Runs the cases without a GUI application object. The .moc include supplies the meta-object code
// for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSuiteSession)
#include "test_suite_session.moc"
