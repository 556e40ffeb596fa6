#pragma once

#include "shell/MainCommands.h"
#include "shell/ReportPublishing.h"

#include <QMainWindow>

class QLabel;
class QStackedWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// The main window: the frame from which the module's windows open. A side bar of command groups
// (with two pop-up menus), "Sair" on the top bar, a centred work area in which one child window
// at a time is shown, and a status bar with the working year, the client, the program's version
// and the user. At its first display it applies the start-up corrections to the database.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(shell::SuiteSession& session, const QString& userName, bool developerMode = false,
               QWidget* parent = nullptr);

    // The login the suite started the module with: the publishing right of the annexes is the
    // login's.
    void setLogin(const QString& login) { m_login = login; }

    // Runs a command of the side bar.
    void run(shell::MainCommand command);
    // Shows a child window in the work area, closing the one shown before; it takes the window.
    void showChild(QWidget* child);
    QWidget* child() const { return m_child; }
    // "Sair": closes the child window when one is shown, else the program.
    void leave();
    // The operating system asks the program to end (SIGTERM): the boxes and windows open over
    // the main window close as their Cancel would, a running export cancels at its next safe
    // point, and the program ends as "Sair" ends it once nothing runs.
    void endOnRequest();

    // The question asked before the program ends while an export runs; the text of the box.
    static QString leaveDuringExportQuestion();
    // No menu of bars: unticking the top bar would hide "Sair" for good.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSideBar();
    void closeChild();
    // Escape or the window's close button while an export runs: asks, and when the user agrees
    // the run cancels at its next safe point and the program ends after it. False when the
    // program must not end now.
    bool mayEndNow();
    void openValidator();
    void startDuplicateRegistryTool();
    shell::PublishingRight publishingRight() const;

    shell::SuiteSession& m_session;
    QString m_userName;
    bool m_developerMode;
    QString m_login;
    QLabel* m_year;
    QLabel* m_client;
    QStackedWidget* m_workArea;
    QWidget* m_centre;
    QWidget* m_child = nullptr;
    bool m_corrected = false;
    bool m_endRequested = false;
};

} // namespace tcepi::ui
