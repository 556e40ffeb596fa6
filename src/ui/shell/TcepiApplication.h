#pragma once

#include <QApplication>

namespace tcepi::ui {

// The desktop application. Errors that nothing else catches end here: the program's own end
// (ProgramTermination) closes it with its exit code, a silent abort is dropped, and anything
// else is shown in the standard error dialog while the program goes on.
class TcepiApplication : public QApplication {
public:
    TcepiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tcepi::ui
