#pragma once

#include "dataset/Table.h"
#include "db/Record.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa de Empresas": the accounting entities to export, with "Mostrar Todas Entidades"
// (kept in the year's settings). "&Ok" or a double-click confirms the row.
class EntitySearchDialog : public QDialog {
    Q_OBJECT
public:
    EntitySearchDialog(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The chosen entity (EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR).
    std::optional<db::Record> chosen() const;
    int rowCount() const;
    void selectRow(int row);
    void setShowAll(bool showAll);

private:
    void reload();

    shell::SuiteSession& m_session;
    QCheckBox* m_showAll;
    QTableWidget* m_grid;
    dataset::Table m_entities;
};

} // namespace tcepi::ui
