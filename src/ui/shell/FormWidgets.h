#pragma once

#include <QDate>
#include <QLineEdit>

class QLabel;

namespace tcepi::ui {

// A CPF typed through its mask (999.999.999-99). Its value is the masked text, or empty while no
// digit has been typed (the mask's own points and hyphen are no CPF).
class CpfEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CpfEdit(QWidget* parent = nullptr);
    QString cpf() const;
};

// A date typed as dd/mm/yyyy; empty, or not a date, it has no value.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    QDate date() const;
    void setDate(const QDate& date);
};

// The band at the top of the module's windows that names what the window does.
QLabel* windowHeading(const QString& text, QWidget* parent);

} // namespace tcepi::ui
