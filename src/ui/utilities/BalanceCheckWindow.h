#pragma once

#include "utilities/BalanceCheck.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tcepi::db {
class Record;
}
namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Lista Resumida dos Valores do Diário para a Conta": one ledger account's journal sums for the
// court, month by month, for an entity or its whole management unit, and their report.
class BalanceCheckWindow : public QDialog {
    Q_OBJECT
public:
    explicit BalanceCheckWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The commands, for the buttons and for tests.
    void showResult();
    void print();
    void searchEntity();
    // The entity chosen in the entity search (its row: EMPRESA, NOME, CODAUDESP, TIPO).
    void chooseEntity(const db::Record& entity);

    // The request the controls describe.
    utilities::BalanceCheckRequest request() const;

    // The controls, for tests.
    QLineEdit* accountEdit() const { return m_account; }
    QLabel* accountTitleLabel() const { return m_accountTitle; }
    QLineEdit* entityEdit() const { return m_entity; }
    QLabel* entityNameLabel() const { return m_entityName; }
    QLineEdit* unitEdit() const { return m_unit; }
    QCheckBox* consolidatedBox() const { return m_consolidated; }
    QPushButton* showButton() const { return m_show; }
    QPushButton* printButton() const { return m_print; }
    QTableWidget* grid() const { return m_grid; }

private:
    void showRows();
    void showTitleOfRow(int row);

    shell::SuiteSession& m_session;
    QVector<utilities::BalanceRow> m_rows;

    QLineEdit* m_account;
    QLabel* m_accountTitle;
    QLineEdit* m_entity;
    QLabel* m_entityName;
    QLineEdit* m_unit;
    QCheckBox* m_consolidated;
    QPushButton* m_show;
    QPushButton* m_print;
    QTableWidget* m_grid;
};

} // namespace tcepi::ui
