/*
 * Drives the unit term window for both term kinds, and the agent and unit search dialogs, over one
 * demo session. Each slot leaves the database changed for the slots after it, and slots run in
 * declaration order. So screenshot follows insertsATermAndListsIt and shows its term, and
 * deletesEveryTerm empties the managers' list only after the slots before it have used it. type
 * plays a user leaving a field so that the window looks up what was typed, and rowOf finds a
 * listed term by its agent and unit columns. Messages go to ScriptedInteraction, whose answer
 * decides each yes-or-no question the window asks.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "registries/AgentSearch.h"
#include "registries/AgentSearchDialog.h"
#include "registries/UnitSearchDialog.h"
#include "registries/UnitTermWindow.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace tcepi;
using registries::TermKind;

// Registers TermKind with the meta-type system so that it can be a QTest data column and be read
// by QFETCH.
Q_DECLARE_METATYPE(tcepi::registries::TermKind)

// The managers' and officers' window driven as a user does on the demo installation, and the
// agent and unit searches it opens.
class TestUnitTermWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void insertsATermAndListsIt();
    void screenshot();
    void refusesWhatIsNotThere();
    void keepsTheEditsTheDatabaseRefused();
    void importsOnce();
    void titleClickSortsOnlyTheOfficers_data();
    void titleClickSortsOnlyTheOfficers();
    void deleteAsksFirst();
    void deletesEveryTerm();
    void agentSearch();
    void unitSearch();

private:
    static void type(QLineEdit* field, const QString& text);
    static int rowOf(const QTableWidget* list, const QString& agent, const QString& unit);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestUnitTermWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

// Typed and left with Enter, as the fields react when the user leaves them.
void TestUnitTermWindow::type(QLineEdit* field, const QString& text) {
    // Clearing first makes the typed text replace whatever the field held.
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Scans for the first row whose column 1 equals the agent and column 4 equals the unit; -1 when no
// row matches.
int TestUnitTermWindow::rowOf(const QTableWidget* list, const QString& agent, const QString& unit) {
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->item(row, 1)->text() == agent && list->item(row, 4)->text() == unit)
            return row;
    }
    return -1;
}

void TestUnitTermWindow::insertsATermAndListsIt() {
    ui::UnitTermWindow window(TermKind::Manager, *m_session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Cadastro de Gestores por Unidade Orçamentária "));
    QVERIFY(!window.isEditing());
    QVERIFY(window.agentEdit()->isReadOnly());
    // Agent 5 must not yet hold unit 02003, or the insert below could not be told apart from an
    // old row.
    QVERIFY(rowOf(window.list(), QStringLiteral("5"), QStringLiteral("02003")) < 0);

    m_ui.clear();
    // Insert switches to editing, and the agent field becomes writable and empty.
    QTest::mouseClick(window.insertButton(), Qt::LeftButton);
    QVERIFY(window.isEditing());
    QVERIFY(!window.agentEdit()->isReadOnly());
    QVERIFY(window.agentEdit()->text().isEmpty());
    type(window.agentEdit(), QStringLiteral("5"));
    // The expected name and CPF come from the same lookup by code, not from fixed strings.
    const std::optional<registries::AgentChoice> agent =
        registries::agentWithCode(m_session->yearDatabase(), QStringLiteral("5"));
    QVERIFY(agent);
    QCOMPARE(window.agentNameLabel()->text(), agent->name);
    QCOMPARE(window.agentCpfLabel()->text(), agent->cpf);
    type(window.unitEdit(), QStringLiteral("02003"));
    QCOMPARE(window.unitNameLabel()->text(), QStringLiteral("SECRETARIA MUNICIPAL DE FINANÇAS"));
    // The start date is given in day/month/year form, as the list later shows it.
    window.startEdit()->setText(QStringLiteral("01/02/2019"));
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    // A successful OK raises no message at all and leaves editing.
    QCOMPARE(m_ui.texts(), QStringList{});
    QVERIFY(!window.isEditing());

    const int row = rowOf(window.list(), QStringLiteral("5"), QStringLiteral("02003"));
    QVERIFY(row >= 0);
    QCOMPARE(window.list()->item(row, 6)->text(), QStringLiteral("01/02/2019"));
    QVERIFY(window.list()->item(row, 7)->text().isEmpty());
    // The new term becomes the current row, and the form shows its start with no end date.
    QCOMPARE(window.list()->currentRow(), row);
    QCOMPARE(window.termOnScreen().start, QDate(2019, 2, 1));
    QVERIFY(!window.termOnScreen().end.isValid());
}

void TestUnitTermWindow::refusesWhatIsNotThere() {
    ui::UnitTermWindow window(TermKind::Officer, *m_session);
    QTest::mouseClick(window.insertButton(), Qt::LeftButton);
    m_ui.clear();
    // Unknown agent 9999 leaves the name label empty; unknown unit 99 is also cleared from its
    // field.
    type(window.agentEdit(), QStringLiteral("9999"));
    QVERIFY(window.agentNameLabel()->text().isEmpty());
    type(window.unitEdit(), QStringLiteral("99"));
    QVERIFY(window.unitEdit()->text().isEmpty());
    QTest::mouseClick(window.assignButton(), Qt::LeftButton);
    // The first two messages come from leaving the two fields, and the third from the assign click
    // refusing the empty start date.
    QCOMPARE(m_ui.texts(),
             (QStringList{QStringLiteral("Código do Agente Político não Encontrada!"),
                          QStringLiteral("Unidade Orçamentária não Encontrada!"),
                          QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada.")}));
    // With no agent at all, assign stops at its first check and reports only that.
    window.agentEdit()->clear();
    m_ui.clear();
    QTest::mouseClick(window.assignButton(), Qt::LeftButton);
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral(
                               "Selecione um Agente Político Antes de Continuar!, Operação Cancelada.")});
}

void TestUnitTermWindow::keepsTheEditsTheDatabaseRefused() {
    ui::UnitTermWindow window(TermKind::Officer, *m_session);
    const int rows = window.list()->rowCount();
    QTest::mouseClick(window.insertButton(), Qt::LeftButton);
    // Agent 9999 passes the form, but the database refuses the term on OK.
    type(window.agentEdit(), QStringLiteral("9999"));
    type(window.unitEdit(), QStringLiteral("02003"));
    m_ui.clear();
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().size(), 1);
    QVERIFY2(m_ui.texts().first().startsWith(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem")),
             qPrintable(m_ui.texts().first()));
    // The refused edit stays on screen with what was typed, and cancel then leaves the list as it
    // was.
    QVERIFY(window.isEditing());
    QCOMPARE(window.agentEdit()->text(), QStringLiteral("9999"));
    QCOMPARE(window.unitEdit()->text(), QStringLiteral("02003"));
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    QVERIFY(!window.isEditing());
    QCOMPARE(window.list()->rowCount(), rows);
}

void TestUnitTermWindow::importsOnce() {
    ui::UnitTermWindow window(TermKind::Officer, *m_session);
    m_ui.clear();
    // The question is answered Yes, so the import runs.
    m_ui.answer(shell::Answer::Yes);
    QTest::mouseClick(window.importButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().first().caption, QStringLiteral("Atenção"));
    QCOMPARE(
        m_ui.texts().first(),
        QStringLiteral("Deseja realmente importar todos os Gestores por Unidadeo do exercicio anterior?"));
    m_ui.clear();
    m_ui.answer(shell::Answer::Yes);
    // The second import brings nothing, as explained in the comment below.
    QTest::mouseClick(window.importButton(), Qt::LeftButton);
    // The second time every term overlaps one already here, and the message says why none came.
    QVERIFY2(m_ui.texts().last().startsWith(QStringLiteral("Nenhum registro a ser importado!\r\n\r\n")),
             qPrintable(m_ui.texts().last()));
    QVERIFY(
        m_ui.texts().last().endsWith(QStringLiteral(" período(s) do exercício anterior não foi(ram) "
                                                    "importado(s): o mesmo agente já tem, na mesma unidade, "
                                                    "um período que coincide com ele.")));
}

void TestUnitTermWindow::titleClickSortsOnlyTheOfficers_data() {
    QTest::addColumn<TermKind>("kind");
    // Managers ignore a click on a column title; officers sort by it.
    QTest::addColumn<bool>("sorts");
    QTest::newRow("managers") << TermKind::Manager << false;
    QTest::newRow("officers") << TermKind::Officer << true;
}

void TestUnitTermWindow::titleClickSortsOnlyTheOfficers() {
    QFETCH(TermKind, kind);
    QFETCH(bool, sorts);
    ui::UnitTermWindow window(kind, *m_session);
    QTableWidget* list = window.list();
    // More than two rows, so that a sort visibly changes the order.
    QVERIFY(list->rowCount() > 2);
    auto column = [list](int index) {
        QStringList values;
        for (int row = 0; row < list->rowCount(); ++row)
            values.append(list->item(row, index)->text());
        return values;
    };
    // Clicks 5 pixels inside the left edge of the section, at half the header's height, in the
    // header viewport where sections are hit.
    auto clickTitle = [list](int index) {
        QHeaderView* header = list->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(index) + 5, header->height() / 2));
    };
    // Column 3 as listed, then its ascending and descending orders from QStringList::sort; the
    // first click must give the ascending order and the second the descending one.
    const QStringList before = column(3);
    QStringList ascending = before;
    ascending.sort();
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    clickTitle(3);
    QCOMPARE(column(3), sorts ? ascending : before);
    clickTitle(3);
    QCOMPARE(column(3), sorts ? descending : before);
}

// "&Excluir" clicked on the term shown: it goes only when the user says yes.
void TestUnitTermWindow::deleteAsksFirst() {
    ui::UnitTermWindow window(TermKind::Officer, *m_session);
    const int listed = window.list()->rowCount();
    QVERIFY(listed > 0);
    QVERIFY(window.deleteButton()->isEnabled());
    // The question is built from the term on screen before any deletion, so it names the agent and
    // unit that are removed.
    const QString question = QStringLiteral("Deseja realmente excluir o ordenador de despesa ") +
                             window.agentNameLabel()->text() + QStringLiteral(" da unidade ") +
                             window.unitEdit()->text() + QStringLiteral("?");
    m_ui.clear();
    // No keeps the row; the Yes that follows removes exactly one, and each click asks the same
    // question.
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    QCOMPARE(window.list()->rowCount(), listed);
    m_ui.answer(shell::Answer::Yes);
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    QCOMPARE(window.list()->rowCount(), listed - 1);
    QCOMPARE(m_ui.texts(), (QStringList{question, question}));
    QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Ask);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
}

void TestUnitTermWindow::deletesEveryTerm() {
    ui::UnitTermWindow window(TermKind::Manager, *m_session);
    QVERIFY(window.list()->rowCount() > 0);
    m_ui.clear();
    // No keeps the whole list; Yes then deletes it all, after the question is asked a second time.
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.deleteAllButton(), Qt::LeftButton);
    QVERIFY(window.list()->rowCount() > 0);
    m_ui.answer(shell::Answer::Yes);
    QTest::mouseClick(window.deleteAllButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().first().caption, QStringLiteral("TCE-PE"));
    QCOMPARE(m_ui.texts(), (QStringList{QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
                                        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
                                        QStringLiteral("Operação Realizada com Sucesso!")}));
    // Once the list is empty the form is cleared too, and nothing is left to edit.
    QCOMPARE(window.list()->rowCount(), 0);
    QVERIFY(window.agentEdit()->text().isEmpty());
    QVERIFY(!window.editButton()->isEnabled());
}

void TestUnitTermWindow::agentSearch() {
    ui::AgentSearchDialog dialog(*m_session);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de Agentes Políticos"));
    const int all = dialog.rowCount();
    QVERIFY(all > 1);
    // The status counts from the selected row: the first of all agents when the dialog opens.
    QCOMPARE(dialog.statusText(), QStringLiteral(" Registro 1 de ") + QString::number(all));
    dialog.setOption(registries::SearchOption::Code);
    dialog.setSearchText(QStringLiteral("3"));
    dialog.search();
    QCOMPARE(dialog.rowCount(), 1);
    QCOMPARE(dialog.chosen()->code, 3);
    const QString name = dialog.chosen()->name;
    dialog.setOption(registries::SearchOption::Contains);
    // The search text joins the name's last and first words with a semicolon; for a name such as
    // ANA DE SOUSA it is SOUSA;ANA.
    dialog.setSearchText(name.section(u' ', -1) + u';' + name.section(u' ', 0, 0));
    dialog.search();
    bool found = false;
    for (int row = 0; row < dialog.rowCount(); ++row) {
        dialog.selectRow(row);
        found = found || dialog.chosen()->code == 3;
    }
    QVERIFY(found);
    // Selecting every row in turn leaves the last one current, so the status reads n of n.
    QCOMPARE(dialog.statusText(), QStringLiteral(" Registro ") + QString::number(dialog.rowCount()) +
                                      QStringLiteral(" de ") + QString::number(dialog.rowCount()));
}

void TestUnitTermWindow::unitSearch() {
    ui::UnitSearchDialog dialog(*m_session);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa Unidade Orçamentária"));
    dialog.setOption(registries::SearchOption::Contains);
    // Lower-case finanças still has to find unit 02003, whose name the window shows in capitals.
    dialog.setSearchText(QStringLiteral("finanças"));
    dialog.search();
    QStringList units;
    for (int row = 0; row < dialog.rowCount(); ++row) {
        dialog.selectRow(row);
        units.append(dialog.chosen()->unit);
    }
    QVERIFY2(units.contains(QStringLiteral("02003")), qPrintable(units.join(u',')));
    QVERIFY(!units.contains(QStringLiteral("02002")));
    dialog.setOption(registries::SearchOption::Code);
    // A search by code must list 02004 and leave out 02003.
    dialog.setSearchText(QStringLiteral("02004"));
    dialog.search();
    QStringList byCode;
    for (int row = 0; row < dialog.rowCount(); ++row) {
        dialog.selectRow(row);
        byCode.append(dialog.chosen()->unit);
    }
    QVERIFY(byCode.contains(QStringLiteral("02004")));
    QVERIFY(!byCode.contains(QStringLiteral("02003")));
}

// With TCEPI_SCREENSHOTS set to a folder, the managers' window over the demo's registry, the term
// just inserted on screen.
void TestUnitTermWindow::screenshot() {
    // Skipped unless the variable names a folder; saving into it must succeed.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::UnitTermWindow window(TermKind::Manager, *m_session);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/unit-term-window.png")));
}

QTEST_MAIN(TestUnitTermWindow)
#include "test_unit_term_window.moc"
