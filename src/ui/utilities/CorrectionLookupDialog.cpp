/*
 * A lookup for one reference group. correctionLookup supplies the title, the source and its code
 * column. search reads the rows that match the typed text into a dataset::Table, and the grid
 * shows every field of that table. Column widths are recomputed on each fill and whenever the
 * grid's viewport is resized, through the event filter. OK or a double-click accepts, and the
 * caller then reads chosenCode from the current row.
 */
#include "CorrectionLookupDialog.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/RecordList.h"
#include "shell/SuiteSession.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// The characters a column's values take: texts their declared width, numbers and dates a
// width of their own.
int displayWidth(const dataset::Field& field) {
    // Dates get 10 characters whatever their declared width. Other fields are clamped to 4..120,
    // so a width of 2 gives 4 and 300 gives 120. A width of 0 or less gives 10.
    if (field.type == dataset::FieldType::Date)
        return 10;
    return field.width > 0 ? qBound(4, field.width, 120) : 10;
}

} // namespace

CorrectionLookupDialog::CorrectionLookupDialog(shell::SuiteSession& session, utilities::ReferenceGroup group,
                                               QWidget* parent)
    : QDialog(parent), m_session(session), m_source(utilities::correctionLookup(group)),
      m_text(new QLineEdit(this)), m_grid(new RecordList({}, this)) {
    setWindowTitle(m_source.title);

    auto* find = new CommandButton(QStringLiteral("Pesquisar"), this);
    auto* ok = new CommandButton(QStringLiteral("&OK"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(find, &QPushButton::clicked, this, &CorrectionLookupDialog::search);
    connect(m_text, &QLineEdit::returnPressed, this, &CorrectionLookupDialog::search);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The filter on the viewport lets eventFilter re-size the columns whenever the visible width
    // changes.
    m_grid->viewport()->installEventFilter(this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(find);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(m_source.title, this));
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(760, 480);
    // The grid is filled once on opening, with the empty search text.
    search();
}

void CorrectionLookupDialog::search() {
    // On a DbError the message is shown and the table is emptied, so the grid shows no stale rows.
    try {
        m_rows = utilities::correctionLookupRows(m_session.yearDatabase(), m_source, m_text->text());
    } catch (const db::DbError& error) {
        m_session.ui().inform(QStringLiteral("Atenção"), error.message(), shell::MessageIcon::Error);
        m_rows = dataset::Table();
    }
    showRows();
}

void CorrectionLookupDialog::showRows() {
    // clear removes both the items and the header labels before the shape changes to the new
    // table.
    m_grid->clear();
    m_grid->setColumnCount(m_rows.fieldCount());
    m_grid->setRowCount(m_rows.rowCount());
    QStringList titles;
    for (const dataset::Field& field : m_rows.fields())
        titles.append(field.name);
    m_grid->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        for (int column = 0; column < titles.size(); ++column) {
            const QVariant value = m_rows.value(row, column);
            // Dates are shown as dd/MM/yyyy; every other value goes through Table::text by field
            // name.
            const QString text = value.typeId() == QMetaType::QDate
                                     ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                     : m_rows.text(row, titles[column]);
            m_grid->setItem(row, column, new QTableWidgetItem(text));
        }
    }
    sizeColumns();
    // Selecting the first row lets OK without a click return the first row's code.
    if (m_rows.rowCount() > 0)
        m_grid->selectRow(0);
}

void CorrectionLookupDialog::sizeColumns() {
    int total = 0;
    for (const dataset::Field& field : m_rows.fields())
        total += displayWidth(field);
    // displayWidth is at least 4 per field, so a total of 0 means the table has no fields.
    // Returning here also avoids dividing by zero below.
    if (total == 0)
        return;
    // Each column is at least as wide as its title, and takes its field's share of the room left.
    const QFontMetrics metrics = m_grid->horizontalHeader()->fontMetrics();
    QVector<int> least;
    int room = m_grid->viewport()->width();
    for (const dataset::Field& field : m_rows.fields()) {
        // Each column gets at least 60 pixels, or its title width plus 20 when that is larger.
        least.append(qMax(60, metrics.horizontalAdvance(field.name) + 20));
        room -= least.last();
    }
    // A negative room is clamped so each column keeps just its least width. Example: a 600 px
    // viewport and two fields of widths 10 and 30 give total 40. With both least widths at 60, the
    // room is 480. The columns become 60+480*10/40=180 and 60+480*30/40=420.
    room = qMax(0, room);
    for (int column = 0; column < m_rows.fieldCount(); ++column)
        m_grid->setColumnWidth(column, least[column] + room * displayWidth(m_rows.fields()[column]) / total);
}

// The event is still passed on after the resize, so the filter only adds the re-sizing.
bool CorrectionLookupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        sizeColumns();
    return QDialog::eventFilter(watched, event);
}

// The code is read from m_source.codeColumn of the current row and trimmed. It is empty when no
// row is current.
QString CorrectionLookupDialog::chosenCode() const {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    return m_rows.text(row, m_source.codeColumn).trimmed();
}

} // namespace tcepi::ui
