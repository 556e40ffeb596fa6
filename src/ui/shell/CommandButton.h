#pragma once

#include <QPushButton>

namespace tcepi::ui {

// The module's push button. It is never a dialog's default button, so Enter typed in a field
// does not press whatever button happens to be first; but Enter on the button itself presses it,
// as Space does, so a user who tabs to "Gerar Arquivos" or "Salvar" can finish without the mouse.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
    // A button that shows an icon only.
    explicit CommandButton(QWidget* parent = nullptr) : CommandButton(QString(), parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tcepi::ui
