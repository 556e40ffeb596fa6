#pragma once

#include "annexes/AnnexPrinting.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tcepi::ui {

// A question with buttons of its own captions, at the sizes the annex gives: the window as wide as
// asked, each button as wide as asked, left to right, the first one the default. Escape or the
// window's close button answer no button.
class SizedQuestionDialog : public QDialog {
    Q_OBJECT
public:
    SizedQuestionDialog(const annexes::SizedQuestion& question, QWidget* parent = nullptr);

    // Shows the question modally: the index of the button chosen, or -1.
    int ask();

    QPushButton* button(int index) const { return m_buttons.value(index); }
    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text;
    QList<QPushButton*> m_buttons;
    int m_chosen = -1;
};

} // namespace tcepi::ui
