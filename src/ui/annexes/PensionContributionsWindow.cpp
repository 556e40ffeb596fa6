/*
 * A modal editor for the pension contributions annex, built over the book m_book, which holds four
 * sheets: plans A and B, the agreements and their payments. Each sheet is drawn in a QTableWidget
 * whose items remember the book row they show and the raw value used for sorting. A typed cell
 * goes back to the book through cellTyped, which then redraws that row from what the book holds.
 * Change, Confirm and Cancel switch an editing mode that enables the grids and the agreement
 * boxes. Every call to the book runs through guarded(), and m_filling silences the grid handlers
 * while the code fills the grids itself.
 */
#include "PensionContributionsWindow.h"

#include "OptionsWindowPrint.h"
#include "reports/Masks.h"
#include "shell/CommandButton.h"
#include "shell/DateCellDelegate.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

using annexes::ContributionSheet;

// The book row an item shows. Sorting reorders the grid rows, and the payments grid shows only
// some of the book's rows, so a grid row is not a book row.
constexpr int TableRowRole = Qt::UserRole;
constexpr int SortValueRole = Qt::UserRole + 1;

// A cell that orders by its value, not by its text: amounts as numbers, dates as dates, empty
// cells first.
class ValueItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Sorts by the raw value stored under SortValueRole, not by the displayed text.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(SortValueRole);
        const QVariant theirs = other.data(SortValueRole);
        // Empty cells come first. The result is true only when this cell is empty and the other is
        // not, so two empty cells count as equal.
        if (!mine.isValid() || !theirs.isValid())
            return !mine.isValid() && theirs.isValid();
        // Strings are never turned into decimals, so text is compared as text. Any other value is
        // converted only when toDecimal gives a result.
        const std::optional<db::Decimal> left =
            mine.typeId() == QMetaType::QString ? std::nullopt : reports::toDecimal(mine);
        const std::optional<db::Decimal> right =
            theirs.typeId() == QMetaType::QString ? std::nullopt : reports::toDecimal(theirs);
        // Two numbers compare by value: 9 comes before 10, although "9" sorts after "10" as text.
        if (left && right)
            return *left < *right;
        // Dates that are not numbers compare as dates. Any other mix falls back to comparing the
        // values' strings.
        if (mine.typeId() == QMetaType::QDate && theirs.typeId() == QMetaType::QDate)
            return mine.toDate() < theirs.toDate();
        return mine.toString() < theirs.toString();
    }
};

// The validator refuses any keystroke that would leave the text outside the pattern, and the
// length cap bounds the box.
QLineEdit* filteredEdit(const QString& pattern, int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

// With the pattern of m_total, "1234,56" can be typed, but "12,345" cannot, because at most two
// digits may follow the comma.
PensionContributionsWindow::PensionContributionsWindow(annexes::AnnexContext context,
                                                       annexes::CatalogueRow row, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_row(std::move(row)), m_book(m_context.session),
      m_sheets(new QTabWidget(this)), m_change(new CommandButton(QStringLiteral("Alterar"), this)),
      m_remove(new CommandButton(QStringLiteral("Excluir"), this)),
      m_print(new CommandButton(QStringLiteral("Imprimir"), this)),
      m_confirm(new CommandButton(QStringLiteral("Confirmar"), this)),
      m_close(new CommandButton(QStringLiteral("Fechar"), this)),
      m_addAgreement(new CommandButton(QStringLiteral("+"), this)),
      m_removeAgreement(new CommandButton(QStringLiteral("-"), this)),
      // Codes and counts are whole numbers: a comma there would be no number at all.
      m_code(filteredEdit(QStringLiteral("[0-9]*"), 10, this)),
      m_term(filteredEdit(QStringLiteral("[0-9,]*"), 10, this)), m_termDate(new DateEdit(this)),
      m_instalments(filteredEdit(QStringLiteral("[0-9]*"), 9, this)),
      m_total(filteredEdit(QStringLiteral("[0-9]*,?[0-9]{0,2}"), 18, this)),
      m_contributionType(new QLineEdit(this)), m_dueDate(new DateEdit(this)) {
    setObjectName(QStringLiteral("pensionContributions"));
    setModal(true);

    // makeGrid registers each grid in m_grids by its sheet. The third tab builds both the
    // Agreements grid and the Payments grid.
    m_sheets->addTab(makeGrid(ContributionSheet::FinancialPlan), QStringLiteral("Quadro A"));
    m_sheets->addTab(makeGrid(ContributionSheet::ProvidentPlan), QStringLiteral("Quadro B"));
    m_sheets->addTab(agreementsPage(), QStringLiteral("Quadro C"));

    auto* top = new QHBoxLayout;
    for (QPushButton* button : {m_change, m_remove, m_print}) {
        button->setMinimumWidth(100);
        top->addWidget(button);
    }
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton* button : {m_confirm, m_close}) {
        button->setMinimumWidth(100);
        bottom->addWidget(button);
    }

    connect(m_change, &QPushButton::clicked, this, &PensionContributionsWindow::change);
    connect(m_confirm, &QPushButton::clicked, this, &PensionContributionsWindow::confirm);
    // Close goes through closeOrCancel, so while editing it cancels the edit instead of closing
    // the window.
    connect(m_close, &QPushButton::clicked, this, &PensionContributionsWindow::closeOrCancel);
    connect(m_remove, &QPushButton::clicked, this, &PensionContributionsWindow::removeEverything);
    connect(m_print, &QPushButton::clicked, this, &PensionContributionsWindow::print);
    connect(m_addAgreement, &QPushButton::clicked, this, &PensionContributionsWindow::addAgreement);
    connect(m_removeAgreement, &QPushButton::clicked, this, &PensionContributionsWindow::removeAgreement);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        windowHeading(QStringLiteral("Anexo III - Relação de Valores Devidos e Recolhidos ao RPPS"), this));
    layout->addLayout(top);
    layout->addWidget(m_sheets, 1);
    layout->addLayout(bottom);
    resize(1240, 720);

    // A load that fails only shows its error; the window still opens and draws whatever the book
    // holds.
    guarded([this] { m_book.load(); });
    fillAll();
    // The window opens read-only; "Alterar" starts editing.
    setEditing(false);
}

QTableWidget* PensionContributionsWindow::makeGrid(ContributionSheet sheet) {
    auto* grid = new QTableWidget(this);
    const QVector<annexes::SheetColumn> columns = annexes::sheetColumns(sheet);
    grid->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const annexes::SheetColumn& column : columns)
        titles << column.title;
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any typed key starts editing a cell, and so does a double click or the edit key.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    // Dates are typed through the forms' date mask; a text that is no date is refused in its cell.
    const dataset::Table stored = annexes::storedLayout(sheet);
    for (int column = 0; column < columns.size(); ++column) {
        const QString& field = columns[column].field;
        if (stored.hasField(field) && stored.field(field).type == dataset::FieldType::Date)
            grid->setItemDelegateForColumn(column, new DateCellDelegate([this] { tellInvalidDate(); }, grid));
    }
    grid->horizontalHeader()->setHighlightSections(false);
    // The agreements grid has five short columns of fixed width, and the last column stretches.
    if (sheet == ContributionSheet::Agreements) {
        // The contribution's description takes what the short columns leave.
        grid->horizontalHeader()->setStretchLastSection(true);
        const int widths[] = {80, 110, 100, 120, 130};
        for (int column = 0; column < 5; ++column)
            grid->setColumnWidth(column, widths[column]);
    } else {
        // The other sheets stretch every column except the first, which stays 90 pixels wide.
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        grid->setColumnWidth(0, 90);
    }
    // A click on a title orders the rows by that column, ascending.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid,
            [grid](int column) { grid->sortItems(column, Qt::AscendingOrder); });
    // Every change to a cell reaches cellTyped, which ignores the changes that fillGrid and
    // cellTyped make themselves.
    connect(grid, &QTableWidget::cellChanged, this,
            [this, sheet](int gridRow, int column) { cellTyped(sheet, gridRow, column); });
    if (sheet == ContributionSheet::Agreements)
        connect(grid, &QTableWidget::currentCellChanged, this, [this](int current, int, int previous, int) {
            // Only a move to another row redraws the payments. A move within the same row, or a
            // current cell set while filling, does nothing.
            if (current != previous && !m_filling)
                fillPayments();
        });
    // setEditing, fillGrid and currentAgreementRow find each grid through this index.
    m_grids[index(sheet)] = grid;
    return grid;
}

QWidget* PensionContributionsWindow::agreementsPage() {
    auto* page = new QWidget(this);
    auto* boxes = new QGridLayout;
    // place() puts the caption in one column and its box in the next, so row 0 holds four caption
    // and box pairs in columns 0 to 7.
    const auto place = [boxes](int row, int column, const QString& caption, QWidget* box) {
        boxes->addWidget(new QLabel(caption), row, column);
        boxes->addWidget(box, row, column + 1);
    };
    place(0, 0, QStringLiteral("Código"), m_code);
    place(0, 2, QStringLiteral("Termo"), m_term);
    place(0, 4, QStringLiteral("Data Termo"), m_termDate);
    place(0, 6, QStringLiteral("Nº Total de Parcelas"), m_instalments);
    place(1, 0, QStringLiteral("R$ Total Parcelado"), m_total);
    // This caption is placed by hand because its box spans columns 3 to 5.
    boxes->addWidget(new QLabel(QStringLiteral("Tipo de Contribuição")), 1, 2);
    place(1, 6, QStringLiteral("Data Vencimento Parcela"), m_dueDate);
    m_contributionType->setMaxLength(250);
    m_code->setMaximumWidth(110);
    m_instalments->setMaximumWidth(110);
    m_total->setMaximumWidth(140);
    boxes->addWidget(m_contributionType, 1, 3, 1, 3);
    m_addAgreement->setToolTip(QStringLiteral("Incluir"));
    m_removeAgreement->setToolTip(QStringLiteral("Excluir"));
    for (QPushButton* button : {m_addAgreement, m_removeAgreement}) {
        button->setFixedWidth(36);
    }
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_addAgreement);
    commands->addWidget(m_removeAgreement);
    commands->addStretch(1);
    // The "+" and "-" buttons sit in column 8 across both rows, and column 9 takes the spare
    // width.
    boxes->addLayout(commands, 0, 8, 2, 1);
    boxes->setColumnStretch(9, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(boxes);
    layout->addWidget(new QLabel(QStringLiteral("<b>Relação de Parcelamentos Efetuados</b>"), page));
    layout->addWidget(makeGrid(ContributionSheet::Agreements), 1);
    layout->addWidget(new QLabel(QStringLiteral("<b>Discriminação dos Pagamentos</b>"), page));
    // With stretch factors 1 and 4, the payments grid gets four times the spare height that the
    // agreements grid gets.
    layout->addWidget(makeGrid(ContributionSheet::Payments), 4);
    return page;
}

void PensionContributionsWindow::setEditing(bool editing) {
    m_editing = editing;
    m_change->setEnabled(!editing);
    m_remove->setEnabled(!editing);
    m_print->setEnabled(!editing);
    m_confirm->setEnabled(editing);
    m_addAgreement->setEnabled(editing);
    m_removeAgreement->setEnabled(editing);
    // Close stays enabled in both modes; only its caption changes.
    m_close->setEnabled(true);
    m_close->setText(editing ? QStringLiteral("Cancelar") : QStringLiteral("Fechar"));
    // Grids and boxes take input only while editing, so outside editing neither the rows nor the
    // agreement boxes can be changed.
    for (QTableWidget* grid : m_grids)
        grid->setEnabled(editing);
    for (QWidget* box : std::initializer_list<QWidget*>{m_code, m_term, m_termDate, m_instalments, m_total,
                                                        m_contributionType, m_dueDate})
        box->setEnabled(editing);
}

void PensionContributionsWindow::tellInvalidDate() {
    m_context.session.ui().inform(QStringLiteral("Atenção"), annexes::InvalidDateMessage,
                                  shell::MessageIcon::Warning);
}

// The payments are drawn last because they follow the current agreement row, which filling the
// agreements grid has just set.
void PensionContributionsWindow::fillAll() {
    for (ContributionSheet sheet :
         {ContributionSheet::FinancialPlan, ContributionSheet::ProvidentPlan, ContributionSheet::Agreements})
        fillGrid(sheet);
    fillPayments();
}

void PensionContributionsWindow::fillGrid(ContributionSheet sheet) {
    QTableWidget* grid = m_grids[index(sheet)];
    const dataset::Table& table = m_book.sheet(sheet);
    const QVector<annexes::SheetColumn> columns = annexes::sheetColumns(sheet);
    QVector<int> rows;
    // The payments grid shows only the rows that paymentRows gives for the current agreement's ID.
    // With no current agreement it is left empty.
    if (sheet == ContributionSheet::Payments) {
        const int agreement = currentAgreementRow();
        if (agreement >= 0)
            rows = m_book.paymentRows(
                m_book.sheet(ContributionSheet::Agreements).value(agreement, QStringLiteral("ID")));
    } else {
        for (int row = 0; row < table.rowCount(); ++row)
            rows << row;
    }
    m_filling = true;
    // The row is remembered before clearing and restored within bounds: row 7 with 5 rows left
    // becomes row 4, and -1 becomes 0.
    const int current = grid->currentRow();
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int gridRow = 0; gridRow < rows.size(); ++gridRow) {
        for (int column = 0; column < columns.size(); ++column) {
            auto* item = new ValueItem(annexes::cellText(table, rows[gridRow], columns[column].field));
            // Each item keeps its book row, so an edit or a lookup still finds that row after the
            // grid has been sorted.
            item->setData(TableRowRole, rows[gridRow]);
            item->setData(SortValueRole, table.value(rows[gridRow], columns[column].field));
            if (columns[column].readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Exact fields are right-aligned, in the usual way for amounts.
            if (table.field(columns[column].field).isExact())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(gridRow, column, item);
        }
    }
    if (grid->rowCount() > 0)
        grid->setCurrentCell(qBound(0, current, grid->rowCount() - 1), qMax(0, grid->currentColumn()));
    // Handlers react to the user again only after the current cell has been set.
    m_filling = false;
}

void PensionContributionsWindow::fillPayments() {
    fillGrid(ContributionSheet::Payments);
}

// No current row gives a null item and so -1. Otherwise the result is a book row, so it stays
// right after sorting.
int PensionContributionsWindow::currentAgreementRow() const {
    const QTableWidget* grid = m_grids[index(ContributionSheet::Agreements)];
    const QTableWidgetItem* item = grid->item(grid->currentRow(), 0);
    return item ? item->data(TableRowRole).toInt() : -1;
}

void PensionContributionsWindow::cellTyped(ContributionSheet sheet, int gridRow, int column) {
    // Writes made while filling or redrawing must not be sent back to the book.
    if (m_filling)
        return;
    QTableWidget* grid = m_grids[index(sheet)];
    QTableWidgetItem* item = grid->item(gridRow, column);
    if (!item)
        return;
    const int row = item->data(TableRowRole).toInt();
    // Grid columns follow sheetColumns in order, because makeGrid built them from it.
    const QString field = annexes::sheetColumns(sheet)[column].field;
    // The book decides what to keep: it may store the text in its own form, refuse it, or
    // recompute other fields.
    m_book.edit(sheet, row, field, item->text());
    // The row as it now stands: the typed value in its own form (or as it was, when refused) and
    // whatever it recomputed.
    const dataset::Table& table = m_book.sheet(sheet);
    const QVector<annexes::SheetColumn> columns = annexes::sheetColumns(sheet);
    m_filling = true;
    // The whole row is redrawn with m_filling set, so these setText calls do not come back into
    // cellTyped.
    for (int other = 0; other < columns.size(); ++other) {
        QTableWidgetItem* cell = grid->item(gridRow, other);
        cell->setText(annexes::cellText(table, row, columns[other].field));
        cell->setData(SortValueRole, table.value(row, columns[other].field));
    }
    m_filling = false;
}

void PensionContributionsWindow::change() {
    setEditing(true);
}

void PensionContributionsWindow::confirm() {
    // When confirming fails, the window stays in editing mode with what was typed.
    if (!guarded([this] { m_book.confirm(); }))
        return; // what was typed stays, to be confirmed again
    setEditing(false);
    fillAll();
}

// Outside editing this closes the window. While editing it cancels the book's changes, returns to
// read-only mode and redraws.
void PensionContributionsWindow::closeOrCancel() {
    if (!m_editing) {
        QDialog::reject();
        return;
    }
    guarded([this] { m_book.cancel(); });
    setEditing(false);
    fillAll();
}

// Escape, which calls reject(), therefore cancels an edit first instead of closing the window.
void PensionContributionsWindow::reject() {
    closeOrCancel();
}

// The grids are redrawn whether or not the removal succeeded.
void PensionContributionsWindow::removeEverything() {
    guarded([this] { m_book.removeEverything(); });
    fillAll();
}

// Printing does not close this window. The result is stored only when printing finishes, and the
// grids are redrawn in either case, since printing is given the book.
void PensionContributionsWindow::print() {
    const std::optional<annexes::AnnexResult> result = printFromOptionsWindow(
        m_context, [this] { return annexes::printPensionContributions(m_context, m_row, m_book); });
    if (result)
        m_result = *result;
    fillAll();
}

void PensionContributionsWindow::addAgreement() {
    // The agreement is built from the boxes' texts as typed, and the book decides whether to add
    // it.
    annexes::AgreementEntry entry;
    entry.code = m_code->text();
    entry.term = m_term->text();
    entry.termDate = m_termDate->text();
    entry.instalments = m_instalments->text();
    entry.total = m_total->text();
    entry.contributionType = m_contributionType->text();
    entry.dueDate = m_dueDate->text();
    bool added = false;
    const bool stored = guarded([this, &entry, &added] { added = m_book.addAgreement(entry); });
    // The agreements are redrawn even when adding failed or was refused.
    fillGrid(ContributionSheet::Agreements);
    // Only an agreement that was both stored and added clears the boxes and becomes current. A
    // refused one keeps its texts in the boxes to be corrected.
    if (stored && added) {
        clearAgreementBoxes();
        QTableWidget* grid = m_grids[index(ContributionSheet::Agreements)];
        // The last grid row is the book's last agreement row, because fillGrid draws the rows in
        // book order.
        grid->setCurrentCell(grid->rowCount() - 1, 0);
    }
    // The payments are redrawn in every case, including when the current row did not move.
    fillPayments();
}

void PensionContributionsWindow::removeAgreement() {
    // currentAgreementRow gives the book row, which is what removeAgreement is given, not the grid
    // row.
    const int agreement = currentAgreementRow();
    if (agreement < 0)
        return;
    guarded([this, agreement] { m_book.removeAgreement(agreement); });
    fillGrid(ContributionSheet::Agreements);
    fillPayments();
}

void PensionContributionsWindow::clearAgreementBoxes() {
    for (QLineEdit* box : {m_code, m_term, static_cast<QLineEdit*>(m_termDate), m_instalments, m_total,
                           m_contributionType, static_cast<QLineEdit*>(m_dueDate)})
        box->clear();
}

// Returns false when the step was stopped and its error shown, so callers can keep their state.
bool PensionContributionsWindow::guarded(const std::function<void()>& step) {
    return runShowingErrors(m_context.session, step);
}

} // namespace tcepi::ui
