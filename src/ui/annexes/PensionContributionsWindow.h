#pragma once

#include "annexes/PensionContributionsAnnex.h"

#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tcepi::ui {

class DateEdit;

// The window of ANEXO III: the figures of both pension plans month by month and the instalment
// agreements with their payments, typed and kept in the year's store, and printed from here.
// Browsing shows them; "Alterar" opens them for typing until "Confirmar" keeps or "Cancelar"
// drops what was typed ("+" and "-" write at once).
class PensionContributionsWindow : public QDialog {
    Q_OBJECT
public:
    // `context` is the catalogue's (entity for the signature check, month for the portal copy);
    // `row` the catalogue's ANEXO III row.
    PensionContributionsWindow(annexes::AnnexContext context, annexes::CatalogueRow row,
                               QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // What the last "Imprimir" did; Closed until then.
    const annexes::AnnexResult& printResult() const { return m_result; }
    const annexes::PensionContributionsBook& book() const { return m_book; }

    void change();
    void confirm();
    void closeOrCancel();
    void removeEverything();
    void print();
    void addAgreement();
    void removeAgreement();

    QTabWidget* sheets() const { return m_sheets; }
    QTableWidget* grid(annexes::ContributionSheet sheet) const { return m_grids[index(sheet)]; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* addAgreementButton() const { return m_addAgreement; }
    QPushButton* removeAgreementButton() const { return m_removeAgreement; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* termEdit() const { return m_term; }
    DateEdit* termDateEdit() const { return m_termDate; }
    QLineEdit* instalmentsEdit() const { return m_instalments; }
    QLineEdit* totalEdit() const { return m_total; }
    QLineEdit* contributionTypeEdit() const { return m_contributionType; }
    DateEdit* dueDateEdit() const { return m_dueDate; }

protected:
    void reject() override;

private:
    static int index(annexes::ContributionSheet sheet) { return static_cast<int>(sheet); }
    QTableWidget* makeGrid(annexes::ContributionSheet sheet);
    QWidget* agreementsPage();
    void setEditing(bool editing);
    void fillAll();
    void tellInvalidDate();
    void fillGrid(annexes::ContributionSheet sheet);
    void fillPayments();
    void cellTyped(annexes::ContributionSheet sheet, int gridRow, int column);
    void clearAgreementBoxes();
    int currentAgreementRow() const;
    // Runs a step that reads or writes the store; a database error is shown and false returned.
    bool guarded(const std::function<void()>& step);

    annexes::AnnexContext m_context;
    annexes::CatalogueRow m_row;
    annexes::PensionContributionsBook m_book;
    annexes::AnnexResult m_result{annexes::AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    bool m_editing = false;
    bool m_filling = false;
    QTabWidget* m_sheets;
    std::array<QTableWidget*, 4> m_grids{};
    QPushButton* m_change;
    QPushButton* m_remove;
    QPushButton* m_print;
    QPushButton* m_confirm;
    QPushButton* m_close;
    QPushButton* m_addAgreement;
    QPushButton* m_removeAgreement;
    QLineEdit* m_code;
    QLineEdit* m_term;
    DateEdit* m_termDate;
    QLineEdit* m_instalments;
    QLineEdit* m_total;
    QLineEdit* m_contributionType;
    DateEdit* m_dueDate;
};

} // namespace tcepi::ui
