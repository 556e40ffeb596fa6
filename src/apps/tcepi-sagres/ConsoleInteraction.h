#pragma once

#include "shell/UserInteraction.h"

#include <optional>

// The command line's side of the user-interaction seam: messages are printed (errors and
// warnings on standard error, one message per block), questions are answered by the --answer
// option or, without it, by the question's default.
class ConsoleInteraction : public tcepi::shell::UserInteraction {
public:
    void setAnswer(std::optional<bool> yes) { m_answer = yes; }
    void setQuiet(bool quiet) { m_quiet = quiet; }

    void inform(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon) override;
    tcepi::shell::Answer ask(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon,
                             tcepi::shell::Buttons buttons, tcepi::shell::Answer defaultAnswer) override;
    int choose(const QString& caption, const QString& text, tcepi::shell::MessageIcon icon,
               const QStringList& buttons, int defaultButton) override;
    void processPendingInput() override {}

    // The suite's messages use "\r" for line breaks; a terminal wants "\n".
    static QString plain(const QString& text);

private:
    std::optional<bool> m_answer;
    bool m_quiet = false;
};
