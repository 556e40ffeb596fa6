#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tcepi::reports {
struct Report;
}

namespace tcepi::shell {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class Answer { Yes, No, Ok, Cancel, Closed };

enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

// How core talks to the user. The desktop shows message boxes; the command line prints and
// answers from its flags; tests use a scripted fake that records every message. Message texts
// use "\r" and "\n" as the suite writes them; each front end renders them as line breaks.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A message with one OK button.
    virtual void inform(const QString& caption, const QString& text, MessageIcon icon) = 0;

    // A question with standard buttons; closing the dialog otherwise answers Closed.
    virtual Answer ask(const QString& caption, const QString& text, MessageIcon icon, Buttons buttons,
                       Answer defaultAnswer) = 0;

    // A question with buttons of its own captions ("&Vou efetuar!", "- TCE-PI (Oficial)");
    // returns the index of the button chosen, or -1 when the dialog was closed otherwise.
    virtual int choose(const QString& caption, const QString& text, MessageIcon icon,
                       const QStringList& buttons, int defaultButton) = 0;

    // Lets the front end handle pending input (repaint, the Cancel button of a running export).
    virtual void processPendingInput() = 0;

    // A report for the user to look at: the desktop opens the preview (from which the user may
    // print or save it), the command line writes it as a PDF file in its report folder.
    // The report is prepared here: a definition that does not fit its data throws
    // reports::ReportDefinitionError before anything is shown.
    virtual void showReport(reports::Report& report) = 0;
    // A report to print: the desktop asks for the printer with the system's print dialog, the
    // command line writes a PDF file.
    virtual void printReport(reports::Report& report) = 0;
};

// Ends the program after a message that says so (a missing database, a deadlock). Thrown
// through the caller's stack to the program's main, which closes the connections and exits.
class ProgramTermination : public std::runtime_error {
public:
    explicit ProgramTermination(int exitCode = 1, const QString& reason = {})
        : std::runtime_error(reason.toStdString()), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

// Stops the operation under way without any further message: its message, if any, has been
// shown already (the previous-year database that is missing, a run the user cancelled).
class SilentAbort : public std::runtime_error {
public:
    explicit SilentAbort(const QString& reason = {}) : std::runtime_error(reason.toStdString()) {}
};

} // namespace tcepi::shell
