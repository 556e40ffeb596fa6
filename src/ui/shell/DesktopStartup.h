#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::ui {

// What the desktop program was started with.
struct DesktopStart {
    // The suite's three arguments: launch token, login code (or the developer word), user name.
    QStringList arguments;
    // VORN.INI to use; empty: the one the suite's layout places beside the program.
    QString suiteIni;
    // The folder of the module's own settings file (TCEPI.INI): the program's folder.
    QString moduleFolder;
};

// The desktop program from its arguments to its exit code: the launch check, the year's database,
// the main window and its event loop. A start-up that cannot go on (a wrong launch token, no
// VORN.INI, no database) is told through `interaction` and ends with a non-zero code: 2 for the
// launch, 1 for the rest. `windowShown` receives the main window once it is on screen, so that
// the caller's messages can be parented to it.
int runDesktop(const DesktopStart& start, shell::UserInteraction& interaction,
               const std::function<void(QWidget*)>& windowShown = {});

} // namespace tcepi::ui
