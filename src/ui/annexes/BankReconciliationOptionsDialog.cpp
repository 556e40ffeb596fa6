#include "BankReconciliationOptionsDialog.h"

#include "AccountLookupDialog.h"
#include "OptionsWindowPrint.h"
#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// The width of an account number in the accounts registry: a longer one cannot be one of them.
constexpr int AccountNumberWidth = 12;

} // namespace

// m_runLookup holds how the lookup dialog is run: by default exec(), with Accepted meaning an
// account was chosen.
BankReconciliationOptionsDialog::BankReconciliationOptionsDialog(annexes::AnnexContext context,
                                                                 annexes::CatalogueRow row, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_row(std::move(row)),
      m_runLookup([](AccountLookupDialog& lookup) { return lookup.exec() == QDialog::Accepted; }),
      m_account(new QLineEdit(this)), m_search(new CommandButton(this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_cancel(new CommandButton(QStringLiteral("&Cancelar"), this)) {
    setWindowTitle(annexes::bankReconciliationTitle(m_context.selection));
    setModal(true);

    // At most twelve characters, in a box wide enough for twelve zeros plus 16 px.
    m_account->setMaxLength(AccountNumberWidth);
    m_account->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000000")) + 16);
    m_account->installEventFilter(this);
    auto* accountLabel = new QLabel(QStringLiteral("Conta"), this);
    accountLabel->setBuddy(m_account);
    m_search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_search->setToolTip(QStringLiteral("Pesquisa de contas"));
    connect(m_search, &QPushButton::clicked, this, &BankReconciliationOptionsDialog::searchAccount);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(accountLabel);
    accountRow->addWidget(m_account);
    accountRow->addWidget(m_search);
    accountRow->addStretch(1);

    // Enter in the box prints, as the window's one action.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &BankReconciliationOptionsDialog::print);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Anexo I"), this));
    layout->addSpacing(8);
    layout->addLayout(accountRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 140);
    m_account->setFocus();
}

annexes::BankReconciliationOptions BankReconciliationOptionsDialog::options() const {
    return annexes::BankReconciliationOptions{m_account->text().trimmed()};
}

bool BankReconciliationOptionsDialog::leaveAccountBox() {
    const QString account = m_account->text().trimmed();
    // Passes without a query while the lookup is open, on an empty box, and on the account last
    // found.
    if (m_searching || account.isEmpty() || account == m_checkedAccount)
        return true;
    bool found = false;
    try {
        found = annexes::accountExists(m_context.session.yearDatabase(), account);
    } catch (const db::DbError& error) {
        shell::DatabaseErrorDisplay(m_context.session.config(), m_context.session.ui())
            .showDatabaseError(error.message());
        // A database error keeps the user in the window, because false stops print().
        return false;
    }
    if (found) {
        m_checkedAccount = account;
        return true;
    }
    // On an account not found, the box and the remembered account are emptied before the lookup
    // opens, so a cancelled lookup leaves an empty box.
    m_account->clear();
    m_checkedAccount.clear();
    searchAccount();
    return false;
}

void BankReconciliationOptionsDialog::searchAccount() {
    AccountLookupDialog lookup(m_context.session, m_context.selection.entityCode, this);
    // m_searching is raised around the modal lookup, so leaveAccountBox() passes any check made
    // while it is open.
    m_searching = true;
    const bool chosen = m_runLookup(lookup);
    m_searching = false;
    if (!chosen)
        return;
    m_account->setText(lookup.chosenAccount());
    // The chosen account counts as checked, so leaving the box next time does not query it again.
    m_checkedAccount = m_account->text().trimmed();
}

void BankReconciliationOptionsDialog::print() {
    // An account not found is no request for every account: the user sees the box again first.
    if (!leaveAccountBox())
        return;
    const std::optional<annexes::AnnexResult> printed = printFromOptionsWindow(
        m_context, [this] { return annexes::printBankReconciliation(m_context, m_row, options()); });
    // A nullopt from printFromOptionsWindow keeps the dialog open with nothing stored.
    if (!printed)
        return;
    m_result = *printed;
    accept();
}

bool BankReconciliationOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_account && event->type() == QEvent::FocusOut) {
        // Only when the user leaves the box, not when another window takes the focus; and after
        // the focus has moved, since the lookup may open over this window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Queued, leaveAccountBoxLater runs only after this focus event has been handled.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, &BankReconciliationOptionsDialog::leaveAccountBoxLater,
                                      Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
