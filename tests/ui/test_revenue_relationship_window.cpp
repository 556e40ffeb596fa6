/*
 * Drives the revenue relationship window and its pick list over one demo session that every slot
 * shares. Each slot checks both what the window shows and what ends up in RECDIS. initTestCase
 * builds the DemoSession once, so each slot sees the database as the slots before it left it. The
 * window's pick-list callback returns m_nextCode, which lets a slot choose the code that F2 brings
 * back. ScriptedInteraction records every message the window or pick list shows, and a slot clears
 * it just before the step whose messages it compares.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "relationships/CourtCodeCatalogues.h"
#include "relationships/RevenuePickList.h"
#include "relationships/RevenueRelationshipWindow.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;

// The revenue relationship window on the demo: the repairs it stores on opening, "Filtrar", the
// code chosen from the pick list, the marks, the automatic classification and "&Salvar".
class TestRevenueRelationshipWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openingStoresTheRepairs();
    void openingSaysSoOnlyWhenItRepaired_data();
    void openingSaysSoOnlyWhenItRepaired();
    void relateMarkAndSave();
    void pickList();
    void screenshots();

private:
    // Reads COD_TCE for one revenue row straight from the year database, so a check sees what was
    // stored rather than what the grid holds in memory.
    QString storedCode(int ficha);
    // Smallest FICHA among the non-extra rows whose CODRE equals the given suite code; FIRST 1
    // with ORDER BY FICHA picks the lowest when several share it.
    int fichaOf(const QString& suiteCode);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
    // Code the window's pick-list callback hands back; it stays an empty optional until
    // relateMarkAndSave sets it.
    std::optional<QString> m_nextCode;
};

void TestRevenueRelationshipWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

QString TestRevenueRelationshipWindow::storedCode(int ficha) {
    return m_session->yearDatabase()
        .scalar(QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = ?"), {ficha})
        .toString();
}

int TestRevenueRelationshipWindow::fichaOf(const QString& suiteCode) {
    return m_session->yearDatabase()
        .scalar(
            QStringLiteral("SELECT FIRST 1 FICHA FROM RECDIS WHERE CODRE = ? AND EXTRA = 'N' ORDER BY FICHA"),
            {suiteCode})
        .toInt();
}

void TestRevenueRelationshipWindow::openingStoresTheRepairs() {
    db::Connection& db = m_session->yearDatabase();
    const QVector<relationships::RevenueRow> before = relationships::budgetRevenues(db);
    QVERIFY(before.size() >= 2);
    // The first two budget revenues get the two forms that opening repairs: this one a dotted copy
    // of its court code, the next one NULL.
    const int dotted = before[0].ficha;
    const int empty = before[1].ficha;
    // The dot goes after the fourth character, so a court code such as 17219999 is stored as
    // 1721.9999.
    db.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = ? WHERE FICHA = ?"),
               {relationships::courtCodeOfSuiteCode(before[0].suiteCode).left(4) + QStringLiteral(".") +
                    relationships::courtCodeOfSuiteCode(before[0].suiteCode).mid(4),
                dotted});
    db.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = ?"), {empty});
    m_ui.clear();
    // The callback ignores its arguments and returns whatever m_nextCode holds when the pick list
    // is asked.
    ui::RevenueRelationshipWindow window(*m_session, [this](auto&&...) { return m_nextCode; });
    // Stored before the window shows; said once it shows.
    QVERIFY(m_ui.messages().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // Exactly one message, although two rows were repaired: the repairs are reported together, not
    // once per row.
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    QVERIFY(!window.notice()->isHidden());
    QCOMPARE(storedCode(dotted), relationships::courtCodeOfSuiteCode(before[0].suiteCode));
    QCOMPARE(storedCode(empty), relationships::courtCodeOfSuiteCode(before[1].suiteCode));
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    // The grid lists every budget revenue that budgetRevenues returned before the window opened.
    QCOMPARE(window.grid()->rowCount(), before.size());
}

void TestRevenueRelationshipWindow::openingSaysSoOnlyWhenItRepaired_data() {
    QTest::addColumn<QString>("codeBefore"); // of the first revenue: as repaired, "dotted" or "-" (none)
    QTest::addColumn<QStringList>("messages");
    // An empty codeBefore leaves the first row as the throwaway window stored it, so this window
    // finds nothing to repair and must stay silent.
    QTest::newRow("nothing to repair") << QString() << QStringList();
    QTest::newRow("a code with points")
        << QStringLiteral("dotted") << QStringList{QStringLiteral("Informações Salvas Com Sucesso!")};
    QTest::newRow("no code") << QStringLiteral("-")
                             << QStringList{QStringLiteral("Informações Salvas Com Sucesso!")};
}

// Opened as the user opens it, the window says that it stored its repairs, once, after it shows;
// with nothing to repair it says nothing.
void TestRevenueRelationshipWindow::openingSaysSoOnlyWhenItRepaired() {
    QFETCH(QString, codeBefore);
    QFETCH(QStringList, messages);
    db::Connection& db = m_session->yearDatabase();
    // Every revenue as the opening leaves it, first.
    {
        // Nullopt because this window never opens a pick list; it is destroyed at the closing
        // brace, once its opening has stored every repair.
        ui::RevenueRelationshipWindow repaired(*m_session, [](auto&&...) { return std::nullopt; });
    }
    const relationships::RevenueRow first = relationships::budgetRevenues(db).first();
    const QString courtForm = relationships::courtCodeOfSuiteCode(first.suiteCode);
    if (codeBefore == QLatin1String("dotted"))
        db.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = ? WHERE FICHA = ?"),
                   {courtForm.left(4) + u'.' + courtForm.mid(4), first.ficha});
    else if (codeBefore == QLatin1String("-"))
        db.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = ?"), {first.ficha});

    m_ui.clear();
    ui::RevenueRelationshipWindow window(*m_session, [](auto&&...) { return std::nullopt; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(m_ui.texts(), messages);
    // With nothing damaged, COD_TCE keeps the code the row already had (empty when it had none);
    // after a repair it must hold the undotted court form.
    QCOMPARE(storedCode(first.ficha), codeBefore.isEmpty() ? first.courtCode.value_or(QString()) : courtForm);
    // Shown again, it says nothing more.
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    // Still the same messages: showing the window again adds nothing to what the first show
    // reported.
    QCOMPARE(m_ui.texts(), messages);
}

void TestRevenueRelationshipWindow::relateMarkAndSave() {
    ui::RevenueRelationshipWindow window(*m_session, [this](auto&&...) { return m_nextCode; });
    // "Filtrar" on the city hall: its revenues, the empty codes in the court's form, stored.
    // (A revenue without a code gets one; with none to fill the filter has nothing to say.)
    const int uncoded =
        m_session->yearDatabase()
            .scalar(QStringLiteral("SELECT FIRST 1 FICHA FROM RECDIS WHERE EMPRESA = ? AND "
                                   "EXTRA = 'N' AND CODRE NOT STARTING WITH '9510' ORDER BY FICHA"),
                    {window.entityBox()->itemData(1)})
            .toInt();
    // Zero means no such row exists, since toInt turns an empty or null result into 0.
    QVERIFY(uncoded > 0);
    m_session->yearDatabase().execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = ?"),
                                      {uncoded});
    window.entityBox()->setCurrentIndex(1);
    m_ui.clear();
    window.filter();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    QVERIFY(!storedCode(uncoded).isEmpty());
    m_ui.clear();
    // The second filter finds no empty code left to fill, so it must say nothing.
    window.filter();
    QVERIFY(m_ui.texts().isEmpty());
    QVERIFY(window.grid()->rowCount() > 0);
    for (const relationships::RevenueRow& row : window.rows()) {
        // On failure the suite code of the offending row is printed.
        QVERIFY2(!row.courtCode.value_or(QString()).contains(u'.'), qPrintable(row.suiteCode));
        if (row.ficha == uncoded)
            QCOMPARE(row.courtCode, std::optional(relationships::courtCodeOfSuiteCode(row.suiteCode)));
    }

    // F2 on the revenue the catalogue lacks: the code the pick list gives.
    const int unrelated = fichaOf(QStringLiteral("1721.99.00.00"));
    // Linear search for the grid row of that revenue; finishing with row equal to the row count
    // means it is not listed.
    int row = 0;
    while (row < window.rows().size() && window.rows()[row].ficha != unrelated)
        ++row;
    QVERIFY(row < window.rows().size());
    m_nextCode = QStringLiteral("17219901");
    // Column 1 holds the court code; F2 there asks the pick list, which here returns m_nextCode.
    window.grid()->setCurrentCell(row, 1);
    QTest::keyClick(window.grid(), Qt::Key_F2);
    // Only the row in memory changes; the database still holds the earlier code until save.
    QCOMPARE(window.rows()[row].courtCode, m_nextCode);
    // Nothing is stored before "&Salvar".
    QCOMPARE(storedCode(unrelated), QStringLiteral("17219999"));

    // A code cleared by hand is classified again from the catalogue.
    window.grid()->item(0, 1)->setText(QString());
    QCOMPARE(window.rows()[0].courtCode, std::optional<QString>(QString()));
    window.classify();
    QVERIFY(!window.rows()[0].courtCode->isEmpty());

    // All marks are cleared first, so the click on column 0 of row 0 toggles just that row to S.
    window.markAll(false);
    QTest::mouseClick(window.grid()->viewport(), Qt::LeftButton, {},
                      window.grid()->visualItemRect(window.grid()->item(0, 0)).center());
    QCOMPARE(window.rows()[0].exportMark, QStringLiteral("S"));
    m_ui.clear();
    window.save();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!")});
    QCOMPARE(storedCode(unrelated), QStringLiteral("17219901"));
    // Saved again with nothing changed, it says so.
    m_ui.clear();
    // With neither the code nor any mark changed since the last save, the window reports that
    // there is nothing to save.
    window.save();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Nenhuma Alteração para Salvar!")});
    // Row 1 lost its mark through markAll(false), and the first save stored that as N.
    QCOMPARE(
        m_session->yearDatabase()
            .scalar(QStringLiteral("SELECT EXP_TCE FROM RECDIS WHERE FICHA = ?"), {window.rows()[1].ficha})
            .toString(),
        QStringLiteral("N"));
}

void TestRevenueRelationshipWindow::pickList() {
    const std::optional<dataset::Table> catalogue =
        relationships::loadCourtCatalogue(m_session->config(), relationships::RevenueCatalogueFile);
    QVERIFY(catalogue);
    // The prefix 1112 filters the catalogue, and the suite code with its description is what the
    // list opens on.
    ui::RevenuePickList list(catalogue, QStringLiteral("1112"), QStringLiteral("1112.50.01.00 - IPTU"), m_ui);
    QVERIFY(list.grid()->rowCount() > 0);
    for (int row = 0; row < list.grid()->rowCount(); ++row)
        QVERIFY(list.grid()->item(row, 0)->text().startsWith(QLatin1String("1112")));
    // The list opens with a choice already made.
    QVERIFY(list.chosen());
    QTest::keyClicks(list.codeEdit(), QStringLiteral("9"));
    // The code edit starts with the prefix, so typing 9 appends to it: 1112 becomes 11129.
    QCOMPARE(list.codeEdit()->text(), QStringLiteral("11129"));

    // Without the catalogue: the user is told, and the list is empty.
    m_ui.clear();
    // Without a catalogue, construction warns exactly once, and the grid stays empty with nothing
    // chosen.
    ui::RevenuePickList empty(std::nullopt, QStringLiteral("1112"), QString(), m_ui);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("ATENÇÃO"));
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                            "Arquivos Auxiliares (Tabdef)\r\rInstale a Atualização "));
    QCOMPARE(empty.grid()->rowCount(), 0);
    QVERIFY(!empty.chosen());
}

// With TCEPI_SCREENSHOTS set to a folder, the window and its pick list as the README shows them.
void TestRevenueRelationshipWindow::screenshots() {
    // The slot is skipped unless the variable names a folder; save returns false, and fails the
    // check, when the folder cannot be written.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::RevenueRelationshipWindow window(*m_session, [this](auto&&...) { return m_nextCode; });
    // A fixed size keeps the saved images the same from one run to the next.
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/revenue-relationship-window.png")));
    ui::RevenuePickList list(
        relationships::loadCourtCatalogue(m_session->config(), relationships::RevenueCatalogueFile),
        QStringLiteral("1721"), QStringLiteral("1721.99.00.00 - OUTRAS TRANSFERÊNCIAS"), m_ui);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.grab().save(folder + QStringLiteral("/revenue-pick-list.png")));
}

QTEST_MAIN(TestRevenueRelationshipWindow)
#include "test_revenue_relationship_window.moc"
