#pragma once

#include <QApplication>
#include <functional>

namespace tcepi::ui {

// The desktop application. Errors that nothing else catches end here: the program's own end
// (ProgramTermination) closes it with its exit code, a silent abort is dropped, and anything
// else is shown in the standard error dialog while the program goes on.
class TcepiApplication : public QApplication {
public:
    TcepiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs start-up work outside the event loop with the same error handling; returns the
    // function's result, or the exit code of a ProgramTermination.
    int guarded(const std::function<int()>& work);
};

} // namespace tcepi::ui
