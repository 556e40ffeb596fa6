#pragma once

#include "AnnexCatalogue.h"
#include "AnnexReportParts.h"
#include "AnnexSelection.h"
#include "shell/ReportPublishing.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::annexes {

enum class AnnexOutcome {
    Printed,          // previewed, copied for the portal and offered for publishing
    DefineSignatures, // the user chose to define the signatures first: nothing printed
    NotAvailable,     // an annex this version does not print yet
    Closed,           // the options window closed without printing: nothing to say
};

struct AnnexResult {
    AnnexOutcome outcome = AnnexOutcome::NotAvailable;
    QString portalPdfPath;                                             // the copy written, if any
    shell::PublishOutcome published = shell::PublishOutcome::Declined; // Printed with a portal entry only
};

// A question answered by one of two or more buttons of its own captions, drawn at the sizes the
// annex gives it (pixels): the window that many accountants know by its look.
struct SizedQuestion {
    QString caption;
    QString text;
    QStringList buttons; // left to right
    int width = 0;
    int buttonWidth = 0;
};

// What an annex needs while it prints: the session, the catalogue's selection, whether the user
// may publish, and the front end's wait window (shown while the annex's data is read).
struct AnnexContext {
    shell::SuiteSession& session;
    AnnexSelection selection;
    shell::PublishingRight publishing;
    std::function<void(bool)> preparing = [](bool) {};
    // The front end's options window of a row that has one: it prints the annex with the options
    // chosen there (or closes without printing) and tells what happened. None: such rows are not
    // available.
    std::function<AnnexResult(AnnexContext&, const CatalogueRow&)> optionsWindow = nullptr;
    // The front end's dialog for a question of its own sizes: the index of the button chosen, or
    // -1 when it was closed otherwise. None: the interaction asks it at its usual size.
    std::function<int(const SizedQuestion&)> sizedQuestion = nullptr;
};

// The folder of the portal's copies of a year: the suite's base folder, PORTAL, the year.
QString portalFolder(shell::SuiteSession& session, int year);
// The portal copy of an annex for a month: TCEPI_ANXnn_MM.PDF in the year's portal folder.
QString portalPdfPath(shell::SuiteSession& session, int year, const PortalEntry& entry, int month);

// The signature check of a row before its annex is prepared: the blocks to print, or nothing when
// the user chose to define the signatures first. A row without a signature code prints none.
std::optional<AnnexPage> beginAnnex(AnnexContext& context, const CatalogueRow& row);

// The common end of every annex: the preview, the PDF copy for the portal (its folder created,
// an earlier copy of the month replaced) and the offer to publish it. Rows without a portal entry
// are only previewed.
AnnexResult finishAnnex(AnnexContext& context, const CatalogueRow& row, reports::Report& report);
// The same for an annex whose portal copy is another layout than the one previewed.
AnnexResult finishAnnex(AnnexContext& context, const CatalogueRow& row, reports::Report& shown,
                        reports::Report& portalCopy);

// Prints the annex of a catalogue row that prints straight away, from the signature check to the
// offer to publish. Rows that need an options window, and annexes not built yet, answer
// NotAvailable without a word: the caller decides what to tell.
AnnexResult printAnnex(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
