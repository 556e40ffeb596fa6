/*
 * Edits, for one TermKind, the terms that tie a political agent to a budget unit between a start
 * date and an end date; captions, questions and messages come from termKindTexts(kind). The list
 * comes from unitTermList. A double-click or a navigation button opens a row with loadUnitTerm
 * into the fields, and m_code keeps the opened term's code. setEditing switches between viewing
 * and editing. insertTerm and editTerm start an edit, saveTerm stores it and reopens the saved
 * row, and cancelEditing goes back to the row that was open. The bulk commands ask first and
 * reload the list afterwards. Database failures arrive as db::DbError and are shown through
 * showDatabaseError.
 */
#include "UnitTermWindow.h"

#include "AgentSearchDialog.h"
#include "UnitSearchDialog.h"
#include "db/DbError.h"
#include "registries/AgentSearch.h"
#include "registries/PoliticalAgents.h"
#include "registries/UnitsInUse.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Day, month and four-digit year, the form used for the dates in the list.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QString Attention = QStringLiteral("Atenção");
const QString SuiteCaption = QStringLiteral("TCE-PI");

// A cell of the list that orders by its value (a number, a date) rather than by the text shown.
class ListItem : public QTableWidgetItem {
public:
    // The shown text and the value used for ordering are stored apart. For example, a date shown
    // in DateFormat would order by day first if compared as text, but as a QDate it orders by
    // time.
    ListItem(const QString& text, const QVariant& order) : QTableWidgetItem(text) {
        setData(OrderRole, order);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        // Values that QVariant::compare cannot order (different kinds, or a null value) do not
        // count as Less, so those cells are never treated as smaller.
        return QVariant::compare(data(OrderRole), other.data(OrderRole)) == QPartialOrdering::Less;
    }
    // One above Qt::UserRole, because column 0 already stores the term's code in Qt::UserRole.
    static constexpr int OrderRole = Qt::UserRole + 1;
};

struct ListColumn {
    const char* field;
    const char* title;
    int width;
};
// The fields read from unitTermList's rows, with their column titles and widths. Index 5 is
// NOME_UNIDADE, the column the constructor stretches.
const ListColumn ListColumns[] = {
    {"CODIGO", "Código", 70},     {"CODIGO_AG", "Agente", 70},
    {"CPF", "CPF", 120},          {"NOME", "Agente Político", 280},
    {"UNIDADE", "Unidade", 80},   {"NOME_UNIDADE", "Unidade Orçamentária", 300},
    {"DTINI", "Data Início", 95}, {"DTFIM", "Data Final", 95},
};

QString dateText(const QDate& date) {
    // An invalid or null date shows as an empty cell instead of a placeholder.
    return date.isValid() ? date.toString(DateFormat) : QString();
}

// A framed, grey label for values filled in by lookups (CPF, agent name, unit name). Being a
// label, it can never be typed into.
QLabel* shownValue(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumHeight(24);
    label->setStyleSheet(QStringLiteral("QLabel { background: #f4f4f4; padding: 0 4px; }"));
    return label;
}

} // namespace

UnitTermWindow::UnitTermWindow(registries::TermKind kind, shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_texts(registries::termKindTexts(kind)), m_session(session),
      m_agent(new QLineEdit(this)), m_findAgent(new CommandButton(QStringLiteral("..."), this)),
      m_agentCpf(shownValue(this)), m_agentName(shownValue(this)), m_unit(new QLineEdit(this)),
      m_findUnit(new CommandButton(QStringLiteral("..."), this)), m_unitName(shownValue(this)),
      m_start(new DateEdit(this)), m_end(new DateEdit(this)), m_list(new RecordList({}, this)),
      m_insert(new CommandButton(QStringLiteral("&Inserir"), this)),
      m_edit(new CommandButton(QStringLiteral("&Alterar"), this)),
      m_ok(new CommandButton(QStringLiteral("&Ok"), this)),
      m_cancel(new CommandButton(QStringLiteral("&Cancelar"), this)),
      m_delete(new CommandButton(QStringLiteral("&Excluir"), this)),
      m_deleteAll(new CommandButton(QStringLiteral("Excluir &Todos"), this)),
      m_import(new CommandButton(QStringLiteral("Imp. Todos do Exec. Anterior"), this)),
      m_assign(new CommandButton(m_texts.assignButton, this)),
      m_back(new CommandButton(QStringLiteral("&Voltar"), this)) {
    setWindowTitle(m_texts.caption);

    QLabel* title = windowHeading(m_texts.title, this);

    m_agent->setFixedWidth(80);
    m_agentCpf->setFixedWidth(130);
    // A unit code has at most six characters.
    m_unit->setMaxLength(6);
    m_unit->setFixedWidth(80);
    m_findAgent->setFixedWidth(32);
    m_findUnit->setFixedWidth(32);
    m_findAgent->setToolTip(QStringLiteral("Pesquisa de Agentes Políticos"));
    m_findUnit->setToolTip(QStringLiteral("Pesquisa Unidade Orçamentária"));

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->addWidget(new QLabel(QStringLiteral("Selecione o Agente Político:"), this), 0, 0, 1, 4);
    fields->addWidget(m_agent, 1, 0);
    fields->addWidget(m_findAgent, 1, 1);
    fields->addWidget(m_agentCpf, 1, 2);
    fields->addWidget(m_agentName, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Selecione a Unidade Orçamentária:"), this), 2, 0, 1, 4);
    fields->addWidget(m_unit, 3, 0);
    fields->addWidget(m_findUnit, 3, 1);
    fields->addWidget(m_unitName, 3, 2, 1, 2);
    fields->setColumnStretch(3, 1);

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Data Início:"), this));
    dates->addWidget(m_start);
    dates->addSpacing(24);
    dates->addWidget(new QLabel(QStringLiteral("Data Final:"), this));
    dates->addWidget(m_end);
    dates->addSpacing(32);
    auto* warning = new QLabel(m_texts.warningFirstLine + QLatin1Char('\n') +
                                   QStringLiteral("para a mesma unidade no mesmo período!"),
                               this);
    warning->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    dates->addWidget(warning);
    dates->addStretch(1);

    m_list->setColumnCount(static_cast<int>(std::size(ListColumns)));
    QStringList titles;
    for (const ListColumn& column : ListColumns)
        titles.append(QString::fromUtf8(column.title));
    m_list->setHorizontalHeaderLabels(titles);
    for (int column = 0; column < static_cast<int>(std::size(ListColumns)); ++column)
        m_list->setColumnWidth(column, ListColumns[column].width);
    // The unit's name takes what the window's width leaves; long names are cut, not wrapped.
    m_list->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    m_list->verticalHeader()->setDefaultSectionSize(24);
    // While editing, a double-click is ignored, because openRow would overwrite the unsaved
    // fields.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (!m_editing)
            openRow(row);
    });
    // Only kinds whose texts allow it get sorting by a click on a column title.
    if (m_texts.sortableList)
        connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &UnitTermWindow::sortList);

    const struct {
        QStyle::StandardPixmap icon;
        const char* tip;
    } moves[] = {{QStyle::SP_MediaSkipBackward, "Primeiro"},
                 {QStyle::SP_MediaSeekBackward, "Anterior"},
                 {QStyle::SP_MediaSeekForward, "Próximo"},
                 {QStyle::SP_MediaSkipForward, "Último"}};
    for (const auto& move : moves) {
        QPushButton* navigation = new CommandButton(QString(), this);
        navigation->setIcon(style()->standardIcon(move.icon));
        navigation->setToolTip(QString::fromUtf8(move.tip));
        navigation->setFixedWidth(36);
        m_navigation.append(navigation);
    }
    connect(m_navigation[0], &QPushButton::clicked, this, [this] { openRow(0); });
    connect(m_navigation[1], &QPushButton::clicked, this,
            [this] { openRow(qMax(0, m_list->currentRow() - 1)); });
    connect(m_navigation[2], &QPushButton::clicked, this,
            [this] { openRow(qMin(m_list->rowCount() - 1, m_list->currentRow() + 1)); });
    connect(m_navigation[3], &QPushButton::clicked, this, [this] { openRow(m_list->rowCount() - 1); });

    connect(m_insert, &QPushButton::clicked, this, &UnitTermWindow::insertTerm);
    connect(m_edit, &QPushButton::clicked, this, &UnitTermWindow::editTerm);
    connect(m_ok, &QPushButton::clicked, this, &UnitTermWindow::saveTerm);
    connect(m_cancel, &QPushButton::clicked, this, &UnitTermWindow::cancelEditing);
    connect(m_delete, &QPushButton::clicked, this, &UnitTermWindow::deleteTerm);
    connect(m_deleteAll, &QPushButton::clicked, this, &UnitTermWindow::deleteAll);
    connect(m_import, &QPushButton::clicked, this, &UnitTermWindow::importFromPreviousYear);
    connect(m_assign, &QPushButton::clicked, this, &UnitTermWindow::assignToEveryUnit);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_findAgent, &QPushButton::clicked, this, &UnitTermWindow::searchAgent);
    connect(m_findUnit, &QPushButton::clicked, this, &UnitTermWindow::searchUnit);
    connect(m_agent, &QLineEdit::editingFinished, this, &UnitTermWindow::agentFieldLeft);
    connect(m_unit, &QLineEdit::editingFinished, this, &UnitTermWindow::unitFieldLeft);

    auto* commands = new QHBoxLayout;
    for (QPushButton* command : {m_insert, m_edit, m_ok, m_cancel, m_delete, m_deleteAll})
        commands->addWidget(command);
    commands->addSpacing(16);
    for (QPushButton* navigation : std::as_const(m_navigation))
        commands->addWidget(navigation);
    commands->addStretch(1);
    commands->addWidget(m_back);
    auto* registryCommands = new QHBoxLayout;
    registryCommands->addWidget(m_import);
    registryCommands->addWidget(m_assign);
    registryCommands->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addLayout(dates);
    layout->addWidget(m_list, 1);
    layout->addLayout(registryCommands);
    layout->addLayout(commands);
    resize(1100, 680);

    // setEditing(false) comes last, so the buttons are right even when the list is empty and no
    // term was opened (Edit and Delete stay off while m_code is 0).
    reloadList();
    if (m_list->rowCount() > 0)
        openRow(0);
    setEditing(false);
}

registries::UnitTerm UnitTermWindow::termOnScreen() const {
    registries::UnitTerm term;
    // The code comes from the opened term and is not a field, so a new term carries whatever
    // showTerm({}) left in m_code.
    term.code = m_code;
    bool ok = false;
    const int agent = m_agent->text().trimmed().toInt(&ok);
    // A code that is not a number leaves term.agent empty instead of storing 0.
    if (ok)
        term.agent = agent;
    term.agentCpf = m_agentCpf->text();
    term.agentName = m_agentName->text();
    term.unit = m_unit->text().trimmed();
    term.unitName = m_unitName->text();
    term.start = m_start->date();
    term.end = m_end->date();
    return term;
}

void UnitTermWindow::showTerm(const registries::UnitTerm& term) {
    m_code = term.code;
    m_agent->setText(term.agent ? QString::number(*term.agent) : QString());
    m_agentCpf->setText(term.agentCpf);
    m_agentName->setText(term.agentName);
    m_unit->setText(term.unit);
    m_unitName->setText(term.unitName);
    m_start->setDate(term.start);
    m_end->setDate(term.end);
}

void UnitTermWindow::setEditing(bool editing) {
    m_editing = editing;
    // The date editors are in this list of line edits, so DateEdit must derive from QLineEdit.
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{m_agent, m_unit, m_start, m_end})
        field->setReadOnly(!editing);
    for (QPushButton* command : {m_findAgent, m_findUnit, m_ok, m_cancel})
        command->setEnabled(editing);
    for (QPushButton* command : {m_insert, m_deleteAll, m_import, m_back})
        command->setEnabled(!editing);
    for (QPushButton* command : std::as_const(m_navigation))
        command->setEnabled(!editing);
    // Edit and Delete need an opened term, that is, m_code other than 0.
    m_edit->setEnabled(!editing && m_code != 0);
    m_delete->setEnabled(!editing && m_code != 0);
}

void UnitTermWindow::reloadList() {
    dataset::Table terms;
    try {
        terms = registries::unitTermList(m_session.yearDatabase(), m_kind);
    } catch (const db::DbError& error) {
        // After a failure the table stays empty, so the list below is cleared rather than left
        // stale.
        showDatabaseError(error.message());
    }
    m_list->clearContents();
    m_list->setRowCount(terms.rowCount());
    for (int row = 0; row < terms.rowCount(); ++row) {
        for (int column = 0; column < static_cast<int>(std::size(ListColumns)); ++column) {
            const QString field = QString::fromLatin1(ListColumns[column].field);
            const QVariant value = terms.value(row, field);
            const QString text =
                value.typeId() == QMetaType::QDate ? dateText(value.toDate()) : terms.text(row, field);
            auto* item = new ListItem(text, value);
            // Column 0 also carries the code in Qt::UserRole, which openRow, saveTerm,
            // cancelEditing and assignToEveryUnit read to find or load a row.
            if (column == 0)
                item->setData(Qt::UserRole, value);
            m_list->setItem(row, column, item);
        }
    }
    // The order last chosen by a click on a title is applied again after each reload.
    if (m_sortColumn >= 0)
        m_list->sortItems(m_sortColumn, m_sortOrder);
}

void UnitTermWindow::sortList(int column) {
    // Toggles the same way as the search dialog: the ascending column turns descending, and
    // anything else turns ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    m_list->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    m_list->sortItems(column, m_sortOrder);
}

void UnitTermWindow::openRow(int row) {
    const QTableWidgetItem* item = m_list->item(row, 0);
    if (!item)
        return;
    std::optional<registries::UnitTerm> term;
    try {
        // The term is read again from the database by the code in column 0, not from the cells, so
        // the fields show what is stored now.
        term = registries::loadUnitTerm(m_session.yearDatabase(), m_kind, item->data(Qt::UserRole).toInt());
    } catch (const db::DbError&) {
        term.reset();
    }
    // A database error and a code that no longer loads both end in the same "Erro ao Abrir o
    // Registro!" message, and the fields stay as they were.
    if (!term) {
        m_session.ui().inform(QStringLiteral("Erro"), QStringLiteral("Erro ao Abrir o Registro!"),
                              shell::MessageIcon::Error);
        return;
    }
    // The row is selected only after a successful load, so the selection and the fields describe
    // the same term.
    m_list->selectRow(row);
    showTerm(*term);
    setEditing(false);
}

void UnitTermWindow::insertTerm() {
    // Clears the fields and m_code to an empty term's values, so the save that follows stores a
    // new term.
    showTerm({});
    setEditing(true);
    m_agent->setFocus();
}

void UnitTermWindow::editTerm() {
    if (m_code == 0)
        return;
    setEditing(true);
    m_agent->setFocus();
}

void UnitTermWindow::saveTerm() {
    int code = 0;
    try {
        // saveUnitTerm returns the stored term's code, which is used to find its row again after
        // the reload.
        code = registries::saveUnitTerm(m_session.yearDatabase(), m_kind, termOnScreen());
    } catch (const db::DbError& error) {
        // Nothing was stored; what the user typed stays on screen to be corrected.
        showDatabaseError(error.message());
        return;
    }
    // The row is searched for by code because the list may be sorted, which puts the saved term at
    // any position. If it is not found, the fields keep what was typed.
    m_code = code;
    setEditing(false);
    reloadList();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_list->item(row, 0)->data(Qt::UserRole).toInt() == code) {
            openRow(row);
            break;
        }
    }
}

void UnitTermWindow::cancelEditing() {
    setEditing(false);
    // The code is taken before showTerm({}) clears it. A code of 0 (an insert was cancelled)
    // reopens the first row; otherwise the row with that code is reopened.
    const int code = m_code;
    showTerm({});
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (code == 0 || m_list->item(row, 0)->data(Qt::UserRole).toInt() == code) {
            openRow(row);
            break;
        }
    }
    // The second call sets Edit and Delete again from m_code after the clearing. If no row was
    // opened, m_code is the empty term's code.
    setEditing(false);
}

void UnitTermWindow::deleteTerm() {
    if (m_code == 0)
        return;
    // The term goes at once: nothing brings it back.
    if (m_session.ui().ask(Attention, registries::deleteTermQuestion(m_kind, termOnScreen()),
                           shell::MessageIcon::Question, shell::Buttons::YesNo,
                           shell::Answer::No) != shell::Answer::Yes)
        return;
    try {
        registries::deleteUnitTerm(m_session.yearDatabase(), m_kind, m_code);
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
        return;
    }
    showTerm({});
    reloadList();
    // After the reload, the current row or else row 0 is opened, so the fields show a term that
    // still exists.
    if (m_list->rowCount() > 0)
        openRow(qMax(0, m_list->currentRow()));
    setEditing(false);
}

void UnitTermWindow::deleteAll() {
    // Nothing is deleted unless the user answers Yes.
    if (m_session.ui().ask(QStringLiteral("TCE-PE"), m_texts.deleteAllQuestion, shell::MessageIcon::Question,
                           shell::Buttons::YesNo, shell::Answer::No) != shell::Answer::Yes)
        return;
    try {
        registries::deleteAllUnitTerms(m_session.yearDatabase(), m_kind);
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
        return;
    }
    showTerm({});
    reloadList();
    setEditing(false);
    // The success message appears only after the delete went through.
    tell(QStringLiteral("Operação Realizada com Sucesso!"));
}

void UnitTermWindow::importFromPreviousYear() {
    db::Connection& previousYear = m_session.previousYearDatabase();
    try {
        // The previous year's database is opened before the question, so a missing database stops
        // the import without asking anything.
        previousYear.open();
    } catch (const shell::SilentAbort&) {
        return; // the session has said that the previous year's database is missing
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
        return;
    }
    if (m_session.ui().ask(Attention, m_texts.importQuestion, shell::MessageIcon::Question,
                           shell::Buttons::YesNo, shell::Answer::No) != shell::Answer::Yes)
        return;
    // The counts returned by the import become the final message through termImportMessage.
    registries::TermImport imported;
    try {
        imported =
            registries::importUnitTermsFromPreviousYear(m_session.yearDatabase(), previousYear, m_kind);
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
        return;
    }
    reloadList();
    tell(registries::termImportMessage(imported));
}

void UnitTermWindow::assignToEveryUnit() {
    const registries::UnitTerm term = termOnScreen();
    // A non-empty refusal means the term on screen cannot be assigned, and nothing is written.
    const QString refusal = registries::assignmentRefusal(term);
    if (!refusal.isEmpty()) {
        m_session.ui().inform(Attention, refusal, shell::MessageIcon::Warning);
        return;
    }
    if (m_session.ui().ask(SuiteCaption, m_texts.assignQuestion, shell::MessageIcon::Question,
                           shell::Buttons::YesNo, shell::Answer::No) != shell::Answer::Yes)
        return;
    int written = 0;
    try {
        written = registries::assignToEveryUnit(m_session.yearDatabase(), m_kind, term);
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
        return;
    }
    // Zero rows written means no unit was found, so the list and the fields are left as they were.
    if (written == 0) {
        m_session.ui().inform(Attention,
                              QStringLiteral("Nenhuma Unidade Orçamentária Encontrada, Operação Cancelada!"),
                              shell::MessageIcon::Warning);
        return;
    }
    tell(m_texts.assignDone);
    setEditing(false);
    reloadList();
    int shown = 0;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        // shown starts at 0, so when no row has the term's code the first row is opened. If
        // several rows match, the last one wins.
        if (m_list->item(row, 0)->data(Qt::UserRole).toInt() == term.code)
            shown = row;
    }
    // Clearing first means that, if openRow fails or the list is empty, the fields end up empty
    // instead of showing the old term.
    showTerm({});
    openRow(shown);
    setEditing(false);
}

void UnitTermWindow::agentFieldLeft() {
    // editingFinished also fires when merely viewing and on an empty field; both cases are skipped
    // here.
    if (!m_editing || m_agent->text().trimmed().isEmpty())
        return;
    std::optional<registries::AgentChoice> agent;
    try {
        agent = registries::agentWithCode(m_session.yearDatabase(), m_agent->text());
    } catch (const db::DbError& error) {
        // After a database error agent stays empty, so the code below also clears the CPF and name
        // and shows the not-found warning.
        showDatabaseError(error.message());
    }
    // The typed code stays in the field; only the CPF and name shown next to it change.
    if (agent) {
        m_agentCpf->setText(agent->cpf);
        m_agentName->setText(agent->name);
        return;
    }
    m_agentCpf->clear();
    m_agentName->clear();
    m_session.ui().inform(Attention, QStringLiteral("Código do Agente Político não Encontrada!"),
                          shell::MessageIcon::Warning);
}

void UnitTermWindow::unitFieldLeft() {
    if (!m_editing || m_unit->text().trimmed().isEmpty())
        return;
    std::optional<registries::UnitChoice> unit;
    try {
        unit = registries::unitInUse(m_session.yearDatabase(), m_unit->text());
    } catch (const db::DbError& error) {
        showDatabaseError(error.message());
    }
    if (unit) {
        // The field is rewritten with the unit's code as stored, which may differ from what was
        // typed.
        m_unit->setText(unit->unit);
        m_unitName->setText(unit->name);
        return;
    }
    // Unlike the agent field, an unknown unit also clears the typed code.
    m_unit->clear();
    m_unitName->clear();
    m_session.ui().inform(Attention, QStringLiteral("Unidade Orçamentária não Encontrada!"),
                          shell::MessageIcon::Warning);
}

void UnitTermWindow::searchAgent() {
    AgentSearchDialog search(m_session, this);
    // Closing the search with "&Voltar", or with no current row, gives nullopt, which empties all
    // three agent fields below, including a choice made earlier.
    const std::optional<registries::AgentChoice> agent =
        search.exec() == QDialog::Accepted ? search.chosen() : std::nullopt;
    m_agent->setText(agent ? QString::number(agent->code) : QString());
    m_agentCpf->setText(agent ? agent->cpf : QString());
    m_agentName->setText(agent ? agent->name : QString());
    m_agent->setFocus();
}

void UnitTermWindow::searchUnit() {
    UnitSearchDialog search(m_session, this);
    // As with the agent search, leaving without a choice empties the unit code and name.
    const std::optional<registries::UnitChoice> unit =
        search.exec() == QDialog::Accepted ? search.chosen() : std::nullopt;
    m_unit->setText(unit ? unit->unit : QString());
    m_unitName->setText(unit ? unit->name : QString());
    m_unit->setFocus();
}

void UnitTermWindow::showDatabaseError(const QString& reason) {
    // A new DatabaseErrorDisplay is built from the session's config and ui for each error.
    shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(reason);
}

void UnitTermWindow::tell(const QString& text) {
    // Every plain success or result message from this window goes through here with the suite's
    // caption and the information icon.
    m_session.ui().inform(SuiteCaption, text, shell::MessageIcon::Information);
}

} // namespace tcepi::ui
