#pragma once

#include "shell/UserInteraction.h"

class QWidget;

namespace tcepi::ui {

// The desktop's side of the user-interaction seam: the platform's message boxes, the report
// preview and the system's print dialog.
class MessageBoxInteraction : public shell::UserInteraction {
public:
    explicit MessageBoxInteraction(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(const QString& caption, const QString& text, shell::MessageIcon icon) override;
    shell::Answer ask(const QString& caption, const QString& text, shell::MessageIcon icon,
                      shell::Buttons buttons, shell::Answer defaultAnswer) override;
    int choose(const QString& caption, const QString& text, shell::MessageIcon icon,
               const QStringList& buttons, int defaultButton) override;
    void processPendingInput() override;
    // The preview window, maximized at 100 %, modal until the user closes it.
    void showReport(reports::Report& report) override;
    // The system's print dialog, then the printer.
    void printReport(reports::Report& report) override;

    // "\r" line breaks of the suite's messages as the message box shows them.
    static QString displayText(const QString& text);

private:
    QWidget* m_parent;
};

} // namespace tcepi::ui
