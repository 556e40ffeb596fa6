/*
 * Runs the desktop program in order: it checks the launch, opens the suite session, shows the main
 * window and runs the event loop. Each failure is caught at its own step and told to the user, and
 * the function turns it into an exit code. The window and the signal notifier are locals inside
 * one try block. The notifier is declared after the window, so it is destroyed first, and its
 * lambda's reference to the window never outlives the window.
 */
#include "DesktopStartup.h"

#include "MainWindow.h"
#include "TcepiApplication.h"
#include "db/DbError.h"
#include "shell/ConfigError.h"
#include "shell/LaunchArguments.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"
#include "shell/TerminationSignals.h"
#include "shell/UserInteraction.h"

#include <QApplication>
#include <QSocketNotifier>
#include <memory>

namespace tcepi::ui {

namespace {

void informUnhandled(shell::UserInteraction& interaction, const QString& text) {
    interaction.inform(programCaption(), text, shell::MessageIcon::Error);
}

} // namespace

int runDesktop(const DesktopStart& start, shell::UserInteraction& interaction,
               const std::function<void(QWidget*)>& windowShown) {
    // Only the suite starts the module, with its token.
    shell::Launch launch;
    // checkLaunch throws LaunchError on a bad launch; code 2 is returned before any session or
    // database is touched.
    try {
        launch = shell::checkLaunch(start.arguments, shell::ModuleSettings(start.moduleFolder));
    } catch (const shell::LaunchError& error) {
        interaction.inform(QStringLiteral("Atenção"), error.message(), shell::MessageIcon::Error);
        return 2;
    }
    shell::SuiteSession session(shell::SuiteConfig(shell::SuiteLocation::forProgram(start.suiteIni)),
                                interaction);
    try {
        session.open();
        MainWindow window(session, launch.userName, launch.developerMode);
        window.setLogin(launch.login);
        window.showMaximized();
        if (windowShown)
            windowShown(&window);
        // SIGTERM and SIGINT end the program as "Sair" does (a request before the window was
        // there, at once).
        std::unique_ptr<QSocketNotifier> endRequests;
        // A negative descriptor means there is no wake channel; then only the check of
        // termination::requested below can end the program.
        if (shell::termination::wakeDescriptor() >= 0) {
            endRequests = std::make_unique<QSocketNotifier>(shell::termination::wakeDescriptor(),
                                                            QSocketNotifier::Read);
            QObject::connect(endRequests.get(), &QSocketNotifier::activated, &window, [&window] {
                // The read side is drained first, so the read notifier does not signal again for
                // the same request.
                shell::termination::drainWake();
                window.endOnRequest();
            });
        }
        // Queued, so endOnRequest runs only once QApplication::exec has started the loop and the
        // window is up.
        if (shell::termination::requested())
            QMetaObject::invokeMethod(&window, &MainWindow::endOnRequest, Qt::QueuedConnection);
        const int result = QApplication::exec();
        // From here on, end requests are ignored while the window and session are torn down.
        shell::termination::ignoreFromNowOn();
        // A null tells the caller that the window is going, so its messages stop being parented to
        // it.
        if (windowShown)
            windowShown(nullptr);
        return result;
    } catch (const shell::ProgramTermination& end) {
        // The session has told the user already.
        return end.exitCode();
    } catch (const db::DbError& error) {
        // DbError and ConfigError are told as errors under the program's caption and end with code
        // 1 below.
        informUnhandled(interaction, error.message());
    } catch (const shell::ConfigError& error) {
        informUnhandled(interaction, error.message());
    }
    return 1;
}

} // namespace tcepi::ui
