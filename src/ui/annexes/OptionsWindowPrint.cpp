#include "OptionsWindowPrint.h"

#include "db/DbError.h"
#include "errors/MessageError.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/SuiteSession.h"

namespace tcepi::ui {

std::optional<annexes::AnnexResult>
printFromOptionsWindow(annexes::AnnexContext& context, const std::function<annexes::AnnexResult()>& print) {
    try {
        return print();
    } catch (const db::DbError& error) {
        context.preparing(false);
        shell::DatabaseErrorDisplay(context.session.config(), context.session.ui())
            .showDatabaseError(error.message());
    } catch (const MessageError& error) {
        context.preparing(false);
        context.session.ui().inform(QStringLiteral("Erro"), error.message(), shell::MessageIcon::Error);
    }
    return std::nullopt;
}

} // namespace tcepi::ui
