#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AccountLookupDialog.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/BankReconciliationOptionsDialog.h"
#include "annexes/CashAccountOptionsDialog.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tcepi;

// The options windows of ANEXO I (one account, typed or looked up) and ANEXO VI (cash and banks or
// cash alone, with or without the discounts) on the demo installation, driven as the user does,
// down to the annexes they print.
class TestAnnexOptionsDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void reconciliationDrawsItsOptions_data();
    void reconciliationDrawsItsOptions();
    void accountBoxTakesTwelveCharacters();
    void knownAccountStays();
    void unknownAccountIsClearedAndLookedUp();
    void lookupChoiceFillsTheBox();
    void okPrintsTheAccount();
    void okPrintsEveryAccountWithoutOne();
    void okWithAnUnknownAccountDoesNotPrint();
    void cancelCloses();

    void cashDrawsItsOptions_data();
    void cashDrawsItsOptions();
    void cashPrintsWithTheDefaults();
    void cashOnlyLeavesTheBanksOut();
    void discountsLeftOut();
    void exitCloses();

    void screenshots();

private:
    // Builds the context every dialog here takes: the session, the demo selection for month 3 of
    // the entity (the consolidated "00" when none is given) and a default publishing right.
    annexes::AnnexContext context(const QString& entity = QStringLiteral("00"));
    // Looks a catalogue row up by its number, such as "I" or "VI", and returns a copy of it.
    static annexes::CatalogueRow row(const QString& name) { return *annexes::catalogueRowByName(name); }
    // Shows the widget and waits until it is exposed, so focus, key clicks and grabs act on a
    // drawn window; a failed wait is recorded as a test failure.
    static void show(QWidget& widget);
    // A picture of the screen: the dialog at its own size in the middle of 1280x800.
    static QImage onScreen(QWidget& dialog);
    // The text of the annex that ANEXO VI's window prints with its options as given.
    QString printedCashBook(bool cashOnly, bool hideDiscounts);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
    QString m_bankAccount; // an account of a bank
    QString m_cashAccount; // the cash account
    // Report count at the start of the current test, set in init.
    qsizetype m_reportsBefore = 0;
    // The reports shown since the test began.
    qsizetype reportsShown() const { return m_ui.reports().size() - m_reportsBefore; }
};

void TestAnnexOptionsDialogs::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // The first bank account by number whose BALCO does not begin with 3111, trimmed so it can be
    // compared with the box text and the PDF labels later.
    m_bankAccount = connection
                        .scalar(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON WHERE BANCO <> '000' AND "
                                               "BALCO NOT LIKE '3111%' ORDER BY CONTA"))
                        .toString()
                        .trimmed();
    // Any account of bank '000' is taken as the cash account.
    m_cashAccount = connection.scalar(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON WHERE BANCO = '000'"))
                        .toString()
                        .trimmed();
    // Without both accounts, every test built on them would be comparing against an empty string.
    QVERIFY(!m_bankAccount.isEmpty());
    QVERIFY(!m_cashAccount.isEmpty());

    // March's movements the cash book tells apart: one on a bank, one in cash, one a discount.
    db::Transaction transaction(connection);
    // ORDCAI is passed as 0, and each row is a credit with no debit, dated inside month 3, the
    // month that context() selects.
    const QString movement = QStringLiteral("INSERT INTO ORDCAI (ORDCAI, CONTA, DTLAN, CHEQN, NOME, DEBIT, "
                                            "CREDI) VALUES (0, ?, DATE '2019-03-20', "
                                            "?, ?, 0, ?)");
    connection.execute(movement, {m_bankAccount, QStringLiteral("771"),
                                  QStringLiteral("DEPOSITO MARCADOR BANCO"), QStringLiteral("12.34")});
    connection.execute(movement, {m_cashAccount, QStringLiteral("772"),
                                  QStringLiteral("ENTRADA MARCADOR CAIXA"), QStringLiteral("5.67")});
    // This row differs from the cash entry above only by CHEQN "DESCON", its name and its amount.
    connection.execute(movement, {m_cashAccount, QStringLiteral("DESCON"),
                                  QStringLiteral("RETENCAO MARCADOR DESCONTO"), QStringLiteral("8.90")});
    transaction.commit();

    // The entity's signature row, which every annex prints when it has none of its own.
    test::storeMayorSignature(*m_session);
}

void TestAnnexOptionsDialogs::init() {
    m_ui.clear();
    // Taken after clear, so reportsShown() counts from here whatever clear leaves in the list.
    m_reportsBefore = m_ui.reports().size();
}

annexes::AnnexContext TestAnnexOptionsDialogs::context(const QString& entity) {
    return annexes::AnnexContext{*m_session, test::demoSelection(3, entity), shell::PublishingRight{}};
}

void TestAnnexOptionsDialogs::show(QWidget& widget) {
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

QImage TestAnnexOptionsDialogs::onScreen(QWidget& dialog) {
    return test::onScreen(dialog.grab());
}

// ANEXO I

void TestAnnexOptionsDialogs::reconciliationDrawsItsOptions_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("title");
    QTest::newRow("consolidated") << QStringLiteral("00")
                                  << QStringLiteral(" Conciliação Bancária - (Consolidado)");
    QTest::newRow("the city hall") << QStringLiteral("01")
                                   << QStringLiteral(" Conciliação Bancária - (Empresa: 01)");
}

void TestAnnexOptionsDialogs::reconciliationDrawsItsOptions() {
    QFETCH(QString, entity);
    QFETCH(QString, title);
    ui::BankReconciliationOptionsDialog dialog(context(entity), row(QStringLiteral("I")));
    QCOMPARE(dialog.windowTitle(), title);
    // The "Conta" label is tied to the account box as its buddy.
    QVERIFY(dialog.isModal());
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](const QLabel* label) { return label->text() == QStringLiteral("Anexo I"); }));
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&dialog](const QLabel* label) {
        return label->text() == QStringLiteral("Conta") && label->buddy() == dialog.accountEdit();
    }));
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("&OK"));
    QVERIFY(dialog.accountEdit()->text().isEmpty());
    QVERIFY(dialog.options().account.isEmpty());
    // Before OK or Cancel nothing has been printed, so the outcome reads Closed.
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Closed);
}

void TestAnnexOptionsDialogs::accountBoxTakesTwelveCharacters() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    // A lookup runner that opens nothing and returns false, in case focus leaving the box starts a
    // lookup.
    dialog.setLookupRunner([](ui::AccountLookupDialog&) { return false; });
    show(dialog);
    dialog.accountEdit()->setFocus();
    // Sixteen characters are typed and only the first twelve are kept: "1234567890AB".
    QTest::keyClicks(dialog.accountEdit(), QStringLiteral("1234567890ABCDEF"));
    QCOMPARE(dialog.accountEdit()->text(), QStringLiteral("1234567890AB"));
}

void TestAnnexOptionsDialogs::knownAccountStays() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    int lookups = 0;
    // Counts each lookup the dialog would open and declines it; a known account must never reach
    // it.
    dialog.setLookupRunner([&lookups](ui::AccountLookupDialog&) { return ++lookups, false; });
    dialog.accountEdit()->setText(m_bankAccount);
    // For an existing account, leaveAccountBox returns true and leaves the text as typed.
    QVERIFY(dialog.leaveAccountBox());
    QCOMPARE(dialog.accountEdit()->text(), m_bankAccount);
    QCOMPARE(dialog.options().account, m_bankAccount);
    // An empty box is every account: nothing to look up either.
    dialog.accountEdit()->clear();
    QVERIFY(dialog.leaveAccountBox());
    // Neither the known account nor the empty box started a lookup or raised a message.
    QCOMPARE(lookups, 0);
    QVERIFY(m_ui.messages().isEmpty());
}

void TestAnnexOptionsDialogs::unknownAccountIsClearedAndLookedUp() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    QStringList boxWhileLooking;
    // Records the box text at the moment the lookup runs, to see whether the box was cleared
    // first.
    dialog.setLookupRunner([&](ui::AccountLookupDialog&) {
        boxWhileLooking << dialog.accountEdit()->text();
        return false;
    });
    show(dialog);
    // The dialog is made the active window so the box can take focus; QTRY waits until it does.
    QApplication::setActiveWindow(&dialog);
    dialog.accountEdit()->setFocus();
    QTRY_VERIFY(dialog.accountEdit()->hasFocus());
    QTest::keyClicks(dialog.accountEdit(), QStringLiteral("NAO-EXISTE"));
    // The user leaves the box for the next control.
    QTest::keyClick(dialog.accountEdit(), Qt::Key_Tab);
    // One empty entry means the lookup ran once, after the unknown account had been cleared; QTRY
    // waits because leaving the box may run the lookup after the Tab is handled.
    QTRY_COMPARE(boxWhileLooking, QStringList{QString()});
    QVERIFY(dialog.accountEdit()->text().isEmpty());
    QVERIFY(m_ui.messages().isEmpty());
}

void TestAnnexOptionsDialogs::lookupChoiceFillsTheBox() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    QString chosen;
    // Scripts the lookup as a user would: type the cash account, search, take the first row and
    // confirm. An empty result returns false and leaves chosen empty, which fails the comparison
    // below.
    dialog.setLookupRunner([&chosen, this](ui::AccountLookupDialog& lookup) {
        lookup.accountBox()->setText(m_cashAccount);
        lookup.search();
        if (lookup.accounts().rowCount() == 0)
            return false;
        lookup.setCurrentRow(0);
        lookup.confirm();
        chosen = lookup.chosenAccount();
        return lookup.result() == QDialog::Accepted;
    });
    dialog.searchButton()->click();
    // Compared trimmed on both sides, against the trimmed value taken in initTestCase.
    QCOMPARE(chosen.trimmed(), m_cashAccount);
    QCOMPARE(dialog.accountEdit()->text().trimmed(), m_cashAccount);
    // The account chosen is not looked up again on leaving the box.
    QVERIFY(dialog.leaveAccountBox());

    // A lookup closed without a choice leaves the box as it was.
    dialog.setLookupRunner([](ui::AccountLookupDialog&) { return false; });
    dialog.searchButton()->click();
    QCOMPARE(dialog.accountEdit()->text().trimmed(), m_cashAccount);
}

void TestAnnexOptionsDialogs::okPrintsTheAccount() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    show(dialog);
    dialog.accountEdit()->setText(m_bankAccount);
    // OK with a known account accepts, prints, and leaves a PDF named TCEPI_ANX01_03.PDF.
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Printed);
    const QString pdf = dialog.printResult().portalPdfPath;
    QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("TCEPI_ANX01_03.PDF"));
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(reportsShown(), 1);
    const QString text = test::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("CONCILIAÇÃO BANCÁRIA")));
    // Exactly one account section appears, the typed one; the cash account has none.
    QCOMPARE(text.count(QStringLiteral("Nº DA CONTA / BANCO: ") + m_bankAccount), 1);
    QVERIFY(!text.contains(QStringLiteral("Nº DA CONTA / BANCO: ") + m_cashAccount));
}

void TestAnnexOptionsDialogs::okPrintsEveryAccountWithoutOne() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    show(dialog);
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Printed);
    const QString text = test::pdfText(dialog.printResult().portalPdfPath);
    QVERIFY(text.contains(QStringLiteral("Nº DA CONTA / BANCO: ") + m_bankAccount));
    // With the box empty every account is printed, so the header occurs more than once and the
    // bank account is among the accounts printed.
    QVERIFY(text.count(QStringLiteral("Nº DA CONTA / BANCO: ")) > 1);
}

void TestAnnexOptionsDialogs::okWithAnUnknownAccountDoesNotPrint() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    int lookups = 0;
    dialog.setLookupRunner([&lookups](ui::AccountLookupDialog&) { return ++lookups, false; });
    show(dialog);
    dialog.accountEdit()->setText(QStringLiteral("NAO-EXISTE"));
    // OK with an unknown account runs the lookup once through the runner, clears the box and keeps
    // the dialog open with nothing printed.
    dialog.okButton()->click();
    QCOMPARE(lookups, 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.accountEdit()->text().isEmpty());
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Closed);
    QCOMPARE(reportsShown(), 0);
}

void TestAnnexOptionsDialogs::cancelCloses() {
    ui::BankReconciliationOptionsDialog dialog(context(), row(QStringLiteral("I")));
    show(dialog);
    // Cancel rejects without printing anything.
    dialog.cancelButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Closed);
    QCOMPARE(reportsShown(), 0);
}

// ANEXO VI

void TestAnnexOptionsDialogs::cashDrawsItsOptions_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("title");
    QTest::newRow("consolidated") << QStringLiteral("00")
                                  << QStringLiteral(" Impressão de Livro Caixa - (Consolidado)");
    QTest::newRow("the city hall") << QStringLiteral("01")
                                   << QStringLiteral(" Impressão de Livro Caixa - (Empresa: 01)");
}

void TestAnnexOptionsDialogs::cashDrawsItsOptions() {
    QFETCH(QString, entity);
    QFETCH(QString, title);
    // The row is "VI", while the label checked below reads ANEXO VII and the PDF that
    // printedCashBook accepts is named TCEPI_ANX07_03.PDF.
    ui::CashAccountOptionsDialog dialog(context(entity), row(QStringLiteral("VI")));
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(dialog.isModal());
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("  ANEXO VII - Demonstrativo da Conta Caixa");
    }));
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->title(), QStringLiteral(" Opção de Impressão: "));
    QCOMPARE(dialog.cashAndBanksOption()->text(), QStringLiteral("Caixa e Bancos"));
    QCOMPARE(dialog.cashOnlyOption()->text(), QStringLiteral("Só caixas"));
    QCOMPARE(dialog.hideDiscountsBox()->text(), QStringLiteral("Não Mostrar Lançamentos de Descontos"));
    QCOMPARE(dialog.printButton()->text(), QStringLiteral("&Imprimir"));
    QCOMPARE(dialog.closeButton()->text(), QStringLiteral("Sair"));
    // The defaults are cash and banks with discounts shown, and options() reports the same.
    QVERIFY(dialog.cashAndBanksOption()->isChecked());
    QVERIFY(!dialog.cashOnlyOption()->isChecked());
    QVERIFY(!dialog.hideDiscountsBox()->isChecked());
    QVERIFY(!dialog.options().cashOnly);
    QVERIFY(!dialog.options().hideDiscounts);
}

// Returns an empty string if the dialog did not accept and print, or if the PDF is not
// TCEPI_ANX07_03.PDF on disk. Each caller also checks that some marker is present, so an empty
// text fails the test instead of passing its absence checks.
QString TestAnnexOptionsDialogs::printedCashBook(bool cashOnly, bool hideDiscounts) {
    ui::CashAccountOptionsDialog dialog(context(), row(QStringLiteral("VI")));
    show(dialog);
    if (cashOnly)
        dialog.cashOnlyOption()->click();
    if (hideDiscounts)
        dialog.hideDiscountsBox()->click();
    dialog.printButton()->click();
    if (dialog.result() != QDialog::Accepted ||
        dialog.printResult().outcome != annexes::AnnexOutcome::Printed)
        return {};
    const QString pdf = dialog.printResult().portalPdfPath;
    if (QFileInfo(pdf).fileName() != QStringLiteral("TCEPI_ANX07_03.PDF") || !QFileInfo::exists(pdf))
        return {};
    return test::pdfText(pdf);
}

void TestAnnexOptionsDialogs::cashPrintsWithTheDefaults() {
    const QString text = printedCashBook(false, false);
    // With the defaults, all three marker movements from initTestCase appear.
    QVERIFY(text.contains(QStringLiteral("DEMONSTRATIVO DA CONTA CAIXA")));
    QVERIFY(text.contains(QStringLiteral("DEPOSITO MARCADOR BANCO")));
    QVERIFY(text.contains(QStringLiteral("ENTRADA MARCADOR CAIXA")));
    QVERIFY(text.contains(QStringLiteral("RETENCAO MARCADOR DESCONTO")));
    QCOMPARE(reportsShown(), 1);
}

void TestAnnexOptionsDialogs::cashOnlyLeavesTheBanksOut() {
    const QString text = printedCashBook(true, false);
    // The bank deposit drops out, while both cash movements stay, the discount included.
    QVERIFY(!text.contains(QStringLiteral("DEPOSITO MARCADOR BANCO")));
    QVERIFY(text.contains(QStringLiteral("ENTRADA MARCADOR CAIXA")));
    QVERIFY(text.contains(QStringLiteral("RETENCAO MARCADOR DESCONTO")));
}

void TestAnnexOptionsDialogs::discountsLeftOut() {
    const QString text = printedCashBook(false, true);
    QVERIFY(text.contains(QStringLiteral("DEPOSITO MARCADOR BANCO")));
    QVERIFY(text.contains(QStringLiteral("ENTRADA MARCADOR CAIXA")));
    // Only the discount movement drops out.
    QVERIFY(!text.contains(QStringLiteral("RETENCAO MARCADOR DESCONTO")));
}

void TestAnnexOptionsDialogs::exitCloses() {
    ui::CashAccountOptionsDialog dialog(context(), row(QStringLiteral("VI")));
    show(dialog);
    // Changing an option and then pressing Sair still rejects the dialog with nothing printed.
    dialog.cashOnlyOption()->click();
    dialog.closeButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Closed);
    QCOMPARE(reportsShown(), 0);
    QVERIFY(m_ui.messages().isEmpty());
}

// With TCEPI_SCREENSHOTS set to a folder, both windows as the screen shows them.
void TestAnnexOptionsDialogs::screenshots() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // Entity 01 gives the "(Empresa: 01)" title in the pictures.
    ui::BankReconciliationOptionsDialog reconciliation(context(QStringLiteral("01")),
                                                       row(QStringLiteral("I")));
    show(reconciliation);
    // The bank account is typed so the picture shows a filled box.
    reconciliation.accountEdit()->setText(m_bankAccount);
    QVERIFY(onScreen(reconciliation).save(folder + QStringLiteral("/bank-reconciliation-options.png")));

    ui::CashAccountOptionsDialog cash(context(QStringLiteral("01")), row(QStringLiteral("VI")));
    show(cash);
    QVERIFY(onScreen(cash).save(folder + QStringLiteral("/cash-account-options.png")));
}

QTEST_MAIN(TestAnnexOptionsDialogs)
#include "test_annex_options_dialogs.moc"
