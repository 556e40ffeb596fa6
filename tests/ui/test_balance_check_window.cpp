/*
 * Drives the balance-check window against a demo installation created in a temporary folder. The
 * entity is chosen as the entity search hands it over, and the account is typed through the box's
 * mask. The tests then read the grid, the messages and the report that Show and Print produce.
 * WatchingInteraction records, at each message, what a callback reads off the screen, which lets
 * the first test check that the grid is filled before the success message appears. All tests share
 * one session opened on year 2019.
 */
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "demo/DemoInstallation.h"
#include "export/EntitySearchDialog.h"
#include "export/ExportRequest.h"
#include "shell/SuiteSession.h"
#include "utilities/BalanceCheckWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tcepi;

namespace {

// Typed as bare digits: the masked box shows it as "1.1.1.1.1.06.02", and the request carries it
// back unmasked.
const QString BankAccount = QStringLiteral("111110602");

// The entity as the entity search hands it over.
db::Record searchedEntity(shell::SuiteSession& session, int code) {
    // Selects each row in turn with all entities shown and returns the first whose EMPRESA equals
    // code. It returns an empty Record when none matches, which callers check with isEmpty.
    ui::EntitySearchDialog search(session);
    search.setShowAll(true);
    for (int row = 0; row < search.rowCount(); ++row) {
        search.selectRow(row);
        const std::optional<db::Record> chosen = search.chosen();
        if (chosen && chosen->value(QStringLiteral("EMPRESA")).toInt() == code)
            return *chosen;
    }
    return {};
}

// The scripted interaction that also notes, at each message, what `look` reads off the screen:
// what the user sees behind the message.
class WatchingInteraction : public test::ScriptedInteraction {
public:
    std::function<QString()> look;
    QStringList seen;

    // look runs before the base records the message, so seen holds the screen as it was when the
    // message came up.
    void inform(const QString& caption, const QString& text, shell::MessageIcon icon) override {
        if (look)
            seen.append(look());
        ScriptedInteraction::inform(caption, text, icon);
    }
};

} // namespace

// The balance-check window on the demo installation, driven as the user does: the entity from the
// search, the masked account, the result in the grid and its report.
class TestBalanceCheckWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cityHallBankAccountMonthByMonth();
    void entityWithoutUnitIsWarned();
    void emptyEntityIsRefused();
    void nothingToPrint();
    void screenshot();

private:
    // A window with the city hall chosen and the bank account typed.
    void fill(ui::BalanceCheckWindow& window);

    QTemporaryDir m_dir;
    WatchingInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestBalanceCheckWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    // The log folder is created and named in TCEPI_LOG_FOLDER before the session exists, so its
    // logs land in the temporary folder.
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    // The session is configured from the demo's VORN.INI and reports through m_ui.
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
    m_session->setWorkingYear(QStringLiteral("2019"));
}

void TestBalanceCheckWindow::fill(ui::BalanceCheckWindow& window) {
    const db::Record cityHall = searchedEntity(*m_session, 1);
    QVERIFY(!cityHall.isEmpty());
    // The box is unchecked first, so any checked state the tests read afterwards comes from
    // chooseEntity.
    window.consolidatedBox()->setChecked(false);
    window.chooseEntity(cityHall);
    window.accountEdit()->setFocus();
    // The cursor goes to the start of the masked box so the digits fill it from its first
    // position.
    window.accountEdit()->home(false);
    QTest::keyClicks(window.accountEdit(), BankAccount);
}

void TestBalanceCheckWindow::cityHallBankAccountMonthByMonth() {
    ui::BalanceCheckWindow window(*m_session);
    QVERIFY(window.consolidatedBox()->isChecked());
    m_ui.clear();
    fill(window);
    QVERIFY(m_ui.messages().isEmpty());
    // Choosing entity 1 fills its code and unit 117 and checks the consolidated box again.
    QCOMPARE(window.entityEdit()->text(), QStringLiteral("1"));
    QCOMPARE(window.unitEdit()->text(), QStringLiteral("117"));
    QVERIFY(window.consolidatedBox()->isChecked());
    QVERIFY(!window.entityNameLabel()->text().isEmpty());
    QCOMPARE(window.accountEdit()->text(), QStringLiteral("1.1.1.1.1.06.02"));
    QCOMPARE(window.request().account, BankAccount);

    // The rows are on screen when the message tells of them.
    QTableWidget* grid = window.grid();
    m_ui.seen.clear();
    // Reads the row count at message time; it is reset afterwards so later messages record
    // nothing.
    m_ui.look = [grid] { return QString::number(grid->rowCount()); };
    QTest::mouseClick(window.showButton(), Qt::LeftButton);
    m_ui.look = nullptr;
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Resultado Apurado com Sucesso!")});
    QVERIFY(grid->rowCount() > 1);
    // One message was raised, and at that moment the grid already had its final row count.
    QCOMPARE(m_ui.seen, QStringList{QString::number(grid->rowCount())});
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles.append(grid->horizontalHeaderItem(column)->text());
    QCOMPARE(titles,
             QStringList({QStringLiteral("M."), QStringLiteral("CONTA"), QStringLiteral("Total Débito"),
                          QStringLiteral("Total Crédito"), QStringLiteral("Saldo")}));
    // The first row is the account itself and the last is the total, with no month.
    QCOMPARE(grid->item(0, 1)->text(), BankAccount);
    QCOMPARE(grid->item(grid->rowCount() - 1, 1)->text(), QStringLiteral("TOTAL "));
    QVERIFY(grid->item(grid->rowCount() - 1, 0)->text().isEmpty());
    QCOMPARE(window.accountTitleLabel()->text(),
             m_session->yearDatabase()
                 .scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = ?"), {BankAccount})
                 .toString());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Reports render to the folder only during this click and are switched off again so later
    // tests render none.
    m_ui.renderReportsTo(folder.path());
    const qsizetype shown = m_ui.reports().size();
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    m_ui.renderReportsTo(QString());
    QCOMPARE(m_ui.reports().size(), shown + 1);
    const test::ScriptedInteraction::ReportCall call = m_ui.reports().last();
    // The report was shown, not sent to a printer.
    QVERIFY(!call.printed);
    QCOMPARE(call.name, QStringLiteral("balanceCheckReport"));
    const QString text = test::pdfText(call.pdfPath);
    QVERIFY(text.contains(QStringLiteral("ANÁLISE DA CONTA CONTÁBIL MÊS A MÊS CONFORME DIÁRIO/RAZÃO")));
    QVERIFY(text.contains(QStringLiteral("TOTAL")));
    // Kept beside the screenshots, for a look at the paper.
    const QString shots = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QFile::remove(shots + QStringLiteral("/balance-check-report.pdf"));
        QVERIFY(QFile::copy(call.pdfPath, shots + QStringLiteral("/balance-check-report.pdf")));
    }
}

void TestBalanceCheckWindow::entityWithoutUnitIsWarned() {
    ui::BalanceCheckWindow window(*m_session);
    window.unitEdit()->setText(QStringLiteral("117"));
    db::Record entity = searchedEntity(*m_session, 2);
    QVERIFY(!entity.isEmpty());
    // Entity 2 is handed over with CODAUDESP null, so it carries no unit.
    entity.set(QStringLiteral("CODAUDESP"), QVariant(), db::ColumnKind::Integer);
    m_ui.clear();
    window.chooseEntity(entity);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages().first().caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages().first().text, exportrun::entityWithoutUnitWarning());
    QCOMPARE(window.entityEdit()->text(), QStringLiteral("2"));
    // The warning clears the 117 typed in the unit box beforehand.
    QVERIFY(window.unitEdit()->text().isEmpty());
    // The chamber does not consolidate a unit.
    QVERIFY(!window.consolidatedBox()->isChecked());
}

void TestBalanceCheckWindow::emptyEntityIsRefused() {
    ui::BalanceCheckWindow window(*m_session);
    fill(window);
    // The entity is cleared after fill, so Show refuses and the grid stays empty.
    window.entityEdit()->clear();
    m_ui.clear();
    QTest::mouseClick(window.showButton(), Qt::LeftButton);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!")});
    QCOMPARE(m_ui.messages().first().caption, QStringLiteral("Atenção"));
    QCOMPARE(window.grid()->rowCount(), 0);
}

void TestBalanceCheckWindow::nothingToPrint() {
    ui::BalanceCheckWindow window(*m_session);
    m_ui.clear();
    // A fresh window has no result, so Print says so and shows no report.
    const qsizetype shown = m_ui.reports().size();
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Nenhuma Informação para ser Impresso!")});
    QCOMPARE(m_ui.reports().size(), shown);
}

void TestBalanceCheckWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::BalanceCheckWindow window(*m_session);
    window.resize(1280, 800);
    fill(window);
    // showResult is called directly before the window is shown, so the picture holds a filled
    // grid.
    window.showResult();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/balance-check-window.png")));
}

QTEST_MAIN(TestBalanceCheckWindow)
#include "test_balance_check_window.moc"
