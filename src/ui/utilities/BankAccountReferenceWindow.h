#pragma once

#include "utilities/BankAccountReferences.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

class DateEdit;

// "Acerta Conta Corrente para Exportar para o  SAGRES": the month in which each bank account is
// sent to the court, account by account or for every listed account at once; "&Salvar" stores.
class BankAccountReferenceWindow : public QDialog {
    Q_OBJECT
public:
    explicit BankAccountReferenceWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The commands.
    void filter();
    void showDiary();
    void changeEvery();
    void save();

    // For tests.
    const QVector<utilities::BankAccountReference>& accounts() const { return m_accounts; }
    QLineEdit* accountEdit() const { return m_account; }
    QComboBox* entityBox() const { return m_entity; }
    QTableWidget* grid() const { return m_grid; }
    DateEdit* everyDateEdit() const { return m_everyDate; }
    QPushButton* saveButton() const { return m_save; }

private:
    void showRows();
    void showRow(int row);
    void tellInvalidDate();

    shell::SuiteSession& m_session;
    QVector<utilities::BankAccountReference> m_accounts;
    bool m_filling = false;

    QLineEdit* m_account;
    QComboBox* m_entity;
    QTableWidget* m_grid;
    DateEdit* m_everyDate;
    QPushButton* m_save = nullptr;
};

} // namespace tcepi::ui
