/*
 * Builds a modal account search for one entity. Six text boxes and a checklist of kinds feed
 * request(), and search() reads the matching accounts into m_accounts. showAccounts() copies that
 * table into the grid, and orderBy() re-sorts it by column. The kinds list is filled once in the
 * constructor; then a first search runs and the cursor moves to the account remembered from the
 * last confirm. Enter in any box searches, while Enter or a double click in the grid, or Ok, calls
 * confirm(), which stores CONTA, remembers it and accepts. Every database read goes through
 * read(), which shows a DbError and returns false instead of throwing.
 */
#include "AccountLookupDialog.h"

#include "LinkSearchDialog.h"
#include "db/DbError.h"
#include "reports/Masks.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Display mask handed to reports::formatValue for every column isAmount() accepts.
const QString Money = QStringLiteral("#,0.00;-#,0.00");

// How the kind of the accounts without one shows in the list: a blank line would look like no
// choice at all.
const QString NoKind = QStringLiteral("(sem tipo)");

// Columns shown as money are formatted with Money and right aligned in showAccounts(); every other
// column is shown as the table's plain text.
bool isAmount(const QString& column) {
    return column == QStringLiteral("DEBIT") || column == QStringLiteral("CREDI") ||
           column == QStringLiteral("SALDO");
}

// Both the main Return key and the keypad Enter count, so either one confirms in the grid.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Enter belongs to the boxes (search) and to the grid (confirm): no button may take it first.
QLineEdit* box(int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Caps the input at the field length given by the annexes constants, e.g. AccountNumberLength
    // for the account box.
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* linkName(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Labels for the names of a chosen link; they start empty, are filled only by chooseLink() and
    // are cleared when the user types in a link box.
    label->setMinimumWidth(160);
    label->setStyleSheet(QStringLiteral("QLabel { color: #2f4f6f; font-weight: bold; }"));
    return label;
}

} // namespace

// Every child is created in the initializer list with the dialog as parent, so the layout code
// below can place them and the dialog owns them.
AccountLookupDialog::AccountLookupDialog(shell::SuiteSession& session, const QString& entityCode,
                                         QWidget* parent)
    : QDialog(parent), m_session(session), m_entityCode(entityCode),
      m_account(box(annexes::AccountNumberLength, this)), m_resource(box(annexes::ResourceNameLength, this)),
      m_bank(box(annexes::BankNumberLength, this)), m_ledgerCode(box(annexes::LedgerCodeLength, this)),
      m_linkGroup(box(annexes::LinkPartLength, this)), m_linkCode(box(annexes::LinkPartLength, this)),
      m_linkSearch(new QToolButton(this)), m_linkGroupName(linkName(this)), m_linkCodeName(linkName(this)),
      m_kinds(new QListWidget(this)), m_grid(new RecordList({}, this)),
      m_search(new CommandButton(QStringLiteral("&Procurar"), this)),
      m_ok(new CommandButton(QStringLiteral("&Ok"), this)),
      m_new(new CommandButton(QStringLiteral("&Novo"), this)),
      m_back(new CommandButton(QStringLiteral("&Voltar"), this)) {
    setWindowTitle(annexes::AccountLookupCaption + annexes::accountLookupCaptionSuffix(entityCode));
    setModal(true);
    // The default way to pick a link is a modal LinkSearchDialog, which gives no link when it is
    // closed without accepting. setLinkChooser() replaces it, and chooseLink() only ever calls
    // through m_linkChooser.
    m_linkChooser = [this]() -> std::optional<annexes::ResourceLink> {
        LinkSearchDialog links(m_session, this);
        if (links.exec() != QDialog::Accepted)
            return std::nullopt;
        return links.chosenLink();
    };

    auto* hint = new QLabel(annexes::AccountLookupHint, this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("QLabel { background: #2f4f6f; color: white; font-weight: bold; "
                                       "padding: 5px; }"));

    // Enter in any of the six boxes runs a search with all the boxes as they stand, not just the
    // one pressed.
    for (QLineEdit* edit : {m_account, m_resource, m_bank, m_ledgerCode, m_linkGroup, m_linkCode})
        connect(edit, &QLineEdit::returnPressed, this, &AccountLookupDialog::search);
    // Focus leaving either link box is caught in eventFilter(), which checks the typed group or
    // code there.
    m_linkGroup->installEventFilter(this);
    m_linkCode->installEventFilter(this);
    // Names shown belong to the link chosen in the search; a link typed over them has none yet.
    for (QLineEdit* edit : {m_linkGroup, m_linkCode})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // textEdited fires only on user typing, so chooseLink() filling the boxes with
            // setText() keeps the names it has just set.
            m_linkGroupName->clear();
            m_linkCodeName->clear();
        });

    m_linkSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_linkSearch->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    // With NoFocus, a click on the button leaves the focus where it is, so it starts no focus-out
    // check on a link box.
    m_linkSearch->setFocusPolicy(Qt::NoFocus);
    connect(m_linkSearch, &QToolButton::clicked, this, &AccountLookupDialog::chooseLink);

    auto* filters = new QGridLayout;
    // Each filter takes two grid rows in its own column, with the caption at row and the box at
    // row + 1.
    const auto addBox = [&](int row, int column, const QString& caption, QLineEdit* edit, int width) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        filters->addWidget(label, row, column);
        edit->setMinimumWidth(width);
        filters->addWidget(edit, row + 1, column);
    };
    addBox(0, 0, QStringLiteral("N Conta"), m_account, 130);
    addBox(0, 1, QStringLiteral("Recurso"), m_resource, 170);
    addBox(0, 2, QStringLiteral("N Banco"), m_bank, 50);
    addBox(0, 3, QStringLiteral("Cod Patrim."), m_ledgerCode, 70);

    auto* linkRow = new QHBoxLayout;
    for (QLineEdit* edit : {m_linkGroup, m_linkCode})
        edit->setFixedWidth(48);
    linkRow->addWidget(m_linkGroup);
    linkRow->addWidget(m_linkCode);
    linkRow->addWidget(m_linkSearch);
    linkRow->addSpacing(8);
    linkRow->addWidget(m_linkGroupName, 1);
    linkRow->addWidget(m_linkCodeName, 1);
    auto* linkCaptions = new QHBoxLayout;
    auto* groupCaption = new QLabel(QStringLiteral("Grupo"), this);
    groupCaption->setBuddy(m_linkGroup);
    groupCaption->setFixedWidth(48 + linkRow->spacing());
    linkCaptions->addWidget(groupCaption);
    auto* codeCaption = new QLabel(QStringLiteral("Codigo"), this);
    codeCaption->setBuddy(m_linkCode);
    linkCaptions->addWidget(codeCaption);
    linkCaptions->addStretch(1);
    // The link captions and link boxes span all four filter columns on rows 2 and 3, under the
    // four boxes above.
    filters->addLayout(linkCaptions, 2, 0, 1, 4);
    filters->addLayout(linkRow, 3, 0, 1, 4);
    filters->setColumnStretch(1, 1);

    auto* kinds = new QGroupBox(QStringLiteral("Tipo"), this);
    auto* kindLayout = new QVBoxLayout(kinds);
    kindLayout->setContentsMargins(4, 4, 4, 4);
    // The height fits four entries: four times (font height + 4) plus 6. For example, a 13 px font
    // gives 4 × 17 + 6 = 74 px, and more kinds scroll.
    m_kinds->setFixedSize(110, 4 * (m_kinds->fontMetrics().height() + 4) + 6);
    kindLayout->addWidget(m_kinds);
    // itemChanged fires when the user ticks or unticks a kind, so each tick runs a new search at
    // once.
    connect(m_kinds, &QListWidget::itemChanged, this, &AccountLookupDialog::kindChanged);

    filters->setVerticalSpacing(4);
    auto* filterColumn = new QVBoxLayout;
    filterColumn->addLayout(filters);
    filterColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(filterColumn, 1);
    top->addWidget(kinds);
    auto* searchColumn = new QVBoxLayout;
    searchColumn->addStretch(1);
    searchColumn->addWidget(m_search);
    top->addLayout(searchColumn);
    connect(m_search, &QPushButton::clicked, this, &AccountLookupDialog::search);

    const QStringList columns = annexes::accountLookupColumns();
    m_grid->setColumnCount(static_cast<int>(columns.size()));
    m_grid->setHorizontalHeaderLabels(columns);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The grid's filter lets Enter confirm the current row before the table's own key handling
    // sees it.
    m_grid->installEventFilter(this);
    // Ten starting widths, applied to the columns from the left.
    const QVector<int> widths{55, 100, 150, 105, 105, 105, 70, 45, 75, 75};
    for (int column = 0; column < widths.size(); ++column)
        m_grid->setColumnWidth(column, widths[column]);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &AccountLookupDialog::confirm);
    // A click on a header sorts through orderBy(); that order lasts until the next search reloads
    // the table.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AccountLookupDialog::orderBy);

    m_new->setToolTip(QStringLiteral("Cadastrar Nova Conta Corrente"));
    // Ok, like a double click, ignores any clicked cell and acts on currentRow().
    connect(m_ok, &QPushButton::clicked, this, &AccountLookupDialog::confirm);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(960, 560);

    // The kinds are ticked one by one by the user: filling them is no search.
    QStringList kindValues;
    // A failed read leaves kindValues empty after read() has shown the error, so the list simply
    // has no kinds.
    read([&] { kindValues = annexes::accountKinds(m_session.yearDatabase(), m_entityCode); });
    {
        // Blocking signals while items get their check state keeps itemChanged, and so
        // kindChanged() and search(), from firing once per item.
        const QSignalBlocker quiet(m_kinds);
        for (const QString& kind : std::as_const(kindValues)) {
            // An empty kind is listed as NoKind in grey italics, while UserRole keeps the raw
            // value, so request() sends an empty string when that item is ticked.
            auto* item = new QListWidgetItem(kind.isEmpty() ? NoKind : kind, m_kinds);
            if (kind.isEmpty()) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setForeground(Qt::darkGray);
            }
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, kind);
        }
    }
    // The first search runs with every box empty and no kind ticked; it leaves row 0 current, and
    // the lines below may move it.
    search();
    // Back on the account chosen last, wherever it is in the list.
    const QString last = annexes::lastChosenAccount();
    if (!last.isEmpty()) {
        // locate() gives -1 when the remembered account is not among the rows, and then row 0
        // stays current.
        const int row = m_accounts.locate(QStringLiteral("CONTA"), last);
        if (row >= 0)
            setCurrentRow(row);
    }
    // The grid starts with the focus, so Enter confirms the current account straight away.
    m_grid->setFocus();
}

annexes::AccountSearch AccountLookupDialog::request() const {
    annexes::AccountSearch request;
    request.entityCode = m_entityCode;
    request.account = m_account->text();
    request.resource = m_resource->text();
    request.bank = m_bank->text();
    request.ledgerCode = m_ledgerCode->text();
    request.linkGroup = m_linkGroup->text();
    request.linkCode = m_linkCode->text();
    // Only ticked kinds go into the request, each as its raw UserRole value; with none ticked,
    // kinds stays empty.
    for (int row = 0; row < m_kinds->count(); ++row) {
        const QListWidgetItem* item = m_kinds->item(row);
        if (item->checkState() == Qt::Checked)
            request.kinds.append(item->data(Qt::UserRole).toString());
    }
    return request;
}

void AccountLookupDialog::search() {
    const annexes::AccountSearch asked = request();
    // On a failed read the table is reset to empty, so the grid shows no rows rather than the
    // previous result.
    if (!read([&] { m_accounts = annexes::findAccounts(m_session.yearDatabase(), asked); }))
        m_accounts = dataset::Table();
    showAccounts();
}

void AccountLookupDialog::orderBy(int column) {
    const QStringList columns = annexes::accountLookupColumns();
    // Out-of-range columns are ignored, and so is a table without fields, such as the one left by
    // a failed read.
    if (column < 0 || column >= columns.size() || m_accounts.fieldCount() == 0)
        return;
    // Sorting m_accounts itself keeps accounts() and the grid's rows in the same order, so
    // currentRow() indexes both.
    m_accounts.sort({columns[column]});
    showAccounts();
}

void AccountLookupDialog::showAccounts() {
    const QStringList columns = annexes::accountLookupColumns();
    // clearContents() drops the old items but keeps the headers. The row count then follows the
    // table and drops to zero on an empty result.
    m_grid->clearContents();
    m_grid->setRowCount(m_accounts.rowCount());
    for (int row = 0; row < m_accounts.rowCount(); ++row) {
        for (int column = 0; column < columns.size(); ++column) {
            const QString& field = columns[column];
            auto* item = new QTableWidgetItem;
            if (isAmount(field)) {
                item->setText(reports::formatValue(m_accounts.value(row, field), Money));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                item->setText(m_accounts.text(row, field));
            }
            m_grid->setItem(row, column, item);
        }
    }
    // Row 0 becomes current after each fill; with no rows, setCurrentRow() does nothing.
    setCurrentRow(0);
}

int AccountLookupDialog::currentRow() const {
    const int row = m_grid->currentRow();
    // The grid's row counts only when the table has that row, so confirm() never reads past
    // m_accounts.
    return row >= 0 && row < m_accounts.rowCount() ? row : -1;
}

void AccountLookupDialog::setCurrentRow(int row) {
    // Out-of-range rows are ignored, including every row of an empty grid.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
    m_grid->scrollToItem(m_grid->item(row, 0));
}

void AccountLookupDialog::confirm() {
    const int row = currentRow();
    if (row < 0)
        return;
    // The CONTA of the current row becomes the result, and rememberChosenAccount() lets the next
    // dialog open on it.
    m_chosen = m_accounts.text(row, QStringLiteral("CONTA"));
    annexes::rememberChosenAccount(m_chosen);
    accept();
}

void AccountLookupDialog::kindChanged(QListWidgetItem* item) {
    Q_UNUSED(item);
    search();
}

void AccountLookupDialog::chooseLink() {
    // A chooser returning nullopt, as the default one does on a cancelled search, leaves the boxes
    // and names as they were.
    const std::optional<annexes::ResourceLink> link = m_linkChooser();
    if (!link)
        return;
    m_linkGroup->setText(link->group);
    m_linkCode->setText(link->code);
    m_linkGroupName->setText(link->groupName);
    m_linkCodeName->setText(link->codeName);
}

void AccountLookupDialog::checkLinkGroup() {
    std::optional<QString> warning;
    // The link search opens only when the read succeeded and reported a warning; on a database
    // error, read() has already shown it.
    if (read([&] { warning = annexes::missingLinkGroup(m_session.yearDatabase(), m_linkGroup->text()); }) &&
        warning)
        warnAndSearchLink(*warning);
}

void AccountLookupDialog::checkLinkCode() {
    std::optional<QString> warning;
    // The code is checked together with the group typed beside it.
    if (read([&] {
            warning =
                annexes::missingLinkCode(m_session.yearDatabase(), m_linkGroup->text(), m_linkCode->text());
        }) &&
        warning)
        warnAndSearchLink(*warning);
}

void AccountLookupDialog::warnAndSearchLink(const QString& warning) {
    // The warning comes first; chooseLink() then opens the link search, whose choice replaces both
    // boxes and their names.
    m_session.ui().inform(annexes::MissingLinkCaption, warning, shell::MessageIcon::Warning);
    chooseLink();
}

bool AccountLookupDialog::read(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const db::DbError& error) {
        // Only DbError is caught here; any other exception passes on to the caller.
        shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(error.message());
        return false;
    }
}

bool AccountLookupDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the grid confirms and is consumed, so the table never handles it.
    if (watched == m_grid && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        confirm();
        return true;
    }
    if ((watched == m_linkGroup || watched == m_linkCode) && event->type() == QEvent::FocusOut) {
        // Leaving the box, not the window: a message box or the link search taking the focus
        // from it would check the box again while its own check is under way.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // m_checkingLink is raised for the length of one check. A focus change caused by that
        // check, such as the warning or the link search taking focus, cannot start a second check
        // while the first runs.
        if (!m_checkingLink && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_checkingLink = true;
            if (watched == m_linkGroup)
                checkLinkGroup();
            else
                checkLinkCode();
            m_checkingLink = false;
        }
    }
    // Every event except Enter on the grid continues to the base class filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
