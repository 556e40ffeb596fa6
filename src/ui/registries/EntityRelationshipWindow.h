#pragma once

#include "dataset/Table.h"
#include "registries/UnitsInUse.h"

#include <QDialog>
#include <functional>
#include <optional>

class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Relacionamento das Entidades Contábeis (VORN - SAGRES)": each entity's SAGRES code and the
// budget unit that stands for it. A change is stored as soon as it is made.
class EntityRelationshipWindow : public QDialog {
    Q_OBJECT
public:
    // How the window asks for a unit: the unit search, or a test's stand-in. Nothing: closed
    // without a choice.
    using UnitChooser = std::function<std::optional<registries::UnitChoice>()>;

    EntityRelationshipWindow(shell::SuiteSession& session, UnitChooser chooseUnit, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    // The unit-cell button of a row.
    void chooseUnitOfRow(int row);
    // "&OK": stores the current row.
    void saveCurrentRow();

private:
    void reload();
    void showRow(int row);
    // Stores the row's code, with a unit just chosen or the one it has.
    bool save(int row, const std::optional<QString>& newUnit = std::nullopt);

    shell::SuiteSession& m_session;
    UnitChooser m_chooseUnit;
    dataset::Table m_entities;
    QTableWidget* m_grid;
    bool m_filling = false;
};

} // namespace tcepi::ui
