#include "FormWidgets.h"

#include "court/Formatting.h"

#include <QLabel>

namespace tcepi::ui {

CpfEdit::CpfEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("999.999.999-99;_"));
}

QString CpfEdit::cpf() const {
    return court::digitsOnly(text()).isEmpty() ? QString() : text();
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(110);
}

QDate DateEdit::date() const {
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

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
