/*
 * Carries out the user-interaction calls with modal QMessageBox dialogs parented to m_parent, and
 * with the report preview dialog. Each call except printReport first checks whether termination
 * was requested; if so it returns at once without showing anything: inform and showReport do
 * nothing, ask returns the caller's default and choose returns -1. Every text passes through
 * displayText so the suite's "\r" breaks show as new lines, and the standard buttons get
 * Portuguese captions.
 */
#include "MessageBoxInteraction.h"

#include "reports/ReportPreviewDialog.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace tcepi::ui {

namespace {

// None, and any value not listed, falls through to NoIcon.
QMessageBox::Icon boxIcon(shell::MessageIcon icon) {
    switch (icon) {
    case shell::MessageIcon::Information:
        return QMessageBox::Information;
    case shell::MessageIcon::Warning:
        return QMessageBox::Warning;
    case shell::MessageIcon::Error:
        return QMessageBox::Critical;
    case shell::MessageIcon::Question:
        return QMessageBox::Question;
    case shell::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Turns the caller's default answer into the box's default button; Closed has no button and maps
// to NoButton.
QMessageBox::StandardButton standardButton(shell::Answer answer) {
    switch (answer) {
    case shell::Answer::Yes:
        return QMessageBox::Yes;
    case shell::Answer::No:
        return QMessageBox::No;
    case shell::Answer::Ok:
        return QMessageBox::Ok;
    case shell::Answer::Cancel:
        return QMessageBox::Cancel;
    case shell::Answer::Closed:
        break;
    }
    return QMessageBox::NoButton;
}

// The questions quote their buttons ("Caso escolha \"NÃO\" ..."): their captions are said here, so
// that they read the same with or without Qt's own translations installed.
void namePortugueseButtons(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Yes, u"&Sim"},
        {QMessageBox::No, u"&Não"},
        {QMessageBox::Ok, u"OK"},
        {QMessageBox::Cancel, u"&Cancelar"}};
    // Only buttons the box actually has are renamed; box.button gives null for the rest.
    for (const auto& [which, caption] : captions) {
        if (QAbstractButton* button = box.button(which))
            button->setText(QString::fromUtf16(caption));
    }
}

} // namespace

// The "\r\n" pairs are replaced first so each becomes one break; e.g. "a\r\nb\rc" gives "a\nb\nc"
// rather than an empty line after "a".
QString MessageBoxInteraction::displayText(const QString& text) {
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

void MessageBoxInteraction::inform(const QString& caption, const QString& text, shell::MessageIcon icon) {
    // The program is asked to end: nobody is there to read a box that waits for a click.
    if (shell::termination::requested())
        return;
    QMessageBox box(boxIcon(icon), caption, displayText(text), QMessageBox::Ok, m_parent);
    namePortugueseButtons(box);
    box.exec();
}

shell::Answer MessageBoxInteraction::ask(const QString& caption, const QString& text, shell::MessageIcon icon,
                                         shell::Buttons buttons, shell::Answer defaultAnswer) {
    if (shell::termination::requested())
        return defaultAnswer;
    // Ok is the starting set, so a Buttons value not handled by the switch still gives a box with
    // OK.
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    switch (buttons) {
    case shell::Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case shell::Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case shell::Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case shell::Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(boxIcon(icon), caption, displayText(text), set, m_parent);
    namePortugueseButtons(box);
    box.setDefaultButton(standardButton(defaultAnswer));
    // Any other result, such as a box closed without one of the listed buttons, is reported as
    // Closed.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return shell::Answer::Yes;
    case QMessageBox::No:
        return shell::Answer::No;
    case QMessageBox::Ok:
        return shell::Answer::Ok;
    case QMessageBox::Cancel:
        return shell::Answer::Cancel;
    default:
        return shell::Answer::Closed;
    }
}

int MessageBoxInteraction::choose(const QString& caption, const QString& text, shell::MessageIcon icon,
                                  const QStringList& buttons, int defaultButton) {
    if (shell::termination::requested())
        return -1; // closed without a choice
    QMessageBox box(boxIcon(icon), caption, displayText(text), QMessageBox::NoButton, m_parent);
    QList<QAbstractButton*> created;
    // Buttons keep the caller's order, and index i is the caller's i; a defaultButton outside 0 to
    // size-1 sets no default.
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box.addButton(buttons[i], QMessageBox::ActionRole);
        created.append(button);
        if (i == defaultButton)
            box.setDefaultButton(button);
    }
    // A box of custom buttons alone cannot be closed at all: an invisible escape button lets
    // Escape and the window's close button through, and it answers -1, as no button was chosen.
    QPushButton* escape = box.addButton(QMessageBox::Cancel);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    // The index comes from created, which leaves out the escape button; e.g. with buttons {"A",
    // "B"}, clicking "B" gives 1.
    return static_cast<int>(created.indexOf(box.clickedButton()));
}

void MessageBoxInteraction::processPendingInput() {
    // Lets pending events such as clicks and repaints be handled during long work without
    // returning to the main loop.
    QApplication::processEvents();
}

void MessageBoxInteraction::showReport(reports::Report& report) {
    if (shell::termination::requested())
        return;
    ReportPreviewDialog preview(reports::ReportDocument(report), m_parent);
    // Adds the maximized flag to the current state instead of replacing it.
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void MessageBoxInteraction::printReport(reports::Report& report) {
    ReportPreviewDialog::printWithDialog(reports::ReportDocument(report), m_parent);
}

} // namespace tcepi::ui
