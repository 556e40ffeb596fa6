/*
 * Implements the masked fields and the heading band. A MaskedEdit reads its blank character from
 * the mask and sizes itself to the mask's displayed text. On focus, click and printable keys, it
 * moves the caret back to the first blank, so typing always fills the mask from the left. CpfEdit
 * and DateEdit only fix a mask and convert the text to their value.
 */
#include "FormWidgets.h"

#include "court/Formatting.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tcepi::ui {

namespace {

// The blank is the character after the last ';'. For example, "99/99/9999;_" gives '_'; with no
// ';', or nothing after it, a space is used.
QChar blankOf(const QString& mask) {
    const qsizetype separator = mask.lastIndexOf(u';');
    return separator >= 0 && separator + 1 < mask.size() ? mask.at(separator + 1) : QChar(u' ');
}

// The characters the mask shows, each as wide as a digit, with one to spare for the caret.
int widthOfMask(const QLineEdit& edit) {
    // For the date mask, the display text "__/__/____" has 10 characters, so the width is that of
    // 11 zeros plus an 8 by 4 margin, which the style then grows by its frame.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    const QSize text(edit.fontMetrics().horizontalAdvance(QString(edit.displayText().size() + 1, u'0')),
                     edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text + QSize(8, 4), &edit).width();
}

} // namespace

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : QLineEdit(parent), m_blank(blankOf(mask)) {
    setInputMask(mask);
    setMaximumWidth(widthOfMask(*this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// In "01/0_/____" the first blank is at index 4; a full "01/02/2019" gives 10, its size.
int MaskedEdit::firstFreePosition() const {
    const QString shown = displayText();
    const qsizetype free = shown.indexOf(m_blank);
    return free >= 0 ? static_cast<int>(free) : static_cast<int>(shown.size());
}

void MaskedEdit::skipToFirstFree() {
    // A selection is left alone, so text selected by Tab is still replaced. The caret only moves
    // back, never forward, so a click among the typed characters keeps its place.
    if (!hasSelectedText() && cursorPosition() > firstFreePosition())
        setCursorPosition(firstFreePosition());
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Tab selects the whole text (typing replaces it); any other way in leaves the caret where
    // the last edit or the program left it, often past the blanks.
    skipToFirstFree();
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    skipToFirstFree();
}

// Repeated after the base class handles the release, so the caret stays at the first free position
// once the click ends.
void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    skipToFirstFree();
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    // Only printable text makes the jump; arrows, Backspace, Delete and shortcuts act where the
    // caret is.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        skipToFirstFree();
    QLineEdit::keyPressEvent(event);
}

CpfEdit::CpfEdit(QWidget* parent) : MaskedEdit(QStringLiteral("999.999.999-99;_"), parent) {}

// Once any digit is typed, the whole masked text is returned, including blanks and punctuation,
// even if the CPF is incomplete.
QString CpfEdit::cpf() const {
    return court::digitsOnly(text()).isEmpty() ? QString() : text();
}

DateEdit::DateEdit(QWidget* parent) : MaskedEdit(QStringLiteral("99/99/9999;_"), parent) {}

// An unfinished or impossible text, such as "01/0_/____" or "31/02/2019", gives an invalid QDate.
QDate DateEdit::date() const {
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

// An invalid date clears the text, and the mask then shows only its blanks and slashes.
void DateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

QLabel* windowHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral(
        "QLabel { background: #2f4f6f; color: white; font-size: 18px; font-weight: bold; padding: 6px; }"));
    return label;
}

} // namespace tcepi::ui
