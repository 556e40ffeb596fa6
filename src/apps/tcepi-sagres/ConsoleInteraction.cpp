/*
 * Implements the console side of the interaction seam. Messages, questions and choices are echoed
 * as "[caption] text" lines, with questions and choices followed by the answer taken. Answers come
 * from a per-caption answer, then from the --answer value, then from the caller's default. Reports
 * are exported as PDF files through writeReport, which records and prints each path.
 */
#include "ConsoleInteraction.h"

#include "reports/PdfExport.h"

#include <QDir>
#include <QTextStream>
#include <cstdio>

using tcepi::shell::Answer;
using tcepi::shell::Buttons;
using tcepi::shell::MessageIcon;

namespace {

QTextStream& out() {
    // Both streams are created once and shared by every call. Qt::endl flushes them after each
    // message.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

QString ConsoleInteraction::plain(const QString& text) {
    QString result = text;
    // "\r\n" is replaced first so that it becomes a single "\n" rather than two. For example,
    // "a\r\nb\rc" becomes "a\nb\nc".
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result.trimmed();
}

void ConsoleInteraction::inform(const QString& caption, const QString& text, MessageIcon icon) {
    // Errors and warnings are printed even in quiet mode and always go to standard error.
    const bool problem = icon == MessageIcon::Error || icon == MessageIcon::Warning;
    if (m_quiet && !problem)
        return;
    QTextStream& stream = problem || m_messagesOnStandardError ? err() : out();
    stream << "[" << caption << "] " << plain(text) << Qt::endl;
}

Answer ConsoleInteraction::ask(const QString& caption, const QString& text, MessageIcon, Buttons buttons,
                               Answer defaultAnswer) {
    Answer answer = defaultAnswer;
    // A per-caption answer takes priority over --answer. For example, with --answer yes, an
    // OkCancel question gets Ok, while a button set other than YesNo, YesNoCancel or OkCancel
    // keeps the default.
    if (const auto fixed = m_answerFor.constFind(caption); fixed != m_answerFor.constEnd())
        answer = *fixed;
    else if (m_answer.has_value() && (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel))
        answer = *m_answer ? Answer::Yes : Answer::No;
    else if (m_answer.has_value() && buttons == Buttons::OkCancel)
        answer = *m_answer ? Answer::Ok : Answer::Cancel;
    const char* word = answer == Answer::Yes  ? "sim"
                       : answer == Answer::No ? "não"
                       : answer == Answer::Ok ? "ok"
                                              : "cancelar";
    err() << "[" << caption << "] " << plain(text) << "\n  -> " << QString::fromUtf8(word) << Qt::endl;
    return answer;
}

int ConsoleInteraction::choose(const QString& caption, const QString& text, MessageIcon,
                               const QStringList& buttons, int defaultButton) {
    int choice = defaultButton;
    // With --answer, yes picks the first button and no the second, but only when there are at
    // least two buttons.
    if (m_answer.has_value() && buttons.size() >= 2)
        choice = *m_answer ? 0 : 1;
    err() << "[" << caption << "] " << plain(text) << "\n  -> "
          << (choice >= 0 && choice < buttons.size() ? QString(buttons[choice]).remove(QLatin1Char('&'))
                                                     : QString())
          << Qt::endl;
    return choice;
}

QString ConsoleInteraction::reportFolder() const {
    return m_reportFolder.isEmpty() ? QDir::currentPath() : m_reportFolder;
}

QString ConsoleInteraction::writeReport(tcepi::reports::Report& report) {
    // uniqueReportPath builds the path from the report folder and the title. Each path written is
    // kept in m_written and printed on standard output.
    const QString path = tcepi::reports::uniqueReportPath(reportFolder(), report.title);
    tcepi::reports::exportReport(report, QStringLiteral("PDF"), path);
    m_written.append(path);
    out() << QDir::toNativeSeparators(path) << Qt::endl;
    return path;
}

void ConsoleInteraction::showReport(tcepi::reports::Report& report) {
    writeReport(report);
}

void ConsoleInteraction::printReport(tcepi::reports::Report& report) {
    writeReport(report);
}
