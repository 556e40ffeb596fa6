/*
 * Drives the supplier-reference, bank-account-type and general-reference windows and the
 * correction look-up dialog against a demo installation. The demo is created once in a temporary
 * folder. Each test checks the messages the windows show, their grids and what they write to the
 * year's database. initTestCase builds the demo, opens a SuiteSession over the scripted
 * interaction and seeds SAGRES_FORNECEDOR. init clears the interaction before each test, so
 * lastMessage sees only that test's messages. Because every test shares one database, their order
 * matters: bankAccountTypes first corrects the demo's own differences, and screenshots adds the
 * test account again.
 */
#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"
#include "utilities/BankAccountTypeWindow.h"
#include "utilities/CorrectionLookupDialog.h"
#include "utilities/GeneralReferenceWindow.h"
#include "utilities/SupplierReferenceWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tcepi;
using utilities::ReferenceGroup;

// Registers ReferenceGroup so it can be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(utilities::ReferenceGroup)

// The data-correction windows on the demo installation, driven as the user does: the suppliers'
// references chosen and saved, the bank-account types analysed and corrected, a programme dated
// through its look-up.
class TestCorrectionWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void supplierReferences();
    void bankAccountTypes();
    void generalReferences();
    void lookupColumns_data();
    void lookupColumns();
    void screenshots();

private:
    // Every query goes through the session's year database, so this is usable only after
    // initTestCase has opened m_session.
    db::Connection& database() { return m_session->yearDatabase(); }
    void addSuppliers();
    void addBankAccountDifference();
    // The last message shown, as caption and text.
    QStringList lastMessage() const;

    // Holds the demo installation and the log folder; both are removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Records each message the windows show and supplies the queued answers; the session receives
    // it when it is built.
    test::ScriptedInteraction m_ui;
    // Built in initTestCase only after the demo exists, because it is given the path of the demo's
    // VORN.INI.
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestCorrectionWindows::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    // Set before the session is built, so any code that reads TCEPI_LOG_FOLDER while opening sees
    // the temporary folder.
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
    addSuppliers();
}

void TestCorrectionWindows::init() {
    m_ui.clear();
}

void TestCorrectionWindows::addSuppliers() {
    // Emptying the table first leaves the six rows below as its only ones, which is why the
    // supplier grid expects exactly 6 rows.
    database().execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR"));
    // The city hall's consolidated list (unit 117) and the chamber's (unit 118, entity 2).
    const QList<QStringList> suppliers = {
        {"11111111000111", "01.2019", "ALFA COMERCIO DE ALIMENTOS LTDA", "TERESINA", "117", "0"},
        {"22222222000122", "02.2019", "BETA CONSTRUCOES LTDA", "PICOS", "117", "0"},
        {"33333333000133", "03.2019", "BETA SERVICOS GERAIS", "PICOS", "117", "0"},
        {"44444444000144", "", "GAMA PAPELARIA", "FLORIANO", "117", "0"},
        {"52998224725", "", "JOSE DA SILVA", "PARNAIBA", "118", "2"},
        {"66666666000166", "01.2019", "DELTA MATERIAIS DE CONSTRUCAO", "PARNAIBA", "118", "2"},
    };
    // An empty reference is stored as a null QVariant, i.e. SQL NULL; the two suppliers without
    // one are the rows the window lists first. The sixth column is converted to an int for
    // EMPRESA.
    for (const QStringList& supplier : suppliers)
        database().execute(QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (CPFCNPJ, REF, NOME, CIDADE, "
                                          "UNIDADE_GESTORA, EMPRESA) VALUES (?, ?, ?, ?, ?, ?)"),
                           {supplier[0], supplier[1].isEmpty() ? QVariant() : QVariant(supplier[1]),
                            supplier[2], supplier[3], supplier[4], supplier[5].toInt()});
}

void TestCorrectionWindows::addBankAccountDifference() {
    // The deletes for entity and UG 77 let this run twice: screenshots calls it again after
    // bankAccountTypes has already corrected the account.
    database().execute(QStringLiteral("DELETE FROM DESCON WHERE EMPRESA = 77"));
    database().execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE UG = 77"));
    // Inserts one DESCON account with CLASSPI '2' and two CONDIA_TCE entries for it whose
    // CONTA_TIPO is NULL. Analysis then lists one row with agency 01234 and account 770012
    // (CONTA_XML followed by DVCONTA_XML). Correcting sets both entries to '2', hence "2
    // lançamento(s)".
    database().execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, EMPRESA, CLASSPI) VALUES "
                                      "('77001-2', '001', '1234-5', 77, '2')"));
    for (int entry = 0; entry < 2; ++entry)
        database().execute(
            QStringLiteral("INSERT INTO CONDIA_TCE (UG, IE, BALCO, BANCO, AGENCIA, CONTA_XML, "
                           "DVCONTA_XML, CONTA_TIPO) VALUES (77, 1, '111111901', '001', '01234', "
                           "'77001', '2', NULL)"));
}

QStringList TestCorrectionWindows::lastMessage() const {
    // With no message recorded it returns an empty list, which compares unequal to any expected
    // caption and text.
    if (m_ui.messages().isEmpty())
        return {};
    return {m_ui.messages().last().caption, m_ui.messages().last().text};
}

void TestCorrectionWindows::supplierReferences() {
    ui::SupplierReferenceWindow window(*m_session);
    // The caption is compared exactly as the window sets it, double space included.
    QCOMPARE(window.windowTitle(), QStringLiteral("Acerta de Forncedores para o  SAGRES"));
    QCOMPARE(window.grid()->rowCount(), 6);
    // The suppliers without a reference come first, their cell in light red.
    QCOMPARE(window.grid()->item(0, 0)->text(), QString());
    // Row 0 is a supplier without a reference, and its cell is painted 255,214,214. Row 2 has a
    // reference and therefore no brush.
    QCOMPARE(window.grid()->item(0, 0)->background().color(), QColor(255, 214, 214));
    QCOMPARE(window.grid()->item(2, 0)->background().style(), Qt::NoBrush);

    window.nameEdit()->setText(QStringLiteral("BETA"));
    // Return in the name field filters the grid; "BETA" matches the two BETA suppliers, leaving 2
    // rows.
    QTest::keyClick(window.nameEdit(), Qt::Key_Return);
    QCOMPARE(window.grid()->rowCount(), 2);

    // The reference box is still empty here, so changing all rows is refused with a message.
    window.changeAll();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Referência Inválida!"}));

    window.referenceBox()->setCurrentText(QStringLiteral("05.2019"));
    // With a reference chosen, both filtered rows take 05.2019.
    window.changeAll();
    QCOMPARE(window.grid()->item(0, 0)->text(), QStringLiteral("05.2019"));
    QCOMPARE(window.grid()->item(1, 0)->text(), QStringLiteral("05.2019"));

    // The second one through the grid's drop-down.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grid()->setCurrentCell(1, 0);
    window.grid()->editItem(window.grid()->item(1, 0));
    // editItem opens the cell's editor, a QComboBox child with 12 references. Index 8 yields
    // 09.2019, as the row's stored reference shows.
    auto* box = window.grid()->findChild<QComboBox*>();
    QVERIFY(box);
    QCOMPARE(box->count(), 12);
    box->setCurrentIndex(8);
    // setCurrentIndex does not emit activated, so it is emitted here to run the handler that
    // stores the choice.
    Q_EMIT box->activated(8);
    QCOMPARE(window.rows()[1].reference, QStringLiteral("09.2019"));

    window.save();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Informações Salvas Com Sucesso!"}));
    // Ordered by name, BETA CONSTRUCOES comes before BETA SERVICOS, matching grid rows 0 and 1 as
    // they were set above.
    const dataset::Table stored = dataset::Table::fromQuery(
        database(),
        QStringLiteral("SELECT CPFCNPJ, REF FROM SAGRES_FORNECEDOR WHERE NOME LIKE 'BETA%' ORDER BY NOME"));
    QCOMPARE(stored.text(0, QStringLiteral("REF")), QStringLiteral("05.2019"));
    QCOMPARE(stored.text(1, QStringLiteral("REF")), QStringLiteral("09.2019"));
    // A supplier outside the filter keeps the reference it was seeded with.
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT REF FROM SAGRES_FORNECEDOR WHERE CPFCNPJ = '11111111000111'"))
                 .toString(),
             QStringLiteral("01.2019"));
    // Saved again with nothing changed, it says so.
    window.save();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Nenhuma Alteração para Salvar!"}));
}

void TestCorrectionWindows::bankAccountTypes() {
    // The demo's own differences corrected first, so that the test's account is the only one.
    utilities::correctBankAccountTypes(database(), utilities::bankAccountTypeDifferences(database()));
    ui::BankAccountTypeWindow window(*m_session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Acerta Tipo Conta Bancária para o  SAGRES"));
    // Before any analysis the grid is empty, so correct gives the same refusal that analyse gives
    // when no account differs.
    window.correct();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Nenhuma Conta Bancária Listada para Correção!"}));
    window.analyse();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Nenhuma Conta Bancária Listada para Correção!"}));

    addBankAccountDifference();
    // The added account is now the only difference, so the grid shows exactly one row.
    window.analyse();
    QCOMPARE(lastMessage(), QStringList({"Atenção", "Analise Concluída com Sucesso, Veja as Diferênças!"}));
    QCOMPARE(window.grid()->rowCount(), 1);
    QCOMPARE(window.grid()->item(0, 1)->text(), QStringLiteral("01234"));
    QCOMPARE(window.grid()->item(0, 2)->text(), QStringLiteral("770012"));
    QCOMPARE(window.grid()->item(0, 3)->text(), QStringLiteral("2"));
    QCOMPARE(window.grid()->item(0, 4)->text(), QStringLiteral("1"));

    // The message separates the count from the success text with a \r; both entries are corrected
    // and the grid is emptied.
    window.correct();
    QCOMPARE(lastMessage(),
             QStringList({"Atenção", "Correção Executada Com Sucesso!\r2 lançamento(s) corrigido(s)."}));
    QCOMPARE(window.grid()->rowCount(), 0);
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE UG = 77 AND CONTA_TIPO = '2'"))
                 .toInt(),
             2);
}

void TestCorrectionWindows::generalReferences() {
    ui::GeneralReferenceWindow window(*m_session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Acerta Informações Gerais para Importação"));
    // The programmes reference box offers 12 references.
    QCOMPARE(window.referenceBox(ReferenceGroup::Programmes)->count(), 12);
    window.execute(ReferenceGroup::Programmes);
    // The reference is checked before the programme code, so the first call fails on the reference
    // and the second on the code.
    QCOMPARE(lastMessage(), QStringList({"ATENÇÃO", "Selecione um Referência Antes de Executar ..."}));
    window.referenceBox(ReferenceGroup::Programmes)->setCurrentText(QStringLiteral("03.2019"));
    window.execute(ReferenceGroup::Programmes);
    QCOMPARE(lastMessage(), QStringList({"ATENÇÃO", "Digite um Programa Antes de Executar ..."}));

    // The look-up: the first programme found, chosen with "&OK".
    const QString first =
        database().scalar(QStringLiteral("SELECT MIN(PROGRAMA) FROM TABPROGRAMA")).toString().trimmed();
    // Set only by the timer callback; it stays false if no visible look-up dialog is found.
    bool looked = false;
    // lookUp runs the dialog and returns only when it closes. This zero-delay timer fires from
    // inside that wait, inspects the visible dialog, selects row 0 and accepts it.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ui::CorrectionLookupDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // Requires the look-up's title and a non-empty grid; the code check below relies on
            // row 0 holding the smallest PROGRAMA.
            looked = dialog->windowTitle() == QStringLiteral("Cosulta ...") && dialog->grid()->rowCount() > 0;
            dialog->grid()->selectRow(0);
            dialog->accept();
        }
    });
    window.lookUp(ReferenceGroup::Programmes);
    QVERIFY(looked);
    // The chosen code is written into the programmes field.
    QCOMPARE(window.codeEdit(ReferenceGroup::Programmes)->text(), first);

    window.execute(ReferenceGroup::Programmes);
    QCOMPARE(lastMessage(), QStringList({"ATENÇÃO", "Operação Efetuada Com Sucesso!"}));
    // Executing with reference 03.2019 stores the first day of that month, 2019-03-01, in the
    // programme's DT_INSERIR.
    QCOMPARE(database()
                 .scalar(QStringLiteral("SELECT DT_INSERIR FROM TABPROGRAMA WHERE PROGRAMA = ?"), {first})
                 .toDate(),
             QDate(2019, 3, 1));

    window.referenceBox(ReferenceGroup::AllocationLines)->setCurrentText(QStringLiteral("03.2019"));
    window.codeEdit(ReferenceGroup::AllocationLines)->setText(QStringLiteral("12A"));
    // The allocation line "12A" ends the operation with the error message rather than the success
    // one.
    window.execute(ReferenceGroup::AllocationLines);
    QCOMPARE(lastMessage(), QStringList({"ATENÇÃO", "Ocorreram Alguns Erros, Operação Cancelada"}));
}

// Each row gives the group, the expected title and the text typed before Return; only allocation
// lines use a different title.
void TestCorrectionWindows::lookupColumns_data() {
    QTest::addColumn<ReferenceGroup>("group");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::newRow("programmes") << ReferenceGroup::Programmes << "Cosulta ..."
                                << "";
    QTest::newRow("actions") << ReferenceGroup::Actions << "Cosulta ..."
                             << "0";
    QTest::newRow("budget units") << ReferenceGroup::BudgetUnits << "Cosulta ..."
                                  << "";
    QTest::newRow("allocation lines") << ReferenceGroup::AllocationLines << "Consulta - CATEC"
                                      << "3.3";
}

void TestCorrectionWindows::lookupColumns() {
    QFETCH(ReferenceGroup, group);
    QFETCH(QString, title);
    QFETCH(QString, typed);
    ui::CorrectionLookupDialog dialog(*m_session, group);
    // A fixed size gives the column widths a known viewport to fit into.
    dialog.resize(900, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.searchEdit()->setText(typed);
    QTest::keyClick(dialog.searchEdit(), Qt::Key_Return);
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(dialog.grid()->rowCount() > 0);
    // The code column is the narrowest, the name or category the widest of the texts.
    const QHeaderView* header = dialog.grid()->horizontalHeader();
    QVERIFY(header->sectionSize(0) < header->sectionSize(1));
    // The columns together may exceed the viewport width by at most one pixel per column.
    QVERIFY(header->length() <= dialog.grid()->viewport()->width() + dialog.grid()->columnCount());
    dialog.grid()->selectRow(0);
    // The chosen code is the text in the first cell of the selected row.
    QCOMPARE(dialog.chosenCode(), dialog.grid()->item(0, 0)->text());
}

void TestCorrectionWindows::screenshots() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    // Runs only when TCEPI_SCREENSHOTS names a folder.
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    QDir().mkpath(folder);
    {
        // Each window lives in its own block and is destroyed before the next one is built.
        ui::SupplierReferenceWindow window(*m_session);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(folder + QStringLiteral("/supplier-reference-window.png")));
    }
    {
        // Adds the test account again so that analyse has a row to show.
        addBankAccountDifference();
        ui::BankAccountTypeWindow window(*m_session);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.analyse();
        QVERIFY(window.grab().save(folder + QStringLiteral("/bank-account-type-window.png")));
    }
    {
        ui::GeneralReferenceWindow window(*m_session);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.codeEdit(ReferenceGroup::Actions)->setText(QStringLiteral("0001"));
        // Sets index 2 of the actions reference box so the captured window shows a chosen
        // reference.
        window.referenceBox(ReferenceGroup::Actions)->setCurrentIndex(2);
        QVERIFY(window.grab().save(folder + QStringLiteral("/general-reference-window.png")));
    }
    {
        ui::CorrectionLookupDialog dialog(*m_session, ReferenceGroup::Programmes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/correction-lookup-dialog.png")));
    }
}

QTEST_MAIN(TestCorrectionWindows)
#include "test_correction_windows.moc"
