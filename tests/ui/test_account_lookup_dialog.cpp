/*
 * Drives the account lookup dialog with real key presses and mouse clicks. It runs against a
 * private installation whose year database holds six accounts, five for entity 1 and one for
 * entity 2, plus one registered link group and code. Each test builds its own dialog on the shared
 * session, and warnings reach m_ui, which init empties before each test. The account last chosen
 * with Ok, double click or Enter is kept by annexes::lastChosenAccount beyond a single dialog, so
 * its value carries from one test function to the next.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "annexes/AccountLookup.h"
#include "annexes/AccountLookupDialog.h"
#include "db/Connection.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace tcepi;

// "Pesquisa de contas" on a few accounts, driven as the user does: the boxes and kinds that
// search, the column titles that order, the account given back and remembered, and the warnings
// on leaving the link boxes.
class TestAccountLookupDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void drawsTheEntityAccounts();
    void consolidatedCaption();
    // QtTest runs enterInABoxSearches once for each row added here.
    void enterInABoxSearches_data();
    void enterInABoxSearches();
    void tickingAKindSearches();
    void columnTitleOrders();
    void okGivesTheAccountAndRemembersIt();
    void doubleClickAndEnterConfirm();
    void newDoesNothingAndBackGivesNothing();
    void leavingTheGroupWarnsAndOpensTheLinkSearch();
    void leavingTheCodeWarns();
    void linkSearchButtonFillsTheLink();
    void screenshot();

private:
    // Waits until the dialog is the active window, so simulated keys and focus changes reach it.
    static void show(QDialog& dialog);
    // The texts of one grid column from top to bottom; accounts reads column 1, CONTA.
    static QStringList column(const ui::AccountLookupDialog& dialog, int column);
    static QStringList accounts(const ui::AccountLookupDialog& dialog) { return column(dialog, 1); }

    // Passed to the session, so every warning the dialog raises is recorded here instead of shown.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::TestInstallation> m_installation;
    // Declared after m_ui and m_installation, so it is destroyed before the interaction and the
    // installation it was built from.
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestAccountLookupDialog::initTestCase() {
    // A private installation keeps the inserted accounts out of the one shared by the rest of the
    // process.
    m_installation = test::TestInstallation::create();
    m_session = std::make_unique<shell::SuiteSession>(m_installation->config(), m_ui);
    db::Connection& database = m_session->yearDatabase();
    // CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, VINGRUPO, VINCODIGO, DEBIT, CREDI, SALDO.
    const QStringList rows = {
        "('12345-6', '001', 'SAUDE FUNDO MUN', '311201', 1, 'CV', '120', '001', 125430.10, 20000.05, "
        "105430.05)",
        "('22334-1', '104', 'SAUDE BASICA', '311202', 1, 'CM', '121', '001', 10.00, 0, 10.00)",
        "('8899-0', '237', 'FUNDO SAUDE', '311203', 1, NULL, '120', '002', 0, 0, 0)",
        "('CAIXA', '000', 'CAIXA', '311101', 1, NULL, '100', '001', 5, 5, 0)",
        "('55001-2', '001', 'FPM', '311204', 1, 'CM', '100', '001', 98765.43, 12345.67, 86419.76)",
        "('77002-9', '001', 'CAMARA MOV', '311205', 2, 'CM', '100', '001', 0, 0, 0)",
    };
    // 77002-9 belongs to entity 2; the other five belong to entity 1, with kinds CV, CM or none
    // and link groups 120, 121 or 100.
    for (const QString& row : rows)
        database.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, "
                                        "VINGRUPO, VINCODIGO, DEBIT, CREDI, SALDO) VALUES ") +
                         row);
    // Only group 120 and code 120/002 are registered, so a group typed as 12 matches one and a
    // group typed as 9 matches none.
    database.execute(
        QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('120', 'FUNDEB')"));
    database.execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('120', '002', 'FUNDEB 40%')"));
}

void TestAccountLookupDialog::init() {
    m_ui.clear();
}

void TestAccountLookupDialog::show(QDialog& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

QStringList TestAccountLookupDialog::column(const ui::AccountLookupDialog& dialog, int column) {
    QStringList texts;
    for (int row = 0; row < dialog.grid()->rowCount(); ++row)
        texts.append(dialog.grid()->item(row, column)->text());
    return texts;
}

void TestAccountLookupDialog::drawsTheEntityAccounts() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    // Entity 01 appears in the caption; entity 00 shows Consolidado instead.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de contas    Conta Bancária - (Empresa: 01)"));
    QVERIFY(dialog.isModal());
    bool hint = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        hint = hint || label->text() == QStringLiteral("PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA "
                                                       "LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>");
    QVERIFY(hint);
    QCOMPARE(dialog.accountBox()->maxLength(), 16);
    QCOMPARE(dialog.resourceBox()->maxLength(), 20);
    QCOMPARE(dialog.bankBox()->maxLength(), 3);
    QCOMPARE(dialog.ledgerCodeBox()->maxLength(), 6);
    QCOMPARE(dialog.searchButton()->text(), QStringLiteral("&Procurar"));
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("&Ok"));
    QCOMPARE(dialog.newButton()->text(), QStringLiteral("&Novo"));
    QCOMPARE(dialog.newButton()->toolTip(), QStringLiteral("Cadastrar Nova Conta Corrente"));
    QCOMPARE(dialog.backButton()->text(), QStringLiteral("&Voltar"));
    QCOMPARE(dialog.linkSearchButton()->toolTip(), QStringLiteral("Consulta tabela de Vinculos"));

    // The entity's kinds, none ticked.
    QStringList kinds;
    for (int row = 0; row < dialog.kindList()->count(); ++row) {
        kinds.append(dialog.kindList()->item(row)->text());
        QCOMPARE(dialog.kindList()->item(row)->checkState(), Qt::Unchecked);
    }
    // The distinct kinds of entity 01's accounts, with the empty kind shown as (sem tipo) and
    // listed first.
    QCOMPARE(kinds, (QStringList{QStringLiteral("(sem tipo)"), QStringLiteral("CM"), QStringLiteral("CV")}));

    QStringList titles;
    for (int column = 0; column < dialog.grid()->columnCount(); ++column)
        titles.append(dialog.grid()->horizontalHeaderItem(column)->text());
    QCOMPARE(titles, (QStringList{"BANCO", "CONTA", "RECUR", "DEBIT", "CREDI", "SALDO", "BALCO", "TIPO",
                                  "VINGRUPO", "VINCODIGO"}));
    QCOMPARE(dialog.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(dialog.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    // The entity's accounts by resource, the first one current; the amounts exact.
    QCOMPARE(accounts(dialog), (QStringList{"CAIXA", "55001-2", "8899-0", "22334-1", "12345-6"}));
    QCOMPARE(dialog.currentRow(), 0);
    // The last row is 12345-6, resource SAUDE FUNDO MUN; columns 3, 5 and 8 are DEBIT, SALDO and
    // VINGRUPO.
    const int last = dialog.grid()->rowCount() - 1;
    // The expected text comes from the same mask through formatDecimal, so the check holds for
    // whatever separators it produces. The next line pins the cents ,10 exactly.
    QCOMPARE(dialog.grid()->item(last, 3)->text(),
             reports::formatDecimal(db::Decimal::fromString(u"125430.10"), QStringLiteral("#,0.00;-#,0.00")));
    QVERIFY(dialog.grid()->item(last, 3)->text().endsWith(QStringLiteral(",10")));
    QCOMPARE(dialog.grid()->item(last, 5)->text(),
             reports::formatDecimal(db::Decimal::fromString(u"105430.05"), QStringLiteral("#,0.00;-#,0.00")));
    QCOMPARE(dialog.grid()->item(last, 8)->text(), QStringLiteral("120"));
}

void TestAccountLookupDialog::consolidatedCaption() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("00"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de contas    Conta Bancária - (Consolidado)"));
    // Consolidado lists all six accounts, including the one for entity 2.
    QCOMPARE(dialog.grid()->rowCount(), 6);
}

void TestAccountLookupDialog::enterInABoxSearches_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("accounts");
    // Only SAUDE FUNDO MUN matches both parts: FUNDO SAUDE does not begin with saude, and SAUDE
    // BASICA has no fundo.
    QTest::newRow("resource: a beginning and a word") << "resource"
                                                      << "saude;fundo" << QStringList{"12345-6"};
    QTest::newRow("account") << "account"
                             << "22" << QStringList{"22334-1"};
    // Bank 001 also holds 77002-9, but that account is entity 2's; the two left come in resource
    // order, FPM before SAUDE FUNDO MUN.
    QTest::newRow("bank") << "bank"
                          << "001" << QStringList{"55001-2", "12345-6"};
    // Ledger codes 311201 to 311204 begin with 3112; CAIXA's 311101 does not.
    QTest::newRow("ledger code") << "ledger"
                                 << "3112" << QStringList{"55001-2", "8899-0", "22334-1", "12345-6"};
    // With the blank standing for any digit, 1 0 matches groups 120 and 100 but not 121, which
    // drops 22334-1.
    QTest::newRow("group, a blank for any digit")
        << "group"
        << "1 0" << QStringList{"CAIXA", "55001-2", "8899-0", "12345-6"};
    // An apostrophe gives an empty list, with no warning and no error.
    QTest::newRow("an apostrophe") << "resource"
                                   << "SAUDE'" << QStringList{};
}

void TestAccountLookupDialog::enterInABoxSearches() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, accounts);
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    // Any link search the dialog may open returns nothing instead of showing a window.
    dialog.setLinkChooser([] { return std::nullopt; });
    show(dialog);
    // Names other than the first four fall to the link group box, as the group row needs.
    QLineEdit* edit = box == "resource"  ? dialog.resourceBox()
                      : box == "account" ? dialog.accountBox()
                      : box == "bank"    ? dialog.bankBox()
                      : box == "ledger"  ? dialog.ledgerCodeBox()
                                         : dialog.linkGroupBox();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(this->accounts(dialog), accounts);
    // With no rows, the current row is -1.
    QCOMPARE(dialog.currentRow(), accounts.isEmpty() ? -1 : 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(m_ui.messages().isEmpty());
}

void TestAccountLookupDialog::tickingAKindSearches() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    show(dialog);
    // Row 0 is the (sem tipo) entry, as listed in drawsTheEntityAccounts.
    QListWidgetItem* none = dialog.kindList()->item(0);
    QListWidgetItem* current = dialog.kindList()->item(2);
    QCOMPARE(current->text(), QStringLiteral("CV"));
    // Ticking alone runs the search again; no Enter or button press is needed.
    current->setCheckState(Qt::Checked);
    QCOMPARE(accounts(dialog), QStringList{"12345-6"});
    none->setCheckState(Qt::Checked);
    // CV plus no kind gives 12345-6 with the two kindless accounts, in resource order.
    QCOMPARE(accounts(dialog), (QStringList{"CAIXA", "8899-0", "12345-6"}));
    current->setCheckState(Qt::Unchecked);
    none->setCheckState(Qt::Unchecked);
    // With nothing ticked, all five accounts of entity 01 come back.
    QCOMPARE(dialog.grid()->rowCount(), 5);
}

void TestAccountLookupDialog::columnTitleOrders() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    show(dialog);
    dialog.setCurrentRow(3);
    QHeaderView* header = dialog.grid()->horizontalHeader();
    // Clicks the middle of a header section, taken in viewport coordinates so that scrolling is
    // accounted for.
    const auto clickTitle = [&](int column) {
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    };
    clickTitle(0); // BANCO
    QCOMPARE(column(dialog, 0), (QStringList{"000", "001", "001", "104", "237"}));
    // Each reorder makes the first row current, whichever row was current before.
    QCOMPARE(dialog.currentRow(), 0);
    clickTitle(5); // SALDO, as numbers
    // Compared as numbers, 105430.05 sorts after 86419.76; compared as text it would come first,
    // because 1 precedes 8.
    QCOMPARE(accounts(dialog), (QStringList{"CAIXA", "8899-0", "22334-1", "55001-2", "12345-6"}));
    QCOMPARE(dialog.currentRow(), 0);
    dialog.setCurrentRow(2);
    clickTitle(1); // CONTA
    // CONTA sorts as text, so 8899-0 follows 55001-2 and CAIXA comes last.
    QCOMPARE(accounts(dialog), (QStringList{"12345-6", "22334-1", "55001-2", "8899-0", "CAIXA"}));
    QCOMPARE(dialog.currentRow(), 0);
    // A new search orders by resource again.
    dialog.search();
    QCOMPARE(accounts(dialog), (QStringList{"CAIXA", "55001-2", "8899-0", "22334-1", "12345-6"}));
}

void TestAccountLookupDialog::okGivesTheAccountAndRemembersIt() {
    {
        // The inner block destroys the first dialog before the next one opens.
        ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
        show(dialog);
        QCOMPARE(dialog.chosenAccount(), QString());
        // Row 2 is 8899-0 in resource order.
        dialog.setCurrentRow(2);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenAccount(), QStringLiteral("8899-0"));
        // The choice is kept beyond the dialog, and the next dialog below reads it.
        QCOMPARE(annexes::lastChosenAccount(), QStringLiteral("8899-0"));
    }
    // The next time the list opens on it, with the grid to move from it.
    ui::AccountLookupDialog again(*m_session, QStringLiteral("01"));
    show(again);
    // The dialog opens on row 2, where the remembered 8899-0 sits.
    QCOMPARE(again.currentRow(), 2);
    QCOMPARE(again.grid()->item(again.currentRow(), 1)->text(), QStringLiteral("8899-0"));
    QVERIFY(again.grid()->item(2, 0)->isSelected());
    // Focus goes to the grid, so arrow keys move from the remembered row.
    QCOMPARE(QApplication::focusWidget(), again.grid());
    // An entity without it opens on its first account.
    ui::AccountLookupDialog other(*m_session, QStringLiteral("02"));
    // Entity 02 holds only 77002-9, so the remembered 8899-0 is not found and row 0 is current;
    // this dialog is never shown.
    QCOMPARE(other.currentRow(), 0);
}

void TestAccountLookupDialog::doubleClickAndEnterConfirm() {
    {
        ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
        show(dialog);
        // Row 4, column 2 is the RECUR cell of 12345-6, the last account in resource order.
        const QRect cell = dialog.grid()->visualItemRect(dialog.grid()->item(4, 2));
        QTest::mouseClick(dialog.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // The click first selects the row; the double click then accepts it.
        QTest::mouseDClick(dialog.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenAccount(), QStringLiteral("12345-6"));
    }
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    show(dialog);
    // The 12345-6 just chosen is remembered, so the new dialog opens on row 4.
    QCOMPARE(dialog.currentRow(), 4);
    dialog.grid()->setFocus();
    // Up moves to row 3, 22334-1, and Return accepts it.
    QTest::keyClick(dialog.grid(), Qt::Key_Up);
    QTest::keyClick(dialog.grid(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenAccount(), QStringLiteral("22334-1"));
    QCOMPARE(annexes::lastChosenAccount(), QStringLiteral("22334-1"));
}

void TestAccountLookupDialog::newDoesNothingAndBackGivesNothing() {
    // The remembered account carries over from earlier tests, so it is captured to show that
    // rejecting leaves it unchanged.
    const QString before = annexes::lastChosenAccount();
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    show(dialog);
    // Novo has no effect: the dialog stays open and no message appears.
    QTest::mouseClick(dialog.newButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.chosenAccount(), QString());

    ui::AccountLookupDialog escaped(*m_session, QStringLiteral("01"));
    show(escaped);
    // Escape on the grid rejects the dialog, as Voltar does.
    QTest::keyClick(escaped.grid(), Qt::Key_Escape);
    QCOMPARE(escaped.result(), int(QDialog::Rejected));
    QVERIFY(!escaped.isVisible());
    QCOMPARE(escaped.chosenAccount(), QString());
    QCOMPARE(annexes::lastChosenAccount(), before);
    QVERIFY(m_ui.messages().isEmpty());
}

void TestAccountLookupDialog::leavingTheGroupWarnsAndOpensTheLinkSearch() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    // Counts how often the dialog asks for a link search.
    int searches = 0;
    dialog.setLinkChooser([&searches]() -> std::optional<annexes::ResourceLink> {
        ++searches;
        return annexes::ResourceLink{QStringLiteral("120"), QStringLiteral("002"), QStringLiteral("FUNDEB"),
                                     QStringLiteral("FUNDEB 40%")};
    });
    show(dialog);
    // A group that exists: no warning on leaving it.
    dialog.linkGroupBox()->setFocus(Qt::TabFocusReason);
    // 12 begins the registered group 120, so leaving the box is silent.
    QTest::keyClicks(dialog.linkGroupBox(), QStringLiteral("12"));
    dialog.linkCodeBox()->setFocus(Qt::TabFocusReason);
    QVERIFY(m_ui.messages().isEmpty());
    QCOMPARE(searches, 0);

    dialog.linkGroupBox()->setFocus(Qt::BacktabFocusReason);
    dialog.linkGroupBox()->clear();
    // No group begins with 9, so leaving by Tab warns once and then opens the link search.
    QTest::keyClicks(dialog.linkGroupBox(), QStringLiteral("9"));
    QTest::keyClick(dialog.linkGroupBox(), Qt::Key_Tab);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages()[0].text, QStringLiteral("Não existem vinculos iniciando com 9"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Warning);
    QCOMPARE(searches, 1);
    // The chosen link fills both boxes and both names.
    QCOMPARE(dialog.linkGroupBox()->text(), QStringLiteral("120"));
    QCOMPARE(dialog.linkCodeBox()->text(), QStringLiteral("002"));
    QCOMPARE(dialog.linkGroupName()->text(), QStringLiteral("FUNDEB"));
    QCOMPARE(dialog.linkCodeName()->text(), QStringLiteral("FUNDEB 40%"));
    // Back in the group, the link found: leaving it says nothing.
    dialog.linkGroupBox()->setFocus(Qt::BacktabFocusReason);
    dialog.linkCodeBox()->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(searches, 1);
}

void TestAccountLookupDialog::leavingTheCodeWarns() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    int searches = 0;
    dialog.setLinkChooser([&searches]() -> std::optional<annexes::ResourceLink> {
        ++searches;
        // Returns nothing, as when the user gives the search up.
        return std::nullopt;
    });
    show(dialog);
    dialog.linkCodeBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(dialog.linkCodeBox(), QStringLiteral("002"));
    // setText puts 12 in the group box without focusing it, so only the code box is left and
    // checked.
    dialog.linkGroupBox()->setText(QStringLiteral("12"));
    // Group 12 with code 002 matches the registered 120/002, so there is no warning.
    dialog.accountBox()->setFocus(Qt::TabFocusReason);
    QVERIFY(m_ui.messages().isEmpty());

    dialog.linkCodeBox()->setFocus(Qt::TabFocusReason);
    // No link has a group beginning with 12 and a code beginning with 003.
    dialog.linkCodeBox()->setText(QStringLiteral("003"));
    // Leaving the box with the mouse warns just as leaving it by Tab does.
    dialog.accountBox()->setFocus(Qt::MouseFocusReason);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral(
                               "Não existem vinculos iniciando com grupo \"12\" and subgrupo iniciando com "
                               "\"003\"")});
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    // The warning is followed by exactly one link search.
    QCOMPARE(searches, 1);
    // The link search given up leaves the boxes as they were.
    QCOMPARE(dialog.linkGroupBox()->text(), QStringLiteral("12"));
    QCOMPARE(dialog.linkCodeBox()->text(), QStringLiteral("003"));
}

void TestAccountLookupDialog::linkSearchButtonFillsTheLink() {
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    dialog.setLinkChooser([]() -> std::optional<annexes::ResourceLink> {
        return annexes::ResourceLink{QStringLiteral("120"), QStringLiteral("002"), QStringLiteral("FUNDEB"),
                                     QStringLiteral("FUNDEB 40%")};
    });
    show(dialog);
    // The button opens the link search directly, with no warning first.
    QTest::mouseClick(dialog.linkSearchButton(), Qt::LeftButton);
    QCOMPARE(dialog.linkGroupBox()->text(), QStringLiteral("120"));
    QCOMPARE(dialog.linkCodeBox()->text(), QStringLiteral("002"));
    QCOMPARE(dialog.linkGroupName()->text(), QStringLiteral("FUNDEB"));
    QCOMPARE(dialog.linkCodeName()->text(), QStringLiteral("FUNDEB 40%"));
    QTest::mouseClick(dialog.searchButton(), Qt::LeftButton);
    // Only 8899-0 carries link 120/002.
    QCOMPARE(accounts(dialog), QStringList{"8899-0"});
    // Typing over the link drops the names of the one chosen.
    dialog.linkCodeBox()->setFocus();
    QTest::keyClick(dialog.linkCodeBox(), Qt::Key_Backspace);
    QCOMPARE(dialog.linkGroupName()->text(), QString());
    QCOMPARE(dialog.linkCodeName()->text(), QString());
}

// With TCEPI_SCREENSHOTS set to a folder, the window at its own size with a search made.
void TestAccountLookupDialog::screenshot() {
    // Setting the variable to a folder produces the picture; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::AccountLookupDialog dialog(*m_session, QStringLiteral("01"));
    show(dialog);
    // Items 1 and 2 are CM and CV, which leaves the three accounts of those kinds.
    dialog.kindList()->item(1)->setCheckState(Qt::Checked);
    dialog.kindList()->item(2)->setCheckState(Qt::Checked);
    dialog.setCurrentRow(1);
    dialog.grid()->setFocus();
    // grab() renders the dialog at its own size; a failed save fails the test.
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/account-lookup.png")));
}

// QTEST_MAIN creates the application object and runs the slots in declaration order, calling init
// before each one.
QTEST_MAIN(TestAccountLookupDialog)
#include "test_account_lookup_dialog.moc"
