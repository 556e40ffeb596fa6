/*
 * Runs a search through the finder it is given and shows the rows found in a grid that sorts on a
 * click on a column title; subclasses read the chosen row back. The constructor builds the
 * controls and runs a first search. search() then packs the text and the checked option into a
 * SearchRequest, keeps the finder's table in m_found and refills the grid. Each cell stores in
 * Qt::UserRole the index of its row in m_found, so currentFoundRow() can still map the grid's
 * current row back to the table after any sort. The status line, Ok and Enter all work from the
 * grid's current row.
 */
#include "RegistrySearchDialog.h"

#include "shell/CommandButton.h"
#include "shell/RecordList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Enter belongs to the field (search) and to the grid (confirm): no button may take it first.
QPushButton* navigationButton(QStyle::StandardPixmap icon, const QString& tip, QWidget* parent) {
    // An icon-only button whose icon comes from the parent's style, so it matches the platform's
    // media icons; the tooltip is its only name.
    auto* button = new CommandButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    return button;
}

} // namespace

// The finder arrives as an argument rather than through a virtual call, so the search() at the end
// of this constructor can already run before any subclass exists.
RegistrySearchDialog::RegistrySearchDialog(const QString& caption, QVector<Column> columns, Finder finder,
                                           QWidget* parent)
    : QDialog(parent), m_columns(std::move(columns)), m_finder(std::move(finder)),
      m_text(new QLineEdit(this)), m_byCode(new QRadioButton(QStringLiteral("&1- Código"), this)),
      m_startsWith(new QRadioButton(QStringLiteral("&2- Começa com"), this)),
      m_contains(new QRadioButton(QStringLiteral("&3- Contém"), this)), m_grid(new RecordList({}, this)),
      m_status(new QLabel(this)) {
    setWindowTitle(caption);
    // "&2- Começa com" is the default option, so the first search reads the empty text by the
    // beginning of the name.
    m_startsWith->setChecked(true);
    auto* options = new QGroupBox(this);
    auto* optionRow = new QHBoxLayout(options);
    optionRow->addWidget(m_byCode);
    optionRow->addWidget(m_startsWith);
    optionRow->addWidget(m_contains);
    optionRow->addStretch(1);
    auto* find = new CommandButton(QStringLiteral("&Pesquisar"), this);
    connect(find, &QPushButton::clicked, this, &RegistrySearchDialog::search);
    connect(m_text, &QLineEdit::returnPressed, this, &RegistrySearchDialog::search);

    m_grid->setColumnCount(static_cast<int>(m_columns.size()));
    QStringList titles;
    for (const Column& column : std::as_const(m_columns))
        titles.append(column.title);
    m_grid->setHorizontalHeaderLabels(titles);
    // A width of 0 or less skips setColumnWidth, so that column keeps the grid's default width.
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column].width > 0)
            m_grid->setColumnWidth(column, m_columns[column].width);
    }
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Enter on a row and a double-click both confirm it.
    connect(m_grid, &QTableWidget::activated, this, [this] {
        // With no current row, currentFoundRow() gives -1 and the dialog stays open instead of
        // confirming nothing.
        if (currentFoundRow() >= 0)
            accept();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showStatus(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &RegistrySearchDialog::sortBy);

    auto* first = navigationButton(QStyle::SP_MediaSkipBackward, QStringLiteral("Primeiro"), this);
    auto* previous = navigationButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"), this);
    auto* next = navigationButton(QStyle::SP_MediaSeekForward, QStringLiteral("Próximo"), this);
    auto* last = navigationButton(QStyle::SP_MediaSkipForward, QStringLiteral("Último"), this);
    connect(first, &QPushButton::clicked, this, [this] { moveTo(0); });
    // Previous stops at row 0. Next past the end, or Last on an empty grid (rowCount() - 1 = -1),
    // gives an index that moveTo ignores.
    connect(previous, &QPushButton::clicked, this, [this] { moveTo(qMax(0, m_grid->currentRow() - 1)); });
    connect(next, &QPushButton::clicked, this, [this] { moveTo(m_grid->currentRow() + 1); });
    connect(last, &QPushButton::clicked, this, [this] { moveTo(m_grid->rowCount() - 1); });
    auto* ok = new CommandButton(QStringLiteral("&Ok"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (currentFoundRow() >= 0)
            accept();
    });
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(find);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status);
    bottom->addStretch(1);
    for (QPushButton* button : {first, previous, next, last})
        bottom->addWidget(button);
    bottom->addSpacing(16);
    bottom->addWidget(ok);
    bottom->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(options);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(640, 460);
    // Searching here means the grid already holds whatever the finder returns for empty text when
    // the dialog opens.
    search();
    m_text->setFocus();
}

void RegistrySearchDialog::setSearchText(const QString& text) {
    m_text->setText(text);
}

void RegistrySearchDialog::setOption(registries::SearchOption option) {
    switch (option) {
    case registries::SearchOption::Code:
        m_byCode->setChecked(true);
        break;
    case registries::SearchOption::StartsWith:
        m_startsWith->setChecked(true);
        break;
    case registries::SearchOption::Contains:
        m_contains->setChecked(true);
        break;
    }
}

void RegistrySearchDialog::search() {
    registries::SearchRequest request;
    request.text = m_text->text();
    request.option = m_byCode->isChecked()     ? registries::SearchOption::Code
                     : m_contains->isChecked() ? registries::SearchOption::Contains
                                               : registries::SearchOption::StartsWith;
    // The new table replaces the previous one whole; the grid rows built below index into it.
    m_found = m_finder(request);
    // clearContents deletes the old items and setRowCount resizes the grid to match, so no stale
    // cell survives a shorter result.
    m_grid->clearContents();
    m_grid->setRowCount(m_found.rowCount());
    for (int row = 0; row < m_found.rowCount(); ++row) {
        for (int column = 0; column < m_columns.size(); ++column) {
            auto* item = new QTableWidgetItem;
            // Codes keep their kind, so that a click on the title orders them as numbers.
            const QVariant value = m_found.value(row, m_columns[column].field);
            item->setData(Qt::DisplayRole, value.typeId() == QMetaType::QString || !value.isValid()
                                               ? QVariant(m_found.text(row, m_columns[column].field))
                                               : value);
            // The item keeps this index through any sort. For example, after a descending sort of
            // 12 rows, grid row 0 may carry found row 11.
            item->setData(Qt::UserRole, row);
            m_grid->setItem(row, column, item);
        }
    }
    // The last order chosen by a click on a title is applied again, so a new search keeps it.
    if (m_sortColumn >= 0)
        m_grid->sortItems(m_sortColumn, m_sortOrder);
    // Row 0 of the grid is the first row in the sorted order, not necessarily the first row of
    // m_found.
    if (m_found.rowCount() > 0)
        moveTo(0);
    showStatus();
}

void RegistrySearchDialog::sortBy(int column) {
    // A second click on the ascending column turns it descending. A third click, or a click on any
    // other column, goes back to ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, m_sortOrder);
    m_grid->sortItems(column, m_sortOrder);
    showStatus();
}

void RegistrySearchDialog::moveTo(int gridRow) {
    // Out-of-range rows are dropped here. This lets callers pass -1 or rowCount() without checking
    // first.
    if (gridRow < 0 || gridRow >= m_grid->rowCount())
        return;
    m_grid->selectRow(gridRow);
    m_grid->setCurrentCell(gridRow, 0);
}

int RegistrySearchDialog::rowCount() const {
    return m_found.rowCount();
}

void RegistrySearchDialog::selectRow(int row) {
    moveTo(row);
}

int RegistrySearchDialog::currentFoundRow() const {
    // When no row is current, currentRow() is -1 and item() returns null, which gives -1.
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

QString RegistrySearchDialog::statusText() const {
    return m_status->text();
}

void RegistrySearchDialog::showStatus() {
    // Grid row 2 of 12 found shows " Registro 3 de 12". With no current row the count starts at 0,
    // for example " Registro 0 de 0" after an empty search.
    const int current = m_grid->currentRow() < 0 ? 0 : m_grid->currentRow() + 1;
    m_status->setText(QStringLiteral(" Registro ") + QString::number(current) + QStringLiteral(" de ") +
                      QString::number(m_found.rowCount()));
}

} // namespace tcepi::ui
