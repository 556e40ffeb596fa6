/*
 * runShowingErrors runs a step, sends a DbError to the suite's database error display and a
 * MessageError to an error message, and reports whether the step finished. printFromOptionsWindow
 * wraps the annex's print in such a step.
 */
#include "OptionsWindowPrint.h"

#include "db/DbError.h"
#include "errors/MessageError.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/SuiteSession.h"

namespace tcepi::ui {

bool runShowingErrors(shell::SuiteSession& session, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const db::DbError& error) {
        shell::DatabaseErrorDisplay(session.config(), session.ui()).showDatabaseError(error.message());
    } catch (const MessageError& error) {
        session.ui().inform(QStringLiteral("Erro"), error.message(), shell::MessageIcon::Error);
    }
    return false;
}

std::optional<annexes::AnnexResult>
printFromOptionsWindow(annexes::AnnexContext& context, const std::function<annexes::AnnexResult()>& print) {
    annexes::AnnexResult result;
    if (!runShowingErrors(context.session, [&context, &print, &result] {
            try {
                result = print();
            } catch (...) {
                context.preparing(false);
                throw;
            }
        }))
        return std::nullopt;
    return result;
}

} // namespace tcepi::ui
