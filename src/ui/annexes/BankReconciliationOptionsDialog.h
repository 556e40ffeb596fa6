#pragma once

#include "annexes/BankReconciliationAnnex.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace tcepi::ui {

class AccountLookupDialog;

// The options of ANEXO I, the bank reconciliation: one account, typed or found with the account
// lookup, or none for every account. "&OK" prints the annex through the catalogue's context.
class BankReconciliationOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `context` is the catalogue's (session, selection, publishing right, wait window); `row` the
    // catalogue's ANEXO I row.
    BankReconciliationOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                                    QWidget* parent = nullptr);

    // The options the controls describe.
    annexes::BankReconciliationOptions options() const;

    // Leaving the account box: an account the registry does not have is cleared and the lookup
    // opens. False when the account typed was not found.
    bool leaveAccountBox();
    // The search button: an account confirmed in the lookup fills the box.
    void searchAccount();
    // "&OK": prints and closes; a database error is shown and the window stays.
    void print();

    // What printing did; Closed until then.
    const annexes::AnnexResult& printResult() const { return m_result; }

    QLineEdit* accountEdit() const { return m_account; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The lookup the window opens, so that a test can answer it; the default runs it modally.
    void setLookupRunner(std::function<bool(AccountLookupDialog&)> runner) {
        m_runLookup = std::move(runner);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leaveAccountBoxLater() { leaveAccountBox(); }

    annexes::AnnexContext m_context;
    annexes::CatalogueRow m_row;
    annexes::AnnexResult m_result{annexes::AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    bool m_searching = false; // the lookup is open: leaving the box for it checks nothing
    QString m_checkedAccount; // the account last looked up, so that leaving the box again does not repeat it
    std::function<bool(AccountLookupDialog&)> m_runLookup;
    QLineEdit* m_account;
    QPushButton* m_search;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace tcepi::ui
