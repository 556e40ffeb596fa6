/*
 * Wraps every event delivery in a try block. A ProgramTermination exits the event loop with its
 * code, a SilentAbort is dropped, and database, configuration and other standard errors are shown
 * in a critical box under the program caption.
 */
#include "TcepiApplication.h"

#include "MessageBoxInteraction.h"
#include "db/DbError.h"
#include "shell/ConfigError.h"
#include "shell/UserInteraction.h"

#include <QMessageBox>

namespace tcepi::ui {

namespace {

void showUnhandled(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), programCaption(),
                          MessageBoxInteraction::displayText(text));
}

} // namespace

QString programCaption() {
    return QStringLiteral("TCE-PI [SAGRES]");
}

TcepiApplication::TcepiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// After any caught exception the event counts as not handled and false is returned; exception
// types not listed are not caught here.
bool TcepiApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const shell::ProgramTermination& end) {
        // exit only asks the event loop to return with that code; this delivery still ends with
        // false.
        QApplication::exit(end.exitCode());
    } catch (const shell::SilentAbort&) {
    } catch (const db::DbError& error) {
        showUnhandled(error.message());
    } catch (const shell::ConfigError& error) {
        showUnhandled(error.message());
    } catch (const std::exception& error) {
        showUnhandled(QString::fromStdString(error.what()));
    }
    return false;
}

} // namespace tcepi::ui
