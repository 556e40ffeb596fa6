#pragma once

#include "dataset/Table.h"
#include "registries/SearchOption.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace tcepi::ui {

// What the agent and unit searches share: the typed text read by code, by the beginning of the
// name or by words anywhere in it, the rows found, the " Registro N de M" line, moving through the
// rows, a click on a column title to order them, "&Ok" (Enter or a double-click on a row) to
// confirm and "&Voltar" to give up.
class RegistrySearchDialog : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString field; // of the rows found
        QString title;
        int width = 0; // 0: stretched over what is left
    };
    using Finder = std::function<dataset::Table(const registries::SearchRequest&)>;

    void setSearchText(const QString& text);
    void setOption(registries::SearchOption option);
    // "&Pesquisar": runs the search and shows its rows, the first one current.
    void search();
    int rowCount() const;
    void selectRow(int row);
    // " Registro 3 de 12".
    QString statusText() const;

protected:
    RegistrySearchDialog(const QString& caption, QVector<Column> columns, Finder finder, QWidget* parent);

    // The row of the rows found that is current in the grid, whatever its order; -1 for none.
    int currentFoundRow() const;
    const dataset::Table& found() const { return m_found; }

private:
    void showStatus();
    void moveTo(int gridRow);
    void sortBy(int column);

    QVector<Column> m_columns;
    Finder m_finder;
    dataset::Table m_found;
    QLineEdit* m_text;
    QRadioButton* m_byCode;
    QRadioButton* m_startsWith;
    QRadioButton* m_contains;
    QTableWidget* m_grid;
    QLabel* m_status;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace tcepi::ui
