#pragma once

#include "annexes/AccountLookup.h"
#include "annexes/LinkSearch.h"
#include "dataset/Table.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa de contas": the bank and cash accounts of the catalogue's entity, filtered by what
// the user types, one chosen with "&Ok", a double click or Enter on it. The account chosen is
// remembered for the rest of the run, and the list opens on it the next time.
//
//     AccountLookupDialog lookup(session, selection.entityCode, this);
//     if (lookup.exec() == QDialog::Accepted)
//         accountBox->setText(lookup.chosenAccount());
class AccountLookupDialog : public QDialog {
    Q_OBJECT
public:
    AccountLookupDialog(shell::SuiteSession& session, const QString& entityCode, QWidget* parent = nullptr);

    // CONTA of the account confirmed; empty until the dialog is accepted.
    QString chosenAccount() const { return m_chosen; }

    // "&Procurar": reads the accounts the boxes ask for, ordered by resource, the first current.
    void search();
    // "&Ok": remembers the current account and accepts; nothing without one.
    void confirm();
    // A click on a column title: the accounts in that column's order, the first current.
    void orderBy(int column);
    // The link search button: on a link chosen, fills "Grupo", "Codigo" and their names.
    void chooseLink();

    // How the link search is asked: "Pesquisa de Vínculos" unless replaced (tests answer it).
    using LinkChooser = std::function<std::optional<annexes::ResourceLink>()>;
    void setLinkChooser(LinkChooser chooser) { m_linkChooser = std::move(chooser); }

    // What the boxes ask for now.
    annexes::AccountSearch request() const;
    // The accounts drawn, in the grid's order, and the current one (-1 for none).
    const dataset::Table& accounts() const { return m_accounts; }
    int currentRow() const;
    void setCurrentRow(int row);

    // The controls, for tests.
    QLineEdit* accountBox() const { return m_account; }
    QLineEdit* resourceBox() const { return m_resource; }
    QLineEdit* bankBox() const { return m_bank; }
    QLineEdit* ledgerCodeBox() const { return m_ledgerCode; }
    QLineEdit* linkGroupBox() const { return m_linkGroup; }
    QLineEdit* linkCodeBox() const { return m_linkCode; }
    QLabel* linkGroupName() const { return m_linkGroupName; }
    QLabel* linkCodeName() const { return m_linkCodeName; }
    QListWidget* kindList() const { return m_kinds; }
    QTableWidget* grid() const { return m_grid; }
    QToolButton* linkSearchButton() const { return m_linkSearch; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* backButton() const { return m_back; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAccounts();
    void kindChanged(QListWidgetItem* item);
    // Leaving "Grupo" or "Codigo" with a beginning no link has: the warning, then the link search.
    void checkLinkGroup();
    void checkLinkCode();
    void warnAndSearchLink(const QString& warning);
    // Runs a read, telling the user of a database error; false when it failed.
    bool read(const std::function<void()>& work);

    shell::SuiteSession& m_session;
    QString m_entityCode;
    dataset::Table m_accounts;
    QString m_chosen;
    LinkChooser m_linkChooser;
    bool m_checkingLink = false;

    QLineEdit* m_account;
    QLineEdit* m_resource;
    QLineEdit* m_bank;
    QLineEdit* m_ledgerCode;
    QLineEdit* m_linkGroup;
    QLineEdit* m_linkCode;
    QToolButton* m_linkSearch;
    QLabel* m_linkGroupName;
    QLabel* m_linkCodeName;
    QListWidget* m_kinds;
    QTableWidget* m_grid;
    QPushButton* m_search;
    QPushButton* m_ok;
    QPushButton* m_new;
    QPushButton* m_back;
};

} // namespace tcepi::ui
