/*
 * Builds the XML export window: month, folder, entity, unit and CPF inputs, two progress bars, a
 * status list with a colour legend, and an error grid below it in a splitter. generate() turns the
 * controls into a request and runs an ExportRun to completion, with this window as both its view
 * and its progress observer. While the run lasts, m_run points at it, so cancel(), progress() and
 * setRunning() can reach it. Afterwards the status rows, errors and month folder are shown, and a
 * remittance receipt may be added. Choosing an entity, by search or by typed code, rewrites the
 * request's fields through fillRequestFromEntity.
 */
#include "ExportWindow.h"

#include "EntitySearchDialog.h"
#include "FolderPickerDialog.h"
#include "court/ReferencePeriod.h"
#include "export/ErrorList.h"
#include "export/ExportJournal.h"
#include "export/TypedEntity.h"
#include "export/checks/ConsistencyChecks.h"
#include "filecheck/RemittanceReceipt.h"
#include "shell/CommandButton.h"
#include "shell/DimmedBackground.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"
#include "shell/UserInteraction.h"
#include "shell/YearSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace tcepi::ui {

using exportrun::StatusList;

namespace {

// Every state a status row can be in, in the legend's order.
constexpr StatusList::State LegendStates[] = {
    StatusList::State::Written,      StatusList::State::WrittenWithErrors, StatusList::State::Writing,
    StatusList::State::NothingFound, StatusList::State::Interrupted,       StatusList::State::NotSaved,
    StatusList::State::SetAside,     StatusList::State::CheckPassed,       StatusList::State::CheckFailed,
};
// The legend beside the status list, one state a line: the window has width to spare, not height.
// Error rows, of two lines each, the error pane shows at least when it opens.
constexpr int ErrorRowsShown = 8;
// The widest the type and key columns of the error grid start: the error and its solution
// share the rest.
constexpr int KindColumnWidth = 210;
constexpr int KeyColumnWidth = 230;

// The colour of a status row's state, as the legend shows it.
QColor stateColour(StatusList::State state) {
    // Each listed state returns its own colour; the black after the switch is reached only by a
    // value outside these enumerators.
    switch (state) {
    case StatusList::State::WrittenWithErrors:
        return QColor(230, 160, 0);
    case StatusList::State::Written:
        return QColor(40, 150, 60);
    case StatusList::State::Writing:
        return QColor(40, 100, 200);
    case StatusList::State::NothingFound:
        return QColor(150, 150, 150);
    case StatusList::State::Interrupted:
        return QColor(210, 30, 30);
    case StatusList::State::NotSaved:
        return QColor(110, 20, 20);
    case StatusList::State::SetAside:
        return QColor(120, 80, 160);
    case StatusList::State::CheckPassed:
        return QColor(20, 120, 120);
    case StatusList::State::CheckFailed:
        return QColor(170, 0, 120);
    }
    return Qt::black;
}

// A 14 px transparent square holding a 12 px disc inset by 1 px, so the antialiased edge is not
// clipped; the outline is the fill made darker by darker(130).
QIcon stateIcon(StatusList::State state) {
    const QColor colour = stateColour(state);
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(130));
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(picture);
}

// A label whose mnemonic moves the focus to `buddy`.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Every child widget is created in the initialiser list with this window as its parent, so Qt
// deletes them with it; the body only lays them out, wires the signals and fills in the last
// request.
ExportWindow::ExportWindow(shell::SuiteSession& session, const QString& userName, bool developerMode,
                           QWidget* parent)
    : QWidget(parent), m_session(session), m_userName(userName), m_developerMode(developerMode),
      m_title(windowHeading(QString(), this)), m_month(new QComboBox(this)), m_folder(new QLineEdit(this)),
      m_folderButton(new CommandButton(QStringLiteral("..."), this)), m_entity(new QLineEdit(this)),
      m_entityButton(new CommandButton(QStringLiteral("..."), this)), m_entityName(new QLabel(this)),
      m_unit(new QLineEdit(this)), m_accountant(new CpfEdit(this)), m_manager(new CpfEdit(this)),
      m_consolidated(new QCheckBox(QStringLiteral("Exportar &Dados Consolidados"), this)),
      m_caption(new QLabel(this)), m_sectionBar(new QProgressBar(this)), m_overallBar(new QProgressBar(this)),
      m_status(new QTreeWidget(this)), m_errorPane(new QWidget(this)), m_errors(new QTableWidget(this)),
      m_splitter(new QSplitter(Qt::Vertical, this)), m_monthFolderLabel(new QLabel(this)),
      m_generate(new CommandButton(QStringLiteral("&Gerar Arquivos"), this)),
      m_printErrors(new CommandButton(QStringLiteral("&Imprimir Erros"), this)),
      m_cancel(new CommandButton(QStringLiteral("&Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Gera Arquivo XML"));

    // The reference list: the twelve months, a separator, 13 and 14.
    m_month->setEditable(true);
    for (const QString& item : court::referenceMonthItems())
        m_month->addItem(item);
    m_month->lineEdit()->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // As wide as a month's name, not as the separator item.
    m_month->setMinimumContentsLength(18);
    m_month->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_folderButton->setToolTip(QStringLiteral("Escolher a pasta"));
    m_folderButton->setAccessibleName(QStringLiteral("Escolher a pasta"));
    connect(m_folderButton, &QPushButton::clicked, this, &ExportWindow::pickFolder);
    m_entityButton->setToolTip(QStringLiteral("Pesquisar a entidade"));
    m_entityButton->setAccessibleName(QStringLiteral("Pesquisar a entidade"));
    connect(m_entityButton, &QPushButton::clicked, this, &ExportWindow::searchEntity);
    for (QPushButton* button : {m_folderButton, m_entityButton})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    // editingFinished fires on Return and on leaving the box; entityCodeTyped skips a code it has
    // already looked up.
    connect(m_entity, &QLineEdit::editingFinished, this, &ExportWindow::entityCodeTyped);
    // The code box fits seven digits and the unit box eight, each with 16 px for frame and
    // margins.
    m_entity->setFixedWidth(m_entity->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    m_unit->setFixedWidth(m_unit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
    QFont nameFont = m_entityName->font();
    nameFont.setBold(true);
    m_entityName->setFont(nameFont);
    // An Ignored width keeps a long entity name from widening the form; chooseEntity puts the
    // whole name in the tooltip.
    m_entityName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The inputs in three rows, read (and tabbed) from left to right: the month and the folder;
    // the entity, its name and its unit; the two CPFs and the consolidation.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    form->addWidget(labelFor(QStringLiteral("&Mês de Referência:"), m_month, this), 0, 0);
    form->addWidget(m_month, 0, 1, Qt::AlignLeft);
    form->addWidget(labelFor(QStringLiteral("&Salvo Arquivos em:"), m_folder, this), 0, 2);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);
    form->addLayout(folderRow, 0, 3);

    form->addWidget(labelFor(QStringLiteral("&Entidade Contábil:"), m_entity, this), 1, 0);
    auto* entityRow = new QHBoxLayout;
    entityRow->addWidget(m_entity);
    entityRow->addWidget(m_entityButton);
    form->addLayout(entityRow, 1, 1, Qt::AlignLeft);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_entityName, 1);
    nameRow->addSpacing(12);
    nameRow->addWidget(labelFor(QStringLiteral("&Unidade Gestora:"), m_unit, this));
    nameRow->addWidget(m_unit);
    // The name and the unit share one cell spanning columns 2 and 3.
    form->addLayout(nameRow, 1, 2, 1, 2);

    form->addWidget(labelFor(QStringLiteral("CPF do C&ontador:"), m_accountant, this), 2, 0);
    form->addWidget(m_accountant, 2, 1, Qt::AlignLeft);
    form->addWidget(labelFor(QStringLiteral("CPF do Ges&tor"), m_manager, this), 2, 2);
    auto* managerRow = new QHBoxLayout;
    managerRow->addWidget(m_manager);
    managerRow->addSpacing(24);
    managerRow->addWidget(m_consolidated);
    managerRow->addStretch(1);
    form->addLayout(managerRow, 2, 3);
    // Only the last column takes extra width, so the folder box grows while the others keep their
    // size.
    form->setColumnStretch(3, 1);
    // This is the default; chooseEntity sets the box from the entity when one is chosen.
    m_consolidated->setChecked(true);

    // The caption of the section being written and both bars, in one row.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_sectionBar->setToolTip(QStringLiteral("Registros da seção sendo gerada"));
    m_overallBar->setToolTip(QStringLiteral("Todos os arquivos do mês"));
    for (QProgressBar* bar : {m_sectionBar, m_overallBar}) {
        bar->setTextVisible(true);
        bar->setFormat(QStringLiteral("%p%"));
    }
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_caption, 2);
    progressRow->addWidget(new QLabel(QStringLiteral("Seção:"), this));
    progressRow->addWidget(m_sectionBar, 2);
    progressRow->addSpacing(8);
    progressRow->addWidget(new QLabel(QStringLiteral("Geral:"), this));
    progressRow->addWidget(m_overallBar, 2);

    // The status list and its legend (every state a row can show).
    m_status->setColumnCount(4);
    m_status->setHeaderLabels({QStringLiteral("Nome do Elemento"), QStringLiteral("Registros"),
                               QStringLiteral("Arquivo"), QStringLiteral("Situação")});
    m_status->setRootIsDecorated(false);
    m_status->setUniformRowHeights(true);
    // The names, counts and states whole; a file's path, when long (the receipt), shortened in its
    // middle.
    for (int column = 0; column < 4; ++column)
        m_status->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_status->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_status->header()->setStretchLastSection(false);
    m_status->setTextElideMode(Qt::ElideMiddle);
    // The item is turned back into its row index, which openFileOfRow resolves against the month
    // folder.
    connect(m_status, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openFileOfRow(m_status->indexOfTopLevelItem(item)); });
    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(6);
    legend->setVerticalSpacing(2);
    int row = 0;
    for (const StatusList::State state : LegendStates) {
        auto* icon = new QLabel(this);
        icon->setPixmap(stateIcon(state).pixmap(14, 14));
        auto* text = new QLabel(StatusList::legend(state), this);
        // The text labels are kept so legendTexts() can return them in the legend's order.
        m_legend.append(text);
        legend->addWidget(icon, row, 0);
        legend->addWidget(text, row, 1);
        ++row;
    }
    // The empty row after the last state takes the spare height, so the legend stays at the top.
    legend->setRowStretch(row, 1);
    auto* statusPane = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusPane);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(8);
    statusLayout->addWidget(m_status, 1);
    statusLayout->addLayout(legend);

    // The error grid: the error and its solution wrapped, each row as tall as its texts.
    m_errors->setColumnCount(6);
    m_errors->setHorizontalHeaderLabels({QStringLiteral("STATUS"), QStringLiteral("SEQ"),
                                         QStringLiteral("TIPO"), QStringLiteral("CHAVE"),
                                         QStringLiteral("ERRO"), QStringLiteral("SOLUÇÃO")});
    QHeaderView* columns = m_errors->horizontalHeader();
    // STATUS and SEQ fit their contents, TIPO and CHAVE start at fixed widths, and ERRO and
    // SOLUÇÃO share the rest equally.
    columns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_errors->setColumnWidth(2, KindColumnWidth);
    m_errors->setColumnWidth(3, KeyColumnWidth);
    columns->setSectionResizeMode(4, QHeaderView::Stretch);
    columns->setSectionResizeMode(5, QHeaderView::Stretch);
    m_errors->setWordWrap(true);
    m_errors->setTextElideMode(Qt::ElideNone);
    m_errors->verticalHeader()->hide();
    // Rows size to their wrapped text, so a long error makes its row taller rather than being cut
    // off.
    m_errors->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_errors->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_errors->setAlternatingRowColors(true);
    m_errors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errors->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid instead of walking its cells.
    m_errors->setTabKeyNavigation(false);
    // A row of two text lines plus 8 px. With a 16 px line spacing that is 40 px, so the minimum
    // is the header plus 320 px plus both frame edges.
    const int rowHeight = 2 * m_errors->fontMetrics().lineSpacing() + 8;
    m_errors->setMinimumHeight(columns->sizeHint().height() + ErrorRowsShown * rowHeight +
                               2 * m_errors->frameWidth());
    auto* errorLayout = new QVBoxLayout(m_errorPane);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(2);
    errorLayout->addWidget(new QLabel(QStringLiteral("Loq de Erros - Arquivos Exportados"), this));
    errorLayout->addWidget(m_errors, 1);
    m_splitter->addWidget(statusPane);
    m_splitter->addWidget(m_errorPane);
    // Neither pane can be dragged to zero height; the error pane is hidden instead by
    // setStatusPanePercent.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    connect(m_generate, &QPushButton::clicked, this, &ExportWindow::generate);
    connect(m_cancel, &QPushButton::clicked, this, &ExportWindow::cancel);
    // The error list preview is produced from the session, not from the rows shown in the grid.
    connect(m_printErrors, &QPushButton::clicked, this, [this] { exportrun::previewErrorList(m_session); });
    // "&Imprimir Erros" stays hidden until setPrintErrorsVisible shows it; Cancel stays disabled
    // until setRunning(true).
    m_printErrors->setVisible(false);
    m_cancel->setEnabled(false);
    m_monthFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_monthFolderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_monthFolderLabel, 1);
    buttons->addWidget(m_generate);
    buttons->addWidget(m_printErrors);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    layout->addWidget(m_title);
    layout->addLayout(form);
    layout->addLayout(progressRow);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(buttons);

    // Tab in the order the controls are read; a hidden or disabled one is passed over.
    const QList<QWidget*> order = {m_month,  m_folder,     m_folderButton, m_entity,       m_entityButton,
                                   m_unit,   m_accountant, m_manager,      m_consolidated, m_status,
                                   m_errors, m_generate,   m_printErrors,  m_cancel};
    // Each control is chained to the next, so Tab follows the list from the month to Cancel.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // What the last run was given, January chosen, the error pane closed.
    const exportrun::ExportRequest last = exportrun::lastRequest(m_session.config());
    m_folder->setText(last.outputFolder);
    m_unit->setText(last.unit);
    m_accountant->setText(last.accountantCpf);
    m_manager->setText(last.managerCpf);
    m_month->setCurrentIndex(0);
    m_title->setText(QStringLiteral("S A G R E S  -  ") + m_session.workingYear());
    // 100 hides the error pane entirely.
    setStatusPanePercent(100);
    // The gauges are reset and both bars drawn at their start before any run.
    resetBars();
}

ExportWindow::~ExportWindow() = default;

exportrun::ExportRequest ExportWindow::request() const {
    exportrun::ExportRequest request;
    // The combo is editable, so typed text goes through monthOfItem as well as a chosen item.
    request.month = court::monthOfItem(m_month->currentText());
    request.outputFolder = m_folder->text();
    request.entity = m_entity->text();
    request.entityName = m_entityName->text();
    request.unit = m_unit->text();
    request.consolidated = m_consolidated->isChecked();
    request.accountantCpf = m_accountant->text();
    request.managerCpf = m_manager->text();
    request.userName = m_userName;
    return request;
}

QStringList ExportWindow::legendTexts() const {
    QStringList texts;
    for (const QLabel* label : m_legend)
        texts.append(label->text());
    return texts;
}

void ExportWindow::pickFolder() {
    FolderPickerDialog picker(m_session.ui(), m_folder->text(), this);
    // The folder is replaced only when the dialog was accepted and its choice is an existing
    // directory; otherwise the field keeps its text.
    if (showOverDimmedBackground(picker) == QDialog::Accepted && QFileInfo(picker.chosenFolder()).isDir())
        m_folder->setText(picker.chosenFolder());
}

void ExportWindow::searchEntity() {
    EntitySearchDialog search(m_session, this);
    if (showOverDimmedBackground(search) == QDialog::Accepted) {
        if (const std::optional<db::Record> entity = search.chosen())
            chooseEntity(*entity);
    }
    // Focus returns to the code box whether or not an entity was chosen.
    m_entity->setFocus();
}

void ExportWindow::entityCodeTyped() {
    const QString code = m_entity->text().trimmed();
    // The same code, seen again when Return is followed by leaving the box, is not looked up
    // twice.
    if (code == m_entityShown)
        return;
    // Stored before the lookup, so a code with no entity is not looked up again either.
    m_entityShown = code;
    if (const std::optional<db::Record> entity = exportrun::entityOfCode(m_session.yearDatabase(), code)) {
        chooseEntity(*entity);
        return;
    }
    // No entity has that code: no name of another one stays beside it.
    m_entityName->clear();
}

void ExportWindow::chooseEntity(const db::Record& entity) {
    // fillRequestFromEntity gets the request as the controls now describe it and reports whether
    // the entity has a unit; every control below is then rewritten from that request.
    exportrun::ExportRequest current = request();
    const bool hasUnit = exportrun::fillRequestFromEntity(current, entity);
    m_entity->setText(current.entity);
    // Recording the code shown keeps the next editingFinished on this box from looking the same
    // entity up again.
    m_entityShown = current.entity.trimmed();
    m_entityName->setText(current.entityName);
    m_entityName->setToolTip(current.entityName);
    m_unit->setText(current.unit);
    m_consolidated->setChecked(current.consolidated);
    m_accountant->setText(current.accountantCpf);
    m_manager->setText(current.managerCpf);
    // The entity is still taken; the user is only warned that it has no unit.
    if (!hasUnit)
        m_session.ui().inform(QStringLiteral("Atenção"), exportrun::entityWithoutUnitWarning(),
                              shell::MessageIcon::Warning);
}

void ExportWindow::generate() {
    // m_run is set only while run() executes, so a call that arrives during a run returns at once.
    if (m_run)
        return;
    m_status->clear();
    m_errors->setRowCount(0);
    showMonthFolder(QString());
    exportrun::ConsistencyChecks checks(m_session);
    // The checks and the run are locals; m_run points at this stack object and is cleared straight
    // after run() returns.
    exportrun::ExportRun run(m_session, checks, m_developerMode);
    run.setView(this);
    run.setProgressObserver(this);
    m_run = &run;
    const exportrun::ExportResult result = run.run(request());
    m_run = nullptr;
    // Told once the run's frames are gone: a program asked to end may close now.
    QMetaObject::invokeMethod(this, &ExportWindow::runEnded, Qt::QueuedConnection);
    // Kept for openFileOfRow, which joins the status list's file names to it.
    m_monthFolder = result.monthFolder;
    showStatus(result.status);
    showErrors(result.errors);
    clearCaption();
    // Only a run that wrote files shows its folder; any other outcome leaves the label cleared.
    const bool written = result.outcome == exportrun::ExportOutcome::Written ||
                         result.outcome == exportrun::ExportOutcome::WrittenWithErrors;
    if (written)
        showMonthFolder(result.monthFolder);
    // What was sent, for the accountant to keep: in the month's folder, beside "contabil".
    if (result.check && !result.check->files.isEmpty()) {
        // cdUp moves from the month folder to its parent; the receipt is written there.
        QDir monthRoot(result.monthFolder);
        monthRoot.cdUp();
        try {
            const QString receipt = filecheck::writeRemittanceReceipt(
                *result.check, {request().userName, QDateTime::currentDateTime()}, monthRoot.absolutePath());
            // The receipt row is appended after the run's rows, holding the receipt's full path in
            // the file column.
            new QTreeWidgetItem(m_status, {filecheck::RemittanceReceiptTitle, QString(),
                                           QDir::toNativeSeparators(receipt), QStringLiteral("Gravado")});
            m_status->scrollToBottom();
        } catch (const std::exception& failure) {
            m_session.ui().inform(QStringLiteral("Aviso"),
                                  QStringLiteral("O Resumo da Remessa não pôde ser gravado: ") +
                                      QString::fromUtf8(failure.what()),
                                  shell::MessageIcon::Warning);
        }
    }
    // A failure stored by the run is rethrown only after everything above is shown, so the window
    // reflects the run before the exception leaves.
    if (result.failure)
        std::rethrow_exception(result.failure);
}

void ExportWindow::cancel() {
    // Outside a run there is nothing to cancel.
    if (m_run)
        m_run->cancel();
}

void ExportWindow::focus(Control control) {
    switch (control) {
    case Control::Month:
        m_month->setFocus();
        break;
    case Control::Folder:
        m_folder->setFocus();
        break;
    case Control::Entity:
        m_entity->setFocus();
        break;
    case Control::Accountant:
        m_accountant->setFocus();
        break;
    case Control::Manager:
        m_manager->setFocus();
        break;
    }
}

void ExportWindow::setStatusPanePercent(int percent) {
    // A closed pane is hidden, not squeezed to nothing: no invisible grid takes the focus.
    const int status = qBound(0, percent, 100);
    m_errorPane->setVisible(status < 100);
    if (status == 100)
        return;
    // Sizes are given out of 1000 and the splitter scales them to its height: 60 gives 600 and
    // 400, so the status list gets 60%.
    const int whole = 1000;
    m_splitter->setSizes({whole * status / 100, whole - whole * status / 100});
}

void ExportWindow::setRunning(bool running) {
    m_generate->setEnabled(!running);
    m_cancel->setEnabled(running);
    // The rows as the run ends, before it says how it ended: the last section's row finished.
    if (!running && m_run)
        showStatus(m_run->journal().status().rows());
}

void ExportWindow::setPrintErrorsVisible(bool visible) {
    m_printErrors->setVisible(visible);
}

void ExportWindow::resetBars() {
    // The gauges go back to their start and the bars are redrawn from them.
    m_gauges.reset();
    showBars();
}

void ExportWindow::clearCaption() {
    m_caption->clear();
    // repaint paints the cleared caption at once instead of waiting for the next event pass.
    m_caption->repaint();
}

void ExportWindow::showBars() {
    // At least 1 part, so the bar never gets a 0..0 range, which QProgressBar draws as a busy
    // indicator instead of 0%.
    m_sectionBar->setRange(0, qMax(1, m_gauges.sectionParts()));
    m_sectionBar->setValue(m_gauges.sectionDone());
    m_overallBar->setRange(0, exportrun::ProgressGauges::OverallScale);
    m_overallBar->setValue(m_gauges.overallPermille());
}

void ExportWindow::progress(Bar bar, Change change, int parts, const QString& caption) {
    // The gauges hold the counts; the bars are only redrawn from them.
    m_gauges.apply(bar, change, parts);
    showBars();
    // The caption is set only when it changes, so records of the same section do not reset the
    // label each time.
    if (m_caption->text() != caption)
        m_caption->setText(caption);
    // The status rows change only when a section starts or ends, not with each of its records.
    if (m_run && (change == Change::Restart || bar == Bar::Overall))
        showStatus(m_run->journal().status().rows());
}

void ExportWindow::showStatus(const QVector<StatusList::Row>& rows) {
    // The list is rebuilt whole each time, so rows never pile up across refreshes or runs.
    m_status->clear();
    for (const StatusList::Row& row : rows) {
        auto* item = new QTreeWidgetItem(m_status,
                                         {row.element, row.records, row.file, StatusList::legend(row.state)});
        item->setIcon(0, stateIcon(row.state));
        // Record counts are right-aligned so their digits line up.
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_status->scrollToBottom();
}

void ExportWindow::showErrors(const dataset::Table& errors) {
    // The row count is set first; every cell is then filled in place.
    m_errors->setRowCount(errors.rowCount());
    for (int row = 0; row < errors.rowCount(); ++row) {
        // Read once: its summary fills the last cell, and the full text may become the tooltip.
        const QString solution = errors.text(row, QStringLiteral("SOLUCAO"));
        const QStringList cells = {
            errors.text(row, QStringLiteral("STATUS")), errors.text(row, QStringLiteral("SEQ")),
            errors.text(row, QStringLiteral("TIPO")),   errors.text(row, QStringLiteral("ID")),
            errors.text(row, QStringLiteral("ERRO")),   exportrun::ExportJournal::solutionSummary(solution)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // A key longer than its column is one word, which no wrap can break.
            if (column == 3)
                item->setToolTip(cells[column]);
            m_errors->setItem(row, column, item);
        }
        // The grid shows the solution's beginning; the whole text is a hover (or the report) away.
        if (solution.size() > cells.last().size())
            m_errors->item(row, cells.size() - 1)->setToolTip(solution);
    }
    // The type and the key whole when they are short, the error and its solution wrapped in
    // what is left.
    for (const auto& [column, widest] : {std::pair{2, KindColumnWidth}, std::pair{3, KeyColumnWidth}}) {
        m_errors->resizeColumnToContents(column);
        m_errors->setColumnWidth(column, qMin(widest, m_errors->columnWidth(column)));
    }
}

void ExportWindow::showMonthFolder(const QString& folder) {
    // The path is cleaned and given native separators; an empty folder clears both the label and
    // its tooltip.
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    m_monthFolderLabel->setText(folder.isEmpty() ? QString()
                                                 : QStringLiteral("Pasta dos arquivos: ") + shown);
    m_monthFolderLabel->setToolTip(folder.isEmpty() ? QString() : shown);
}

void ExportWindow::openFileOfRow(int row) {
    const QTreeWidgetItem* item = m_status->topLevelItem(row);
    // Nothing happens for a row without a file, or before a run has set the month folder.
    if (!item || item->text(2).isEmpty() || m_monthFolder.isEmpty())
        return;
    // QDir::filePath returns an absolute path unchanged, so the receipt's full path survives,
    // while a plain name is joined to the month folder.
    const QString file = QDir(m_monthFolder).filePath(item->text(2));
    // The receipt is a PDF: the system's viewer shows it.
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        if (QFileInfo::exists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    // The editor's path is read from the ini file on each double-click (section TCEPI, key
    // BLOCO_NOTAS); when it is missing, nothing opens.
    const QString editor = m_session.config()
                               .loadIni(m_session.config().iniPath())
                               .value(QStringLiteral("TCEPI"), QStringLiteral("BLOCO_NOTAS"), QString());
    if (QFileInfo::exists(file) && !editor.isEmpty() && QFileInfo::exists(editor))
        QProcess::startDetached(editor, {QDir::toNativeSeparators(file)});
}

} // namespace tcepi::ui
