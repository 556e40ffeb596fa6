#pragma once

#include "utilities/BankAccountTypes.h"

#include <QDialog>

class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Acerta Tipo Conta Bancária para o  SAGRES": the bank accounts whose opening entries carry
// another type than the account's, and their correction.
class BankAccountTypeWindow : public QDialog {
    Q_OBJECT
public:
    explicit BankAccountTypeWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // "Analisar Contas *" and "&Executar Correção".
    void analyse();
    void correct();

    // For tests.
    const QVector<utilities::BankAccountTypeDifference>& differences() const { return m_differences; }
    QTableWidget* grid() const { return m_grid; }

private:
    void showDifferences();

    shell::SuiteSession& m_session;
    QVector<utilities::BankAccountTypeDifference> m_differences;
    QTableWidget* m_grid;
};

} // namespace tcepi::ui
