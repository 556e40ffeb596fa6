/*
 * Implements a search dialog over a lookup source and a transient "Aguarde..." window. search()
 * builds the SQL with lookup::lookupQuery, runs it on the connection and copies each row into
 * m_rows. It fills the grid with items that carry their m_rows index. chosen() maps the grid's
 * current row back through that index, so sorting the grid does not change which record is
 * returned. The column to search is picked at the first search and kept in m_source for the later
 * ones.
 */
#include "LookupDialog.h"

#include "RecordList.h"
#include "db/Connection.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

// The connection is held by reference and must outlive the dialog; the grid starts with no columns
// until the first search.
LookupDialog::LookupDialog(db::Connection& connection, lookup::LookupSource source, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_source(std::move(source)), m_text(new QLineEdit(this)),
      m_grid(new RecordList({}, this)) {
    setWindowTitle(QStringLiteral("Pesquisa..."));
    auto* title = new QLabel(QStringLiteral("   PESQUISA..."), this);
    title->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14px; }"));
    auto* label = new QLabel(
        QStringLiteral("Descrição (Pesquisa avançada digite ponto e virgula antes da palavra\";\")"), this);
    m_text->setToolTip(
        QStringLiteral("Para pesquisar a palavra em qualquer lugar do texto \ndigite  a tecla \";\" "
                       "(ponto e virgula) antes da palavra a ser pesquisada."));
    auto* find = new QPushButton(QStringLiteral("&Pesquisar"), this);
    auto* confirm = new QPushButton(QStringLiteral("&Confirmar"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancela&r"), this);
    connect(find, &QPushButton::clicked, this, &LookupDialog::search);
    // Pressing Enter in the text field runs the search, as the Pesquisar button does.
    connect(m_text, &QLineEdit::returnPressed, this, &LookupDialog::search);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click makes its row current before accepting, so chosen() returns that row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    m_grid->setSortingEnabled(true); // a click on a column's title orders the rows by it

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(find);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(label);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(620, 460);
}

void LookupDialog::setSearchText(const QString& text) {
    m_text->setText(text);
}

void LookupDialog::search() {
    // The probe runs the query with an empty text only to read its column names; its rows are
    // never read.
    if (m_source.column.isEmpty()) {
        // The first columns of the source tell which one to search: a name, else a description.
        db::ResultSet probe = m_connection.query(lookup::lookupQuery(m_source, QString()).sql);
        QStringList names;
        for (const db::ColumnInfo& column : probe.columns())
            names.append(column.name);
        m_source.column = lookup::defaultSearchColumn(names);
    }
    const lookup::LookupQuery query = lookup::lookupQuery(m_source, m_text->text());
    db::ResultSet rows = m_connection.query(query.sql, query.parameters);
    m_rows.clear();
    // With sorting on, QTableWidget moves a row as soon as one of its items is set, so later
    // setItem calls would fill the wrong rows; sorting is switched back on once the grid is full.
    m_grid->setSortingEnabled(false);
    m_grid->clear();
    m_grid->setColumnCount(static_cast<int>(rows.columns().size()));
    QStringList titles;
    for (const db::ColumnInfo& column : rows.columns())
        titles.append(column.name);
    m_grid->setHorizontalHeaderLabels(titles);
    while (rows.next())
        m_rows.append(db::Record::fromCurrentRow(rows));
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int column = 0; column < titles.size(); ++column) {
            // The UserRole holds the record's index in m_rows. Sorting reorders the grid's rows
            // but not m_rows.
            auto* item = new QTableWidgetItem(m_rows[row].text(titles[column]));
            item->setData(Qt::UserRole, row);
            m_grid->setItem(row, column, item);
        }
    }
    m_grid->setSortingEnabled(true);
    // With no rows, nothing is current, and chosen() then returns nullopt.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
    m_grid->setFocus();
}

int LookupDialog::rowCount() const {
    return static_cast<int>(m_rows.size());
}

void LookupDialog::selectRow(int row) {
    m_grid->selectRow(row);
}

std::optional<db::Record> LookupDialog::chosen() const {
    // Column 0's item carries the index; with no current row the item is null.
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    if (!item)
        return std::nullopt;
    return m_rows.value(item->data(Qt::UserRole).toInt());
}

WaitWindow::WaitWindow(QWidget* parent)
    : m_window(new QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)) {
    m_window->setWindowTitle(QStringLiteral("Aguarde..."));
    auto* layout = new QVBoxLayout(m_window);
    auto* text = new QLabel(QStringLiteral("Aguarde..."), m_window);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; font-weight: bold; padding: 18px; }"));
    layout->addWidget(text);
    m_window->show();
    // It is painted and events are processed, with user input excluded, so the window is on screen
    // before the caller's work blocks the loop, and no click or key gets through meanwhile.
    m_window->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitWindow::~WaitWindow() {
    // The window goes away when the WaitWindow leaves scope, as it is deleted here even though it
    // has a parent.
    delete m_window;
}

} // namespace tcepi::ui
