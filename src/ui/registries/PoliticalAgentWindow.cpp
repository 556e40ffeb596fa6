/*
 * Registers political agents in the year database, with an entry tab for one agent and a list tab
 * with a search. setEditing() switches between browsing and editing: it decides which fields are
 * writable and which buttons are enabled. m_loaded holds the code of the agent on screen, 0 for
 * none or a new one, and gates "Alterar", "Excluir" and navigation from a record. load() and
 * display() fill the form and agentOnScreen() reads it back. confirm() checks the agent with
 * agentProblem() and stores it with saveAgent(), then redraws the list. An event filter on the
 * entry fields turns Enter, Down and Up into moves along m_fields and refuses to leave a bad CPF
 * while editing.
 */
#include "PoliticalAgentWindow.h"

#include "db/DbError.h"
#include "registries/AgentTypes.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Caption shared by the error messages of confirm() and navigate().
const QString ErrorCaption = QStringLiteral("Erro");

// The maximum length caps typing in the field; the form limits each text to its column's width.
QLineEdit* textEdit(int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

PoliticalAgentWindow::PoliticalAgentWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_tabs(new QTabWidget(this)), m_code(new QLineEdit(this)),
      m_name(textEdit(60, this)), m_type(new QComboBox(this)), m_cpf(new CpfEdit(this)),
      m_city(textEdit(60, this)), m_rg(textEdit(registries::AgentDocumentWidth, this)),
      m_issuer(textEdit(registries::AgentDocumentWidth, this)), m_state(textEdit(2, this)),
      m_email(textEdit(50, this)), m_registered(new DateEdit(this)), m_searchText(new QLineEdit(this)),
      // "&Cancelar" has the C.
      m_byCode(new QRadioButton(QStringLiteral("Códi&go"), this)),
      m_byName(new QRadioButton(QStringLiteral("&Descrição"), this)), m_list(new RecordList({}, this)),
      m_count(new QLabel(this)), m_insert(new CommandButton(QStringLiteral("&Inserir"), this)),
      m_edit(new CommandButton(QStringLiteral("&Alterar"), this)),
      m_ok(new CommandButton(QStringLiteral("&Ok"), this)),
      m_cancel(new CommandButton(QStringLiteral("&Cancelar"), this)),
      m_delete(new CommandButton(QStringLiteral("&Excluir"), this)),
      m_import(new CommandButton(QStringLiteral("Imp. Todos do Exec. Anterior"), this)) {
    setWindowTitle(QStringLiteral("Cadastro de Agente Político"));
    m_tabs->addTab(buildEntryTab(), QStringLiteral(" Cadastro "));
    m_tabs->addTab(buildListTab(), QStringLiteral(" Visualizar "));

    auto* buttons = new QHBoxLayout;
    // Each pair gives a navigation caption and the step it sends to navigate().
    for (const auto& [caption, step] : {std::pair{"|<", Step::First}, std::pair{"<", Step::Previous},
                                        std::pair{">", Step::Next}, std::pair{">|", Step::Last}}) {
        auto* button = new CommandButton(QString::fromLatin1(caption), this);
        button->setMaximumWidth(36);
        // The init-capture copies the step into each lambda, so every button keeps its own step.
        connect(button, &QPushButton::clicked, this, [this, s = step] { navigate(s); });
        buttons->addWidget(button);
        // Kept so setEditing() can disable navigation while a record is being edited.
        m_navigation.append(button);
    }
    buttons->addSpacing(12);
    for (QPushButton* button : {m_insert, m_edit, m_ok, m_cancel, m_delete, m_import})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    buttons->addWidget(back);
    connect(m_insert, &QPushButton::clicked, this, &PoliticalAgentWindow::insert);
    connect(m_edit, &QPushButton::clicked, this, &PoliticalAgentWindow::edit);
    connect(m_ok, &QPushButton::clicked, this, &PoliticalAgentWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &PoliticalAgentWindow::cancelEdit);
    connect(m_delete, &QPushButton::clicked, this, &PoliticalAgentWindow::remove);
    connect(m_import, &QPushButton::clicked, this, &PoliticalAgentWindow::importFromPreviousYear);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Cadastro de Agente Político"), this));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    // The window opens in browse mode with every agent listed; the form stays empty until an agent
    // is loaded.
    setEditing(false);
    showList(registries::agentList(m_session.yearDatabase()));
}

QWidget* PoliticalAgentWindow::buildEntryTab() {
    auto* page = new QWidget(this);
    m_code->setReadOnly(true);
    m_code->setMaximumWidth(100);
    // A blank first entry with empty data, used when an agent's type is empty or not in the list.
    m_type->addItem(QString(), QString());
    for (const registries::AgentType& type : registries::agentTypes())
        m_type->addItem(type.caption, type.value);
    m_cpf->setMaximumWidth(160);
    m_state->setMaximumWidth(50);
    m_rg->setMaximumWidth(160);
    m_issuer->setMaximumWidth(160);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código:"), m_code);
    form->addRow(QStringLiteral("Data Cadastro:"), m_registered);
    form->addRow(QStringLiteral("Nome do Agente:"), m_name);
    form->addRow(QStringLiteral("Tipo de Agente Político"), m_type);
    form->addRow(QStringLiteral("CPF do Agente:"), m_cpf);
    form->addRow(QStringLiteral("RG do Agente:"), m_rg);
    form->addRow(QStringLiteral("Órgão Expeditor:"), m_issuer);
    form->addRow(QStringLiteral("Cidade:"), m_city);
    form->addRow(QStringLiteral("UF:"), m_state);
    form->addRow(QStringLiteral("e-mail:"), m_email);
    auto* note =
        new QLabel(QStringLiteral("A Data Cadastro define o mês em que o agente é enviado ao SAGRES."), page);
    note->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    form->addRow(QString(), note);

    // This order is the order Enter and the arrows move through; the read-only code box is not
    // part of it.
    m_fields = {m_registered, m_name, m_type, m_cpf, m_rg, m_issuer, m_city, m_state, m_email};
    for (QWidget* field : m_fields)
        field->installEventFilter(this);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QWidget* PoliticalAgentWindow::buildListTab() {
    auto* page = new QWidget(this);
    // Searches run by name unless "Código" is picked.
    m_byName->setChecked(true);
    auto* find = new CommandButton(QStringLiteral("Pesquisar"), page);
    connect(find, &QPushButton::clicked, this, &PoliticalAgentWindow::search);
    connect(m_searchText, &QLineEdit::returnPressed, this, &PoliticalAgentWindow::search);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchText, 1);
    searchRow->addWidget(m_byCode);
    searchRow->addWidget(m_byName);
    searchRow->addWidget(find);

    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("CPF"), QStringLiteral("Nome"), QStringLiteral("Tipo")});
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->setColumnWidth(0, 70);
    m_list->setColumnWidth(1, 140);
    m_list->setColumnWidth(3, 220);
    // Fixed row height keeps the list compact for long result sets.
    m_list->verticalHeader()->setDefaultSectionSize(24);
    m_list->setSortingEnabled(true);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The code is read from the clicked row's own cell, so the right agent loads even after
        // the list was sorted.
        if (const QTableWidgetItem* item = m_list->item(row, 0)) {
            load(item->text().toInt());
            m_tabs->setCurrentIndex(0);
        }
    });
    auto* footer = new QHBoxLayout;
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), page));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(searchRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(footer);
    return page;
}

bool PoliticalAgentWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled; every other event passes through unchanged.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter, Return and Down move forward and Up moves back; other keys keep their normal meaning.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!forward && key != Qt::Key_Up)
        return QDialog::eventFilter(watched, event);
    // The type box keeps its arrows for its own list.
    if (watched == m_type && key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // While editing, a bad CPF keeps the focus in its field and swallows the key, after
    // cpfAccepted() has warned.
    if (watched == m_cpf && m_editing && !cpfAccepted())
        return true;
    const qsizetype at = m_fields.indexOf(static_cast<QWidget*>(watched));
    // For example, Enter in the name field moves to the type box; Up in the date field has no
    // field before it, so the focus stays and the key is still eaten.
    const qsizetype next = forward ? at + 1 : at - 1;
    if (next >= 0 && next < m_fields.size())
        m_fields[next]->setFocus();
    // Enter never reaches the field itself.
    return true;
}

// On a refused CPF the user is warned and the focus goes back to the CPF field.
bool PoliticalAgentWindow::cpfAccepted() {
    if (registries::agentCpfIsValid(m_cpf->cpf()))
        return true;
    m_session.ui().inform(QStringLiteral("Atenção"), registries::invalidAgentCpfMessage(),
                          shell::MessageIcon::Warning);
    m_cpf->setFocus();
    return false;
}

void PoliticalAgentWindow::setEditing(bool editing) {
    m_editing = editing;
    // Fields that are QLineEdits toggle read-only; any other field in the list is left as it is.
    for (QWidget* field : m_fields) {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->setReadOnly(!editing);
    }
    // The type box cannot be read-only, so it is disabled instead while browsing.
    m_type->setEnabled(editing);
    m_insert->setEnabled(!editing);
    // "Alterar" and "Excluir" need a stored agent on screen, which m_loaded being non-zero marks.
    m_edit->setEnabled(!editing && m_loaded != 0);
    m_delete->setEnabled(!editing && m_loaded != 0);
    m_import->setEnabled(!editing);
    m_ok->setEnabled(editing);
    m_cancel->setEnabled(editing);
    for (QPushButton* button : m_navigation)
        button->setEnabled(!editing);
}

registries::PoliticalAgent PoliticalAgentWindow::agentOnScreen() const {
    registries::PoliticalAgent agent;
    // An empty code box gives 0, which is what a new agent carries into saveAgent().
    agent.code = m_code->text().toInt();
    agent.cpf = m_cpf->cpf();
    agent.rg = m_rg->text().trimmed();
    agent.issuer = m_issuer->text().trimmed();
    agent.name = m_name->text().trimmed();
    agent.city = m_city->text().trimmed();
    agent.state = m_state->text().trimmed();
    agent.email = m_email->text().trimmed();
    agent.type = m_type->currentData().toString();
    agent.registered = m_registered->date();
    return agent;
}

void PoliticalAgentWindow::display(const registries::PoliticalAgent& agent) {
    // m_loaded follows whatever is displayed, so a blank agent also resets it to 0.
    m_loaded = agent.code;
    m_code->setText(agent.code ? QString::number(agent.code) : QString());
    m_cpf->setText(agent.cpf);
    m_rg->setText(agent.rg);
    m_issuer->setText(agent.issuer);
    m_name->setText(agent.name);
    m_city->setText(agent.city);
    m_state->setText(agent.state);
    m_email->setText(agent.email);
    // findData() gives -1 for an unknown type; qMax turns that into the blank first entry.
    m_type->setCurrentIndex(qMax(0, m_type->findData(agent.type)));
    m_registered->setDate(agent.registered);
}

void PoliticalAgentWindow::showList(const dataset::Table& agents) {
    // Sorting is switched off while filling, since with it on a new item can move its row while
    // the rest of that row is still being set.
    m_list->setSortingEnabled(false);
    m_list->setRowCount(agents.rowCount());
    for (int row = 0; row < agents.rowCount(); ++row) {
        auto* code = new QTableWidgetItem;
        // The code is stored as a number, so sorting puts 9 before 10 rather than after it.
        code->setData(Qt::DisplayRole, agents.value(row, QStringLiteral("CODIGO")).toInt());
        m_list->setItem(row, 0, code);
        m_list->setItem(row, 1, new QTableWidgetItem(agents.text(row, QStringLiteral("CPF"))));
        m_list->setItem(row, 2, new QTableWidgetItem(agents.text(row, QStringLiteral("NOME"))));
        m_list->setItem(row, 3, new QTableWidgetItem(agents.text(row, QStringLiteral("TIPO_AGENTE"))));
    }
    m_list->setSortingEnabled(true);
    // The footer counts the rows just listed, e.g. ".: 3 Registros encontrados.".
    m_count->setText(QStringLiteral(".: ") + QString::number(agents.rowCount()) +
                     QStringLiteral(" Registros encontrados."));
}

void PoliticalAgentWindow::insert() {
    display(registries::PoliticalAgent());
    // Marks the form as a new agent, so confirm() saves it under a new code.
    m_loaded = 0;
    setEditing(true);
    m_tabs->setCurrentIndex(0);
    // Focus starts on the first field in the Enter order.
    m_registered->setFocus();
}

void PoliticalAgentWindow::edit() {
    // Nothing to edit until a stored agent is on screen.
    if (m_loaded == 0)
        return;
    setEditing(true);
    m_tabs->setCurrentIndex(0);
    m_registered->setFocus();
}

void PoliticalAgentWindow::focusField(registries::AgentField field) {
    // The entry tab is shown first, so focus can move to a field that was hidden on the list tab.
    m_tabs->setCurrentIndex(0);
    switch (field) {
    case registries::AgentField::Cpf:
        m_cpf->setFocus();
        break;
    case registries::AgentField::Name:
        m_name->setFocus();
        break;
    case registries::AgentField::Type:
        m_type->setFocus();
        break;
    }
}

void PoliticalAgentWindow::confirm() {
    if (!m_editing)
        return;
    const registries::PoliticalAgent agent = agentOnScreen();
    // A problem names both the message and the field to send the focus to; nothing is saved.
    if (const auto problem = registries::agentProblem(agent)) {
        m_session.ui().inform(ErrorCaption, problem->message, shell::MessageIcon::Error);
        focusField(problem->field);
        return;
    }
    try {
        // saveAgent() returns the agent's code, which is new for an insert, and the form and
        // m_loaded take it.
        const int code = registries::saveAgent(m_session.yearDatabase(), agent);
        m_code->setText(QString::number(code));
        m_loaded = code;
    } catch (const db::DbError& error) {
        // Nothing was stored; the edits stay on screen for the user to mend.
        shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(error.message());
        return;
    }
    // Runs after m_loaded is set, so "Alterar" and "Excluir" come back enabled for the saved
    // agent.
    setEditing(false);
    showList(registries::agentList(m_session.yearDatabase()));
}

void PoliticalAgentWindow::cancelEdit() {
    if (!m_editing)
        return;
    // Browse mode is set first, so load() keeps it; the stored record replaces the edits, or a
    // blank form when the agent was new.
    setEditing(false);
    load(m_loaded);
}

void PoliticalAgentWindow::remove() {
    // Deleting is only offered for a stored agent while browsing.
    if (m_editing || m_loaded == 0)
        return;
    // The record goes at once: nothing brings it back.
    if (m_session.ui().ask(QStringLiteral("Atenção"), registries::deleteAgentQuestion(agentOnScreen()),
                           shell::MessageIcon::Question, shell::Buttons::YesNo,
                           shell::Answer::No) != shell::Answer::Yes)
        return;
    try {
        registries::deleteAgent(m_session.yearDatabase(), m_loaded);
    } catch (const db::DbError& error) {
        shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(error.message());
        return;
    }
    // The blank agent sets m_loaded to 0, so setEditing() disables "Alterar" and "Excluir".
    display(registries::PoliticalAgent());
    setEditing(false);
    showList(registries::agentList(m_session.yearDatabase()));
}

void PoliticalAgentWindow::load(int code) {
    const std::optional<registries::PoliticalAgent> agent =
        code ? registries::loadAgent(m_session.yearDatabase(), code) : std::nullopt;
    display(agent ? *agent : registries::PoliticalAgent());
    // Reapplies the current mode so the buttons follow the new m_loaded without changing mode.
    setEditing(m_editing);
}

void PoliticalAgentWindow::search() {
    const QString text = m_searchText->text().trimmed();
    // A code search needs text; a name search with empty text lists everyone.
    if (m_byCode->isChecked() && text.isEmpty()) {
        m_session.ui().inform(QStringLiteral("Atenção"),
                              QStringLiteral("Preencher o campo para realizar a pesquisa por código!"),
                              shell::MessageIcon::Information);
        return;
    }
    showList(registries::agentList(m_session.yearDatabase(), m_byCode->isChecked(), text));
}

void PoliticalAgentWindow::navigate(Step step) {
    try {
        // The full list is re-read and shown, replacing any search results on the list tab.
        const dataset::Table agents = registries::agentList(m_session.yearDatabase());
        showList(agents);
        if (agents.rowCount() == 0)
            return;
        int at = 0;
        // Finds the displayed agent's row; if it is not in the list, the position stays at the
        // first row.
        for (int row = 0; row < agents.rowCount(); ++row) {
            if (agents.value(row, QStringLiteral("CODIGO")).toInt() == m_loaded)
                at = row;
        }
        switch (step) {
        case Step::First:
            at = 0;
            break;
        case Step::Previous:
            at = qMax(0, at - 1);
            break;
        case Step::Next:
            // With codes 3, 5 and 8 and agent 5 shown, Next loads 8 and Previous loads 3. With
            // nothing loaded, Next starts at the first row instead of skipping it.
            at = m_loaded == 0 ? 0 : qMin(agents.rowCount() - 1, at + 1);
            break;
        case Step::Last:
            at = agents.rowCount() - 1;
            break;
        }
        load(agents.value(at, QStringLiteral("CODIGO")).toInt());
    } catch (const db::DbError&) {
        m_session.ui().inform(ErrorCaption, QStringLiteral("Erro ao Abrir o Registro!"),
                              shell::MessageIcon::Error);
    }
}

void PoliticalAgentWindow::importFromPreviousYear() {
    // Without the previous year's database the session has said so, and the command ends.
    db::Connection& previous = m_session.previousYearDatabase();
    // The previous year's database is opened before asking, so the question is only put when that
    // database can be reached.
    previous.open();
    if (m_session.ui().ask(
            QStringLiteral("Atenção"),
            QStringLiteral("Deseja realmente importar todos os agentes do exercicio anterior?"),
            shell::MessageIcon::Question, shell::Buttons::YesNo, shell::Answer::No) != shell::Answer::Yes)
        return;
    const int imported = registries::importAgentsFromPreviousYear(m_session.yearDatabase(), previous);
    m_session.ui().inform(QStringLiteral("Atenção"), registries::importMessage(imported),
                          shell::MessageIcon::Information);
    // The list is redrawn only when at least one agent came across.
    if (imported > 0)
        showList(registries::agentList(m_session.yearDatabase()));
}

} // namespace tcepi::ui
