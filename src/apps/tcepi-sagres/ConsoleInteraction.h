#pragma once

#include "shell/UserInteraction.h"

#include <QHash>
#include <QStringList>
#include <optional>

// The command line's side of the user-interaction seam: messages are printed (errors and
// warnings on standard error, one message per block), questions are answered by the --answer
// option or, without it, by the question's default. Reports, shown or printed, are written as PDF
// files in the report folder (the current directory unless set), named after their titles, and
// the path written is printed on standard output. Writing a report needs a QGuiApplication (the
// offscreen platform serves when there is no display).
class ConsoleInteraction : public tcepi::shell::UserInteraction {
public:
    void setAnswer(std::optional<bool> yes) { m_answer = yes; }
    // The answer to the questions of one caption, whatever --answer says (publishing has a flag of
    // its own).
    void setAnswerFor(const QString& caption, tcepi::shell::Answer answer) {
        m_answerFor.insert(caption, answer);
    }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // Every message on standard error, so that standard output holds only a command's results
    // (the export's status table) for scripts to read.
    void setMessagesOnStandardError(bool value) { m_messagesOnStandardError = value; }
    void setReportFolder(const QString& folder) { m_reportFolder = folder; }
    QString reportFolder() const;
    // The PDF files written so far, in order.
    const QStringList& reportsWritten() const { return m_written; }

    void inform(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon) override;
    tcepi::shell::Answer ask(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon,
                             tcepi::shell::Buttons buttons, tcepi::shell::Answer defaultAnswer) override;
    int choose(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon,
               const QStringList& buttons, int defaultButton) override;
    void processPendingInput() override {}
    void showReport(tcepi::reports::Report& report) override;
    void printReport(tcepi::reports::Report& report) override;

    // The suite's messages use "\r" for line breaks; a terminal wants "\n".
    static QString plain(const QString& text);

private:
    QString writeReport(tcepi::reports::Report& report);

    std::optional<bool> m_answer;
    QHash<QString, tcepi::shell::Answer> m_answerFor;
    bool m_quiet = false;
    bool m_messagesOnStandardError = false;
    QString m_reportFolder;
    QStringList m_written;
};
