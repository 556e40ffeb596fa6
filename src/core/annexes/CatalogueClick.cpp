/*
 * Turns a click on a catalogue row into what the window does next. It checks the month first,
 * shows a message row's text, or prints the annex through the options window or printAnnex. The
 * printing outcome then becomes flags and messages in CatalogueClick. A guard closes the wait
 * window on every way out of printing.
 */
#include "CatalogueClick.h"

#include "shell/SuiteSession.h"

namespace tcepi::annexes {

CatalogueClick clickCatalogueRow(AnnexContext& context, const CatalogueRow& row) {
    CatalogueClick click;
    shell::UserInteraction& ui = context.session.ui();
    if (!context.selection.hasMonth()) {
        ui.inform(QStringLiteral("Atenção"), NoMonthMessage, shell::MessageIcon::Warning);
        click.focusMonth = true;
        return click;
    }
    click.showLinkFilter = row.showsLinkFilterAfter;
    if (row.action == AnnexAction::Message) {
        ui.inform(CatalogueMessageCaption, row.message, shell::MessageIcon::Information);
        click.markDone = row.marksDone;
        return click;
    }

    // A copy, so a row without a wait window silences preparing for this click alone and leaves
    // the caller's callback as it was.
    AnnexContext rowContext = context;
    if (!row.waitWindow)
        rowContext.preparing = [](bool) {};
    // Whatever happens while the annex is prepared, the wait window goes with it.
    struct WaitWindowGuard {
        AnnexContext& context;
        ~WaitWindowGuard() { context.preparing(false); }
    } guard{rowContext};

    // Only an options-window row whose callback is set goes through it; any other row prints
    // directly.
    click.result = row.action == AnnexAction::OptionsWindow && context.optionsWindow
                       ? context.optionsWindow(rowContext, row)
                       : printAnnex(rowContext, row);
    switch (click.result.outcome) {
    case AnnexOutcome::Printed:
        click.markDone = row.marksDone;
        break;
    case AnnexOutcome::DefineSignatures:
        click.openSignatureWindow = true;
        break;
    case AnnexOutcome::NotAvailable:
        ui.inform(QStringLiteral("Atenção"), AnnexNotAvailableMessage, shell::MessageIcon::Information);
        break;
    case AnnexOutcome::Closed:
        break;
    }
    return click;
}

} // namespace tcepi::annexes
