/*
 * Lets the user give each budget revenue a court revenue code and an export mark, shown in a
 * five-column grid whose rows mirror m_rows. The constructor builds the controls and calls open(),
 * which loads entities, the court catalogue and all revenues. open() then repairs codes, stores
 * the repairs, re-reads the rows as stored and defers any message to showEvent. filter() does the
 * same for one entity, filling empty codes instead. Mark clicks, typed codes, F2 picks, markAll
 * and classify change only m_rows and the grid until save() writes them through store(). m_filling
 * keeps showRow's own repainting from being read back as user edits.
 */
#include "RevenueRelationshipWindow.h"

#include "db/DbError.h"
#include "lookup/EntityChoices.h"
#include "relationships/CourtCodeCatalogues.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Grid column indexes; their order must match the header labels set in the constructor.
enum Column { MarkColumn, CodeColumn, SuiteCodeColumn, FichaColumn, NameColumn };

const QString Attention = QStringLiteral("Atenção");
// Background of the code cell: KnownCode when the code is in the catalogue, UnknownCode otherwise,
// including when it is absent.
const QColor KnownCode(206, 224, 250);
const QColor UnknownCode(248, 208, 208);

// Every cell but the court code is built with this, so the code column is the only one the user
// can type into.
QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// open() runs at the end of construction, so the session's year database is read and possibly
// written before the window is shown. The notice text is set here but stays hidden until open()
// decides.
RevenueRelationshipWindow::RevenueRelationshipWindow(shell::SuiteSession& session, CodeChooser chooseCode,
                                                     QWidget* parent)
    : QDialog(parent), m_session(session), m_chooseCode(std::move(chooseCode)), m_entity(new QComboBox(this)),
      m_grid(new QTableWidget(this)), m_notice(new QLabel(relationships::codesCorrectedNotice(), this)) {
    setWindowTitle(QStringLiteral("Relacionamento da Receita Orçamentária"));

    auto* filterButton = new CommandButton(QStringLiteral("Filtrar"), this);
    connect(filterButton, &QPushButton::clicked, this, &RevenueRelationshipWindow::filter);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Selecione a Entidade"), this));
    top->addWidget(m_entity, 1);
    top->addWidget(filterButton);

    auto* page = new QWidget(this);
    auto* markAllButton = new CommandButton(QStringLiteral("Marcar Todos"), page);
    auto* unmarkAllButton = new CommandButton(QStringLiteral("Desmarcar Todos"), page);
    connect(markAllButton, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(unmarkAllButton, &QPushButton::clicked, this, [this] { markAll(false); });
    auto* marks = new QHBoxLayout;
    marks->addWidget(markAllButton);
    marks->addWidget(unmarkAllButton);
    marks->addStretch(1);

    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("TCE"), QStringLiteral("PLANO TCE [F2]"),
                                       QStringLiteral("COD. RECEITA"), QStringLiteral("FICHA"),
                                       QStringLiteral("NOME RECEITA")});
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->setColumnWidth(MarkColumn, 40);
    m_grid->setColumnWidth(CodeColumn, 130);
    m_grid->setColumnWidth(SuiteCodeColumn, 130);
    m_grid->setColumnWidth(FichaColumn, 70);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setWordWrap(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter catches F2 on the grid to open the code chooser.
    m_grid->installEventFilter(this);
    // Clicking the mark cell is the only way to toggle a single mark, because showRow makes that
    // cell non-checkable. The bounds test ignores clicks outside m_rows.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != MarkColumn || row < 0 || row >= m_rows.size())
            return;
        m_rows[row].exportMark = relationships::toggledExportMark(m_rows[row].exportMark);
        showRow(row);
    });
    // showRow sets m_filling while it replaces items, so only real edits reach m_rows. A cell the
    // user empties stores an empty string, not an absent code. The new text is not stored until
    // save().
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != CodeColumn || item->row() >= m_rows.size())
            return;
        m_rows[item->row()].courtCode = item->text().trimmed();
        showRow(item->row());
    });

    auto* classifyButton = new CommandButton(QStringLiteral("Classificação Automática"), page);
    connect(classifyButton, &QPushButton::clicked, this, &RevenueRelationshipWindow::classify);
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    m_notice->hide();
    auto* below = new QHBoxLayout;
    below->addWidget(classifyButton);
    below->addSpacing(12);
    below->addWidget(m_notice);
    below->addStretch(1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(marks);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addLayout(below);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("RECEITA ORÇAMENTÁRIA"));

    auto* saveButton = new CommandButton(QStringLiteral("&Salvar"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(saveButton, &QPushButton::clicked, this, &RevenueRelationshipWindow::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("F2 - para Relacionar com o TCE "), this));
    foot->addSpacing(24);
    foot->addWidget(new QLabel(QStringLiteral("Setas de Direção = Navegação"), this));
    foot->addStretch(1);
    foot->addWidget(saveButton);
    foot->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("   Relacionamento da Receita Orçamentária"), this));
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addLayout(foot);
    resize(1100, 700);
    open();
}

void RevenueRelationshipWindow::open() {
    // Each item carries the entity number as its data; filter() reads it back with toInt().
    for (const lookup::EntityChoice& choice : lookup::entityChoices(m_session.yearDatabase()))
        m_entity->addItem(choice.caption, choice.entity);
    // With no entities the index stays -1, and filter() then warns instead of loading.
    m_entity->setCurrentIndex(0);
    m_catalogue = relationships::loadCourtCatalogue(m_session.config(), relationships::RevenueCatalogueFile);
    // Without a catalogue the set is empty, so every code is painted as unknown.
    m_catalogueCodes = m_catalogue ? relationships::catalogueCodes(*m_catalogue) : QSet<QString>();
    m_rows = relationships::budgetRevenues(m_session.yearDatabase());
    m_notice->setVisible(relationships::repairOnOpening(m_rows));
    // The repairs are stored at once, and the rows read again as stored. The user hears of it
    // once the window is up, and only when there was something to repair.
    const std::optional<int> stored = store();
    // On a database failure store() has already informed the user. The repaired rows stay on
    // screen unsaved and nothing is queued for showEvent.
    if (stored) {
        m_rows = relationships::budgetRevenues(m_session.yearDatabase());
        m_repairsToTell = *stored > 0;
    }
    showRows();
}

void RevenueRelationshipWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_repairsToTell)
        return;
    // The flag is cleared before queuing, so the message appears only on the first show.
    m_repairsToTell = false;
    // After the window has been drawn, so that the message stands over it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_session.ui().inform(Attention, relationships::revenueSavedMessage(),
                                  shell::MessageIcon::Information);
        },
        Qt::QueuedConnection);
}

// Only db::DbError is caught here; any other exception leaves this method.
std::optional<int> RevenueRelationshipWindow::store() {
    try {
        return relationships::saveRevenueRows(m_session.yearDatabase(), m_rows);
    } catch (const db::DbError& error) {
        // Nothing was stored; the changes stay on screen.
        m_session.ui().inform(Attention, relationships::revenueSaveFailure(error.message()),
                              shell::MessageIcon::Error);
        return std::nullopt;
    }
}

void RevenueRelationshipWindow::filter() {
    if (m_entity->currentIndex() < 0) {
        m_session.ui().inform(Attention, relationships::noEntityChosenMessage(), shell::MessageIcon::Warning);
        return;
    }
    // The entity number comes from the combo item's data, not from its caption.
    const int entity = m_entity->currentData().toInt();
    m_rows = relationships::budgetRevenuesOfEntity(m_session.yearDatabase(), entity);
    relationships::fillEmptyCourtCodes(m_rows);
    // The codes filled in are stored at once; a filter that filled none has nothing to say.
    const std::optional<int> stored = store();
    // When storing fails, the grid shows the filled but unsaved codes.
    if (stored) {
        m_rows = relationships::budgetRevenuesOfEntity(m_session.yearDatabase(), entity);
        if (*stored > 0)
            m_session.ui().inform(Attention, relationships::revenueSavedMessage(),
                                  shell::MessageIcon::Information);
    }
    showRows();
}

void RevenueRelationshipWindow::markAll(bool marked) {
    for (relationships::RevenueRow& row : m_rows)
        row.exportMark = marked ? QStringLiteral("S") : QStringLiteral("N");
    showRows();
}

// Nothing happens without a catalogue. The classified codes are not stored until save(), and the
// cursor goes to the first code cell.
void RevenueRelationshipWindow::classify() {
    if (!m_catalogue)
        return;
    relationships::classifyAutomatically(m_rows, *m_catalogue);
    showRows();
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, CodeColumn);
}

void RevenueRelationshipWindow::chooseCodeOfRow(int row) {
    if (row < 0 || row >= m_rows.size() || !m_chooseCode)
        return;
    const relationships::RevenueRow& revenue = m_rows[row];
    // The chooser gets the first four characters of the suite code as a search start, for example
    // "4112" from "41120001". It also gets a caption "suite code - name". When nothing is chosen
    // the row stays as it was.
    const std::optional<QString> chosen = m_chooseCode(
        m_catalogue, revenue.suiteCode.left(4), revenue.suiteCode + QStringLiteral(" - ") + revenue.name);
    if (!chosen)
        return;
    m_rows[row].courtCode = *chosen;
    showRow(row);
}

// Unlike open() and filter(), rows are not re-read after storing. The message depends on whether
// any row was written, for example 0 gives the unchanged message.
void RevenueRelationshipWindow::save() {
    const std::optional<int> stored = store();
    if (!stored)
        return;
    m_session.ui().inform(Attention,
                          *stored > 0 ? relationships::revenueSavedMessage()
                                      : relationships::revenueUnchangedMessage(),
                          shell::MessageIcon::Information);
    showRows();
}

void RevenueRelationshipWindow::showRows() {
    // Setting the row count first drops surplus rows; each remaining row is rebuilt from m_rows.
    m_grid->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row)
        showRow(row);
}

void RevenueRelationshipWindow::showRow(int row) {
    m_filling = true;
    const relationships::RevenueRow& revenue = m_rows[row];
    auto* mark = readOnly(QString());
    // The mark cannot be checked directly, so its check state always follows exportMark; any value
    // other than "S" shows unchecked.
    mark->setFlags(mark->flags() & ~Qt::ItemIsUserCheckable);
    mark->setData(Qt::CheckStateRole, revenue.exportMark == QLatin1String("S") ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, MarkColumn, mark);
    // An absent court code shows as an empty cell.
    auto* code = new QTableWidgetItem(revenue.courtCode.value_or(QString()));
    code->setBackground(relationships::isCatalogueCode(m_catalogueCodes, revenue.courtCode) ? KnownCode
                                                                                            : UnknownCode);
    m_grid->setItem(row, CodeColumn, code);
    m_grid->setItem(row, SuiteCodeColumn, readOnly(revenue.suiteCode));
    m_grid->setItem(row, FichaColumn, readOnly(QString::number(revenue.ficha)));
    m_grid->setItem(row, NameColumn, readOnly(revenue.name));
    m_filling = false;
}

bool RevenueRelationshipWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        chooseCodeOfRow(m_grid->currentRow());
        // Consuming F2 also keeps the grid from opening its editor, since F2 is an edit key for Qt
        // item views. With no current row, currentRow() is -1 and chooseCodeOfRow ignores it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
