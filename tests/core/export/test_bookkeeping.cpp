/*
 * Tests the export journal's bookkeeping: the error list merged by section and key, its truncation
 * and saving as a packet file, the status rows, the developer-only entry log, and how a Section
 * drives the progress bars, the status and cancellation. The court normalisers for documents,
 * revenue codes and commitment numbers are checked through data-driven tables. Each test gets a
 * fresh scripted interaction, temporary folder and non-developer journal from init. cleanup drops
 * the journal before the folder that holds its error list. CountingObserver turns each progress
 * callback into a line of text, so the order of bar updates can be compared as one list.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "court/Normalisers.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using exportrun::ExportJournal;
using exportrun::ProgressObserver;
using exportrun::StatusList;

namespace {

// Records each progress call as "bar change parts caption". For example, a Step on the section bar
// with 0 parts and caption "3. PROGRAMAS" becomes "section step 0 3. PROGRAMAS". Any bar other
// than Section prints as "overall".
struct CountingObserver : ProgressObserver {
    QStringList calls;
    void progress(Bar bar, Change change, int parts, const QString& caption) override {
        // Any change that is neither Step nor AddToTotal prints as "restart".
        const char* what = change == Change::Step ? "step" : change == Change::AddToTotal ? "add" : "restart";
        calls.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(bar == Bar::Section ? "section" : "overall")
                         .arg(QString::fromLatin1(what))
                         .arg(parts)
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
    void sectionDrivesBarsAndStatus();
    void cancelStopsAfterTheSection();

private:
    std::unique_ptr<test::ScriptedInteraction> m_ui;
    // Temporary directory that holds the error list file. It is recreated per test, so tests never
    // see each other's files.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ExportJournal> m_journal;
};

void TestBookkeeping::init() {
    m_ui = std::make_unique<test::ScriptedInteraction>();
    m_folder = std::make_unique<QTemporaryDir>();
    // The final false turns developer mode off, so developerLogOnlyInDeveloperMode can rely on
    // this journal ignoring logEntry.
    m_journal =
        std::make_unique<ExportJournal>(*m_ui, m_folder->filePath(QStringLiteral("LOG_ERROS.XML")), false);
}

void TestBookkeeping::cleanup() {
    m_journal.reset();
    m_folder.reset();
}

// Rows merge on the pair of section number and key. The second section 5 call with key "12345"
// adds no row, while section 6 with the same key does. The two section 1 calls with empty keys
// also merge, so three rows remain, in insertion order.
void TestBookkeeping::errorListKeepsOneLinePerSectionAndKey() {
    QVERIFY(!m_journal->hasErrors());
    m_journal->addError(5, QStringLiteral("CADASTRO DE CONTA BANCARIA"), QStringLiteral("12345"),
                        QStringLiteral("A"), QStringLiteral("x"));
    m_journal->addError(5, QStringLiteral("OUTRO"), QStringLiteral("12345"), QStringLiteral("B"),
                        QStringLiteral("y"));
    m_journal->addError(6, QStringLiteral("DECRETOS"), QStringLiteral("12345"), QStringLiteral("C"),
                        QStringLiteral("z"));
    m_journal->addError(1, QStringLiteral("ORÇAMENTO"), QString(), QStringLiteral("D"), QString());
    m_journal->addError(1, QStringLiteral("ORÇAMENTO"), QString(), QStringLiteral("E"), QString());
    const auto& list = m_journal->errors();
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.text(0, QStringLiteral("ERRO")), QStringLiteral("A"));
    QCOMPARE(list.text(1, QStringLiteral("ERRO")), QStringLiteral("C"));
    // The merged call keeps the first text: row 2 holds "D", not "E".
    QCOMPARE(list.text(2, QStringLiteral("ERRO")), QStringLiteral("D"));
    // The one-character STATUS column of the first row reads "E", distinct from the texts of the
    // merged calls.
    QCOMPARE(list.text(0, QStringLiteral("STATUS")), QStringLiteral("E"));
    QVERIFY(m_journal->hasErrors());
}

// TIPO and ID are cut to 60 characters and ERRO to 256, while SOLUCAO keeps all 1000.
void TestBookkeeping::errorTextsAreCutToTheirWidths() {
    m_journal->addError(2, QString(70, QLatin1Char('T')), QString(61, QLatin1Char('9')),
                        QString(300, QLatin1Char('e')), QString(1000, QLatin1Char('s')));
    // The same section and the same 61-character key merge into the first row, even though type
    // and text differ.
    m_journal->addError(2, QStringLiteral("X"), QString(61, QLatin1Char('9')), QStringLiteral("again"),
                        QString());
    const auto& list = m_journal->errors();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.text(0, QStringLiteral("TIPO")).size(), 60);
    QCOMPARE(list.text(0, QStringLiteral("ID")).size(), 60);
    QCOMPARE(list.text(0, QStringLiteral("ERRO")).size(), 256);
    QCOMPARE(list.text(0, QStringLiteral("SOLUCAO")).size(), 1000);
}

// outcome is what finishStatusRow receives, and state, count and file are what the row must then
// hold. A Written outcome with 0 records turns into NothingFound. NothingFound leaves count and
// file empty even when 7 records were counted. The file is the given name plus ".xml".
void TestBookkeeping::statusRows_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("file");
    QTest::newRow("written") << int(StatusList::State::Written) << 12 << int(StatusList::State::Written)
                             << "12"
                             << "CadastrosAuxiliares.xml";
    QTest::newRow("written with errors")
        << int(StatusList::State::WrittenWithErrors) << 3 << int(StatusList::State::WrittenWithErrors) << "3"
        << "CadastrosAuxiliares.xml";
    QTest::newRow("written but nothing counted")
        << int(StatusList::State::Written) << 0 << int(StatusList::State::NothingFound) << ""
        << "";
    QTest::newRow("nothing found") << int(StatusList::State::NothingFound) << 7
                                   << int(StatusList::State::NothingFound) << ""
                                   << "";
}

void TestBookkeeping::statusRows() {
    QFETCH(int, outcome);
    QFETCH(int, records);
    QFETCH(int, state);
    QFETCH(QString, count);
    QFETCH(QString, file);
    // Starting a row adds it in the Writing state and leaves exactly one pending call on the
    // scripted interaction.
    m_journal->startStatusRow(QStringLiteral("Orcamento"));
    QCOMPARE(m_journal->status().rows().last().state, StatusList::State::Writing);
    QCOMPARE(m_ui->pendingCalls(), 1);
    // Finishing updates that same row rather than adding one, as the size check of 1 shows.
    m_journal->finishStatusRow(QStringLiteral("CadastrosAuxiliares"), StatusList::State(outcome), records);
    const StatusList::Row row = m_journal->status().rows().last();
    QCOMPARE(m_journal->status().rows().size(), 1);
    QCOMPARE(row.element, QStringLiteral("Orcamento"));
    QCOMPARE(int(row.state), state);
    QCOMPARE(row.records, count);
    QCOMPARE(row.file, file);
}

// resetErrorList writes an empty packet at errorListPath and saveErrorList writes the current rows
// there. A second reset clears both the in-memory list and the file.
void TestBookkeeping::errorListIsSavedAsAPacket() {
    m_journal->resetErrorList();
    QVERIFY(QFile::exists(m_journal->errorListPath()));
    QCOMPARE(store::loadPacketFile(m_journal->errorListPath()).rowCount(), 0);
    m_journal->addError(0, QStringLiteral("RELACIONAMENTO RECEITA"), QStringLiteral("11125001"),
                        QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"), QString());
    m_journal->saveErrorList();
    const auto loaded = store::loadPacketFile(m_journal->errorListPath());
    QCOMPARE(loaded.rowCount(), 1);
    QCOMPARE(loaded.text(0, QStringLiteral("ERRO")), QStringLiteral("RECEITA NÃO ENCONTRA OU INEXISTENTE"));
    // An empty solution may be stored either as null or as empty text, and both pass.
    QVERIFY(loaded.isNull(0, QStringLiteral("SOLUCAO")) ||
            loaded.text(0, QStringLiteral("SOLUCAO")).isEmpty());
    QStringList types;
    // Each field becomes "name:type:width". The expected list pins the saved layout: SEQ is an
    // integer, STATUS has one character, TIPO and ID 60, ERRO 256, and SOLUCAO is binary with
    // width 0.
    for (const auto& field : loaded.fields())
        types.append(field.name + QLatin1Char(':') + dataset::typeWord(field.type) + QLatin1Char(':') +
                     QString::number(field.width));
    QCOMPARE(types, QStringList({"SEQ:i4:0", "STATUS:string:1", "TIPO:string:60", "ID:string:60",
                                 "ERRO:string:256", "SOLUCAO:bin.hex:0"}));
    m_journal->resetErrorList();
    QVERIFY(!m_journal->hasErrors());
    QCOMPARE(store::loadPacketFile(m_journal->errorListPath()).rowCount(), 0);
}

void TestBookkeeping::summaryOfTheSolution() {
    // Solution summaries are cut to 250 characters, and shorter text comes back unchanged.
    QCOMPARE(ExportJournal::solutionSummary(QString(300, QLatin1Char('x'))).size(), 250);
    QCOMPARE(ExportJournal::solutionSummary(QStringLiteral("curta")), QStringLiteral("curta"));
}

// The court's document rule of the Part (a text of 14 characters judged as a CNPJ), and the one
// every file sends a creditor under (digits first, whatever the mask).
void TestBookkeeping::documents_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("court");
    QTest::addColumn<QString>("creditor");
    QTest::addColumn<bool>("cpf");
    QTest::addColumn<bool>("cnpj");
    // Fourteen zeros is what courtDocument and courtCreditorDocument return for any document they
    // reject.
    const QString zeros = QStringLiteral("00000000000000");
    QTest::newRow("valid CPF") << "52998224725"
                               << "52998224725"
                               << "52998224725" << true << false;
    // isValidCpf accepts the masked form, but courtDocument rejects it. The creditor form strips
    // the mask down to the 11 digits.
    QTest::newRow("valid CPF with its mask is judged as a CNPJ")
        << "529.982.247-25" << zeros << "52998224725" << true << false;
    QTest::newRow("CPF with a wrong digit") << "52998224726" << zeros << zeros << false << false;
    QTest::newRow("valid CNPJ") << "11222333000181"
                                << "11222333000181"
                                << "11222333000181" << false << true;
    QTest::newRow("valid CNPJ with its mask") << "11.222.333/0001-81" << zeros << "11222333000181" << false
                                              << true;
    QTest::newRow("CNPJ with a wrong digit") << "11222333000182" << zeros << zeros << false << false;
    QTest::newRow("repeated digit, 14") << "11111111111111" << zeros << zeros << false << false;
    QTest::newRow("repeated digit, 11") << "11111111111" << zeros << zeros << false << false;
    QTest::newRow("the payroll's zeros") << "00.000.000/0000-00" << zeros << zeros << false << false;
    // Eleven valid CPF digits padded with zeros to 14 characters pass neither check and are
    // rejected by both normalisers.
    QTest::newRow("CPF padded to a CNPJ's length") << "00052998224725" << zeros << zeros << false << false;
    QTest::newRow("empty") << "" << zeros << zeros << false << false;
    QTest::newRow("blanks") << "   " << zeros << zeros << false << false;
    QTest::newRow("letters") << "5299822472a" << zeros << zeros << false << false;
    // Underscores are dropped like mask characters, so both the creditor form and isValidCpf see
    // the plain digits.
    QTest::newRow("CPF with underscores of an empty mask")
        << "529_982_247_25" << zeros << "52998224725" << true << false;
    QTest::newRow("another valid CNPJ") << "06553812000140"
                                        << "06553812000140"
                                        << "06553812000140" << false << true;
}

void TestBookkeeping::documents() {
    QFETCH(QString, document);
    QFETCH(QString, court);
    QFETCH(QString, creditor);
    QFETCH(bool, cpf);
    QFETCH(bool, cnpj);
    QCOMPARE(court::courtDocument(document), court);
    QCOMPARE(court::courtCreditorDocument(document), creditor);
    QCOMPARE(court::isValidCpf(document), cpf);
    QCOMPARE(court::isValidCnpj(document), cnpj);
}

// The only known account, inserted by revenueCodes, is "1112.50.01.00" with court code "11125001".
// Input with dots removed that shares its first eight digits maps to that code. Unknown codes give
// their own first eight characters. The eight-character "91234567" comes back as the nine
// characters "912345670".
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
    // Opens a session on the shared test installation. RECDIS is emptied and given one row, so
    // readRevenueAccounts returns exactly one account.
    shell::SuiteSession session(test::TestInstallation::shared().config(), *m_ui);
    auto& connection = session.yearDatabase();
    connection.execute(QStringLiteral("DELETE FROM RECDIS"));
    connection.execute(QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, COD_TCE, EXTRA, EMPRESA) VALUES (1, "
                                      "'1112.50.01.00', '11125001', 'N', 1)"));
    QCOMPARE(court::courtRevenueCode(code, court::readRevenueAccounts(connection)), court);
}

// For format D the slash is removed and the result left-padded to seven characters: "123/456"
// gives "0123456", while "1234/567" already has seven digits. For format M a six-digit number is
// padded to seven. P and any other format pass through unchanged.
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
    QCOMPARE(court::courtCommitmentNumber(number, format), court);
}

// The default journal ignores logEntry. A developer journal on the same error path records the
// row, puts the second argument in tiponaturezalancamento and writes 10.50 with four decimals as
// "10.5000".
void TestBookkeeping::developerLogOnlyInDeveloperMode() {
    m_journal->logEntry(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("111110100"),
                        QStringLiteral("(1)"), QString(), db::Decimal::fromString(u"10.50"));
    QCOMPARE(m_journal->entryLog().rowCount(), 0);
    ExportJournal developer(*m_ui, m_journal->errorListPath(), true);
    developer.logEntry(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("111110100"),
                       QStringLiteral("(1)"), QStringLiteral("0000123"), db::Decimal::fromString(u"10.50"));
    QCOMPARE(developer.entryLog().rowCount(), 1);
    QCOMPARE(developer.entryLog().text(0, QStringLiteral("tiponaturezalancamento")), QStringLiteral("2"));
    QCOMPARE(developer.entryLog().text(0, QStringLiteral("valor")), QStringLiteral("10.5000"));
}

// begin(2) restarts the section bar with 2 parts and each recordWritten steps it. The error adds
// no progress call, and finish steps the overall bar once. Because an error was raised, the status
// row ends WrittenWithErrors with the count "2", and dataFound becomes true.
void TestBookkeeping::sectionDrivesBarsAndStatus() {
    CountingObserver observer;
    m_journal->setProgressObserver(&observer);
    {
        exportrun::Section section(*m_journal, QStringLiteral("Programas"),
                                   QStringLiteral("CadastrosAuxiliares"), QStringLiteral("3. PROGRAMAS"));
        section.begin(2);
        section.recordWritten();
        section.error(3, QStringLiteral("PROGRAMAS"), QStringLiteral("0001"),
                      QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"), QStringLiteral("x"));
        section.recordWritten();
        section.finish();
        QCOMPARE(section.records(), 2);
    }
    QVERIFY(m_journal->dataFound());
    QCOMPARE(observer.calls, QStringList({"section restart 2 3. PROGRAMAS", "section step 0 3. PROGRAMAS",
                                          "section step 0 3. PROGRAMAS", "overall step 0 3. PROGRAMAS"}));
    const auto row = m_journal->status().rows().last();
    QCOMPARE(row.state, StatusList::State::WrittenWithErrors);
    QCOMPARE(row.records, QStringLiteral("2"));
    // The next section that finds nothing reports no count.
    exportrun::Section next(*m_journal, QStringLiteral("Acao"), QStringLiteral("CadastrosAuxiliares"),
                            QStringLiteral("4. AÇÃO"));
    // Finishing without begin or any records produces no count.
    next.finish();
    QCOMPARE(m_journal->status().rows().last().state, StatusList::State::NothingFound);
    QCOMPARE(m_journal->status().rows().last().records, QString());
}

void TestBookkeeping::cancelStopsAfterTheSection() {
    // The scripted interaction calls this hook when the journal processes pending input, which
    // turns it into a cancel request mid-section.
    m_ui->onProcessPendingInput([this] { m_journal->requestCancel(); });
    exportrun::Section section(*m_journal, QStringLiteral("Decreto"), QStringLiteral("CadastrosAuxiliares"),
                               QStringLiteral("6. DECRETOS"));
    section.begin(1);
    section.recordWritten(); // the click arrives here, the section still completes
    // The cancel surfaces only at finish, as ExportCancelled.
    QVERIFY_THROWS_EXCEPTION(exportrun::ExportCancelled, section.finish());
    // The status row was already finished as Written before the throw, so the completed section
    // keeps its status.
    QCOMPARE(m_journal->status().rows().last().state, StatusList::State::Written);
}

// Runs the suite with a non-GUI application object, since the tests need no widgets.
QTEST_GUILESS_MAIN(TestBookkeeping)
#include "test_bookkeeping.moc"
