/*
 * Handles the button's own key presses: a plain, non-repeated Enter or Return animates a click,
 * and every other key goes to QPushButton.
 */
#include "CommandButton.h"

#include <QKeyEvent>

namespace tcepi::ui {

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeat is left out so that holding Enter presses only once; Enter with any modifier
    // goes on to the base class.
    if (enter && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        animateClick();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace tcepi::ui
