/*
 * Edits the reference date of each bank account. bankAccountReferences loads the accounts into
 * m_accounts, the working copy behind the grid. The user types a date in the first column, or sets
 * one date on every listed account with changeEvery, and save writes the whole vector through
 * saveBankAccountReferences. Every edit goes into m_accounts first, and the row is then redrawn
 * from it, so the grid shows what the vector holds. m_filling marks the window's own writes to the
 * grid so the itemChanged handler reacts only to typing. Filtering reloads the vector from the
 * database, which drops unsaved dates.
 */
#include "BankAccountReferenceWindow.h"

#include "db/DbError.h"
#include "lookup/EntityChoices.h"
#include "shell/CommandButton.h"
#include "shell/DateCellDelegate.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// The order matches the header labels. Only DateColumn is left editable; showRow makes every other
// column read-only.
enum Column {
    DateColumn,
    AccountColumn,
    BankColumn,
    AgencyColumn,
    TitleColumn,
    LedgerColumn,
    EntityColumn,
    NameColumn
};

const QString Attention = QStringLiteral("Atenção");
// The same format is used to show and to parse dates, so a shown date parses back to the same
// value.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// Used for every column except the date, so only the reference can be typed.
QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

BankAccountReferenceWindow::BankAccountReferenceWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_account(new QLineEdit(this)), m_entity(new QComboBox(this)),
      m_grid(new QTableWidget(this)), m_everyDate(new DateEdit(this)) {
    setWindowTitle(QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES"));

    auto* filterButton = new CommandButton(QStringLiteral("Filtrar"), this);
    auto* diaryButton = new CommandButton(QStringLiteral("Diário"), this);
    connect(filterButton, &QPushButton::clicked, this, &BankAccountReferenceWindow::filter);
    connect(diaryButton, &QPushButton::clicked, this, &BankAccountReferenceWindow::showDiary);
    // Enter in the account edit filters just like the button.
    connect(m_account, &QLineEdit::returnPressed, this, &BankAccountReferenceWindow::filter);
    m_account->setMaximumWidth(160);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Conta Bancária"), this));
    top->addWidget(m_account);
    top->addWidget(new QLabel(QStringLiteral("Selecione a Entidade"), this));
    top->addWidget(m_entity, 1);
    top->addWidget(filterButton);
    top->addWidget(diaryButton);

    m_grid->setColumnCount(8);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Conta"),
                                       QStringLiteral("Banco"), QStringLiteral("Agencia"),
                                       QStringLiteral("Título"), QStringLiteral("Plano"),
                                       QStringLiteral("EP"), QStringLiteral("Entidade")});
    // Only the entity name stretches; the other columns get the fixed widths below.
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (const auto& [column, width] :
         {std::pair{DateColumn, 100}, std::pair{AccountColumn, 110}, std::pair{BankColumn, 60},
          std::pair{AgencyColumn, 80}, std::pair{TitleColumn, 170}, std::pair{LedgerColumn, 80},
          std::pair{EntityColumn, 40}})
        m_grid->setColumnWidth(column, width);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setWordWrap(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The dates are typed in the grid through the same mask as in the forms; a text that is no
    // date is refused there, with the window's message.
    m_grid->setItemDelegateForColumn(DateColumn, new DateCellDelegate([this] { tellInvalidDate(); }, m_grid));
    // This handler returns early while showRow writes, for columns other than the date, and for
    // rows beyond m_accounts. A text such as "abc" leaves the reference unchanged, and the row is
    // redrawn with the old date.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != DateColumn || item->row() >= m_accounts.size())
            return;
        const QString typed = item->text().trimmed();
        // QDate::fromString on an empty text gives an invalid QDate. Storing it clears the
        // reference, which showRow then draws as an empty red cell.
        const QDate date = QDate::fromString(typed, DateFormat);
        // A text that is no date leaves the account as it was.
        if (typed.isEmpty() || date.isValid())
            m_accounts[item->row()].reference = date;
        // The row is always redrawn from the account, so the cell shows the stored value and gets
        // the matching background.
        showRow(item->row());
    });

    auto* changeEveryButton = new CommandButton(QStringLiteral("Alterar Todas"), this);
    connect(changeEveryButton, &QPushButton::clicked, this, &BankAccountReferenceWindow::changeEvery);
    auto* every = new QHBoxLayout;
    every->addWidget(
        new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no SAGRES"), this));
    every->addWidget(m_everyDate);
    every->addWidget(changeEveryButton);
    every->addStretch(1);
    auto* note =
        new QLabel(QStringLiteral("Altere a Coluna Data de Acordo com a Refêrencia que\nDeseja que Conta "
                                  "seja Exportada para o SAGRES."),
                   this);
    // Dark red, the same colour as the notes in the other correction windows.
    note->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));

    m_save = new CommandButton(QStringLiteral("&Salvar"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(m_save, &QPushButton::clicked, this, &BankAccountReferenceWindow::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addWidget(note, 1);
    foot->addWidget(m_save);
    foot->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Relação de Contas Corrente"), this));
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(every);
    layout->addLayout(foot);
    resize(1100, 680);

    // Each entity item carries its entity number as data; filter reads it back.
    for (const lookup::EntityChoice& choice : lookup::entityChoices(m_session.yearDatabase()))
        m_entity->addItem(choice.caption, choice.entity);
    m_entity->setCurrentIndex(0);
    // The first load passes neither account text nor entity, so it lists whatever
    // bankAccountReferences returns by default.
    m_accounts = utilities::bankAccountReferences(m_session.yearDatabase());
    showRows();
}

// The reload uses the trimmed account text and the entity data of the current choice, or 0 when
// the box has no current item. Unsaved date edits in the old list are lost.
void BankAccountReferenceWindow::filter() {
    m_accounts =
        utilities::bankAccountReferences(m_session.yearDatabase(), m_account->text().trimmed(),
                                         m_entity->currentIndex() < 0 ? 0 : m_entity->currentData().toInt());
    showRows();
}

// Without a current row, or with one beyond m_accounts, nothing is shown. Otherwise the account
// and agency are shown as accountAsTheCourtNumbersIt formats them.
void BankAccountReferenceWindow::showDiary() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_accounts.size())
        return;
    m_session.ui().inform(
        Attention, utilities::accountAsTheCourtNumbersIt(m_accounts[row].account, m_accounts[row].agency),
        shell::MessageIcon::Information);
}

void BankAccountReferenceWindow::changeEvery() {
    // setEveryReference changes the whole vector. When it reports false, the grid is not redrawn
    // and the date edit takes focus so the user can retype.
    if (!utilities::setEveryReference(m_accounts, m_everyDate->date())) {
        m_session.ui().inform(Attention, utilities::invalidDateMessage(), shell::MessageIcon::Warning);
        m_everyDate->setFocus();
        return;
    }
    showRows();
}

// Called by the date column's DateCellDelegate when it refuses a typed text.
void BankAccountReferenceWindow::tellInvalidDate() {
    m_session.ui().inform(Attention, utilities::invalidDateMessage(), shell::MessageIcon::Warning);
}

// The whole list is passed to the save. A DbError shows its message and returns before any success
// message. A count of 0 picks the "unchanged" message, and any positive count picks the "saved"
// one.
void BankAccountReferenceWindow::save() {
    int written = 0;
    try {
        written = utilities::saveBankAccountReferences(m_session.yearDatabase(), m_accounts);
    } catch (const db::DbError& error) {
        // Nothing was stored; the dates stay on screen.
        m_session.ui().inform(Attention, QStringLiteral("Ocorreram Problemas: ") + error.message(),
                              shell::MessageIcon::Error);
        return;
    }
    m_session.ui().inform(Attention,
                          written > 0 ? utilities::referencesSavedMessage()
                                      : utilities::referencesUnchangedMessage(),
                          shell::MessageIcon::Information);
}

// The row count follows m_accounts, and then every row is rebuilt from its account.
void BankAccountReferenceWindow::showRows() {
    m_grid->setRowCount(static_cast<int>(m_accounts.size()));
    for (int row = 0; row < m_accounts.size(); ++row)
        showRow(row);
}

// m_filling stays set while the items are replaced. Any itemChanged raised meanwhile is ignored by
// the handler, which would otherwise call showRow again from inside showRow.
void BankAccountReferenceWindow::showRow(int row) {
    m_filling = true;
    const utilities::BankAccountReference& account = m_accounts[row];
    auto* date = new QTableWidgetItem(account.reference.isValid() ? account.reference.toString(DateFormat)
                                                                  : QString());
    // An account without a valid reference gets a light red date cell, so missing references stand
    // out.
    if (!account.reference.isValid())
        date->setBackground(QColor(248, 208, 208));
    m_grid->setItem(row, DateColumn, date);
    m_grid->setItem(row, AccountColumn, readOnly(account.account));
    m_grid->setItem(row, BankColumn, readOnly(account.bank));
    m_grid->setItem(row, AgencyColumn, readOnly(account.agency));
    m_grid->setItem(row, TitleColumn, readOnly(account.title));
    m_grid->setItem(row, LedgerColumn, readOnly(account.ledgerAccount));
    m_grid->setItem(row, EntityColumn, readOnly(QString::number(account.entity)));
    m_grid->setItem(row, NameColumn, readOnly(account.entityName));
    m_filling = false;
}

} // namespace tcepi::ui
