#pragma once

#include "shell/UserInteraction.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace tcepi::test {

// The user-interaction seam for tests: records every message in order and answers questions
// from a prepared script. A question without a prepared answer fails the test (it throws), so
// that an unexpected dialog never passes unnoticed.
class ScriptedInteraction : public shell::UserInteraction {
public:
    enum class Kind { Inform, Ask, Choose };

    struct Message {
        Kind kind;
        QString caption;
        QString text;
        shell::MessageIcon icon;
        QStringList buttons; // the custom buttons of choose()
    };

    void inform(const QString& caption, const QString& text, shell::MessageIcon icon) override;
    shell::Answer ask(const QString& caption, const QString& text, shell::MessageIcon icon,
                      shell::Buttons buttons, shell::Answer defaultAnswer) override;
    int choose(const QString& caption, const QString& text, shell::MessageIcon icon,
               const QStringList& buttons, int defaultButton) override;
    void processPendingInput() override;
    void showReport(reports::Report& report) override;
    void printReport(reports::Report& report) override;

    // Answers for the next questions, in order.
    void answer(shell::Answer next) { m_answers.append(QVariant::fromValue(static_cast<int>(next))); }
    // The buttons chosen in the next dialogs with buttons of their own, in order (-1: closed).
    void chooseButton(int index) { m_choices.append(index); }

    // Called at every processPendingInput(): how a test clicks Cancel during a run.
    void onProcessPendingInput(std::function<void()> callback) { m_onPending = std::move(callback); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }
    int pendingCalls() const { return m_pendingCalls; }

    // Reports shown or printed: each is prepared (so a bad definition fails the test here) and
    // recorded with its page count; with a folder set it is also written there as a PDF, named
    // after its title, so that a test can read its text.
    struct ReportCall {
        bool printed = false; // printReport (true) or showReport (false)
        QString name;
        QString title;
        int pageCount = 0;
        QString pdfPath; // empty when no folder was set
    };
    void renderReportsTo(const QString& folder) { m_reportFolder = folder; }
    const QList<ReportCall>& reports() const { return m_reports; }

private:
    QList<Message> m_messages;
    QList<QVariant> m_answers;
    QList<int> m_choices;
    std::function<void()> m_onPending;
    int m_pendingCalls = 0;
    QString m_reportFolder;
    QList<ReportCall> m_reports;

    void recordReport(reports::Report& report, bool printed);
};

} // namespace tcepi::test
