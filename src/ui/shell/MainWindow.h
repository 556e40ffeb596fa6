#pragma once

#include <QMainWindow>

class QLabel;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// The main window: the frame from which the module's windows open. Its status bar shows the
// working year, the client, the program's version and the user.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(shell::SuiteSession& session, const QString& userName, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::SuiteSession& m_session;
    QLabel* m_year;
    QLabel* m_client;
};

} // namespace tcepi::ui
