#pragma once

#include "annexes/PaymentsMadeAnnex.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tcepi::ui {

// The options of ANEXO VIII, the payments made: the budget payments, the extra-budget ones, or
// both. "&OK" prints the annex through the catalogue's context; "&Voltar" closes without printing.
class PaymentsMadeOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `context` is the catalogue's (session, selection, publishing right, wait window); `row` the
    // catalogue's ANEXO VIII row.
    PaymentsMadeOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                              QWidget* parent = nullptr);

    // The options the boxes describe.
    annexes::PaymentsMadeOptions options() const;

    // "&OK": prints and closes; a database error is shown and the window stays.
    void print();

    // What printing did; Closed until then.
    const annexes::AnnexResult& printResult() const { return m_result; }

    QCheckBox* budgetBox() const { return m_budget; }
    QCheckBox* extraBudgetBox() const { return m_extraBudget; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* backButton() const { return m_back; }

private:
    annexes::AnnexContext m_context;
    annexes::CatalogueRow m_row;
    annexes::AnnexResult m_result{annexes::AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    QCheckBox* m_budget;
    QCheckBox* m_extraBudget;
    QPushButton* m_ok;
    QPushButton* m_back;
};

} // namespace tcepi::ui
