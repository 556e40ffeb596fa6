#pragma once

#include <QApplication>

namespace tcepi::ui {

// The caption of the boxes that belong to no window of their own. It is not Qt's application
// display name: under X11 Qt appends that to every window title, and small dialogs then read
// "Nova … GRES]".
QString programCaption();

// The desktop application. Errors that nothing else catches end here: the program's own end
// (ProgramTermination) closes it with its exit code, a silent abort is dropped, and anything
// else is shown in the standard error dialog while the program goes on.
class TcepiApplication : public QApplication {
public:
    TcepiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tcepi::ui
