/*
 * Lets the user pick one court sub-element for a category from a catalogue loaded when the dialog
 * is built. search() asks relationships::pickListRows for the rows matching the typed code and
 * description, and for the row to preselect. orderBy() re-sorts those rows while keeping the same
 * row current. showRows() redraws m_rows into the grid, and confirm() copies the current row into
 * m_chosen and accepts. The event filter routes Enter on the grid to confirm() and Down from
 * either search field to the grid.
 */
#include "SubElementPickList.h"

#include "relationships/CourtCodeCatalogues.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Accepts both the main Return key and the keypad Enter.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

SubElementPickList::SubElementPickList(shell::SuiteSession& session,
                                       const relationships::CategoryRelationship& category, QWidget* parent)
    : QDialog(parent), m_category(category), m_code(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_grid(new RecordList({}, this)), m_status(new QLabel(this)) {
    setWindowTitle(QStringLiteral("LISTA"));

    m_code->setMaxLength(3);
    m_code->setMaximumWidth(80);
    auto* searchButton = new CommandButton(QStringLiteral("Pesquisa"), this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Código:"), this));
    searchRow->addWidget(m_code);
    searchRow->addSpacing(12);
    searchRow->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    searchRow->addWidget(m_description, 1);
    searchRow->addWidget(searchButton);
    // The code narrows the list as it is typed; the description waits for Enter or the button.
    connect(m_code, &QLineEdit::textEdited, this, &SubElementPickList::search);
    connect(m_code, &QLineEdit::returnPressed, this, &SubElementPickList::search);
    connect(m_description, &QLineEdit::returnPressed, this, &SubElementPickList::search);
    connect(searchButton, &QPushButton::clicked, this, &SubElementPickList::search);
    m_code->installEventFilter(this);
    m_description->installEventFilter(this);

    // Column indexes 0 to 2 are cast to SubElementColumn in orderBy, so their order must match
    // that enum.
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral(" Elemento"), QStringLiteral("Desdobro"), QStringLiteral("Descrição")});
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 80);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { confirm(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &SubElementPickList::orderBy);

    m_status->setText(category.category + QStringLiteral(" - ELEMENTO (") + category.element +
                      QStringLiteral(")  ") + category.name);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setContentsMargins(4, 2, 4, 2);

    auto* ok = new CommandButton(QStringLiteral("&OK"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(ok, &QPushButton::clicked, this, &SubElementPickList::confirm);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral(" Relação de Categorias Econômicas"), this));
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(720, 480);

    const std::optional<dataset::Table> catalogue =
        relationships::loadCourtCatalogue(session.config(), relationships::SubElementCatalogueFile);
    // Without the catalogue the dialog still opens, with an empty grid and no search. OK then
    // accepts with nothing chosen.
    if (!catalogue) {
        session.ui().inform(relationships::missingCatalogueCaption(),
                            relationships::missingCatalogueMessage(), shell::MessageIcon::Warning);
        return;
    }
    m_catalogue = relationships::subElementCatalogue(*catalogue);
    search();
    m_grid->setFocus();
}

void SubElementPickList::search() {
    const relationships::PickListRows found = relationships::pickListRows(
        m_catalogue, m_category.element, m_category.subElement, m_code->text(), m_description->text());
    m_rows = found.rows;
    // When pickListRows suggests no row (current below 0), the first row is made current.
    showRows(found.current >= 0 ? found.current : 0);
}

void SubElementPickList::orderBy(int column) {
    // The row that was current is found again after sorting by element and sub. The last match
    // wins, and row 0 is used when there was no current row or no match.
    const int current = m_grid->currentRow();
    const std::optional<relationships::SubElement> kept =
        current >= 0 && current < m_rows.size() ? std::optional(m_rows[current]) : std::nullopt;
    m_rows = relationships::orderedBy(m_rows, static_cast<relationships::SubElementColumn>(column));
    int at = 0;
    for (int row = 0; kept && row < m_rows.size(); ++row) {
        if (m_rows[row].element == kept->element && m_rows[row].sub == kept->sub)
            at = row;
    }
    showRows(at);
}

// current must be a valid row index when m_rows is not empty; an empty list leaves no current
// cell.
void SubElementPickList::showRows(int current) {
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        m_grid->setItem(row, 0, readOnlyItem(m_rows[row].element));
        m_grid->setItem(row, 1, readOnlyItem(m_rows[row].sub));
        m_grid->setItem(row, 2, readOnlyItem(m_rows[row].description));
    }
    if (!m_rows.isEmpty()) {
        m_grid->setCurrentCell(current, 0);
        m_grid->scrollToItem(m_grid->item(current, 0), QAbstractItemView::PositionAtCenter);
    }
}

void SubElementPickList::confirm() {
    // The dialog is accepted even with no valid row; m_chosen then keeps its previous value, empty
    // at first.
    const int current = m_grid->currentRow();
    if (current >= 0 && current < m_rows.size())
        m_chosen = m_rows[current];
    accept();
}

bool SubElementPickList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter is consumed here so the grid does not also act on it.
    if (watched == m_grid && isEnter(key)) {
        confirm();
        return true;
    }
    if ((watched == m_code || watched == m_description) && key->key() == Qt::Key_Down) {
        m_grid->setFocus();
        // Moving down into a grid with no current row selects the first one, so Enter can confirm
        // at once.
        if (m_grid->currentRow() < 0 && m_grid->rowCount() > 0)
            m_grid->setCurrentCell(0, 0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
