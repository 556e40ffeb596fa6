#pragma once

#include "annexes/CashAccountAnnex.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tcepi::ui {

// The options of ANEXO VI, the cash book: every cash and bank account or the cash accounts alone,
// and whether the discount entries are left out. "&Imprimir" prints the annex through the
// catalogue's context; "Sair" closes without printing.
class CashAccountOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `context` is the catalogue's (session, selection, publishing right, wait window); `row` the
    // catalogue's ANEXO VI row.
    CashAccountOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                             QWidget* parent = nullptr);

    // The options the controls describe.
    annexes::CashAccountOptions options() const;

    // "&Imprimir": prints and closes; a database error is shown and the window stays.
    void print();

    // What printing did; Closed until then.
    const annexes::AnnexResult& printResult() const { return m_result; }

    QRadioButton* cashAndBanksOption() const { return m_cashAndBanks; }
    QRadioButton* cashOnlyOption() const { return m_cashOnly; }
    QCheckBox* hideDiscountsBox() const { return m_hideDiscounts; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }

private:
    annexes::AnnexContext m_context;
    annexes::CatalogueRow m_row;
    annexes::AnnexResult m_result{annexes::AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    QRadioButton* m_cashAndBanks;
    QRadioButton* m_cashOnly;
    QCheckBox* m_hideDiscounts;
    QPushButton* m_print;
    QPushButton* m_close;
};

} // namespace tcepi::ui
