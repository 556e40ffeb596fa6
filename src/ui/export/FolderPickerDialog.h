#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::ui {

// "Selecione o Diretório": the machine's folder tree, "Nova Pasta", "Deletar Pasta", the current
// path and "Selecionar" / "Sair". The chosen folder ends with the separator; empty when the user
// left without choosing.
class FolderPickerDialog : public QDialog {
    Q_OBJECT
public:
    FolderPickerDialog(shell::UserInteraction& ui, const QString& start, QWidget* parent = nullptr);

    QString chosenFolder() const { return m_chosen; }
    QString currentPath() const;

    // The actions of the buttons, for the window and for tests.
    void newFolder(const QString& name);
    void removeFolder();
    void selectCurrent();
    void setCurrentFolder(const QString& folder);

private:
    void inform(const QString& message);

    shell::UserInteraction& m_ui;
    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLabel* m_path;
    QString m_chosen;
};

} // namespace tcepi::ui
