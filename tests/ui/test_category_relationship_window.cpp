/*
 * Tests the economic categories' relationship window and its sub-element pick list. initTestCase
 * builds a fresh demo installation in a temporary folder, sends the logs there, opens a
 * SuiteSession on the demo's VORN.INI for 2019 and checks that the court's catalogue file exists.
 * Every test shares that session and its year database, so codes saved by correlateThenSave are
 * still there in later tests; cancelLeavesTheCodes resets the one row it relies on. A
 * ScriptedInteraction records each message and supplies the Yes/No answers. Modal pick lists block
 * the call that opens them, so whenPickListShows sets up a poller beforehand that acts on the list
 * inside its own event loop.
 */
#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "relationships/CategoryRelationshipWindow.h"
#include "relationships/CourtCodeCatalogues.h"
#include "relationships/SubElementPickList.h"
#include "shell/SuiteSession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tcepi;
using ui::CategoryRelationshipWindow;

namespace {

// A double click as the mouse makes it: press, release, press (the second one a double click), release.
void doubleClick(QWidget* widget, const QPoint& at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

} // namespace

// The economic categories' relationship window on the demo installation, driven as the user does:
// the automatic correlation and "&Salvar", a code typed, the context menu and the court's list.
class TestCategoryRelationshipWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void correlateThenSave();
    void unknownCodeTyped();
    void clearedFromTheContextMenu();
    void pickedFromTheList();
    void cancelLeavesTheCodes_data();
    void cancelLeavesTheCodes();
    void pickListSearches();
    void missingCatalogue();
    void screenshot();

private:
    QString catalogueFile() const;
    QVariant storedCode(const QString& catec);
    // Runs `act` on the pick list once it is shown, modal, over the window.
    void whenPickListShows(std::function<void(ui::SubElementPickList&)> act);
    static QAction* menuAction(const CategoryRelationshipWindow& window, const QString& text);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestCategoryRelationshipWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    // Sends the session's logs into the temporary folder.
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
    m_session->setWorkingYear(QStringLiteral("2019"));
    QVERIFY(QFile::exists(catalogueFile()));
}

// The catalogue lives in the suite's "TD" folder. missingCatalogue renames it away and back
// through this path.
QString TestCategoryRelationshipWindow::catalogueFile() const {
    return QDir(m_session->config().suiteFolder(QStringLiteral("TD")))
        .filePath(relationships::SubElementCatalogueFile);
}

// Reads the stored COD_TCE for one CATEC. The QVariant is null while the column is NULL, as
// correlateThenSave leaves it before saving.
QVariant TestCategoryRelationshipWindow::storedCode(const QString& catec) {
    return m_session->yearDatabase().scalar(QStringLiteral("SELECT COD_TCE FROM TABCATEC WHERE CATEC = ?"),
                                            {catec});
}

// Must be called before the action that opens the list. exec() runs a nested event loop, so this
// timer keeps firing every 20 ms inside it.
void TestCategoryRelationshipWindow::whenPickListShows(std::function<void(ui::SubElementPickList&)> act) {
    auto* poll = new QTimer(this);
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [poll, act = std::move(act)] {
        // Any other modal widget, or a list not yet visible, is skipped and polled again on the
        // next tick.
        auto* list = qobject_cast<ui::SubElementPickList*>(QApplication::activeModalWidget());
        if (!list || !list->isVisible())
            return;
        poll->stop();
        // deleteLater, not delete: the timer is still inside its own timeout handler.
        poll->deleteLater();
        act(*list);
    });
    poll->start();
}

// Finds the grid's context-menu action by its exact text, trailing spaces included. Returns
// nullptr when no action matches.
QAction* TestCategoryRelationshipWindow::menuAction(const CategoryRelationshipWindow& window,
                                                    const QString& text) {
    for (QAction* action : window.grid()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void TestCategoryRelationshipWindow::correlateThenSave() {
    // Empties every code, so the "No" check can expect all rows to be empty and the correlation
    // has every row to fill.
    m_session->yearDatabase().execute(QStringLiteral("UPDATE TABCATEC SET COD_TCE = NULL"));
    CategoryRelationshipWindow window(*m_session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Relacionamento das Categorias Econômicas - SAGRES"));
    QVERIFY(window.grid()->rowCount() > 0);
    QCOMPARE(window.grid()->rowCount(), window.rows().size());

    // Answered "No", nothing changes.
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    window.correlateButton()->click();
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral(" Aviso"));
    QCOMPARE(m_ui.messages()[0].text, QStringLiteral("Deseja realmente executar a correlação automática?"));
    for (const relationships::CategoryRelationship& row : window.rows())
        QVERIFY(row.courtCode.isEmpty());

    m_ui.clear();
    m_ui.answer(shell::Answer::Yes);
    window.correlateButton()->click();
    QCOMPARE(m_ui.messages().size(), 1);
    int correlated = -1;
    // Takes the first row the correlation filled; the loop stops as soon as `correlated` is set.
    for (int row = 0; row < window.rows().size() && correlated < 0; ++row) {
        if (!window.rows()[row].courtCode.isEmpty())
            correlated = row;
    }
    QVERIFY(correlated >= 0);
    const relationships::CategoryRelationship row = window.rows()[correlated];
    // The correlation keeps the first seven characters. For category "3.3.90.47.77" these are
    // "3.3.90.", so the court's code has to begin with them too.
    QCOMPARE(row.courtCode.left(7), row.category.left(7));
    QVERIFY(!row.courtDescription.isEmpty());
    QCOMPARE(window.grid()->item(correlated, CategoryRelationshipWindow::CourtCodeColumn)->text(),
             row.courtCode);
    QCOMPARE(window.grid()->item(correlated, CategoryRelationshipWindow::CourtNameColumn)->text(),
             row.courtDescription);
    // Nothing is stored before "&Salvar".
    QVERIFY(storedCode(row.category).isNull());

    m_ui.clear();
    window.saveButton()->click();
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Arquivos alterados com sucesso!")});
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Information);
    QCOMPARE(storedCode(row.category).toString(), row.courtCode);
    // Reloaded, the window shows what is stored.
    QCOMPARE(window.rows()[correlated].courtCode, row.courtCode);
    QCOMPARE(window.rows()[correlated].courtDescription, row.courtDescription);
}

void TestCategoryRelationshipWindow::unknownCodeTyped() {
    CategoryRelationshipWindow window(*m_session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const relationships::CategoryRelationship row = window.rows()[0];
    // Opens the court-code editor on row 0. Its mask, "0.0.00.00.000;_", accepts digits only and
    // supplies the dots, so codes are typed without them.
    auto type = [&window](const QString& code) {
        QTableWidgetItem* cell = window.grid()->item(0, CategoryRelationshipWindow::CourtCodeColumn);
        window.grid()->setCurrentItem(cell);
        window.grid()->editItem(cell);
        auto* editor = window.grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->inputMask(), QStringLiteral("0.0.00.00.000;_"));
        // Clears the code and puts the cursor at the start, so the digits fill the mask from its
        // first place.
        editor->clear();
        editor->setCursorPosition(0);
        QTest::keyClicks(editor, code);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the code and closes its editor on the next turn of the event loop.
        QCoreApplication::processEvents();
        // Destroys the closed editor now, so the next findChild finds the new editor and not the
        // old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    m_ui.clear();
    // For a category beginning "3.3.90.47.", the digits "339047555" produce "3.3.90.47.555". The
    // court does not list it, so it is kept with an empty description and one warning.
    type(row.category.left(10).remove(u'.') + QStringLiteral("555"));
    QCOMPARE(m_ui.texts(),
             QStringList{QStringLiteral("Categorias Econômicas não encontrada na tabela do TCE-PI!")});
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(window.rows()[0].courtCode, row.category.left(10) + QStringLiteral("555"));
    QVERIFY(window.rows()[0].courtDescription.isEmpty());

    // A code the court knows brings its description, without a word.
    const QString known = storedCode(row.category).toString();
    if (!known.isEmpty()) {
        m_ui.clear();
        type(QString(known).remove(u'.'));
        QVERIFY2(m_ui.texts().isEmpty(), qPrintable(m_ui.texts().join(u'\n')));
        QCOMPARE(window.rows()[0].courtCode, known);
        QVERIFY(!window.rows()[0].courtDescription.isEmpty());
    }
    // Destroyed while a code is being typed, the window answers nothing more.
    {
        CategoryRelationshipWindow typing(*m_session);
        typing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&typing));
        QTableWidgetItem* cell = typing.grid()->item(0, CategoryRelationshipWindow::CourtCodeColumn);
        typing.grid()->setCurrentItem(cell);
        typing.grid()->editItem(cell);
        auto* editor = typing.grid()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("339039555"));
        // Cleared just before the window is destroyed, so any message seen afterwards comes from
        // the destruction alone.
        m_ui.clear();
    }
    QVERIFY(m_ui.texts().isEmpty());
    // Closed with "Cancelar", nothing is written.
    window.cancelButton()->click();
    // Cancel discards the unknown code typed above, and the database still holds `known`.
    QCOMPARE(storedCode(row.category).toString(), known);
}

void TestCategoryRelationshipWindow::clearedFromTheContextMenu() {
    CategoryRelationshipWindow window(*m_session);
    QVERIFY(window.rows().size() > 2);
    QAction* clearOne = menuAction(window, QStringLiteral("Limpar Apenas Este Campo"));
    QAction* clearAll = menuAction(window, QStringLiteral("LIMPAR TODOS "));
    QVERIFY(clearOne);
    QVERIFY(clearAll);
    const QVector<relationships::CategoryRelationship> before = window.rows();
    // The current cell is on the name column: clearing one field clears the current row's court
    // code whichever column is selected.
    window.grid()->setCurrentCell(1, CategoryRelationshipWindow::NameColumn);
    clearOne->trigger();
    QVERIFY(window.rows()[1].courtCode.isEmpty());
    QVERIFY(window.rows()[1].courtDescription.isEmpty());
    QVERIFY(window.grid()->item(1, CategoryRelationshipWindow::CourtCodeColumn)->text().isEmpty());
    QCOMPARE(window.rows()[0].courtCode, before[0].courtCode);
    QCOMPARE(window.rows()[2].courtCode, before[2].courtCode);
    // Clears every row in the window but, as the next check shows, writes nothing.
    clearAll->trigger();
    for (const relationships::CategoryRelationship& row : window.rows())
        QVERIFY(row.courtCode.isEmpty());
    // Until "&Salvar" the database keeps its codes.
    QCOMPARE(storedCode(before[0].category).toString(), before[0].courtCode);
}

void TestCategoryRelationshipWindow::pickedFromTheList() {
    CategoryRelationshipWindow window(*m_session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const relationships::CategoryRelationship row = window.rows()[0];
    window.grid()->setCurrentCell(0, CategoryRelationshipWindow::CourtCodeColumn);

    // Closed with "&Voltar", the row keeps its code.
    whenPickListShows([](ui::SubElementPickList& list) { list.reject(); });
    // Blocks until the list closes; the poller rejects it from inside the list's event loop.
    QTest::keyClick(window.grid(), Qt::Key_F2);
    QCOMPARE(window.rows()[0].courtCode, row.courtCode);

    QString chosenSub;
    QString chosenDescription;
    QString status;
    // The second list reports its status line and, when it has rows, confirms the last one with
    // Enter.
    whenPickListShows([&](ui::SubElementPickList& list) {
        status = list.statusLine()->text();
        QTableWidget* grid = list.grid();
        // The element's rows; the last one is taken.
        if (grid->rowCount() > 0) {
            const int last = grid->rowCount() - 1;
            chosenSub = grid->item(last, 1)->text();
            chosenDescription = grid->item(last, 2)->text();
            grid->setCurrentCell(last, 0);
        }
        QTest::keyClick(grid, Qt::Key_Return);
    });
    // Emitting the grid's double-click signal opens the list just as a mouse double-click on the
    // name would.
    Q_EMIT window.grid()->cellDoubleClicked(0, CategoryRelationshipWindow::NameColumn);
    QCOMPARE(status,
             row.category + QStringLiteral(" - ELEMENTO (") + row.element + QStringLiteral(")  ") + row.name);
    QVERIFY(!chosenSub.isEmpty());
    // The chosen sub-element replaces everything after the element: the category's first ten
    // characters plus `sub`.
    QCOMPARE(window.rows()[0].courtCode, row.category.left(10) + chosenSub);
    QCOMPARE(window.rows()[0].courtDescription, chosenDescription);
}

void TestCategoryRelationshipWindow::cancelLeavesTheCodes_data() {
    // Empty: the court's list opened and left with "&Voltar"; "-": an editor open on the code,
    // left as it opened (the mask shows the code as "3.3.90.47.").
    QTest::addColumn<QString>("typed");
    QTest::newRow("after the court's list") << QString();
    QTest::newRow("an editor left untouched") << QStringLiteral("-");
    QTest::newRow("while an unknown code is typed") << QStringLiteral("339047555");
}

// The code that stops at the element (3.3.90.47): double-clicked, the list left with "&Voltar", or
// a code typed over it; "Cancelar" then closes the window at once, the codes as they were.
void TestCategoryRelationshipWindow::cancelLeavesTheCodes() {
    QFETCH(QString, typed);
    // As the demo has it, whatever the tests before left.
    m_session->yearDatabase().execute(
        QStringLiteral("UPDATE TABCATEC SET COD_TCE = '3.3.90.47' WHERE CATEC = '3.3.90.47.77'"));
    CategoryRelationshipWindow window(*m_session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int row = 0;
    while (row < window.rows().size() && window.rows()[row].courtCode != QStringLiteral("3.3.90.47"))
        ++row;
    QVERIFY2(row < window.rows().size(), "the demo's category whose code stops at the element");
    const QString stored = storedCode(window.rows()[row].category).toString();
    QTableWidget* grid = window.grid();
    QTableWidgetItem* cell = grid->item(row, CategoryRelationshipWindow::CourtCodeColumn);
    // Scrolls the cell into view so the mouse events below hit it.
    grid->scrollToItem(cell);
    const QPoint at = grid->visualItemRect(cell).center();
    m_ui.clear();

    if (typed.isEmpty()) {
        bool listShown = false;
        whenPickListShows([&listShown](ui::SubElementPickList& list) {
            listShown = true;
            for (QPushButton* button : list.findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("&Voltar"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        doubleClick(grid->viewport(), at);
        QVERIFY(listShown);
    } else if (typed == QLatin1String("-")) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        grid->editItem(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("3.3.90.47."));
    } else {
        // The first digit opens the editor on the cell; the others go to it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        // Sends only the first digit to the grid; the editor it opens then takes focus and
        // receives the rest.
        QTest::keyClick(grid, typed.at(0).toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, typed.mid(1));
    }
    // Returning from the list, or leaving the editor untouched, keeps the cell's text exactly as
    // stored.
    if (typed.isEmpty() || typed == QLatin1String("-"))
        QCOMPARE(cell->text(), QStringLiteral("3.3.90.47"));

    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    // Cancel must close the window without warning, even while an unknown code is being typed.
    QVERIFY2(m_ui.texts().isEmpty(), qPrintable(m_ui.texts().join(u'\n')));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    // In each case the database keeps its code. The in-memory row is checked only when nothing was
    // typed.
    QCOMPARE(storedCode(window.rows()[row].category).toString(), stored);
    if (typed.isEmpty() || typed == QLatin1String("-"))
        QCOMPARE(window.rows()[row].courtCode, QStringLiteral("3.3.90.47"));
}

void TestCategoryRelationshipWindow::pickListSearches() {
    // An element the court does not list: the whole catalogue is offered.
    relationships::CategoryRelationship category =
        relationships::categoriesInUse(m_session->yearDatabase()).first();
    // Element "00" is not in the court's list, so the pick list offers the whole catalogue.
    category.element = QStringLiteral("00");
    ui::SubElementPickList list(*m_session, category);
    const int all = list.grid()->rowCount();
    QVERIFY(all > 2);
    // The code narrows the list as it is typed.
    QTest::keyClicks(list.codeEdit(), QStringLiteral("09"));
    QVERIFY(list.grid()->rowCount() > 0);
    QVERIFY(list.grid()->rowCount() < all);
    for (int row = 0; row < list.grid()->rowCount(); ++row)
        QVERIFY(list.grid()->item(row, 1)->text().startsWith(QStringLiteral("09")));
    // A click on a column title orders the list by it.
    Q_EMIT list.grid()->horizontalHeader()->sectionClicked(2);
    for (int row = 1; row < list.grid()->rowCount(); ++row)
        QVERIFY(list.grid()->item(row - 1, 2)->text() <= list.grid()->item(row, 2)->text());
    // Enter on the list confirms its current row.
    list.grid()->setCurrentCell(0, 0);
    // Enter accepts the dialog and returns the current row's sub and description through chosen().
    QTest::keyClick(list.grid(), Qt::Key_Return);
    QCOMPARE(list.result(), int(QDialog::Accepted));
    QVERIFY(list.chosen());
    QCOMPARE(list.chosen()->sub, list.grid()->item(0, 1)->text());
    QCOMPARE(list.chosen()->description, list.grid()->item(0, 2)->text());
}

void TestCategoryRelationshipWindow::missingCatalogue() {
    const QString file = catalogueFile();
    // Moved aside so the window and the pick list are built without the catalogue. It is moved
    // back after the block, once both are destroyed, so later tests find it again.
    QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
    {
        CategoryRelationshipWindow window(*m_session);
        const QVector<relationships::CategoryRelationship> before = window.rows();
        m_ui.clear();
        m_ui.answer(shell::Answer::Yes);
        window.correlate();
        // Two messages: the confirmation answered Yes, then the missing-catalogue warning. The
        // rows keep their codes.
        QCOMPARE(m_ui.messages().size(), 2);
        QCOMPARE(m_ui.messages()[1].caption, QStringLiteral("ATENÇÃO"));
        QCOMPARE(m_ui.messages()[1].text, relationships::missingCatalogueMessage());
        QCOMPARE(window.rows().size(), before.size());
        for (int row = 0; row < before.size(); ++row)
            QCOMPARE(window.rows()[row].courtCode, before[row].courtCode);

        // Without the court's list a code is not judged.
        m_ui.clear();
        window.grid()
            ->item(0, CategoryRelationshipWindow::CourtCodeColumn)
            ->setText(QStringLiteral("3.3.90.99.555"));
        QVERIFY(m_ui.texts().isEmpty());

        // The list says so, and offers nothing.
        ui::SubElementPickList list(*m_session, window.rows()[0]);
        QCOMPARE(m_ui.texts(), QStringList{relationships::missingCatalogueMessage()});
        QCOMPARE(list.grid()->rowCount(), 0);
    }
    QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
}

// With TCEPI_SCREENSHOTS set to a folder, the window and the court's list.
void TestCategoryRelationshipWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    CategoryRelationshipWindow window(*m_session);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One code missing, so that the colours show.
    window.grid()->setCurrentCell(1, CategoryRelationshipWindow::NameColumn);
    // Clears rows 1 and 3, once from the name column and once from the code column, so that rows
    // without a code appear in the picture.
    window.clearCurrentCode();
    window.grid()->setCurrentCell(3, CategoryRelationshipWindow::CourtCodeColumn);
    window.clearCurrentCode();
    QVERIFY(window.grab().save(folder + QStringLiteral("/category-relationship-window.png")));

    // Built with the window as parent, over the cleared rows' window.
    ui::SubElementPickList list(*m_session, window.rows()[0], &window);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(list.grab().save(folder + QStringLiteral("/sub-element-pick-list.png")));
}

QTEST_MAIN(TestCategoryRelationshipWindow)
#include "test_category_relationship_window.moc"
