/*
 * Tests PensionContributionsBook, the editor for the four ANEXO III documents: two monthly plan
 * sheets, agreements and their payments, kept as XML packets in the XMLFORFILES table of the year
 * database. init gives each test a new session, an empty store and an empty data folder. freshBook
 * builds and loads a book, and loading a second book is how a test sees what was actually stored.
 * Questions the book asks are answered by answers queued in m_ui before the call that asks them.
 * Separate data-driven tests cover how typed amounts, dates and integers are read, and the
 * owed-contribution arithmetic.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "annexes/PensionContributionsAnnex.h"
#include "db/DbError.h"
#include "reports/Masks.h"
#include "reports/ReportDocument.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"
#include "store/XmlDocumentStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tcepi;
using annexes::ContributionSheet;

// Lets ContributionSheet be used as a QTest data column, as typingAMonth_data does.
Q_DECLARE_METATYPE(annexes::ContributionSheet)

// The four documents of ANEXO III in the year's store, and what the window's buttons do to them,
// on a database built from db/.
class TestPensionContributions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshYearHasTwelveEmptyMonthsAndNoAgreements();
    void documentsKeepThePlatformLayout();
    void aFileLeftInTheDataFolderIsImported();
    void owedContribution_data();
    void owedContribution();
    void typingAMonth_data();
    void typingAMonth();
    void boxes_data();
    void boxes();
    void refusedCodes_data();
    void refusedCodes();
    void newAgreementHasTwelvePaymentMonths_data();
    void newAgreementHasTwelvePaymentMonths();
    void removingTheOnlyAgreementStoresBothEmpty();
    void cancelDropsTypingButKeepsAgreements();
    void removeEverythingThenPrintGivesEmptyMonths();
    void failingWriteLeavesNoAgreementWithoutPayments();

private:
    std::unique_ptr<annexes::PensionContributionsBook> freshBook();
    static QString text(const dataset::Table& table, int row, const QString& field);
    void addAgreement(annexes::PensionContributionsBook& book, const QString& code);

    // Records messages and queued answers; cleared in init.
    test::ScriptedInteraction m_ui;
    // Created anew in init and released in cleanup, so each test starts with its own connection.
    std::unique_ptr<shell::SuiteSession> m_session;
    // Ends in '/', so document names are appended directly to build file paths and store keys.
    QString m_dataFolder;
};

// Deletes every stored document and removes every XML file from the data folder, so each book
// starts as a fresh year. A leftover file would otherwise be imported when the book loads, as
// aFileLeftInTheDataFolderIsImported shows.
void TestPensionContributions::init() {
    auto& installation = test::TestInstallation::shared();
    m_ui.clear();
    m_session = std::make_unique<shell::SuiteSession>(installation.config(), m_ui);
    m_session->yearDatabase().execute(QStringLiteral("DELETE FROM XMLFORFILES"));
    m_dataFolder = installation.root() + QStringLiteral("/ARQ2019/");
    for (const QString& name : QDir(m_dataFolder).entryList({QStringLiteral("*.XML")}))
        QFile::remove(m_dataFolder + name);
}

void TestPensionContributions::cleanup() {
    m_session.reset();
}

// load fills the sheets from the store, and also picks up files left in the data folder. Calling
// freshBook after a change therefore reads back what that change stored.
std::unique_ptr<annexes::PensionContributionsBook> TestPensionContributions::freshBook() {
    auto book =
        std::make_unique<annexes::PensionContributionsBook>(m_session->yearDatabase(), m_dataFolder, m_ui);
    book->load();
    return book;
}

// A cell as compared here: amounts with two decimals and a point, dates ISO, NULL as "".
QString TestPensionContributions::text(const dataset::Table& table, int row, const QString& field) {
    const QVariant value = table.value(row, field);
    if (!value.isValid())
        return {};
    if (table.field(field).isExact())
        return reports::toDecimal(value)->toString(2);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return table.text(row, field);
}

// Both dates are given as the empty date mask, which the book accepts as no date. A failing
// QVERIFY here leaves only this helper; the calling test is marked failed but keeps running.
void TestPensionContributions::addAgreement(annexes::PensionContributionsBook& book, const QString& code) {
    annexes::AgreementEntry entry;
    entry.code = code;
    entry.termDate = QStringLiteral("/  /");
    entry.dueDate = QStringLiteral("/  /");
    QVERIFY(book.addAgreement(entry));
}

// Loading an empty year creates all four documents in the store. Each plan sheet has twelve month
// rows with only MES set; the loop starts at field 1 because MES is field 0.
void TestPensionContributions::freshYearHasTwelveEmptyMonthsAndNoAgreements() {
    const auto book = freshBook();
    for (ContributionSheet plan : {ContributionSheet::FinancialPlan, ContributionSheet::ProvidentPlan}) {
        const dataset::Table& months = book->sheet(plan);
        QStringList names;
        for (int row = 0; row < months.rowCount(); ++row) {
            names << months.text(row, QStringLiteral("MES"));
            for (int field = 1; field < months.fieldCount(); ++field)
                QVERIFY(!months.value(row, field).isValid());
        }
        QCOMPARE(names, annexes::contributionMonths());
        QCOMPARE(names.first(), QStringLiteral("Janeiro"));
        QCOMPARE(names.last(), QStringLiteral("Dezembro"));
    }
    QCOMPARE(book->sheet(ContributionSheet::Agreements).rowCount(), 0);
    QCOMPARE(book->sheet(ContributionSheet::Payments).rowCount(), 0);
    store::XmlDocumentStore store(m_session->yearDatabase());
    for (ContributionSheet sheet : annexes::AllContributionSheets)
        QVERIFY(store.exists(m_dataFolder + annexes::sheetDocument(sheet)));
}

// The amount is typed in Brazilian form, with a point for grouping and a comma for decimals. It
// must be stored as the packet attribute VALOR="1234.5", with the r8/Money field type and the
// fixed widths the checks expect.
void TestPensionContributions::documentsKeepThePlatformLayout() {
    const auto book = freshBook();
    QVERIFY(
        book->edit(ContributionSheet::FinancialPlan, 0, QStringLiteral("VALOR"), QStringLiteral("1.234,5")));
    book->confirm();
    const QByteArray packet =
        m_session->yearDatabase()
            .scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                    {annexes::FinancialPlanDocument})
            .toByteArray();
    QVERIFY(packet.contains(R"(attrname="MES" fieldtype="string" WIDTH="15")"));
    QVERIFY(packet.contains(R"(attrname="VALOR" fieldtype="r8" SUBTYPE="Money")"));
    QVERIFY(packet.contains(R"(VALOR="1234.5")"));
    const dataset::Table agreements =
        store::readPacket(m_session->yearDatabase()
                              .scalar(QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                                      {annexes::AgreementsDocument})
                              .toByteArray(),
                          annexes::AgreementsDocument);
    // The agreements packet keeps its own field types and widths: ID Int32, TIPO_PARC width 250,
    // DATATERMO Date.
    QCOMPARE(agreements.field(QStringLiteral("ID")).type, dataset::FieldType::Int32);
    QCOMPARE(agreements.field(QStringLiteral("TIPO_PARC")).width, 250);
    QCOMPARE(agreements.field(QStringLiteral("DATATERMO")).type, dataset::FieldType::Date);
    // Read back exactly, in cents.
    QCOMPARE(text(freshBook()->sheet(ContributionSheet::FinancialPlan), 0, QStringLiteral("VALOR")),
             QStringLiteral("1234.50"));
}

// 0.1 + 0.2 is a double slightly above 0.3. Reading back "0.30" shows imported amounts are rounded
// to cents.
void TestPensionContributions::aFileLeftInTheDataFolderIsImported() {
    dataset::Table months = annexes::storedLayout(ContributionSheet::ProvidentPlan);
    months.appendRow(QVariantMap{{QStringLiteral("MES"), QStringLiteral("Janeiro")},
                                 {QStringLiteral("VALOR"), 0.1 + 0.2}});
    store::savePacketFile(months, m_dataFolder + annexes::ProvidentPlanDocument);
    const auto book = freshBook();
    QCOMPARE(book->sheet(ContributionSheet::ProvidentPlan).rowCount(), 1);
    QCOMPARE(text(book->sheet(ContributionSheet::ProvidentPlan), 0, QStringLiteral("VALOR")),
             QStringLiteral("0.30"));
    // After the import the file is found under the '_IMPORTADO_' prefix in the same folder.
    QVERIFY(QFile::exists(m_dataFolder + QStringLiteral("_IMPORTADO_") + annexes::ProvidentPlanDocument));
}

// Owed is base times rate over 100, rounded half up to cents; to pay in is owed minus received.
// For example, 10,000.00 at 22 % is 2,200.00, less 2,000.00 gives 200.00. 0.05 at 50 % is 0.025,
// which rounds to 0.03. 333.33 at 11 % is 36.6663, which rounds to 36.67, less 36.66 leaves 0.01.
void TestPensionContributions::owedContribution_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<QString>("toPayIn");
    QTest::newRow("employer at 22 %") << "10.000,00"
                                      << "22"
                                      << "2.000,00"
                                      << "2200.00"
                                      << "200.00";
    QTest::newRow("a half cent rounds up") << "0,05"
                                           << "50"
                                           << ""
                                           << "0.03"
                                           << "0.03";
    QTest::newRow("rounded to cents") << "333,33"
                                      << "11"
                                      << "36,66"
                                      << "36.67"
                                      << "0.01";
    // Receiving more than is owed gives a negative amount to pay in: 110.00 minus 200.00 is
    // -90.00.
    QTest::newRow("paid more than owed") << "1.000,00"
                                         << "11"
                                         << "200,00"
                                         << "110.00"
                                         << "-90.00";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << ""
                                   << "0.00"
                                   << "0.00";
    // 98,765,432.10 at 14.25 % is 14,074,074.07425, which rounds down to 14,074,074.07.
    QTest::newRow("large payroll") << "98.765.432,10"
                                   << "14,25"
                                   << ""
                                   << "14074074.07"
                                   << "14074074.07";
}

void TestPensionContributions::owedContribution() {
    QFETCH(QString, base);
    QFETCH(QString, rate);
    QFETCH(QString, received);
    QFETCH(QString, owed);
    QFETCH(QString, toPayIn);
    // Reads a box as the window would; an empty box gives no value, which the 'nothing typed' row
    // expects to count as zero.
    const auto amount = [](const QString& typed) {
        const annexes::BoxReading reading = annexes::readAmount(typed);
        return reports::toDecimal(reading.value);
    };
    const annexes::OwedContribution figures =
        annexes::owedContribution(amount(base), amount(rate), amount(received));
    QCOMPARE(figures.owed.toString(2), owed);
    QCOMPARE(figures.toPayIn.toString(2), toPayIn);
}

// Quadro A recomputes the employer's owed and to-receive amounts from VALOR, ALIQ_PAT and
// RECEBIDO_PAT, overwriting what was typed, and sets the servant's to 0.00. Quadro B keeps the
// typed 1.00 and 2.00 and leaves the servant's fields NULL.
void TestPensionContributions::typingAMonth_data() {
    QTest::addColumn<ContributionSheet>("sheet");
    QTest::addColumn<QStringList>("expected"); // DEVIDO_PAT, RECEBER_PAT, DEVIDO_SERV, RECEBER_SERV
    QTest::newRow("Quadro A computes")
        << ContributionSheet::FinancialPlan << QStringList{"2200.00", "200.00", "0.00", "0.00"};
    QTest::newRow("Quadro B keeps what was typed")
        << ContributionSheet::ProvidentPlan << QStringList{"1.00", "2.00", "", ""};
}

void TestPensionContributions::typingAMonth() {
    QFETCH(ContributionSheet, sheet);
    QFETCH(QStringList, expected);
    const auto book = freshBook();
    // Zero-based row index, so row 2 is March.
    const int march = 2;
    // The computed fields are typed before their inputs, so in Quadro A the later recomputation is
    // what remains.
    for (const auto& [field, typed] :
         {std::pair{"DEVIDO_PAT", "1,00"}, std::pair{"RECEBER_PAT", "2,00"}, std::pair{"VALOR", "10.000,00"},
          std::pair{"ALIQ_PAT", "22"}, std::pair{"RECEBIDO_PAT", "2.000,00"}})
        QVERIFY(book->edit(sheet, march, QString::fromLatin1(field), QString::fromUtf8(typed)));
    const dataset::Table& months = book->sheet(sheet);
    QCOMPARE((QStringList{text(months, march, QStringLiteral("DEVIDO_PAT")),
                          text(months, march, QStringLiteral("RECEBER_PAT")),
                          text(months, march, QStringLiteral("DEVIDO_SERV")),
                          text(months, march, QStringLiteral("RECEBER_SERV"))}),
             expected);
    // Only a confirmed edit reaches the store; a fresh book checks that the first expected value
    // persisted.
    book->confirm();
    QCOMPARE(text(freshBook()->sheet(sheet), march, QStringLiteral("DEVIDO_PAT")), expected[0]);
}

// In amounts the point only groups digits, so "12.5" reads as 125.00, and a comma marks decimals.
// Blanks and an empty date mask are accepted as no value. An impossible date, a comma in an
// integer, and an integer above 2,147,483,647 are refused.
void TestPensionContributions::boxes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("value"); // "" for no value
    QTest::newRow("amount with grouping") << "amount"
                                          << "1.234,56" << true << "1234.56";
    QTest::newRow("amount with a comma only") << "amount"
                                              << "1234,5" << true << "1234.50";
    QTest::newRow("amount, the point is no decimal point") << "amount"
                                                           << "12.5" << true << "125.00";
    QTest::newRow("amount beyond cents rounds half up") << "amount"
                                                        << "0,125" << true << "0.13";
    QTest::newRow("amount empty") << "amount"
                                  << "  " << true << "";
    QTest::newRow("amount not a number") << "amount"
                                         << "12a" << false << "";
    QTest::newRow("date day first") << "date"
                                    << "05/03/2019" << true << "2019-03-05";
    QTest::newRow("date empty mask") << "date"
                                     << "  /  /    " << true << "";
    QTest::newRow("date empty") << "date"
                                << "" << true << "";
    QTest::newRow("date that is none") << "date"
                                       << "31/02/2019" << false << "";
    QTest::newRow("integer") << "integer"
                             << "012" << true << "12";
    QTest::newRow("integer with a comma") << "integer"
                                          << "1,2" << false << "";
    QTest::newRow("integer beyond the range") << "integer"
                                              << "3000000000" << false << "";
}

void TestPensionContributions::boxes() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, value);
    const annexes::BoxReading reading = kind == QLatin1String("amount") ? annexes::readAmount(typed)
                                        : kind == QLatin1String("date") ? annexes::readDate(typed)
                                                                        : annexes::readInteger(typed);
    QCOMPARE(reading.accepted, accepted);
    QString got;
    // Dates compare in ISO form, amounts with two decimals, and integers as plain text.
    if (reading.value.typeId() == QMetaType::QDate)
        got = reading.value.toDate().toString(Qt::ISODate);
    else if (reading.value.isValid())
        got = kind == QLatin1String("amount") ? reports::toDecimal(reading.value)->toString(2)
                                              : reading.value.toString();
    QCOMPARE(got, value);
}

// Codes are compared as numbers, so "05" collides with 5. Blank and zero codes are reported as
// missing. 2147483648 is one past the largest 32-bit int, and it is also reported as missing
// rather than taken.
void TestPensionContributions::refusedCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank") << "  " << annexes::AgreementCodeMissingMessage;
    QTest::newRow("zero") << "0" << annexes::AgreementCodeMissingMessage;
    QTest::newRow("zeros") << "00" << annexes::AgreementCodeMissingMessage;
    QTest::newRow("taken") << "5" << annexes::AgreementCodeTakenMessage;
    QTest::newRow("taken, with a leading zero") << "05" << annexes::AgreementCodeTakenMessage;
    QTest::newRow("the other one") << "7" << annexes::AgreementCodeTakenMessage;
    QTest::newRow("beyond the integer range") << "2147483648" << annexes::AgreementCodeMissingMessage;
}

void TestPensionContributions::refusedCodes() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    const auto book = freshBook();
    addAgreement(*book, QStringLiteral("5"));
    addAgreement(*book, QStringLiteral("7"));
    // Cleared so that only the refusal's message is counted.
    m_ui.clear();
    annexes::AgreementEntry entry;
    entry.code = code;
    QVERIFY(!book->addAgreement(entry));
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(m_ui.messages()[0].text, message);
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Warning);
    // A refused code stores nothing: still two agreements, and 24 payment rows, twelve for each.
    QCOMPARE(freshBook()->sheet(ContributionSheet::Agreements).rowCount(), 2);
    QCOMPARE(freshBook()->sheet(ContributionSheet::Payments).rowCount(), 24);
}

void TestPensionContributions::newAgreementHasTwelvePaymentMonths_data() {
    QTest::addColumn<QString>("termDate");
    QTest::addColumn<QString>("storedTermDate");
    QTest::newRow("empty date box") << "  /  /    "
                                    << "";
    QTest::newRow("blank date box") << ""
                                    << "";
    QTest::newRow("a date") << "05/03/2019"
                            << "2019-03-05";
}

void TestPensionContributions::newAgreementHasTwelvePaymentMonths() {
    QFETCH(QString, termDate);
    QFETCH(QString, storedTermDate);
    const auto book = freshBook();
    // Fields in order: code, term, term date, number of installments, amount confessed,
    // installment type, due date.
    annexes::AgreementEntry entry{
        QStringLiteral("012"), QStringLiteral("34"),      termDate,
        QStringLiteral("60"),  QStringLiteral("1234,56"), QStringLiteral("PATRONAL"),
        QStringLiteral("/  /")};
    QVERIFY(book->addAgreement(entry));
    QVERIFY(m_ui.messages().isEmpty());

    const auto stored = freshBook();
    const dataset::Table& agreements = stored->sheet(ContributionSheet::Agreements);
    QCOMPARE(agreements.rowCount(), 1);
    QCOMPARE(
        (QStringList{text(agreements, 0, QStringLiteral("ID")), text(agreements, 0, QStringLiteral("TERMO")),
                     text(agreements, 0, QStringLiteral("DATATERMO")),
                     text(agreements, 0, QStringLiteral("TOTAL_PARCELAS")),
                     text(agreements, 0, QStringLiteral("TOTAL_CONFESSADO")),
                     text(agreements, 0, QStringLiteral("TIPO_PARC")),
                     text(agreements, 0, QStringLiteral("VENC_PARCELA"))}),
        (QStringList{"12", "34", storedTermDate, "60", "1234.56", "PATRONAL", ""}));
    const dataset::Table& payments = stored->sheet(ContributionSheet::Payments);
    QStringList months;
    // Each of the agreement's twelve payment rows carries its ID in ID_BLOCOD, and the months
    // appear from January to December.
    for (int row : stored->paymentRows(12)) {
        QCOMPARE(text(payments, row, QStringLiteral("ID_BLOCOD")), QStringLiteral("12"));
        months << text(payments, row, QStringLiteral("MES"));
    }
    QCOMPARE(months, annexes::contributionMonths());
    QCOMPARE(payments.rowCount(), 12);
}

// Removal asks for confirmation first. A "No" answer leaves the agreement and returns false. A
// "Yes" answer removes it, and the second question is the one checked.
void TestPensionContributions::removingTheOnlyAgreementStoresBothEmpty() {
    const auto book = freshBook();
    addAgreement(*book, QStringLiteral("5"));
    m_ui.answer(shell::Answer::No);
    QVERIFY(!book->removeAgreement(0));
    m_ui.answer(shell::Answer::Yes);
    QVERIFY(book->removeAgreement(0));
    QCOMPARE(m_ui.messages().size(), 2);
    QCOMPARE(m_ui.messages()[1].caption, QStringLiteral("Aviso!"));
    QCOMPARE(m_ui.messages()[1].text,
             QStringLiteral("Deseja realmente excluir este Parcelamento de Dívida e suas "
                            "Discriminações de Pagamentos?"));

    // With its only agreement gone, each document is stored empty rather than deleted from the
    // store.
    const auto reopened = freshBook();
    QCOMPARE(reopened->sheet(ContributionSheet::Agreements).rowCount(), 0);
    QCOMPARE(reopened->sheet(ContributionSheet::Payments).rowCount(), 0);
    store::XmlDocumentStore store(m_session->yearDatabase());
    QVERIFY(store.exists(m_dataFolder + annexes::AgreementsDocument));
}

// Cancel reverts unconfirmed typing on the plan sheets. Adding an agreement writes it to the store
// at once, so the agreement and its twelve payments remain.
void TestPensionContributions::cancelDropsTypingButKeepsAgreements() {
    const auto book = freshBook();
    QVERIFY(
        book->edit(ContributionSheet::FinancialPlan, 0, QStringLiteral("VALOR"), QStringLiteral("100,00")));
    addAgreement(*book, QStringLiteral("9"));
    book->cancel();
    QCOMPARE(text(book->sheet(ContributionSheet::FinancialPlan), 0, QStringLiteral("VALOR")), QString());
    QCOMPARE(book->sheet(ContributionSheet::Agreements).rowCount(), 1);
    QCOMPARE(book->sheet(ContributionSheet::Payments).rowCount(), 12);
}

// After removing everything, the report still has three sections. The two plan sections have
// twelve empty months each, the agreements section has no rows, and the document runs to three
// pages.
void TestPensionContributions::removeEverythingThenPrintGivesEmptyMonths() {
    auto book = freshBook();
    QVERIFY(
        book->edit(ContributionSheet::ProvidentPlan, 4, QStringLiteral("VALOR"), QStringLiteral("100,00")));
    book->confirm();
    addAgreement(*book, QStringLiteral("3"));
    m_ui.answer(shell::Answer::Yes);
    QVERIFY(book->removeEverything());
    QCOMPARE(m_ui.messages().last().caption, QStringLiteral("Aviso!"));
    QCOMPARE(m_ui.messages().last().text, QStringLiteral("Deseja realmente excluir todos os dados?"));

    const reports::Report report = annexes::pensionContributionsReport(*book, annexes::AnnexPage{});
    QCOMPARE(report.sections.size(), 3);
    for (int plan = 0; plan < 2; ++plan) {
        const dataset::Table& months = report.sections[plan].data;
        QCOMPARE(months.rowCount(), 12);
        for (int row = 0; row < 12; ++row)
            QVERIFY(!months.value(row, QStringLiteral("VALOR")).isValid());
    }
    QCOMPARE(report.sections[2].data.rowCount(), 0);
    const reports::ReportDocument document(report);
    QCOMPARE(document.pageCount(), 3);
}

// A trigger created through a separate connection rejects any write of the payments document. It
// checks that the book neither keeps nor shows an agreement without its payments, and that no
// transaction is left open.
void TestPensionContributions::failingWriteLeavesNoAgreementWithoutPayments() {
    const auto book = freshBook();
    addAgreement(*book, QStringLiteral("1"));
    {
        // The payments' document cannot be written: the agreements' write that goes with it must
        // not stand either.
        db::Connection ddl(test::TestInstallation::shared().yearParams());
        ddl.execute(QStringLiteral("CREATE EXCEPTION PAGAMENTOS_RECUSADOS 'pagamentos recusados'"));
        ddl.execute(QStringLiteral("GRANT USAGE ON EXCEPTION PAGAMENTOS_RECUSADOS TO PUBLIC"));
        ddl.execute(QStringLiteral(
            "CREATE TRIGGER RECUSA_PAGAMENTOS FOR XMLFORFILES BEFORE INSERT OR UPDATE AS BEGIN "
            "IF (NEW.NOMEARQUIVO = 'ANEXOIII_C2_2014.XML') THEN EXCEPTION PAGAMENTOS_RECUSADOS; END"));
    }
    db::Connection& connection = m_session->yearDatabase();

    annexes::AgreementEntry entry;
    entry.code = QStringLiteral("2");
    try {
        book->addAgreement(entry);
        QFAIL("the refused write went unnoticed");
    } catch (const db::DbError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("pagamentos recusados")),
                 qPrintable(error.message()));
    }
    // Neither document took the new agreement, and the tables show the store as it is.
    QCOMPARE(book->sheet(ContributionSheet::Agreements).rowCount(), 1);
    QCOMPARE(book->sheet(ContributionSheet::Payments).rowCount(), 12);
    m_ui.answer(shell::Answer::Yes);
    // Removing the agreement also rewrites the payments document, so it fails in the same way and
    // the agreement stays.
    QVERIFY_THROWS_EXCEPTION(db::DbError, book->removeAgreement(0));
    QCOMPARE(book->sheet(ContributionSheet::Agreements).rowCount(), 1);
    QVERIFY(!connection.inTransaction());

    // A book loaded from the store again still sees one agreement with its twelve payments.
    const auto stored = freshBook();
    QCOMPARE(stored->sheet(ContributionSheet::Agreements).rowCount(), 1);
    QCOMPARE(stored->paymentRows(1).size(), 12);

    // The session's connection is closed first, then the trigger and exception are dropped so
    // later tests can write the payments document again. cleanup's reset of the already empty
    // pointer does nothing.
    m_session.reset();
    db::Connection ddl(test::TestInstallation::shared().yearParams());
    ddl.execute(QStringLiteral("DROP TRIGGER RECUSA_PAGAMENTOS"));
    ddl.execute(QStringLiteral("DROP EXCEPTION PAGAMENTOS_RECUSADOS"));
}

QTEST_MAIN(TestPensionContributions)
#include "test_pension_contributions.moc"
