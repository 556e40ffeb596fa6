/*
 * Lists the entities of the session's year database in a two-column grid of code and name, and
 * hands back the chosen row as a record. The "Mostrar Todas Entidades" box starts from the year's
 * settings. Each toggle of the box writes the setting back and reloads the grid, so the list and
 * the setting stay in step. reload() keeps the grid's rows in the same order as the loaded table,
 * which is what lets chosen() turn the grid's current row into a full record with every field of
 * the table, not only the two shown.
 */
#include "EntitySearchDialog.h"

#include "lookup/EntityList.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"
#include "shell/YearSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

EntitySearchDialog::EntitySearchDialog(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_showAll(new QCheckBox(QStringLiteral("Mostrar Todas Entidades"), this)),
      m_grid(new RecordList({}, this)) {
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Entidade")});
    // A double-click accepts with the row it made current, so chosen() returns the entity that was
    // clicked.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    // The box is set before the toggled connection exists, so this first value neither writes the
    // setting back nor reloads; the reload at the end of the constructor loads the list once.
    m_showAll->setChecked(shell::YearSettings(session.config()).showAllEntities());
    connect(m_showAll, &QCheckBox::toggled, this, [this](bool on) {
        shell::YearSettings(m_session.config()).setShowAllEntities(on);
        reload();
    });
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto* back = new QPushButton(QStringLiteral("&Voltar"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAll);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(560, 420);
    reload();
}

void EntitySearchDialog::reload() {
    // The table and the grid are replaced together, so grid row N is always table row N; chosen()
    // relies on this.
    m_entities = lookup::entitiesToChoose(m_session.yearDatabase(), m_showAll->isChecked());
    m_grid->setRowCount(m_entities.rowCount());
    for (int row = 0; row < m_entities.rowCount(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(m_entities.text(row, QStringLiteral("EMPRESA"))));
        m_grid->setItem(row, 1, new QTableWidgetItem(m_entities.text(row, QStringLiteral("NOME"))));
    }
    // Row 0 is selected so "&Ok" without a click picks the first entity; an empty list leaves no
    // current row, and chosen() then gives nullopt.
    if (m_entities.rowCount() > 0)
        m_grid->selectRow(0);
}

int EntitySearchDialog::rowCount() const {
    return m_entities.rowCount();
}

void EntitySearchDialog::selectRow(int row) {
    m_grid->selectRow(row);
}

void EntitySearchDialog::setShowAll(bool showAll) {
    // QCheckBox emits toggled only when the state changes, so passing the current value neither
    // saves nor reloads.
    m_showAll->setChecked(showAll);
}

std::optional<db::Record> EntitySearchDialog::chosen() const {
    const int row = m_grid->currentRow();
    // A current row of -1 (nothing selected) or one past the loaded table yields no entity.
    if (row < 0 || row >= m_entities.rowCount())
        return std::nullopt;
    db::Record record;
    for (const dataset::Field& field : m_entities.fields())
        record.set(field.name, m_entities.value(row, field.name));
    return record;
}

} // namespace tcepi::ui
