/*
 * Shows the year's suppliers in a five-column grid where only the reference column can be edited,
 * through a drop-down of the year's sending references, and stores the chosen references on save.
 * m_rows is the working copy and the grid only a view of it, rebuilt by showRows and repainted a
 * row at a time by showRow. Edits flow back through the itemChanged handler to setReferenceOfRow,
 * which writes m_rows and repaints that row; m_filling keeps the grid's own writes from being
 * taken as user edits. filter replaces m_rows with a fresh query, changeAll sets every listed row,
 * and save writes m_rows to the database.
 */
#include "SupplierReferenceWindow.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"
#include "utilities/SendingReferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Column positions in the grid; the header labels and widths set in the constructor follow this
// order.
enum Column { ReferenceColumn, ScopeColumn, CpfCnpjColumn, NameColumn, CityColumn };

const QString Attention = QStringLiteral("Atenção");
// Background of a reference cell whose supplier has no reference.
const QColor NoReference(255, 214, 214);

// The reference cells are edited through a drop-down of the year's references; a choice is
// taken at once, so that nothing is left half-edited when the user saves.
class ReferenceDelegate : public QStyledItemDelegate {
public:
    ReferenceDelegate(QStringList references, QObject* parent)
        : QStyledItemDelegate(parent), m_references(std::move(references)) {}

    // Each edit builds a fresh drop-down; activated fires on any user choice, even of the current
    // item, and commitData pushes it to the model at once. The const_cast is needed because
    // createEditor is const while commitData is a non-const signal.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItems(m_references);
        connect(box, &QComboBox::activated, this, [this, box] {
            auto* self = const_cast<ReferenceDelegate*>(this);
            Q_EMIT self->commitData(box);
        });
        return box;
    }

    // A reference that is not in the list gives findText -1, so the drop-down opens with nothing
    // selected.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* box = static_cast<QComboBox*>(editor);
        // With nothing selected the model is left alone, so opening and closing the editor on an
        // empty or unknown reference does not blank the cell.
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
    }

private:
    QStringList m_references;
};

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return label;
}

} // namespace

SupplierReferenceWindow::SupplierReferenceWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_name(new QLineEdit(this)), m_cpfCnpj(new QLineEdit(this)),
      m_grid(new QTableWidget(this)), m_reference(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Acerta de Forncedores para o  SAGRES"));
    // The list is kept so the grid's delegate and the change-all drop-down offer the same
    // references.
    m_references = utilities::sendingReferences(m_session.yearDatabase());

    auto* filterButton = new CommandButton(QStringLiteral("Filtrar"), this);
    connect(filterButton, &QPushButton::clicked, this, &SupplierReferenceWindow::filter);
    connect(m_name, &QLineEdit::returnPressed, this, &SupplierReferenceWindow::filter);
    connect(m_cpfCnpj, &QLineEdit::returnPressed, this, &SupplierReferenceWindow::filter);
    m_cpfCnpj->setMaximumWidth(220);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral(" Nome do Fornecedor "), this), 0, 0);
    top->addWidget(new QLabel(QStringLiteral(" CPF/CNPJ (só os números) "), this), 0, 1);
    top->addWidget(m_name, 1, 0);
    top->addWidget(m_cpfCnpj, 1, 1);
    top->addWidget(filterButton, 1, 2);
    top->setColumnStretch(0, 1);

    m_grid->setColumnCount(5);
    // Each unit keeps its own list of the creditors sent: UG says whose list the row is of.
    m_grid->setHorizontalHeaderLabels({QStringLiteral("REF"), QStringLiteral("UG"), QStringLiteral("CPFCNPJ"),
                                       QStringLiteral("NOME"), QStringLiteral("CIDADE")});
    // The delegate holds its own copy of the references and is parented to the grid, which frees
    // it.
    m_grid->setItemDelegateForColumn(ReferenceColumn, new ReferenceDelegate(m_references, m_grid));
    // Only these triggers open an editor, and only reference items stay editable, since showRows
    // strips the flag from the other columns.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->setColumnWidth(ReferenceColumn, 100);
    m_grid->setColumnWidth(CpfCnpjColumn, 160);
    m_grid->setColumnWidth(CityColumn, 200);
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    // Only the reference column reacts, and only outside m_filling: showRow sets item text itself,
    // and without the flag each repaint would call setReferenceOfRow again and recurse through
    // showRow.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == ReferenceColumn)
            setReferenceOfRow(item->row(), item->text());
    });

    m_reference->addItems(m_references);
    m_reference->setCurrentIndex(-1);
    m_reference->setMinimumWidth(120);
    auto* changeAllButton = new CommandButton(QStringLiteral("Alterar Todas"), this);
    connect(changeAllButton, &QPushButton::clicked, this, &SupplierReferenceWindow::changeAll);
    auto* choice = new QHBoxLayout;
    choice->addWidget(
        boldLabel(QStringLiteral("Selecione a Referência que Deseja Importar no SAGRES"), this));
    choice->addWidget(m_reference);
    choice->addWidget(changeAllButton);
    choice->addStretch(1);

    auto* note =
        new QLabel(QStringLiteral("Altere a Coluna Data de Acordo com a Refêrencia que\nDeseja que o "
                                  "Fornecedor seja Exportada para o SAGRES."),
                   this);
    note->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    auto* saveButton = new CommandButton(QStringLiteral("&Salvar"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(saveButton, &QPushButton::clicked, this, &SupplierReferenceWindow::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addWidget(note);
    foot->addStretch(1);
    foot->addWidget(saveButton);
    foot->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(
        QStringLiteral("Relação de Fornecedores e suas Referências de Envio para o SAGRES"), this));
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(choice);
    layout->addLayout(foot);
    resize(1000, 640);

    // The window opens listing every supplier; Filtrar narrows the list later.
    m_rows = utilities::allSuppliers(m_session.yearDatabase());
    showRows();
}

// On a failed query the previous rows and grid stay as they were.
void SupplierReferenceWindow::filter() {
    try {
        m_rows = utilities::filteredSuppliers(m_session.yearDatabase(), m_name->text(), m_cpfCnpj->text());
    } catch (const db::DbError& error) {
        m_session.ui().inform(Attention, utilities::supplierSaveFailure(error.message()),
                              shell::MessageIcon::Error);
        return;
    }
    showRows();
}

void SupplierReferenceWindow::changeAll() {
    // A warning leaves the grid as it is and returns focus to the drop-down; otherwise the grid is
    // rebuilt from m_rows, which setReferenceOfAll was given.
    if (const auto warning = utilities::setReferenceOfAll(m_rows, m_reference->currentText())) {
        m_session.ui().inform(Attention, *warning, shell::MessageIcon::Warning);
        m_reference->setFocus();
        return;
    }
    showRows();
}

void SupplierReferenceWindow::setReferenceOfRow(int row, const QString& reference) {
    // Rows outside m_rows are ignored; the text is stored trimmed, so a blank choice counts as no
    // reference and showRow paints its cell with NoReference.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].reference = reference.trimmed();
    showRow(row);
}

void SupplierReferenceWindow::save() {
    int written = 0;
    try {
        // written is the count saveSupplierReferences reports; zero gives the unchanged message
        // rather than the saved one.
        written = utilities::saveSupplierReferences(m_session.yearDatabase(), m_rows);
    } catch (const db::DbError& error) {
        // Nothing was stored; the changes stay on screen.
        m_session.ui().inform(Attention, utilities::supplierSaveFailure(error.message()),
                              shell::MessageIcon::Error);
        return;
    }
    m_session.ui().inform(
        Attention, written > 0 ? utilities::suppliersSavedMessage() : utilities::suppliersUnchangedMessage(),
        shell::MessageIcon::Information);
}

// Items are created with m_filling set, so making them is never taken as a user edit; the four
// descriptive columns lose ItemIsEditable. The flag is cleared before the second pass because
// showRow sets and clears it itself.
void SupplierReferenceWindow::showRows() {
    m_filling = true;
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int column : {ScopeColumn, CpfCnpjColumn, NameColumn, CityColumn}) {
            auto* item = new QTableWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(row, column, item);
        }
        m_grid->setItem(row, ReferenceColumn, new QTableWidgetItem);
    }
    m_filling = false;
    for (int row = 0; row < m_rows.size(); ++row)
        showRow(row);
}

// showRow expects the row's items to exist already, so it can only run after showRows has sized
// the grid for m_rows.
void SupplierReferenceWindow::showRow(int row) {
    const utilities::SupplierRow& supplier = m_rows[row];
    m_filling = true;
    QTableWidgetItem* reference = m_grid->item(row, ReferenceColumn);
    reference->setText(supplier.reference);
    // A supplier without a reference is never sent: its cell stands out.
    reference->setBackground(supplier.reference.isEmpty() ? QBrush(NoReference) : QBrush());
    // The UG column shows the unit whose list the row belongs to, as supplierScope derives it from
    // the row.
    m_grid->item(row, ScopeColumn)->setText(utilities::supplierScope(supplier));
    m_grid->item(row, CpfCnpjColumn)->setText(supplier.cpfCnpj);
    m_grid->item(row, NameColumn)->setText(supplier.name);
    m_grid->item(row, CityColumn)->setText(supplier.city);
    m_filling = false;
}

} // namespace tcepi::ui
