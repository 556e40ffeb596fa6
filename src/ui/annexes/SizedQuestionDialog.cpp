/*
 * Builds a modal question laid out like a message box: the style's question icon beside
 * word-wrapped text, and below it a centred row of buttons, one for each caption, each of a fixed
 * width. A click records that button's index and accepts the dialog. ask resets the answer, runs
 * the dialog and returns the index. The window gets a fixed size: the question's width, and
 * whatever height the contents need at that width.
 */
#include "SizedQuestionDialog.h"

#include "shell/MessageBoxInteraction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tcepi::ui {

SizedQuestionDialog::SizedQuestionDialog(const annexes::SizedQuestion& question, QWidget* parent)
    : QDialog(parent), m_text(new QLabel(MessageBoxInteraction::displayText(question.text), this)) {
    setWindowTitle(question.caption);
    // A question's frame: its title and the close button, as a message box has.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    // The icon is scaled to the style's own message-box icon size.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* message = new QHBoxLayout;
    message->setSpacing(12);
    message->addWidget(icon);
    message->addWidget(m_text, 1);

    auto* buttons = new QHBoxLayout;
    // Stretches on both sides keep the buttons centred whatever their total width.
    buttons->addStretch(1);
    for (int index = 0; index < question.buttons.size(); ++index) {
        auto* button = new QPushButton(question.buttons[index], this);
        button->setFixedWidth(question.buttonWidth);
        // index is captured by value, so each button reports its own position; accept then ends
        // exec in ask.
        connect(button, &QPushButton::clicked, this, [this, index] {
            m_chosen = index;
            accept();
        });
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    buttons->addStretch(1);
    // With no captions there is no default button, and only Escape or closing the window can
    // answer, giving -1.
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setDefault(true);
        m_buttons.first()->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The width is the question's; the height what its text and buttons take at that width.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(question.width)
                                                   : layout->totalSizeHint().height();
    setFixedSize(question.width, height);
}

int SizedQuestionDialog::ask() {
    // Reset so that a reused dialog closed without a button returns -1 rather than the previous
    // answer.
    m_chosen = -1;
    exec();
    return m_chosen;
}

} // namespace tcepi::ui
