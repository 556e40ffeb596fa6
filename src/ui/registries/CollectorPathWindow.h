#pragma once

#include <QDialog>

class QLineEdit;

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::ui {

// "Coletor do SAGRES": where the court's validator is installed, kept in the module's settings
// file, from which the main window starts it.
class CollectorPathWindow : public QDialog {
    Q_OBJECT
public:
    CollectorPathWindow(const QString& programFolder, shell::UserInteraction& ui, QWidget* parent = nullptr);

    QLineEdit* pathEdit() const { return m_path; }
    void browse();
    void save();

private:
    QString m_programFolder;
    shell::UserInteraction& m_ui;
    QLineEdit* m_path;
};

} // namespace tcepi::ui
