/*
 * Drives the ANEXO III window over the demo session, with a fresh window built in each test from
 * context() and the catalogue row named III. init clears the scripted interaction and deletes
 * every XMLFORFILES row whose NOMEARQUIVO starts with ANEXOIII_, so what one test confirmed or
 * added does not reach the next. Grids are typed through type(), which sets an item's text the way
 * a closing editor would, and agreements are added through addAgreement(), which fills the code
 * and term boxes and clicks "+". Most tests call change() first, because while browsing the grids
 * and the "+" and "-" buttons are disabled, as states() checks.
 */
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/PensionContributionsWindow.h"
#include "db/Connection.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tcepi;
using annexes::ContributionSheet;

// The window of ANEXO III on the demo installation, driven as the user does: its browsing and
// editing states, the grids, the agreement boxes and their "+" and "-", printing.
class TestPensionContributionsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void states_data();
    void states();
    void typingAMonthComputesItsContributions();
    void keyFilter_data();
    void keyFilter();
    void plusAndMinus();
    void cancelKeepsAgreementsButDropsTyping();
    void dateTypedInTheGrid_data();
    void dateTypedInTheGrid();
    void columnTitleOrdersTheAgreements();
    void aRefusedWriteIsShown();
    void printsTheAnnex();
    void screenshots();

private:
    annexes::AnnexContext context();
    static annexes::CatalogueRow row() { return *annexes::catalogueRowByName(QStringLiteral("III")); }
    static QImage onScreen(QWidget& window);
    static void type(QTableWidget* grid, int row, int column, const QString& text);
    static void addAgreement(ui::PensionContributionsWindow& window, const QString& code,
                             const QString& term);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestPensionContributionsWindow::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestPensionContributionsWindow::init() {
    m_ui.clear();
    // cancelKeepsAgreementsButDropsTyping expects exactly one agreement after adding one, and
    // typingAMonthComputesItsContributions reads back what it confirmed. Both hold only if no
    // earlier test's rows remain.
    m_session->yearDatabase().execute(
        QStringLiteral("DELETE FROM XMLFORFILES WHERE NOMEARQUIVO STARTING WITH 'ANEXOIII_'"));
}

annexes::AnnexContext TestPensionContributionsWindow::context() {
    // The same demo selection for every window, with no entity code given.
    return annexes::AnnexContext{*m_session, test::demoSelection(3), shell::PublishingRight{}};
}

QImage TestPensionContributionsWindow::onScreen(QWidget& window) {
    return test::onScreen(window.grab());
}

// What the grid's editor hands over when the user types a cell and leaves it.
void TestPensionContributionsWindow::type(QTableWidget* grid, int row, int column, const QString& text) {
    // Setting an item's text emits the table's itemChanged, which is how an edit reaches the
    // window's handlers here.
    grid->item(row, column)->setText(text);
}

void TestPensionContributionsWindow::addAgreement(ui::PensionContributionsWindow& window, const QString& code,
                                                  const QString& term) {
    window.codeEdit()->setText(code);
    window.termEdit()->setText(term);
    // "+" is clicked with the mouse, so the window's own click handling adds the agreement.
    QTest::mouseClick(window.addAgreementButton(), Qt::LeftButton);
}

void TestPensionContributionsWindow::states_data() {
    QTest::addColumn<QStringList>("steps");
    // Enabled: Alterar, Excluir, Imprimir, Confirmar, +, -, Fechar, the four grids; then the caption.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("closeCaption");
    // Each digit follows the column comment above. Opened: Alterar, Excluir, Imprimir and Fechar
    // on; Confirmar, "+", "-" and every grid off. Alterar flips all of them except the close
    // button, which stays on but reads Cancelar.
    QTest::newRow("opened") << QStringList{} << "1110001 0000"
                            << "Fechar";
    QTest::newRow("Alterar") << QStringList{"Alterar"} << "0001111 1111"
                             << "Cancelar";
    QTest::newRow("Confirmar") << QStringList{"Alterar", "Confirmar"} << "1110001 0000"
                               << "Fechar";
    QTest::newRow("Cancelar") << QStringList{"Alterar", "Cancelar"} << "1110001 0000"
                              << "Fechar";
}

void TestPensionContributionsWindow::states() {
    QFETCH(QStringList, steps);
    QFETCH(QString, enabled);
    QFETCH(QString, closeCaption);
    ui::PensionContributionsWindow window(context(), row());
    for (const QString& step : steps) {
        // Any step other than Alterar and Confirmar presses the close button; the caption check
        // below then confirms it reads "Cancelar" at that point.
        QPushButton* button = step == QLatin1String("Alterar")     ? window.changeButton()
                              : step == QLatin1String("Confirmar") ? window.confirmButton()
                                                                   : window.closeButton();
        QCOMPARE(button->text(), step);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString got;
    for (QPushButton* button :
         {window.changeButton(), window.removeButton(), window.printButton(), window.confirmButton(),
          window.addAgreementButton(), window.removeAgreementButton(), window.closeButton()})
        got += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    got += QLatin1Char(' ');
    // The four grid digits come in the order of AllContributionSheets.
    for (ContributionSheet sheet : annexes::AllContributionSheets)
        got += window.grid(sheet)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, enabled);
    QCOMPARE(window.closeButton()->text(), closeCaption);
    // No change of state may raise a message.
    QVERIFY(m_ui.messages().isEmpty());
}

void TestPensionContributionsWindow::typingAMonthComputesItsContributions() {
    ui::PensionContributionsWindow window(context(), row());
    QTableWidget* grid = window.grid(ContributionSheet::FinancialPlan);
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Janeiro"));
    QCOMPARE(grid->item(11, 0)->text(), QStringLiteral("Dezembro"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Salário"));
    // Enters editing; the grids are disabled while browsing.
    window.change();
    type(grid, 2, 1, QStringLiteral("10000"));
    type(grid, 2, 2, QStringLiteral("22"));
    type(grid, 2, 6, QStringLiteral("2.000,00"));
    // 10000 is shown as 10.000,00, in Brazilian separators.
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("10.000,00"));
    // 10.000,00 at a rate of 22 gives 2.200,00 in column 4.
    QCOMPARE(grid->item(2, 4)->text(), QStringLiteral("2.200,00"));
    QCOMPARE(grid->item(2, 8)->text(), QStringLiteral("200,00"));
    // What is no amount is not taken: the cell shows what it held.
    type(grid, 2, 1, QStringLiteral("dez mil"));
    // Text that is no amount is refused, and the cell goes back to its previous value.
    QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("10.000,00"));
    // Quadro B computes nothing.
    QTableWidget* provident = window.grid(ContributionSheet::ProvidentPlan);
    type(provident, 2, 1, QStringLiteral("10000"));
    type(provident, 2, 2, QStringLiteral("22"));
    // In Quadro B the same salary and rate leave column 4 empty.
    QCOMPARE(provident->item(2, 4)->text(), QString());
    window.confirm();
    // A new window reads the confirmed book back from the database, so the computed cell was
    // saved, not only shown.
    ui::PensionContributionsWindow reopened(context(), row());
    QCOMPARE(reopened.grid(ContributionSheet::FinancialPlan)->item(2, 4)->text(), QStringLiteral("2.200,00"));
}

void TestPensionContributionsWindow::keyFilter_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Código") << "code"
                            << "1,2a3"
                            << "123";
    QTest::newRow("Termo") << "term"
                           << "12/3,4x"
                           << "123,4";
    QTest::newRow("Nº Total de Parcelas") << "instalments"
                                          << "6,0"
                                          << "60";
    // Only the first comma is kept, and dots and letters are dropped: "1.234,5,6x" becomes
    // "1234,56".
    QTest::newRow("R$ Total Parcelado") << "total"
                                        << "1.234,5,6x"
                                        << "1234,56";
}

void TestPensionContributionsWindow::keyFilter() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    QLineEdit* edit = box == QLatin1String("code")          ? window.codeEdit()
                      : box == QLatin1String("term")        ? window.termEdit()
                      : box == QLatin1String("instalments") ? window.instalmentsEdit()
                                                            : window.totalEdit();
    // Typed key by key, so the boxes' key filtering is what is checked, not setText.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TestPensionContributionsWindow::plusAndMinus() {
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    window.sheets()->setCurrentIndex(2);
    QCOMPARE(window.addAgreementButton()->toolTip(), QStringLiteral("Incluir"));
    QCOMPARE(window.removeAgreementButton()->toolTip(), QStringLiteral("Excluir"));
    QTableWidget* agreements = window.grid(ContributionSheet::Agreements);
    QTableWidget* payments = window.grid(ContributionSheet::Payments);

    addAgreement(window, QStringLiteral("5"), QStringLiteral("10"));
    addAgreement(window, QStringLiteral("7"), QStringLiteral("20"));
    // Each add clears the code box and shows the twelve months of the agreement just added, so
    // code 7 is current here.
    QCOMPARE(agreements->rowCount(), 2);
    QCOMPARE(window.codeEdit()->text(), QString());
    QCOMPARE(payments->rowCount(), 12);
    QCOMPARE(payments->item(0, 0)->text(), QStringLiteral("7"));
    QCOMPARE(payments->item(0, 1)->text(), QStringLiteral("Janeiro"));

    // Whichever agreement is current, its code is taken.
    agreements->setCurrentCell(0, 0);
    // Making the first agreement current switches the payments grid to code 5.
    QCOMPARE(payments->item(0, 0)->text(), QStringLiteral("5"));
    // "05" counts as the same code as "5" and is refused with a warning.
    addAgreement(window, QStringLiteral("05"), {});
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Código já existe! Digite um código único para o registro"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Warning);
    window.codeEdit()->clear();
    // An empty code is refused with the shorter message, and no row is added.
    QTest::mouseClick(window.addAgreementButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().last().text, QStringLiteral("Digite um código único para o registro"));
    QCOMPARE(agreements->rowCount(), 2);

    agreements->setCurrentCell(1, 0);
    // Queues the "Yes" for the confirmation that "-" asks under the caption "Aviso!".
    m_ui.answer(shell::Answer::Yes);
    QTest::mouseClick(window.removeAgreementButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().last().caption, QStringLiteral("Aviso!"));
    // Removing row 1, code 7, leaves code 5, and the payments grid falls back to its months.
    QCOMPARE(agreements->rowCount(), 1);
    QCOMPARE(agreements->item(0, 0)->text(), QStringLiteral("5"));
    QCOMPARE(payments->rowCount(), 12);
    QCOMPARE(payments->item(0, 0)->text(), QStringLiteral("5"));
}

void TestPensionContributionsWindow::cancelKeepsAgreementsButDropsTyping() {
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    type(window.grid(ContributionSheet::FinancialPlan), 0, 1, QStringLiteral("500"));
    addAgreement(window, QStringLiteral("3"), {});
    // With the window editing, the close button is Cancelar.
    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    QVERIFY(!window.isEditing());
    // The typed salary is dropped, while the agreement added by "+" stays.
    QCOMPARE(window.grid(ContributionSheet::FinancialPlan)->item(0, 1)->text(), QString());
    QCOMPARE(window.grid(ContributionSheet::Agreements)->rowCount(), 1);
}

void TestPensionContributionsWindow::dateTypedInTheGrid_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell"); // empty: refused, the editor stays
    QTest::newRow("15032019") << QStringLiteral("15032019") << QStringLiteral("15/03/2019");
    QTest::newRow("32012019, no date") << QStringLiteral("32012019") << QString();
}

// The agreement's "Data Termo" double-clicked and typed as the forms' date fields are.
void TestPensionContributionsWindow::dateTypedInTheGrid() {
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    ui::PensionContributionsWindow window(context(), row());
    window.show();
    // The window must be active for the editor to take key focus, which the refused case checks.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.change();
    window.sheets()->setCurrentIndex(2);
    addAgreement(window, QStringLiteral("4"), QStringLiteral("12"));
    QTableWidget* agreements = window.grid(ContributionSheet::Agreements);
    QCOMPARE(agreements->rowCount(), 1);
    const int dateColumn = 2;
    QCOMPARE(agreements->horizontalHeaderItem(dateColumn)->text(), QStringLiteral("Data Termo"));
    const QString before = agreements->item(0, dateColumn)->text();

    const QPoint at = agreements->visualItemRect(agreements->item(0, dateColumn)).center();
    // The click makes the cell current; the press, double-click and release then send what a real
    // double-click sends, which opens the cell's editor.
    QTest::mouseClick(agreements->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(agreements->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(agreements->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(agreements->viewport(), Qt::LeftButton, {}, at);
    // The editor is the same DateEdit the forms use, found under the grid's viewport.
    auto* editor = agreements->viewport()->findChild<ui::DateEdit*>();
    QVERIFY(editor);
    // Cleared here, so only messages from committing the date are counted.
    m_ui.clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the editor's commit and close finish before the cell is read.
    QCoreApplication::processEvents();
    if (!cell.isEmpty()) {
        QVERIFY(m_ui.messages().isEmpty());
        QCOMPARE(agreements->item(0, dateColumn)->text(), cell);
        // The book holds the date itself as a QDate, not only the cell text.
        QCOMPARE(
            window.book().sheet(ContributionSheet::Agreements).value(0, QStringLiteral("DATATERMO")).toDate(),
            QDate::fromString(cell, QStringLiteral("dd/MM/yyyy")));
    } else {
        // Day 32 is refused with one message, the editor keeps focus and the cell keeps its
        // earlier text; Escape then abandons the edit.
        QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Data Inválida!")});
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(agreements->item(0, dateColumn)->text(), before);
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

void TestPensionContributionsWindow::columnTitleOrdersTheAgreements() {
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    addAgreement(window, QStringLiteral("9"), QStringLiteral("100"));
    addAgreement(window, QStringLiteral("10"), QStringLiteral("20"));
    addAgreement(window, QStringLiteral("2"), QStringLiteral("3"));
    QTableWidget* agreements = window.grid(ContributionSheet::Agreements);
    const auto column = [agreements](int at) {
        QStringList texts;
        for (int row = 0; row < agreements->rowCount(); ++row)
            texts << agreements->item(row, at)->text();
        return texts;
    };
    // Rows keep the order they were added in until the title is clicked.
    QCOMPARE(column(0), (QStringList{"9", "10", "2"}));
    Q_EMIT agreements->horizontalHeader()->sectionClicked(0);
    // The sort is numeric: 2, 9, 10, where text order would give 10, 2, 9.
    QCOMPARE(column(0), (QStringList{"2", "9", "10"}));
    // The payments shown follow the agreement chosen in the new order.
    agreements->setCurrentCell(2, 0);
    // Row 2 in the new order is code 10, and its payments follow.
    QCOMPARE(window.grid(ContributionSheet::Payments)->item(0, 0)->text(), QStringLiteral("10"));
}

void TestPensionContributionsWindow::aRefusedWriteIsShown() {
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    db::ConnectionParams params;
    // A separate connection to the demo's year database is used for the schema changes.
    params.database = m_demo->folder() + QStringLiteral("/ARQ2019/VORN2019.FDB");
    {
        db::Connection ddl(params);
        ddl.execute(QStringLiteral("CREATE EXCEPTION PARCELAMENTO_RECUSADO 'parcelamento recusado'"));
        ddl.execute(QStringLiteral("GRANT USAGE ON EXCEPTION PARCELAMENTO_RECUSADO TO PUBLIC"));
        // Any UPDATE of XMLFORFILES fails with the exception's text.
        ddl.execute(
            QStringLiteral("CREATE TRIGGER RECUSA_PARCELAMENTO FOR XMLFORFILES BEFORE UPDATE AS BEGIN "
                           "EXCEPTION PARCELAMENTO_RECUSADO; END"));
    }
    addAgreement(window, QStringLiteral("4"), {});
    // The database's reason reaches the user, and no agreement stands without its payments.
    QVERIFY2(m_ui.texts().join(QLatin1Char('\n')).contains(QStringLiteral("parcelamento recusado")),
             qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    // After the refusal neither grid holds a row, the code box keeps "4" and the window stays in
    // editing.
    QCOMPARE(window.grid(ContributionSheet::Agreements)->rowCount(), 0);
    QCOMPARE(window.grid(ContributionSheet::Payments)->rowCount(), 0);
    QCOMPARE(window.codeEdit()->text(), QStringLiteral("4"));
    QVERIFY(window.isEditing());

    db::Connection ddl(params);
    // The trigger goes first, because it refers to the exception.
    ddl.execute(QStringLiteral("DROP TRIGGER RECUSA_PARCELAMENTO"));
    ddl.execute(QStringLiteral("DROP EXCEPTION PARCELAMENTO_RECUSADO"));
}

void TestPensionContributionsWindow::printsTheAnnex() {
    ui::PensionContributionsWindow window(context(), row());
    // Queues "No" for the signatures question.
    m_ui.answer(shell::Answer::No); // no signatures for the consolidated entity: print without
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    QCOMPARE(window.printResult().outcome, annexes::AnnexOutcome::Printed);
    QCOMPARE(QFileInfo(window.printResult().portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX03_03.PDF"));
    QCOMPARE(m_ui.reports().size(), 1);
    // The printed annex comes to three pages.
    QCOMPARE(m_ui.reports()[0].pageCount, 3);
}

// With TCEPI_SCREENSHOTS set to a folder, each sheet browsing and editing, as the screen shows it.
void TestPensionContributionsWindow::screenshots() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::PensionContributionsWindow window(context(), row());
    window.change();
    QTableWidget* plan = window.grid(ContributionSheet::FinancialPlan);
    // The first three months of Quadro A get the same figures.
    for (int month = 0; month < 3; ++month) {
        type(plan, month, 1, QStringLiteral("48.350,00"));
        type(plan, month, 2, QStringLiteral("22"));
        type(plan, month, 3, QStringLiteral("11"));
        type(plan, month, 6, QStringLiteral("10.637,00"));
        type(plan, month, 7, QStringLiteral("5.000,00"));
    }
    QTableWidget* provident = window.grid(ContributionSheet::ProvidentPlan);
    type(provident, 0, 1, QStringLiteral("12.000,00"));
    type(provident, 0, 2, QStringLiteral("14"));
    type(provident, 0, 4, QStringLiteral("1.680,00"));
    window.codeEdit()->setText(QStringLiteral("1"));
    window.termEdit()->setText(QStringLiteral("245"));
    window.termDateEdit()->setText(QStringLiteral("15/02/2019"));
    window.instalmentsEdit()->setText(QStringLiteral("60"));
    window.totalEdit()->setText(QStringLiteral("36000,00"));
    window.contributionTypeEdit()->setText(QStringLiteral("CONTRIBUIÇÃO PATRONAL EM ATRASO"));
    // The agreement boxes, the date and type included, are filled before "+".
    QTest::mouseClick(window.addAgreementButton(), Qt::LeftButton);
    QTableWidget* payments = window.grid(ContributionSheet::Payments);
    type(payments, 2, 2, QStringLiteral("3"));
    type(payments, 2, 3, QStringLiteral("600,00"));
    type(payments, 2, 4, QStringLiteral("10/03/2019"));
    type(payments, 2, 5, QStringLiteral("600,00"));
    type(payments, 2, 6, QStringLiteral("08/03/2019"));
    type(payments, 2, 7, QStringLiteral("0,00"));
    // Confirmed before showing, so both the browsing and the editing images show saved data.
    window.confirm();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString names[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Each of the three sheets is saved while browsing, then again while editing.
    for (const bool editing : {false, true}) {
        if (editing)
            window.change();
        for (int sheet = 0; sheet < 3; ++sheet) {
            window.sheets()->setCurrentIndex(sheet);
            QVERIFY(
                onScreen(window).save(folder + QStringLiteral("/annex-iii-sheet-") + names[sheet] +
                                      (editing ? QStringLiteral("-editing.png") : QStringLiteral(".png"))));
        }
    }
    // Leaves the editing state that the loop's last pass entered.
    window.closeOrCancel();
}

QTEST_MAIN(TestPensionContributionsWindow)
#include "test_pension_contributions_window.moc"
