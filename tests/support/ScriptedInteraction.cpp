/*
 * Stands in for the user's dialogs in tests. Each inform, ask and choose call is added to the
 * message log first, so a question that then throws for want of a scripted answer is still
 * recorded. Answers and choices are taken from the front of their queues. Shown or printed reports
 * are laid out as documents and, when a folder is set, exported to PDF there.
 */
#include "ScriptedInteraction.h"

#include "reports/PdfExport.h"
#include "reports/ReportDocument.h"

#include <QCoreApplication>
#include <stdexcept>

namespace tcepi::test {

void ScriptedInteraction::inform(const QString& caption, const QString& text, shell::MessageIcon icon) {
    m_messages.append({Kind::Inform, caption, text, icon, {}});
}

// The buttons and the default answer are ignored; only the scripted queue decides the result.
shell::Answer ScriptedInteraction::ask(const QString& caption, const QString& text, shell::MessageIcon icon,
                                       shell::Buttons, shell::Answer) {
    m_messages.append({Kind::Ask, caption, text, icon, {}});
    if (m_answers.isEmpty())
        throw std::logic_error("unexpected question without a scripted answer: " + text.toStdString());
    // Answers are queued as ints inside QVariant and cast back to shell::Answer here.
    return static_cast<shell::Answer>(m_answers.takeFirst().toInt());
}

int ScriptedInteraction::choose(const QString& caption, const QString& text, shell::MessageIcon icon,
                                const QStringList& buttons, int) {
    m_messages.append({Kind::Choose, caption, text, icon, buttons});
    if (m_choices.isEmpty())
        throw std::logic_error("unexpected choice without a scripted answer: " + text.toStdString());
    return m_choices.takeFirst();
}

void ScriptedInteraction::processPendingInput() {
    // The call is counted before the callback runs, so a callback that reads pendingCalls() sees
    // its own call included.
    ++m_pendingCalls;
    if (m_onPending)
        m_onPending();
}

void ScriptedInteraction::showReport(reports::Report& report) {
    recordReport(report, false);
}

void ScriptedInteraction::printReport(reports::Report& report) {
    recordReport(report, true);
}

void ScriptedInteraction::recordReport(reports::Report& report, bool printed) {
    // Building the document lays the report out, so a report that cannot be prepared fails the
    // test here; the recorded page count comes from this document.
    const reports::ReportDocument document(report);
    ReportCall call{printed, report.name, report.title, document.pageCount(), {}};
    // Without renderReportsTo the PDF step is skipped and pdfPath stays empty.
    if (!m_reportFolder.isEmpty()) {
        call.pdfPath = reports::uniqueReportPath(m_reportFolder, report.title);
        reports::exportReport(document, QStringLiteral("PDF"), call.pdfPath,
                              reports::PdfOptions::fromSettings(QCoreApplication::applicationDirPath()));
    }
    m_reports.append(call);
}

QStringList ScriptedInteraction::texts() const {
    QStringList list;
    for (const Message& message : m_messages)
        list.append(message.text);
    return list;
}

} // namespace tcepi::test
