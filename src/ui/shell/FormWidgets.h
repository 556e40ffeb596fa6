#pragma once

#include <QDate>
#include <QLineEdit>

class QLabel;

namespace tcepi::ui {

// A field typed through an input mask (a CPF, a date, an account code). Wherever the caret was
// left or the user clicked past what is filled, what is typed goes to the first free position, as
// on a paper form; a click among the typed characters keeps its place so one can be corrected. The
// field is as wide as its mask, not as wide as the form.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    // mask: a QLineEdit input mask, with its blank character after ';' when it has one.
    explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

    // Where the next character typed goes: the first blank position, or the end when the mask
    // is full.
    int firstFreePosition() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void skipToFirstFree();

    QChar m_blank;
};

// A CPF typed through its mask (999.999.999-99). Its value is the masked text, or empty while no
// digit has been typed (the mask's own points and hyphen are no CPF).
class CpfEdit : public MaskedEdit {
    Q_OBJECT
public:
    explicit CpfEdit(QWidget* parent = nullptr);
    QString cpf() const;
};

// A date typed as dd/mm/yyyy; empty, or not a date, it has no value.
class DateEdit : public MaskedEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    QDate date() const;
    void setDate(const QDate& date);
};

// The band at the top of the module's windows that names what the window does.
QLabel* windowHeading(const QString& text, QWidget* parent);

} // namespace tcepi::ui
