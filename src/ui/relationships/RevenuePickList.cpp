/*
 * Offers the court's revenue codes for picking, filtered by a code and a description. The
 * constructor lays out the fields, the list and the buttons, warns when no catalogue was given,
 * puts the passed code in the code field and runs search once, so the list opens already filtered.
 * search rebuilds the list from the catalogue. chosen reads back the current row once the caller
 * sees the dialog accepted.
 */
#include "RevenuePickList.h"

#include "relationships/CourtCodeCatalogues.h"
#include "relationships/RevenueRelationships.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/UserInteraction.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

RevenuePickList::RevenuePickList(const std::optional<dataset::Table>& catalogue, const QString& code,
                                 const QString& status, shell::UserInteraction& ui, QWidget* parent)
    : QDialog(parent), m_catalogue(catalogue), m_code(new QLineEdit(this)),
      m_description(new QLineEdit(this)), m_grid(new RecordList({}, this)), m_count(new QLabel(this)) {
    setWindowTitle(QStringLiteral("LISTA"));
    auto* find = new CommandButton(QStringLiteral("Pesquisa"), this);
    connect(find, &QPushButton::clicked, this, &RevenuePickList::search);
    // The code filters with every edit, while the description filters only on Return or Pesquisa.
    connect(m_code, &QLineEdit::textEdited, this, &RevenuePickList::search);
    connect(m_code, &QLineEdit::returnPressed, this, &RevenuePickList::search);
    connect(m_description, &QLineEdit::returnPressed, this, &RevenuePickList::search);
    // Both fields and the list pass their keys through eventFilter. Down moves from a field into
    // the list, and Return or Enter in the list accepts.
    m_code->installEventFilter(this);
    m_description->installEventFilter(this);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    fields->addWidget(m_code, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Descrição:"), this), 1, 0);
    fields->addWidget(m_description, 1, 1);
    fields->addWidget(find, 1, 2);
    m_code->setMaximumWidth(160);

    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral(" Código"), QStringLiteral(" Descrição")});
    m_grid->setColumnWidth(0, 110);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* ok = new CommandButton(QStringLiteral("&OK"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Código da Receita Orçamentária"), this));
    layout->addWidget(new QLabel(status, this));
    layout->addLayout(fields);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(760, 560);

    // Without a catalogue the user is warned once, and search always shows zero rows.
    if (!m_catalogue)
        ui.inform(relationships::missingCatalogueCaption(), relationships::missingCatalogueMessage(),
                  shell::MessageIcon::Warning);
    m_code->setText(code);
    // The cursor goes after at most the fourth character: a 2-character code leaves it at 2, and a
    // 7-character code leaves it at 4.
    m_code->setCursorPosition(qMin(4, int(code.size())));
    search();
}

void RevenuePickList::search() {
    const QVector<QPair<QString, QString>> rows =
        m_catalogue ? relationships::revenuePickList(*m_catalogue, m_code->text(), m_description->text())
                    : QVector<QPair<QString, QString>>();
    // setItem replaces the items of rows that remain, and rows beyond the new count are removed.
    m_grid->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        m_grid->setItem(row, 1, new QTableWidgetItem(rows[row].second));
    }
    // The first match starts selected, so OK or Return without moving picks it.
    if (!rows.isEmpty())
        m_grid->selectRow(0);
    m_count->setText(QString::number(rows.size()) + QStringLiteral(" registro(s)"));
}

std::optional<QPair<QString, QString>> RevenuePickList::chosen() const {
    const int row = m_grid->currentRow();
    // With no current row, or a list emptied by a search, the result is nullopt, so the caller
    // must check it before using the pair.
    if (row < 0 || row >= m_grid->rowCount())
        return std::nullopt;
    return QPair<QString, QString>{m_grid->item(row, 0)->text(), m_grid->item(row, 1)->text()};
}

bool RevenuePickList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((watched == m_code || watched == m_description) && key == Qt::Key_Down) {
            m_grid->setFocus();
            return true;
        }
        if (watched == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
