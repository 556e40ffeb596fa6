/*
 * A modal search for destinations. Three radio buttons choose how the text matches. search() runs
 * annexes::searchDestinations on the session's year database and fills a two-column grid from the
 * CODIGO and DESCRICAO fields. confirm() copies the current row's two cells into m_code and
 * m_description and accepts the window. An event filter on the text box and on the grid sends
 * Enter to search and to confirm, and the starting option comes from the program folder of the
 * session's configuration.
 */
#include "DestinationSearchDialog.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Both the main Return key and the keypad Enter key count as Enter.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

DestinationSearchDialog::DestinationSearchDialog(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_text(new QLineEdit(this)),
      m_search(new CommandButton(QStringLiteral("&Pesquisar"), this)), m_grid(new RecordList({}, this)),
      m_ok(new CommandButton(QStringLiteral("&OK"), this)) {
    setWindowTitle(QStringLiteral("Pesquisa Unidade / Setor"));
    setModal(true);

    auto* options = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    auto* optionLayout = new QHBoxLayout(options);
    const QString captions[] = {QStringLiteral("&1- Código"), QStringLiteral("&2- Começa com"),
                                QStringLiteral("&3- Contém")};
    // Each button's index is its DestinationSearchOption value. option(), setOption() and
    // optionButton() cast between the two, so the captions must stay in the order of the enum.
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(captions[i], options);
        optionLayout->addWidget(m_options[i]);
    }
    optionLayout->addStretch(1);

    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Unidade / Setor")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The filters let eventFilter see key presses before the grid and the box handle them.
    m_grid->installEventFilter(this);
    m_text->installEventFilter(this);
    // The double click has already made its cell current, so confirm() takes the clicked row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { confirm(); });

    // Enter belongs to the box (search) and the grid (confirm), not to a default button.
    connect(m_search, &QPushButton::clicked, this, &DestinationSearchDialog::search);
    connect(m_ok, &QPushButton::clicked, this, &DestinationSearchDialog::confirm);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(m_search);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(620, 440);

    // setOption indexes m_options with the enum value, so the starting option must be one of the
    // three values 0 to 2.
    setOption(annexes::destinationSearchStartOption(session.config().location().programFolder));
    m_text->setFocus();
}

annexes::DestinationSearchOption DestinationSearchDialog::option() const {
    for (int i = 0; i < 3; ++i) {
        if (m_options[i]->isChecked())
            return static_cast<annexes::DestinationSearchOption>(i);
    }
    // When no button is checked, the search falls back to Code.
    return annexes::DestinationSearchOption::Code;
}

void DestinationSearchDialog::setOption(annexes::DestinationSearchOption option) {
    m_options[static_cast<int>(option)]->setChecked(true);
}

QRadioButton* DestinationSearchDialog::optionButton(annexes::DestinationSearchOption option) const {
    return m_options[static_cast<int>(option)];
}

void DestinationSearchDialog::setSearchText(const QString& text) {
    m_text->setText(text);
}

void DestinationSearchDialog::search() {
    dataset::Table rows;
    // When the database fails, the error is shown and the grid keeps the rows of the last search.
    try {
        rows = annexes::searchDestinations(m_session.yearDatabase(), option(), m_text->text());
    } catch (const db::DbError& error) {
        shell::DatabaseErrorDisplay(m_session.config(), m_session.ui()).showDatabaseError(error.message());
        return;
    }
    // Setting the count to zero first drops every old item before the grid is sized for the new
    // rows.
    m_grid->setRowCount(0);
    m_grid->setRowCount(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(rows.text(row, QStringLiteral("CODIGO"))));
        m_grid->setItem(row, 1, new QTableWidgetItem(rows.text(row, QStringLiteral("DESCRICAO"))));
    }
    // Focus moves to the first row, so a second Enter confirms it. When nothing is found, focus
    // stays in the text box for another search.
    if (rows.rowCount() > 0) {
        m_grid->setCurrentCell(0, 0);
        m_grid->setFocus();
    }
}

void DestinationSearchDialog::confirm() {
    const int row = m_grid->currentRow();
    // The current row is -1 before any search, and also after a search that found nothing.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_code = m_grid->item(row, 0)->text();
    m_description = m_grid->item(row, 1)->text();
    accept();
}

bool DestinationSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == m_text) {
            search();
            // Returning true consumes the key, so no other widget and no default button acts on
            // the same Enter.
            return true;
        }
        if (watched == m_grid) {
            confirm();
            return true;
        }
    }
    // Every other event, including Enter on any other widget, takes the dialog's usual path.
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
