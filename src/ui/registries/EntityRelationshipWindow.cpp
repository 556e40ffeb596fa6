/*
 * Lists each entity of the year database in one grid row. The entity and name cells are read-only,
 * the SAGRES code is typed in place, and the unit is a label with a button. reload() reads the
 * table into m_entities and draws every row through showRow(). A finished edit of the code cell,
 * or a unit picked through the UnitChooser, goes straight to save(). On success save() stores the
 * relationship and mirrors it into m_entities; on a bad code or a database error it redraws the
 * row from stored values. m_filling stops showRow's own setItem calls from being taken for user
 * edits.
 */
#include "EntityRelationshipWindow.h"

#include "db/DbError.h"
#include "registries/EntityRelationships.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Column order matches the header labels set in the constructor.
enum Column { EntityColumn, NameColumn, CodeColumn, UnitColumn };

} // namespace

EntityRelationshipWindow::EntityRelationshipWindow(shell::SuiteSession& session, UnitChooser chooseUnit,
                                                   QWidget* parent)
    : QDialog(parent), m_session(session), m_chooseUnit(std::move(chooseUnit)),
      m_grid(new QTableWidget(this)) {
    setWindowTitle(QStringLiteral("Relacionamento das Entidades Contábeis (VORN - SAGRES)"));
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Empresa"), QStringLiteral("Descrição da Unidade"),
                                       QStringLiteral("Código SAGRES"), QStringLiteral("Cod. Unidade")});
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->setColumnWidth(CodeColumn, 130);
    m_grid->setColumnWidth(UnitColumn, 150);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // Any key typed on a code cell starts editing it, as does a double click or the platform's
    // edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // A code typed and left is stored at once.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // While showRow() is filling cells, item changes are not user edits and must not trigger a
        // save.
        if (!m_filling && item->column() == CodeColumn)
            save(item->row());
    });

    auto* ok = new CommandButton(QStringLiteral("&OK"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    // "&OK" saves the current row again even when nothing changed, which also re-reads the typed
    // code.
    connect(ok, &QPushButton::clicked, this, &EntityRelationshipWindow::saveCurrentRow);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        windowHeading(QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos SAGRES"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(900, 520);
    reload();
}

void EntityRelationshipWindow::reload() {
    m_entities = registries::entityRelationships(m_session.yearDatabase());
    m_grid->setRowCount(m_entities.rowCount());
    for (int row = 0; row < m_entities.rowCount(); ++row)
        showRow(row);
    // Focus starts on the code cell of the first row, the only editable column.
    if (m_entities.rowCount() > 0)
        m_grid->setCurrentCell(0, CodeColumn);
}

void EntityRelationshipWindow::showRow(int row) {
    // Raised for the whole redraw so the itemChanged handler ignores the setItem calls below.
    m_filling = true;
    auto readOnly = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    m_grid->setItem(row, EntityColumn, readOnly(m_entities.text(row, QStringLiteral("EMPRESA"))));
    m_grid->setItem(row, NameColumn, readOnly(m_entities.text(row, QStringLiteral("NOME"))));
    m_grid->setItem(row, CodeColumn, new QTableWidgetItem(m_entities.text(row, QStringLiteral("CODAUDESP"))));
    // An empty read-only item sits under the unit cell widget so the cell itself cannot be edited.
    m_grid->setItem(row, UnitColumn, readOnly(QString()));

    // The unit cell: its code and the button that opens the unit search.
    auto* cell = new QWidget(m_grid);
    auto* unit = new QLabel(m_entities.text(row, QStringLiteral("CODLO_TCE")), cell);
    // chooseUnitOfRow() finds the label by this object name to show a newly chosen unit.
    unit->setObjectName(QStringLiteral("unit"));
    auto* button = new QToolButton(cell);
    button->setText(QStringLiteral("..."));
    // The row is captured by value; the grid is not sortable, so the index stays tied to the same
    // entity.
    connect(button, &QToolButton::clicked, this, [this, row] { chooseUnitOfRow(row); });
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(4, 0, 0, 0);
    cellLayout->addWidget(unit, 1);
    cellLayout->addWidget(button);
    m_grid->setCellWidget(row, UnitColumn, cell);
    m_filling = false;
}

void EntityRelationshipWindow::chooseUnitOfRow(int row) {
    // Out-of-range rows and a window built without a chooser are ignored.
    if (row < 0 || row >= m_entities.rowCount() || !m_chooseUnit)
        return;
    // Making the row current first keeps the grid's selection on the entity whose unit is being
    // asked for.
    m_grid->setCurrentCell(row, CodeColumn);
    // Closed without a choice, the entity keeps its unit.
    const std::optional<registries::UnitChoice> chosen = m_chooseUnit();
    if (!chosen)
        return;
    // The label changes before saving; if the save fails, showRow() redraws the cell from stored
    // values.
    if (auto* unit = m_grid->cellWidget(row, UnitColumn)->findChild<QLabel*>(QStringLiteral("unit")))
        unit->setText(chosen->unit);
    save(row, chosen->unit);
}

void EntityRelationshipWindow::saveCurrentRow() {
    if (m_grid->currentRow() >= 0)
        save(m_grid->currentRow());
}

bool EntityRelationshipWindow::save(int row, const std::optional<QString>& newUnit) {
    registries::EntityRelationship relationship;
    relationship.entity = m_entities.value(row, QStringLiteral("EMPRESA")).toInt();
    // An empty code clears the entity's SAGRES code; surrounding spaces are ignored, so " 42 "
    // stores 42.
    const QString typed = m_grid->item(row, CodeColumn)->text().trimmed();
    bool isNumber = false;
    const int code = typed.toInt(&isNumber);
    // A non-numeric code, e.g. "12a", is refused and the row is redrawn with the last value in
    // m_entities.
    if (!typed.isEmpty() && !isNumber) {
        m_session.ui().inform(QStringLiteral("Atenção"), QStringLiteral("Código SAGRES inválido: ") + typed,
                              shell::MessageIcon::Error);
        showRow(row);
        return false;
    }
    // With an empty code, courtCode is left unset in the relationship.
    if (isNumber)
        relationship.courtCode = code;
    relationship.unit =
        newUnit ? newUnit->trimmed() : m_entities.text(row, QStringLiteral("CODLO_TCE")).trimmed();
    try {
        registries::saveEntityRelationship(m_session.yearDatabase(), relationship);
    } catch (const db::DbError& error) {
        m_session.ui().inform(QStringLiteral("Erro"), registries::relationshipSaveFailure(error.message()),
                              shell::MessageIcon::Error);
        // The row shows again what is stored.
        const dataset::Table stored = registries::entityRelationships(m_session.yearDatabase());
        for (int at = 0; at < stored.rowCount(); ++at) {
            if (stored.value(at, QStringLiteral("EMPRESA")).toInt() == relationship.entity) {
                m_entities.setValue(row, QStringLiteral("CODAUDESP"),
                                    stored.value(at, QStringLiteral("CODAUDESP")));
                m_entities.setValue(row, QStringLiteral("CODLO_TCE"),
                                    stored.value(at, QStringLiteral("CODLO_TCE")));
            }
        }
        showRow(row);
        return false;
    }
    // Mirrors the stored values so a later redraw or save of this row starts from them; an empty
    // code becomes a null value.
    m_entities.setValue(row, QStringLiteral("CODAUDESP"), isNumber ? QVariant(code) : QVariant());
    m_entities.setValue(row, QStringLiteral("CODLO_TCE"), relationship.unit);
    return true;
}

} // namespace tcepi::ui
