/*
 * Runs an annex from its catalogue row to the portal. printerFor picks the annex's printer by the
 * row's signature code. beginAnnex gathers what the report shares: the selection, the signature
 * blocks, the header record and the logo. finishAnnex closes the wait window, shows the preview,
 * writes the PDF copy into the year's portal folder and offers that copy for publishing. A row
 * with no printer gives a default NotAvailable result, so the caller decides what to say.
 */
#include "AnnexPrinting.h"

#include "AdditionalCreditsAnnex.h"
#include "AgreementsAnnex.h"
#include "BlankFormAnnexes.h"
#include "CommitmentsIssuedAnnex.h"
#include "ConsortiumTransfersAnnex.h"
#include "ExpenseExecutionAnnex.h"
#include "GoalsAndPrioritiesReport.h"
#include "RemaindersPayableAnnex.h"
#include "ReportSignatures.h"
#include "RevenueExecutionAnnex.h"
#include "SingleAnnex.h"
#include "reports/CommonParts.h"
#include "reports/PdfExport.h"
#include "reports/ReportError.h"
#include "shell/SuiteSession.h"

#include <QDir>

namespace tcepi::annexes {

namespace {

// The annexes that print from the catalogue's row, by their signature code.
using AnnexPrinter = std::function<AnnexResult(AnnexContext&, const CatalogueRow&)>;

// An empty AnnexPrinter stands for an annex not printed here; printAnnex turns it into
// NotAvailable.
AnnexPrinter printerFor(const CatalogueRow& row) {
    if (row.signatureCode == QLatin1String("IV"))
        return static_cast<AnnexResult (*)(AnnexContext&, const CatalogueRow&)>(printRevenueExecution);
    if (row.signatureCode == QLatin1String("V"))
        return printExpenseExecution;
    if (row.signatureCode == QLatin1String("VII"))
        return printCommitmentsIssued;
    if (row.signatureCode == QLatin1String("XI"))
        return printRemaindersPayable;
    if (row.signatureCode == QLatin1String("IX"))
        return printAdditionalCredits;
    if (row.signatureCode == QLatin1String("XII"))
        return printConsortiumTransfers;
    if (row.signatureCode == QLatin1String("XIV"))
        return printAgreements;
    // Three codes share the same blank-form printer, which receives the row and so knows which of
    // them it is printing.
    if (row.signatureCode == QLatin1String("XIII") || row.signatureCode == QLatin1String("XIX") ||
        row.signatureCode == QLatin1String("XXII"))
        return printBlankForm;
    if (row.signatureCode == QLatin1String("UNICO"))
        return printSingleAnnex;
    // The one demonstrative printed here has no signature code: it is known by its title.
    if (row.signatureCode.isEmpty() && row.title == GoalsAndPrioritiesTitle)
        return printGoalsAndPriorities;
    return {};
}

} // namespace

// The folder is the suite's AP base folder, then PORTAL, then the year written as digits.
QString portalFolder(shell::SuiteSession& session, int year) {
    const QString base = session.config().suiteFolder(QStringLiteral("AP"));
    return QDir(QDir(base).filePath(QStringLiteral("PORTAL"))).filePath(QString::number(year));
}

QString portalPdfPath(shell::SuiteSession& session, int year, const PortalEntry& entry, int month) {
    return QDir(portalFolder(session, year)).filePath(entry.fileName(month));
}

std::optional<AnnexPage> beginAnnex(AnnexContext& context, const CatalogueRow& row) {
    AnnexPage page;
    page.selection = context.selection;
    // A row without a signature code skips the check and keeps empty signatures.
    if (!row.signatureCode.isEmpty()) {
        const SignatureCheck check =
            checkSignature(context.session, context.selection.entityCode, row.signatureCode);
        // Returning nothing here means the caller prints no annex. Any other outcome becomes
        // blocks through reportSignatures, which gives blocks only for PrintWithRow.
        if (check.outcome == SignatureCheck::Outcome::DefineSignatures)
            return std::nullopt;
        page.signatures = reportSignatures(check);
    }
    page.header = context.session.reportHeader();
    page.logo = reports::clientLogo(context.session.yearDatabase());
    return page;
}

// The same report serves as both the preview and the portal copy.
AnnexResult finishAnnex(AnnexContext& context, const CatalogueRow& row, reports::Report& report) {
    return finishAnnex(context, row, report, report);
}

AnnexResult finishAnnex(AnnexContext& context, const CatalogueRow& row, reports::Report& shown,
                        reports::Report& portalCopy) {
    // The wait window closes before the preview is shown.
    context.preparing(false);
    AnnexResult result;
    result.outcome = AnnexOutcome::Printed;
    context.session.ui().showReport(shown);
    // A row without a portal entry stops here: the result is Printed, with an empty path and the
    // default Declined.
    if (!row.portal)
        return result;

    const int year = context.selection.year;
    const QString folder = portalFolder(context.session, year);
    // mkpath also succeeds when the folder already exists. A failure throws after the preview has
    // already been shown.
    if (!QDir().mkpath(folder))
        throw reports::ReportError(QStringLiteral("Não foi possível criar a pasta ") +
                                   QDir::toNativeSeparators(folder));
    // For example, portal number 8 and month 3 give TCEPI_ANX08_03.PDF, so printing the same month
    // again writes over the earlier copy.
    result.portalPdfPath = QDir(folder).filePath(row.portal->fileName(context.selection.month));
    reports::exportReport(portalCopy, QStringLiteral("PDF"), result.portalPdfPath);

    const shell::PortalReport published{AnnexPortalSubgroup, row.portal->code, row.portal->title,
                                        context.selection.monthItem(), result.portalPdfPath};
    // The result reports whatever the offer returns, given the user's publishing right.
    result.published = shell::offerToPublish(context.session, context.publishing, published);
    return result;
}

AnnexResult printAnnex(AnnexContext& context, const CatalogueRow& row) {
    const AnnexPrinter printer = printerFor(row);
    if (!printer)
        return {};
    return printer(context, row);
}

} // namespace tcepi::annexes
