/*
 * Builds a dialog that checks one ledger account's sums. The dialog collects an account, an
 * entity, a unit and the consolidated flag into a BalanceCheckRequest. It passes that request to
 * utilities::checkBalance on the session's year database and shows the returned rows in a
 * five-column grid. When the check names a problem field, focus moves to that field and the
 * earlier rows stay in m_rows. Both the grid and print read m_rows, so printing repeats the last
 * accepted result. The bold label beside the account follows the grid's current row, and the
 * entity search fills the entity fields and the consolidated box from the chosen record.
 */
#include "BalanceCheckWindow.h"

#include "court/Formatting.h"
#include "db/Record.h"
#include "export/EntitySearchDialog.h"
#include "export/ExportRequest.h"
#include "reports/Masks.h"
#include "shell/CommandButton.h"
#include "shell/DimmedBackground.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"
#include "shell/UserInteraction.h"
#include "utilities/BalanceCheckReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// The values double as table column numbers and follow the order of the header labels set in the
// constructor.
enum Column { MonthColumn, AccountColumn, DebitColumn, CreditColumn, BalanceColumn };

// The one format mask passed to reports::formatDecimal for the debit, credit and balance columns.
const QString Money = QStringLiteral("#,0.00;-#,0.00");

// Builds a grid item with the given horizontal alignment, always vertically centred. Rows of the
// Total group get a bold font so they stand apart from the month rows.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment, bool total) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    // Clearing ItemIsEditable keeps the user from typing over computed sums.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (total) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

// The account is typed through an input mask; request() passes its text through court::digitsOnly
// before it goes into the request.
BalanceCheckWindow::BalanceCheckWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_account(new MaskedEdit(QStringLiteral("9.9.9.9.9.99.99;_"), this)), m_accountTitle(new QLabel(this)),
      m_entity(new QLineEdit(this)), m_entityName(new QLabel(this)), m_unit(new QLineEdit(this)),
      m_consolidated(new QCheckBox(QStringLiteral("Filtrar Dados Consolidados"), this)),
      m_show(new CommandButton(QStringLiteral("&Visualizar Resultado"), this)),
      m_print(new CommandButton(QStringLiteral("Imprimir"), this)), m_grid(new RecordList({}, this)) {
    setWindowTitle(QStringLiteral("Lista Resumida dos Valores do Diário para a Conta"));

    m_account->setFixedWidth(150);
    QFont titleFont = m_accountTitle->font();
    titleFont.setBold(true);
    m_accountTitle->setFont(titleFont);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("Conta Contábil"), this));
    accountRow->addWidget(m_account);
    accountRow->addWidget(m_accountTitle, 1);

    m_entity->setMaximumWidth(80);
    m_unit->setMaximumWidth(80);
    auto* search = new CommandButton(QStringLiteral("..."), this);
    search->setFixedWidth(32);
    connect(search, &QPushButton::clicked, this, &BalanceCheckWindow::searchEntity);
    m_entityName->setMinimumWidth(250);
    auto* entityGroup = new QGroupBox(QStringLiteral(" Entidade Contábil: "), this);
    auto* entityRow = new QHBoxLayout;
    entityRow->addWidget(m_entity);
    entityRow->addWidget(search);
    entityRow->addWidget(m_entityName, 1);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(QStringLiteral("Unidade Gestora: "), this));
    unitRow->addWidget(m_unit);
    unitRow->addStretch(1);
    auto* entityLayout = new QVBoxLayout(entityGroup);
    entityLayout->addLayout(entityRow);
    entityLayout->addLayout(unitRow);

    // The consolidated filter starts checked; chooseEntity later sets it from the chosen entity.
    m_consolidated->setChecked(true);
    connect(m_show, &QPushButton::clicked, this, &BalanceCheckWindow::showResult);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(m_consolidated);
    filterRow->addStretch(1);
    filterRow->addWidget(m_show);

    m_grid->setColumnCount(5);
    // The amounts' titles are those of the printed list.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("M."), QStringLiteral("CONTA"),
                                       QStringLiteral("Total Débito"), QStringLiteral("Total Crédito"),
                                       QStringLiteral("Saldo")});
    // Month and account get fixed widths, and the three amount columns share the remaining width.
    m_grid->setColumnWidth(MonthColumn, 50);
    m_grid->setColumnWidth(AccountColumn, 180);
    for (const int column : {DebitColumn, CreditColumn, BalanceColumn})
        m_grid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    // Any change of the current cell, by mouse, by keyboard or by showRows, puts that row's
    // account title in the label.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showTitleOfRow(row); });
    auto* listGroup =
        new QGroupBox(QStringLiteral("Lista Resumida dos Valores do Diário para a Conta"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_grid);

    auto* close = new CommandButton(QStringLiteral("Sair"), this);
    connect(m_print, &QPushButton::clicked, this, &BalanceCheckWindow::print);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        windowHeading(QStringLiteral("  ANÁLISE DA CONTA CONTÁBIL MÊS A MÊS CONFORME DIÁRIO/RAZÃO"), this));
    layout->addLayout(accountRow);
    layout->addWidget(entityGroup);
    layout->addLayout(filterRow);
    layout->addWidget(listGroup, 1);
    layout->addLayout(buttons);
    resize(820, 600);
}

// The entity and unit go into the request exactly as typed, untrimmed.
utilities::BalanceCheckRequest BalanceCheckWindow::request() const {
    utilities::BalanceCheckRequest request;
    request.account = court::digitsOnly(m_account->text());
    request.entity = m_entity->text();
    request.unit = m_unit->text();
    request.consolidated = m_consolidated->isChecked();
    return request;
}

// Only a result whose problem is None replaces m_rows. The other cases return before the grid or
// the rows change, so the grid, the title and print keep the previous result.
void BalanceCheckWindow::showResult() {
    const utilities::BalanceCheckRequest asked = request();
    const utilities::BalanceCheckResult result =
        utilities::checkBalance(m_session.yearDatabase(), m_session.ui(), asked);
    switch (result.problem) {
    case utilities::BalanceCheckField::Entity:
        m_entity->setFocus();
        return;
    case utilities::BalanceCheckField::Unit:
        m_unit->setFocus();
        return;
    case utilities::BalanceCheckField::Account:
        m_account->setFocus();
        return;
    case utilities::BalanceCheckField::None:
        break;
    }
    // The rows are stored before showRows because showRows and showTitleOfRow read m_rows, not the
    // result.
    m_rows = result.rows;
    showRows();
    // The outcome message is built from both the request and the result.
    utilities::tellBalanceOutcome(m_session.ui(), asked, result);
}

// Prints whatever m_rows holds: the rows of the last successful showResult, or an empty list
// before any.
void BalanceCheckWindow::print() {
    utilities::showBalanceCheckReport(m_session.ui(), m_rows);
}

// The search opens modally over a dimmed background. Only an accepted dialog that has a chosen
// record changes the fields, and focus returns to the entity edit in every case.
void BalanceCheckWindow::searchEntity() {
    EntitySearchDialog search(m_session, this);
    if (showOverDimmedBackground(search) == QDialog::Accepted) {
        if (const std::optional<db::Record> entity = search.chosen())
            chooseEntity(*entity);
    }
    m_entity->setFocus();
}

// The unit is written even when it is empty, which clears any earlier unit. A warning is then
// shown, but the consolidated box is still set afterwards.
void BalanceCheckWindow::chooseEntity(const db::Record& entity) {
    const utilities::BalanceCheckEntity chosen = utilities::balanceCheckEntity(entity);
    m_entity->setText(chosen.entity);
    m_entityName->setText(chosen.name);
    m_unit->setText(chosen.unit);
    if (chosen.unit.isEmpty())
        m_session.ui().inform(QStringLiteral("Atenção"), exportrun::entityWithoutUnitWarning(),
                              shell::MessageIcon::Warning);
    m_consolidated->setChecked(chosen.consolidated);
}

// setRowCount trims or grows the grid to m_rows, and every cell of every row is replaced. A row
// with no month gets an empty month cell.
void BalanceCheckWindow::showRows() {
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const utilities::BalanceRow& sums = m_rows[row];
        const bool total = sums.group == utilities::BalanceRowGroup::Total;
        m_grid->setItem(row, MonthColumn,
                        cell(sums.month ? QString::number(*sums.month) : QString(), Qt::AlignCenter, total));
        m_grid->setItem(row, AccountColumn, cell(sums.account, Qt::AlignLeft, total));
        m_grid->setItem(row, DebitColumn,
                        cell(reports::formatDecimal(sums.debit, Money), Qt::AlignRight, total));
        m_grid->setItem(row, CreditColumn,
                        cell(reports::formatDecimal(sums.credit, Money), Qt::AlignRight, total));
        m_grid->setItem(row, BalanceColumn,
                        cell(reports::formatDecimal(sums.balance, Money), Qt::AlignRight, total));
    }
    // Making (0, AccountColumn) current usually emits currentCellChanged, which already sets the
    // title.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, AccountColumn);
    // This explicit call also covers an empty list (-1 clears the label) and the case where that
    // cell was already current, so no signal fires.
    showTitleOfRow(m_rows.isEmpty() ? -1 : 0);
}

// Any row outside m_rows clears the label, such as -1 or a row left from a longer earlier list.
void BalanceCheckWindow::showTitleOfRow(int row) {
    m_accountTitle->setText(row >= 0 && row < m_rows.size() ? m_rows[row].title : QString());
}

} // namespace tcepi::ui
