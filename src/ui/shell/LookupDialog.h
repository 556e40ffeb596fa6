#pragma once

#include "db/Record.h"
#include "lookup/LookupSearch.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace tcepi::db {
class Connection;
}

namespace tcepi::ui {

// "Pesquisa...": the look-up window every registry and annex window uses. The caller names what is
// looked up (the from-part, the column searched and the columns shown); the user types words
// (";" before a word finds it anywhere) and confirms a row.
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    LookupDialog(db::Connection& connection, lookup::LookupSource source, QWidget* parent = nullptr);

    void setSearchText(const QString& text);
    // "&Pesquisar": runs the search and shows its rows.
    void search();
    int rowCount() const;
    void selectRow(int row);
    // The row confirmed, with the columns shown.
    std::optional<db::Record> chosen() const;

private:
    db::Connection& m_connection;
    lookup::LookupSource m_source;
    QLineEdit* m_text;
    QTableWidget* m_grid;
    QVector<db::Record> m_rows;
};

// "Aguarde...": shown while a long operation runs, and gone when it ends (the object's life).
class WaitWindow {
public:
    explicit WaitWindow(QWidget* parent = nullptr);
    ~WaitWindow();
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;

private:
    QWidget* m_window;
};

} // namespace tcepi::ui
