/*
 * Shows the economic categories the year's database uses beside the court's sub-element code for
 * each, and lets the user set those codes in memory before writing them back. reload reads the
 * rows and the court's catalogue and derives each row's court description. showAllRows and showRow
 * then copy the rows into the grid. A code typed into the code cell comes back through itemChanged
 * to codeTyped, which updates the row and redraws it. The pick list, the automatic correlation and
 * the two clear actions change m_rows and redraw. Only save writes the rows, and the window then
 * reloads from the database.
 */
#include "CategoryRelationshipWindow.h"

#include "SubElementPickList.h"
#include "db/DbError.h"
#include "relationships/CourtCodeCatalogues.h"
#include "shell/CommandButton.h"
#include "shell/DimmedBackground.h"
#include "shell/FormWidgets.h"
#include "shell/LookupDialog.h"
#include "shell/SuiteSession.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Set on the code cell that has no code, or one the court's list does not hold.
constexpr int AttentionRole = Qt::UserRole + 1;

// Flagged cells get a pale red fill when unselected. When selected, they get a dark red highlight
// with bold white text, so the flag still shows on the current row.
const QColor AttentionBackground(255, 205, 205);
const QColor AttentionSelected(200, 0, 0);

// The code cell: typed through the court's mask (its points kept in the text), and coloured when it
// wants attention.
class CourtCodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return new MaskedEdit(QStringLiteral("0.0.00.00.000;_"), parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Loads the stored code as plain text, which the mask then reshapes; that reshaping is why
        // setModelData writes back only a modified editor.
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* edit = static_cast<QLineEdit*>(editor);
        // Only what the user typed: the mask shows a stored code in its own form ("3.3.90.47"
        // as "3.3.90.47."), and an editor left untouched must not change the code.
        if (edit->isModified())
            model->setData(index, edit->text(), Qt::EditRole);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(AttentionRole).toBool())
            return;
        if (option->state & QStyle::State_Selected) {
            option->palette.setColor(QPalette::Highlight, AttentionSelected);
            option->palette.setColor(QPalette::HighlightedText, Qt::white);
            option->font.setBold(true);
        } else {
            option->backgroundBrush = AttentionBackground;
        }
    }
};

} // namespace

// Builds the grid, its context menu and the foot buttons, then loads the rows. reload runs last
// because it fills the columns and sets the current cell, so the columns and the delegate must
// already be in place.
CategoryRelationshipWindow::CategoryRelationshipWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_grid(new QTableWidget(this)),
      m_correlate(new CommandButton(QStringLiteral("&Correlacionar Automáticamente"), this)),
      m_save(new CommandButton(QStringLiteral("&Salvar"), this)),
      m_cancel(new CommandButton(QStringLiteral("Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Relacionamento das Categorias Econômicas - SAGRES"));

    m_grid->setColumnCount(6);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Categoria VORN"), QStringLiteral("Elem."),
                                       QStringLiteral("Desd."), QStringLiteral("Descrição da Categoria VORN"),
                                       QStringLiteral("Categoria TCE"),
                                       QStringLiteral("Descrição da Categoria TCE")});
    m_grid->setColumnWidth(CategoryColumn, 124);
    m_grid->setColumnWidth(ElementColumn, 50);
    m_grid->setColumnWidth(SubElementColumn, 50);
    m_grid->setColumnWidth(NameColumn, 360);
    m_grid->setColumnWidth(CourtCodeColumn, 120);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // A double-click and F2 open the court's list; typing on the code cell edits the code. A click
    // opens no editor: the first click of a double-click would leave one behind the list.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    // The delegate is parented to the grid, so it lives as long as the grid does. Only the code
    // column gets the mask and the attention colours.
    m_grid->setItemDelegateForColumn(CourtCodeColumn, new CourtCodeDelegate(m_grid));
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { pickSubElement(); });
    // itemChanged fires for every write to an item, including the AttentionRole flag that showRow
    // sets. m_filling and the column test together let only a user's edit of a code cell reach
    // codeTyped.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == CourtCodeColumn)
            codeTyped(item->row());
    });

    // Both actions belong to the grid, so with ActionsContextMenu they form its right-click menu.
    // They change m_rows only, and nothing reaches the database before Salvar.
    auto* clearOne = new QAction(QStringLiteral("Limpar Apenas Este Campo"), m_grid);
    auto* clearAll = new QAction(QStringLiteral("LIMPAR TODOS "), m_grid);
    connect(clearOne, &QAction::triggered, this, &CategoryRelationshipWindow::clearCurrentCode);
    connect(clearAll, &QAction::triggered, this, &CategoryRelationshipWindow::clearAllCodes);
    m_grid->addAction(clearOne);
    m_grid->addAction(clearAll);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("F2 (Duplo Clique)- para Localizar TCE"), this));
    foot->addSpacing(24);
    foot->addWidget(new QLabel(QStringLiteral("Setas de Direção = Navegação"), this));
    foot->addStretch(1);
    for (QPushButton* button : {m_correlate, m_save, m_cancel}) {
        foot->addWidget(button);
    }
    connect(m_correlate, &QPushButton::clicked, this, &CategoryRelationshipWindow::correlate);
    connect(m_save, &QPushButton::clicked, this, &CategoryRelationshipWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("   Relação de Categorias Econômicas Utilizadas"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(foot);
    resize(1100, 620);
    reload();
}

CategoryRelationshipWindow::~CategoryRelationshipWindow() {
    // A code still being typed is committed when its editor goes with the grid, after this
    // window's rows are gone: nothing may answer it then.
    m_grid->disconnect(this);
}

// Turns the optional catalogue into a pointer for the relationships helpers, which receive nullptr
// when the court's file could not be loaded.
const relationships::SubElementCatalogue* CategoryRelationshipWindow::catalogue() const {
    return m_catalogue ? &*m_catalogue : nullptr;
}

// Rereads both the database and the court's file, so any unsaved change in m_rows is lost.
void CategoryRelationshipWindow::reload() {
    m_rows = relationships::categoriesInUse(m_session.yearDatabase());
    const std::optional<dataset::Table> loaded =
        relationships::loadCourtCatalogue(m_session.config(), relationships::SubElementCatalogueFile);
    // A file that fails to load leaves m_catalogue empty. correlate refuses to run then, while
    // descriptions and attention flags are still computed with a null catalogue.
    m_catalogue = loaded ? std::optional(relationships::subElementCatalogue(*loaded)) : std::nullopt;
    for (relationships::CategoryRelationship& row : m_rows)
        row.courtDescription = relationships::courtCodeDescription(row, catalogue()).text;
    showAllRows();
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, CourtCodeColumn);
}

void CategoryRelationshipWindow::showAllRows() {
    // setRowCount keeps the items of rows that remain, so setCell updates them in place instead of
    // creating new ones.
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row)
        showRow(row);
}

void CategoryRelationshipWindow::showRow(int row) {
    const relationships::CategoryRelationship& category = m_rows[row];
    // Raised around the whole redraw, including the AttentionRole write, because each of these
    // writes emits itemChanged.
    m_filling = true;
    setCell(row, CategoryColumn, category.category);
    setCell(row, ElementColumn, category.element);
    setCell(row, SubElementColumn, category.subElement);
    setCell(row, NameColumn, category.name);
    setCell(row, CourtCodeColumn, category.courtCode);
    setCell(row, CourtNameColumn, category.courtDescription);
    m_grid->item(row, CourtCodeColumn)
        ->setData(AttentionRole, relationships::needsAttention(category, catalogue()));
    m_filling = false;
}

void CategoryRelationshipWindow::setCell(int row, int column, const QString& text) {
    // A cell's item is kept: the code's own is the one being changed when a typed code is shown.
    if (QTableWidgetItem* item = m_grid->item(row, column)) {
        item->setText(text);
        return;
    }
    auto* item = new QTableWidgetItem(text);
    // Only the code cell is editable; the court description beside it is derived from the code.
    if (column != CourtCodeColumn)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, column, item);
}

void CategoryRelationshipWindow::codeTyped(int row) {
    relationships::CategoryRelationship& category = m_rows[row];
    const QString typed = m_grid->item(row, CourtCodeColumn)->text();
    // The mask over nothing is no code: the cell shows it empty.
    category.courtCode = relationships::isBlankCourtCode(typed) ? QString() : typed;
    const relationships::CourtCodeDescription description =
        relationships::courtCodeDescription(category, catalogue());
    category.courtDescription = description.text;
    // Redraws the cleaned code, the new description and the attention flag; m_filling keeps this
    // write from coming back here.
    showRow(row);
    // A code being typed is taken when the user clicks "Cancelar"; the user is leaving without
    // saving it, and is not stopped to hear about it.
    if (description.unknown && QApplication::focusWidget() != m_cancel)
        m_session.ui().inform(QStringLiteral("Atenção"), relationships::unknownCourtCodeMessage(),
                              shell::MessageIcon::Warning);
}

// Asks first, with Yes as the default. A refusal or a missing catalogue leaves m_rows untouched.
// The WaitWindow stays up through the correlation and the redraw, until it leaves scope.
void CategoryRelationshipWindow::correlate() {
    if (m_session.ui().ask(
            QStringLiteral(" Aviso"), QStringLiteral("Deseja realmente executar a correlação automática?"),
            shell::MessageIcon::Question, shell::Buttons::YesNo, shell::Answer::Yes) != shell::Answer::Yes)
        return;
    if (!m_catalogue) {
        m_session.ui().inform(relationships::missingCatalogueCaption(),
                              relationships::missingCatalogueMessage(), shell::MessageIcon::Warning);
        return;
    }
    WaitWindow wait(this);
    relationships::correlateAutomatically(m_rows, *m_catalogue);
    showAllRows();
}

// With no rows there is no call and no message. On a DbError the rows stay as edited, so saving
// can be tried again. On success the window reloads and returns to the row that was current, if
// the reloaded list still has that many rows.
void CategoryRelationshipWindow::save() {
    if (m_rows.isEmpty())
        return;
    try {
        relationships::saveCourtCodes(m_session.yearDatabase(), m_rows);
    } catch (const db::DbError& error) {
        m_session.ui().inform(QStringLiteral("Atenção"),
                              relationships::courtCodesSaveFailure(error.message()),
                              shell::MessageIcon::Error);
        return;
    }
    m_session.ui().inform(QStringLiteral("Atenção"), relationships::courtCodesSavedMessage(),
                          shell::MessageIcon::Information);
    const int current = m_grid->currentRow();
    reload();
    if (current >= 0 && current < m_rows.size())
        m_grid->setCurrentCell(current, CourtCodeColumn);
}

void CategoryRelationshipWindow::clearCurrentCode() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    relationships::clearCourtCode(m_rows[row]);
    showRow(row);
}

// Clears the codes in memory only; Salvar is still needed to store the change.
void CategoryRelationshipWindow::clearAllCodes() {
    WaitWindow wait(this);
    for (relationships::CategoryRelationship& row : m_rows)
        relationships::clearCourtCode(row);
    showAllRows();
}

// Closing the pick list without accepting it, or accepting it with nothing chosen, changes
// nothing. A chosen sub-element is applied to the row in memory, and the row is redrawn.
void CategoryRelationshipWindow::pickSubElement() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    SubElementPickList list(m_session, m_rows[row], this);
    if (showOverDimmedBackground(list) != QDialog::Accepted)
        return;
    const std::optional<relationships::SubElement> chosen = list.chosen();
    if (!chosen)
        return;
    relationships::applyPickedSubElement(m_rows[row], *chosen);
    showRow(row);
}

// Only F2 aimed at the grid itself is taken and consumed; every other event goes on to QDialog.
bool CategoryRelationshipWindow::eventFilter(QObject* watched, QEvent* event) {
    // While a code is typed the keys go to its editor, not to the grid.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pickSubElement();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
