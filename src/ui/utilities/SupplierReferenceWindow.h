#pragma once

#include "utilities/SupplierReferences.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Acerta de Forncedores para o  SAGRES": the reference of sending of each supplier prepared for
// SAGRES, chosen in the grid or for every listed supplier at once, stored on "&Salvar".
class SupplierReferenceWindow : public QDialog {
    Q_OBJECT
public:
    explicit SupplierReferenceWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The commands.
    void filter();
    void changeAll();
    void save();
    // A reference chosen in the grid's drop-down.
    void setReferenceOfRow(int row, const QString& reference);

    // For tests.
    const QVector<utilities::SupplierRow>& rows() const { return m_rows; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* cpfCnpjEdit() const { return m_cpfCnpj; }
    QComboBox* referenceBox() const { return m_reference; }
    QTableWidget* grid() const { return m_grid; }

private:
    void showRows();
    void showRow(int row);

    shell::SuiteSession& m_session;
    QVector<utilities::SupplierRow> m_rows;
    QStringList m_references;
    bool m_filling = false;

    QLineEdit* m_name;
    QLineEdit* m_cpfCnpj;
    QTableWidget* m_grid;
    QComboBox* m_reference;
};

} // namespace tcepi::ui
