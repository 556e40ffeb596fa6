#pragma once

#include "dataset/Table.h"

#include <QDialog>
#include <QPair>
#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::ui {

// "LISTA" of the court's revenue codes ("Código da Receita Orçamentária"), searched by the start
// of the code and by words of the description. Without the catalogue the list is empty and the
// user is told how to install it.
class RevenuePickList : public QDialog {
    Q_OBJECT
public:
    // `code`: the start of the code to search at once; `status`: the revenue being related.
    RevenuePickList(const std::optional<dataset::Table>& catalogue, const QString& code,
                    const QString& status, shell::UserInteraction& ui, QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QTableWidget* grid() const { return m_grid; }
    void search();
    // The code and description of the current row.
    std::optional<QPair<QString, QString>> chosen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<dataset::Table> m_catalogue;
    QLineEdit* m_code;
    QLineEdit* m_description;
    QTableWidget* m_grid;
    QLabel* m_count;
};

} // namespace tcepi::ui
