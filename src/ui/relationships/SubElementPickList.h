#pragma once

#include "relationships/CategoryRelationships.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "LISTA": the court's sub-elements offered for one category, those of its element first (the whole
// catalogue when the element has none), searched by the start of the code or a part of the
// description. A row is chosen with "&OK", a double-click or Enter on the list.
class SubElementPickList : public QDialog {
    Q_OBJECT
public:
    SubElementPickList(shell::SuiteSession& session, const relationships::CategoryRelationship& category,
                       QWidget* parent = nullptr);

    // The row confirmed; nothing until "&OK" (or when the list was empty).
    std::optional<relationships::SubElement> chosen() const { return m_chosen; }

    // "Pesquisa": the rows that match what is typed.
    void search();
    // "&OK": confirms the current row.
    void confirm();
    // A click on a column title.
    void orderBy(int column);

    // The controls, for tests.
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QTableWidget* grid() const { return m_grid; }
    QLabel* statusLine() const { return m_status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(int current);

    relationships::CategoryRelationship m_category;
    relationships::SubElementCatalogue m_catalogue;
    relationships::SubElementCatalogue m_rows; // as the grid shows them
    std::optional<relationships::SubElement> m_chosen;
    QLineEdit* m_code;
    QLineEdit* m_description;
    QTableWidget* m_grid;
    QLabel* m_status;
};

} // namespace tcepi::ui
