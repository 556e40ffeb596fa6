/*
 * Collects the options for printing the warehouse flow annex: a month, a filter by destination or
 * by entity and, for the first, a destination code with its name. When focus leaves the code box,
 * a queued check looks the code up in the year database. A known code shows its name; an unknown
 * one opens the destination search. m_checkedCode stops the same code from being looked up twice,
 * and m_searching stops checks while the search is open. print runs the check, then hands the
 * options to printWarehouseFlow; on a result it keeps that result and accepts.
 */
#include "WarehouseFlowOptionsDialog.h"

#include "DestinationSearchDialog.h"
#include "OptionsWindowPrint.h"
#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/DatabaseErrorDisplay.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace tcepi::ui {

WarehouseFlowOptionsDialog::WarehouseFlowOptionsDialog(annexes::AnnexContext context,
                                                       annexes::CatalogueRow row, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_row(std::move(row)),
      m_runSearch([](DestinationSearchDialog& search) { return search.exec() == QDialog::Accepted; }),
      m_month(new QComboBox(this)),
      m_byDestination(new QRadioButton(QStringLiteral("Unidade / Setor"), this)),
      m_byEntity(new QRadioButton(QStringLiteral("Entidade Contábil (Cadastro de Unidade / Setor)"), this)),
      m_destinationGroup(new QGroupBox(QStringLiteral(" Unidade / Setor "), this)),
      m_code(new QLineEdit(m_destinationGroup)), m_name(new QLineEdit(m_destinationGroup)),
      m_search(new CommandButton(m_destinationGroup)),
      m_print(new CommandButton(QStringLiteral("&Imprimir"), this)) {
    setWindowTitle(annexes::warehouseOptionsTitle(m_context.selection));
    setModal(true);

    m_month->addItems(annexes::annexMonthItems());
    // The month number maps to a zero-based index; for example, month 3 selects the third item,
    // and options() adds the 1 back.
    m_month->setCurrentIndex(m_context.selection.hasMonth() ? m_context.selection.month - 1 : 0);
    auto* monthLabel = new QLabel(QStringLiteral("MÊS"), this);
    monthLabel->setBuddy(m_month);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(m_month);
    monthRow->addStretch(1);

    auto* filter = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto* filterLayout = new QVBoxLayout(filter);
    filterLayout->addWidget(m_byDestination);
    filterLayout->addWidget(m_byEntity);
    // Checked before the connect below, so no toggled signal reaches the group, which starts
    // visible.
    m_byDestination->setChecked(true);
    // The destination only narrows the first way; the entity comes from the catalogue.
    connect(m_byDestination, &QRadioButton::toggled, m_destinationGroup, &QWidget::setVisible);

    m_code->setMaxLength(annexes::DestinationCodeLength);
    // The validator allows digits only, up to nine; the maximum length can shorten that further.
    m_code->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_code));
    // Wide enough for nine digits in the dialog's font, plus a margin.
    m_code->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 16);
    m_code->setToolTip(QStringLiteral("F2: Pesquisa Unidade / Setor"));
    // The filter below handles F2, the navigation keys and focus loss for this box.
    m_code->installEventFilter(this);
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_search->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_search->setToolTip(QStringLiteral("Pesquisa Unidade / Setor"));
    connect(m_search, &QPushButton::clicked, this, &WarehouseFlowOptionsDialog::searchDestination);
    auto* destinationLayout = new QHBoxLayout(m_destinationGroup);
    destinationLayout->addWidget(m_code);
    destinationLayout->addWidget(m_name, 1);
    destinationLayout->addWidget(m_search);
    connect(m_print, &QPushButton::clicked, this, &WarehouseFlowOptionsDialog::print);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(monthRow);
    layout->addWidget(filter);
    layout->addWidget(m_destinationGroup);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(520, 250);
    m_code->setFocus();
}

annexes::WarehouseFlowOptions WarehouseFlowOptionsDialog::options() const {
    annexes::WarehouseFlowOptions options;
    options.month = m_month->currentIndex() + 1;
    options.filter =
        m_byEntity->isChecked() ? annexes::WarehouseFilter::Entity : annexes::WarehouseFilter::Destination;
    // Under the entity filter the code and name stay empty, even if the box still holds text.
    if (options.filter == annexes::WarehouseFilter::Destination) {
        options.destinationCode = m_code->text().trimmed();
        options.destinationName = m_name->text().trimmed();
    }
    return options;
}

void WarehouseFlowOptionsDialog::leaveCodeBox() {
    const QString code = m_code->text().trimmed();
    // Skips focus losses caused while the search is open, and codes already checked; leaving the
    // box twice with "123" costs one lookup.
    if (m_searching || code == m_checkedCode)
        return;
    // Recorded before the lookup, so a code whose lookup failed is not retried on every later
    // focus loss until it changes.
    m_checkedCode = code;
    annexes::DestinationCheck check;
    try {
        check = annexes::checkDestinationCode(m_context.session.yearDatabase(), code);
    } catch (const db::DbError& error) {
        shell::DatabaseErrorDisplay(m_context.session.config(), m_context.session.ui())
            .showDatabaseError(error.message());
        return;
    }
    switch (check.outcome) {
    case annexes::DestinationCheck::Outcome::Empty:
        m_name->clear();
        break;
    case annexes::DestinationCheck::Outcome::Found:
        m_name->setText(check.name);
        break;
    // An unknown code clears the name and opens the search; if the search is cancelled, the typed
    // code stays with no name.
    case annexes::DestinationCheck::Outcome::NotFound:
        m_name->clear();
        searchDestination();
        break;
    }
}

void WarehouseFlowOptionsDialog::searchDestination() {
    DestinationSearchDialog search(m_context.session, this);
    // A queued check that runs inside the search's event loop sees this flag and returns at once.
    m_searching = true;
    const bool chosen = m_runSearch(search);
    m_searching = false;
    if (!chosen)
        return;
    m_code->setText(search.chosenCode());
    m_name->setText(search.chosenDescription());
    // The chosen code counts as checked, so leaving the box afterwards does no second lookup.
    m_checkedCode = m_code->text().trimmed();
}

void WarehouseFlowOptionsDialog::print() {
    // Checked here in case the queued check has not run yet; a code already checked is skipped.
    if (m_byDestination->isChecked())
        leaveCodeBox();
    const std::optional<annexes::AnnexResult> printed = printFromOptionsWindow(
        m_context, [this] { return annexes::printWarehouseFlow(m_context, m_row, options()); });
    // Without a result the dialog stays open with its options as they are.
    if (!printed)
        return;
    m_result = *printed;
    accept();
}

bool WarehouseFlowOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_code) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_F2:
                searchDestination();
                // Returning true consumes the key, so the line edit does not also act on it.
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                // Return, Enter and Down move to the next field as Tab would, and are consumed so
                // the dialog does not act on them.
                focusNextChild();
                return true;
            case Qt::Key_Up:
                focusPreviousChild();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Only when the user leaves the box, not when another window takes the focus; and after
            // the focus has moved, since the search may open over this window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return QDialog::eventFilter(watched, event);
            QMetaObject::invokeMethod(this, &WarehouseFlowOptionsDialog::leaveCodeBox, Qt::QueuedConnection);
        }
    }
    // All other events, and events for other widgets, take the default path.
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
