/*
 * Drives the ANEXO II warehouse-flow options dialog and its "Pesquisa Unidade / Setor" search
 * against the demo session, which is seeded once with four destinations, one cost centre and one
 * requisition line. Each test builds a fresh dialog from context(), which pairs the shared session
 * with a demo selection, and from catalogue row "II". Tests that depend on focus or visibility
 * call show() first. The search dialog is either driven directly, or, inside the options dialog,
 * through a search runner the test installs, so no modal loop ever blocks. init() empties the
 * scripted interaction, so the messages and reports a test counts come only from that test.
 */
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/DestinationSearchDialog.h"
#include "annexes/WarehouseFlowOptionsDialog.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace tcepi;
using annexes::DestinationSearchOption;

// Lets QTest::addColumn and QFETCH carry DestinationSearchOption values in the searchFinds rows.
Q_DECLARE_METATYPE(tcepi::annexes::DestinationSearchOption)

// The options of ANEXO II and "Pesquisa Unidade / Setor" on the demo installation with a few
// destinations, driven as the user does.
class TestWarehouseFlowOptionsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void drawsTheOptions_data();
    void drawsTheOptions();
    void entityOptionHidesTheDestination();
    void codeBoxTakesNineDigits();
    void leavingTheCodeBox_data();
    void leavingTheCodeBox();
    void unknownCodeOpensTheSearch();
    void keysOfTheCodeBox();
    void searchDrawsItsOptions();
    void searchFinds_data();
    void searchFinds();
    void enterOnTheGridConfirms();
    void okWithoutRowsStays();
    void printsWithTheWindowsOptions();
    void screenshots();

private:
    // The default entity "00" is the consolidated view, whose title drawsTheOptions expects as
    // "Almoxarifado (Consolidado)".
    annexes::AnnexContext context(const QString& entity = QStringLiteral("00"));
    static void show(QWidget& widget);
    // A picture of the screen: the dialog at its own size in the middle of 1280x800.
    static QImage onScreen(QWidget& dialog);

    // Declared before m_demo, so it is built before the demo session that takes it and destroyed
    // after it; it records the messages and rendered reports the tests inspect.
    test::ScriptedInteraction m_ui;
    // Owns the demo installation for the whole run; m_session points into it and is valid only
    // while it lives.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

// Runs once before every test, so the rows inserted here are shared by all of them.
void TestWarehouseFlowOptionsDialog::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    db::Transaction transaction(connection);
    // The codes are chosen for the search rows. 000000123 and 000000125 both hold FUNDO and SAUDE.
    // 000001234 and 000001240 begin alike, to show a code search is not a prefix search. Three
    // names begin with SECRETARIA.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000123', "
                         "'SECRETARIA DE SAUDE - FUNDO MUNICIPAL', 'ANA', 3)"),
          QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000125', "
                         "'SAUDE E FUNDO ROTATIVO', 'RUI', 1)"),
          QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000001234', "
                         "'SECRETARIA DE EDUCACAO', 'LIA', 1)"),
          QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000001240', "
                         "'SECRETARIA DE OBRAS E SERVICOS URBANOS', 'LIA', 1)"),
          QStringLiteral(
              "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (20, 'ESCOLA JOAO XXIII', "
              "'000001234')"),
          QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P3', 'PAPEL A4', 'RESMA')"),
          QStringLiteral(
              "INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (5, DATE '2019-04-10', 'S', 'N')"),
          QStringLiteral("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES "
                         "(5, 'P3', 20, 8, 0, 20.02)")})
        connection.execute(statement);
    // Commits every insert together before any dialog reads the year database.
    transaction.commit();

    test::storeMayorSignature(*m_session, QStringLiteral("II"));
}

// QTest calls this before each test function and each data row, so counts such as searches,
// messages().isEmpty() and reports().size() start from nothing.
void TestWarehouseFlowOptionsDialog::init() {
    m_ui.clear();
}

annexes::AnnexContext TestWarehouseFlowOptionsDialog::context(const QString& entity) {
    // The selection's 3 matches the month the dialog opens on, "03 - Março" in drawsTheOptions.
    return annexes::AnnexContext{*m_session, test::demoSelection(3, entity), shell::PublishingRight{}};
}

void TestWarehouseFlowOptionsDialog::show(QWidget& widget) {
    widget.show();
    // Waits until the window system exposes the widget, so later checks of isVisible and hasFocus
    // see a real window.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

QImage TestWarehouseFlowOptionsDialog::onScreen(QWidget& dialog) {
    // Delegates to the shared helper with a grab of the widget as it is painted now.
    return test::onScreen(dialog.grab());
}

// One row per entity. "00" gives the consolidated title and "01" puts the entity number in the
// title.
void TestWarehouseFlowOptionsDialog::drawsTheOptions_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("title");
    QTest::newRow("consolidated") << QStringLiteral("00") << QStringLiteral("Almoxarifado (Consolidado)");
    QTest::newRow("the city hall") << QStringLiteral("01") << QStringLiteral("Almoxarifado (Empresa: 01)");
}

// Checks the captions and defaults before any input. Month 3 is selected, the destination filter
// is chosen, and the code is empty.
void TestWarehouseFlowOptionsDialog::drawsTheOptions() {
    QFETCH(QString, entity);
    QFETCH(QString, title);
    ui::WarehouseFlowOptionsDialog dialog(context(entity),
                                          *annexes::catalogueRowByName(QStringLiteral("II")));
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.monthBox()->currentText(), QStringLiteral("03 - Março"));
    QCOMPARE(dialog.monthBox()->count(), 12);
    QCOMPARE(dialog.destinationOption()->text(), QStringLiteral("Unidade / Setor"));
    QCOMPARE(dialog.entityOption()->text(),
             QStringLiteral("Entidade Contábil (Cadastro de Unidade / Setor)"));
    QVERIFY(dialog.destinationOption()->isChecked());
    QCOMPARE(dialog.destinationGroup()->title(), QStringLiteral(" Unidade / Setor "));
    QCOMPARE(dialog.printButton()->text(), QStringLiteral("&Imprimir"));
    // The filter group has no accessor, so it is found among all child group boxes by its title,
    // including the surrounding spaces.
    const QList<QGroupBox*> groups = dialog.findChildren<QGroupBox*>();
    QVERIFY(std::any_of(groups.begin(), groups.end(), [](const QGroupBox* g) {
        return g->title() == QStringLiteral(" Opções de Filtro ");
    }));

    const annexes::WarehouseFlowOptions options = dialog.options();
    QCOMPARE(options.month, 3);
    QCOMPARE(options.filter, annexes::WarehouseFilter::Destination);
    QVERIFY(options.destinationCode.isEmpty());
}

// A code resolved before switching to the entity filter is hidden from options() while that filter
// is on. It comes back with its name when the destination filter is chosen again.
void TestWarehouseFlowOptionsDialog::entityOptionHidesTheDestination() {
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    show(dialog);
    QVERIFY(dialog.destinationGroup()->isVisible());
    dialog.codeEdit()->setText(QStringLiteral("000001234"));
    // Resolves the typed code to its name, as leaving the box does for a user.
    dialog.leaveCodeBox();
    dialog.entityOption()->click();
    QVERIFY(!dialog.destinationGroup()->isVisible());
    QCOMPARE(dialog.options().filter, annexes::WarehouseFilter::Entity);
    QVERIFY(dialog.options().destinationCode.isEmpty());
    dialog.destinationOption()->click();
    QVERIFY(dialog.destinationGroup()->isVisible());
    QCOMPARE(dialog.options().destinationCode, QStringLiteral("000001234"));
    QCOMPARE(dialog.options().destinationName, QStringLiteral("SECRETARIA DE EDUCACAO"));
}

// Typing "12a3456789012" leaves "123456789": the letter is rejected and input stops at nine
// digits, dropping the trailing "012".
void TestWarehouseFlowOptionsDialog::codeBoxTakesNineDigits() {
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    show(dialog);
    dialog.codeEdit()->setFocus();
    QTest::keyClicks(dialog.codeEdit(), QStringLiteral("12a3456789012"));
    QCOMPARE(dialog.codeEdit()->text(), QStringLiteral("123456789"));
}

// Each row is a second code entered after a known one. A found code replaces the name, and an
// empty code clears it.
void TestWarehouseFlowOptionsDialog::leavingTheCodeBox_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("found") << QStringLiteral("000001234") << QStringLiteral("SECRETARIA DE EDUCACAO");
    QTest::newRow("empty clears the name") << QString() << QString();
}

void TestWarehouseFlowOptionsDialog::leavingTheCodeBox() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    bool searched = false;
    // The comma operator records the call and returns false, as if the user cancelled the search.
    dialog.setSearchRunner([&searched](ui::DestinationSearchDialog&) { return searched = true, false; });
    dialog.codeEdit()->setText(QStringLiteral("000000123"));
    dialog.leaveCodeBox();
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("SECRETARIA DE SAUDE - FUNDO MUNICIPAL"));
    dialog.codeEdit()->setText(code);
    dialog.leaveCodeBox();
    QCOMPARE(dialog.nameEdit()->text(), name);
    // Neither a known code nor an empty box opens the search.
    QVERIFY(!searched);
}

// The unknown code "999" opens the search once. The runner picks Contains "EDUCACAO", which
// matches only 000001234, and confirms. The dialog then takes both code and name from the search.
void TestWarehouseFlowOptionsDialog::unknownCodeOpensTheSearch() {
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    int searches = 0;
    dialog.setSearchRunner([&searches](ui::DestinationSearchDialog& search) {
        ++searches;
        search.setOption(DestinationSearchOption::Contains);
        search.setSearchText(QStringLiteral("EDUCACAO"));
        search.search();
        search.confirm();
        return search.result() == QDialog::Accepted;
    });
    dialog.codeEdit()->setText(QStringLiteral("999"));
    dialog.leaveCodeBox();
    QCOMPARE(searches, 1);
    QCOMPARE(dialog.codeEdit()->text(), QStringLiteral("000001234"));
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("SECRETARIA DE EDUCACAO"));
    // Leaving the box again with the code found asks nothing more.
    dialog.leaveCodeBox();
    QCOMPARE(searches, 1);
    // The whole exchange shows no message box.
    QVERIFY(m_ui.messages().isEmpty());
}

// F2 is the only key here that opens the search. Return, Enter and Down move focus forward, and
// each is undone with Backtab. Up moves focus backward and is undone with Tab.
void TestWarehouseFlowOptionsDialog::keysOfTheCodeBox() {
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    int searches = 0;
    dialog.setSearchRunner([&searches](ui::DestinationSearchDialog&) {
        ++searches;
        return false;
    });
    show(dialog);
    // Keyboard focus only lands in the active window, and QTRY_VERIFY waits for the focus change
    // to be delivered.
    QApplication::setActiveWindow(&dialog);
    dialog.codeEdit()->setFocus();
    QTRY_VERIFY(dialog.codeEdit()->hasFocus());
    QTest::keyClick(dialog.codeEdit(), Qt::Key_F2);
    QCOMPARE(searches, 1);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) {
        dialog.codeEdit()->setFocus();
        QTRY_VERIFY(dialog.codeEdit()->hasFocus());
        QTest::keyClick(dialog.codeEdit(), key);
        QVERIFY2(!dialog.codeEdit()->hasFocus(), "the focus moves on");
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next);
        QTest::keyClick(next, Qt::Key_Backtab);
        QTRY_VERIFY(dialog.codeEdit()->hasFocus());
    }
    QTest::keyClick(dialog.codeEdit(), Qt::Key_Up);
    QVERIFY(!dialog.codeEdit()->hasFocus());
    QWidget* previous = QApplication::focusWidget();
    QVERIFY(previous);
    QTest::keyClick(previous, Qt::Key_Tab);
    QTRY_VERIFY(dialog.codeEdit()->hasFocus());
    // None of the navigation keys ran another search.
    QCOMPARE(searches, 1);
}

// Checks the search dialog on its own: title, the three numbered option captions, the grid headers
// and a single option group.
void TestWarehouseFlowOptionsDialog::searchDrawsItsOptions() {
    ui::DestinationSearchDialog search(*m_session);
    QCOMPARE(search.windowTitle(), QStringLiteral("Pesquisa Unidade / Setor"));
    QVERIFY(search.isModal());
    QCOMPARE(search.optionButton(DestinationSearchOption::Code)->text(), QStringLiteral("&1- Código"));
    QCOMPARE(search.optionButton(DestinationSearchOption::StartsWith)->text(),
             QStringLiteral("&2- Começa com"));
    QCOMPARE(search.optionButton(DestinationSearchOption::Contains)->text(), QStringLiteral("&3- Contém"));
    // No Compras.ini beside the test program: the code.
    QCOMPARE(search.option(), DestinationSearchOption::Code);
    QCOMPARE(search.searchButton()->text(), QStringLiteral("&Pesquisar"));
    QCOMPARE(search.okButton()->text(), QStringLiteral("&OK"));
    QCOMPARE(search.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Código"));
    QCOMPARE(search.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Unidade / Setor"));
    const QList<QGroupBox*> groups = search.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->title(), QStringLiteral(" Opções de Pesquisa: "));
}

// Each row gives an option, the text typed and the codes the grid must list, in this order. "123"
// finds 000000123, but "124" finds nothing even though 000001240 begins with it. Words are
// separated by ';' and lower-case words still match the upper-case names. "FUNDO;SAUDE" lists both
// destinations holding the two words.
void TestWarehouseFlowOptionsDialog::searchFinds_data() {
    QTest::addColumn<DestinationSearchOption>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("code 123") << DestinationSearchOption::Code << QStringLiteral("123")
                              << QStringList{QStringLiteral("000000123")};
    QTest::newRow("code 124 is no prefix of 1240")
        << DestinationSearchOption::Code << QStringLiteral("124") << QStringList{};
    QTest::newRow("begins with two words")
        << DestinationSearchOption::StartsWith << QStringLiteral("secretaria;saude")
        << QStringList{QStringLiteral("000000123")};
    QTest::newRow("contains two words")
        << DestinationSearchOption::Contains << QStringLiteral("FUNDO;SAUDE")
        << QStringList{QStringLiteral("000000123"), QStringLiteral("000000125")};
}

// Searches by keyboard only: click the option, type into the box, press Return.
void TestWarehouseFlowOptionsDialog::searchFinds() {
    QFETCH(DestinationSearchOption, option);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    ui::DestinationSearchDialog search(*m_session);
    show(search);
    search.optionButton(option)->click();
    search.textEdit()->setFocus();
    QTest::keyClicks(search.textEdit(), typed);
    QTest::keyClick(search.textEdit(), Qt::Key_Return); // Enter in the box searches
    QStringList found;
    for (int row = 0; row < search.grid()->rowCount(); ++row)
        found << search.grid()->item(row, 0)->text();
    QCOMPARE(found, codes);
    // Return in the text box searches without closing the dialog.
    QVERIFY(search.isVisible());
}

// Searching SECRETARIA lists three rows, of which row 1 is 000001234. Return on the grid accepts
// the dialog with the current row as the choice.
void TestWarehouseFlowOptionsDialog::enterOnTheGridConfirms() {
    ui::DestinationSearchDialog search(*m_session);
    show(search);
    search.setOption(DestinationSearchOption::StartsWith);
    search.setSearchText(QStringLiteral("SECRETARIA"));
    search.searchButton()->click();
    QCOMPARE(search.grid()->rowCount(), 3);
    search.grid()->setCurrentCell(1, 0);
    QTest::keyClick(search.grid(), Qt::Key_Return);
    QCOMPARE(search.result(), int(QDialog::Accepted));
    QCOMPARE(search.chosenCode(), QStringLiteral("000001234"));
    QCOMPARE(search.chosenDescription(), QStringLiteral("SECRETARIA DE EDUCACAO"));
}

// With the default Code option, "987654321" matches no destination. OK on an empty grid then keeps
// the dialog open and chooses nothing.
void TestWarehouseFlowOptionsDialog::okWithoutRowsStays() {
    ui::DestinationSearchDialog search(*m_session);
    show(search);
    search.setSearchText(QStringLiteral("987654321"));
    search.searchButton()->click();
    QCOMPARE(search.grid()->rowCount(), 0);
    search.okButton()->click();
    QVERIFY(search.isVisible());
    QVERIFY(search.chosenCode().isEmpty());
}

// Previews go to a temporary folder that is removed when the test ends.
void TestWarehouseFlowOptionsDialog::printsWithTheWindowsOptions() {
    QTemporaryDir previews;
    m_ui.renderReportsTo(previews.path());
    ui::WarehouseFlowOptionsDialog dialog(context(), *annexes::catalogueRowByName(QStringLiteral("II")));
    show(dialog);
    // Index 3 of the zero-based month list is April, which gives the "_04" in the portal file name
    // below.
    dialog.monthBox()->setCurrentIndex(3); // April
    // The code is set without leaving the box, so printing works from the text as it stands.
    dialog.codeEdit()->setText(QStringLiteral("000001234"));
    dialog.printButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Printing accepts the dialog and renders exactly one report, titled as ANEXO II.
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Printed);
    QCOMPARE(QFileInfo(dialog.printResult().portalPdfPath).fileName(), QStringLiteral("TCEPI_ANX02_04.PDF"));
    QCOMPARE(m_ui.reports().size(), 1);
    QCOMPARE(m_ui.reports().first().title,
             QStringLiteral("ANEXO II - DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO"));
}

// With TCEPI_SCREENSHOTS set to a folder, the options window and the search as the screen shows them.
void TestWarehouseFlowOptionsDialog::screenshots() {
    // Skipped unless the variable names a folder, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // Uses entity "01" so the picture shows the entity in the title, and resolves a code first so
    // the name field is filled.
    ui::WarehouseFlowOptionsDialog dialog(context(QStringLiteral("01")),
                                          *annexes::catalogueRowByName(QStringLiteral("II")));
    show(dialog);
    dialog.codeEdit()->setText(QStringLiteral("000001234"));
    dialog.leaveCodeBox();
    QVERIFY(onScreen(dialog).save(folder + QStringLiteral("/warehouse-options.png")));

    ui::DestinationSearchDialog search(*m_session);
    show(search);
    search.setOption(DestinationSearchOption::Contains);
    search.setSearchText(QStringLiteral("SECRETARIA"));
    search.search();
    QVERIFY(onScreen(search).save(folder + QStringLiteral("/destination-search.png")));
}

// Provides main(), which creates the QApplication that every widget here needs.
QTEST_MAIN(TestWarehouseFlowOptionsDialog)
#include "test_warehouse_flow_options_dialog.moc"
