#pragma once

#include "relationships/CategoryRelationships.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Relacionamento das Categorias Econômicas - SAGRES": the categories the year's budget uses and
// the court's sub-element code of each, typed through its mask, picked from the court's list (F2
// or a double-click) or correlated automatically. Changes stay in the window until "&Salvar".
class CategoryRelationshipWindow : public QDialog {
    Q_OBJECT
public:
    enum Column {
        CategoryColumn,
        ElementColumn,
        SubElementColumn,
        NameColumn,
        CourtCodeColumn,
        CourtNameColumn
    };

    CategoryRelationshipWindow(shell::SuiteSession& session, QWidget* parent = nullptr);
    ~CategoryRelationshipWindow() override;

    // The rows as the window holds them, changes included.
    const QVector<relationships::CategoryRelationship>& rows() const { return m_rows; }

    // "&Correlacionar Automáticamente".
    void correlate();
    // "&Salvar".
    void save();
    // The context menu's "Limpar Apenas Este Campo" and "LIMPAR TODOS ".
    void clearCurrentCode();
    void clearAllCodes();
    // F2 or a double-click: the court's list for the current row.
    void pickSubElement();

    // The controls, for tests.
    QTableWidget* grid() const { return m_grid; }
    QPushButton* correlateButton() const { return m_correlate; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void showRow(int row);
    void showAllRows();
    void setCell(int row, int column, const QString& text);
    void codeTyped(int row);
    const relationships::SubElementCatalogue* catalogue() const;

    shell::SuiteSession& m_session;
    QVector<relationships::CategoryRelationship> m_rows;
    std::optional<relationships::SubElementCatalogue> m_catalogue;
    QTableWidget* m_grid;
    QPushButton* m_correlate;
    QPushButton* m_save;
    QPushButton* m_cancel;
    bool m_filling = false;
};

} // namespace tcepi::ui
