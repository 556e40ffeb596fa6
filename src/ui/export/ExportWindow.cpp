#include "ExportWindow.h"

#include "EntitySearchDialog.h"
#include "FolderPickerDialog.h"
#include "court/ReferencePeriod.h"
#include "export/ErrorList.h"
#include "export/checks/ConsistencyChecks.h"
#include "filecheck/RemittanceReceipt.h"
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
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tcepi::ui {

using exportrun::StatusList;

namespace {

// The picture of a status row's state, as the legend shows it.
QIcon stateIcon(StatusList::State state) {
    QColor colour;
    switch (state) {
    case StatusList::State::WrittenWithErrors:
        colour = QColor(230, 160, 0);
        break;
    case StatusList::State::Written:
        colour = QColor(40, 150, 60);
        break;
    case StatusList::State::Writing:
        colour = QColor(40, 100, 200);
        break;
    case StatusList::State::NothingFound:
        colour = QColor(150, 150, 150);
        break;
    case StatusList::State::Interrupted:
    case StatusList::State::NotSaved:
        colour = QColor(200, 40, 40);
        break;
    case StatusList::State::SetAside:
        colour = QColor(120, 80, 160);
        break;
    case StatusList::State::CheckPassed:
        colour = QColor(20, 120, 120);
        break;
    case StatusList::State::CheckFailed:
        colour = QColor(170, 0, 120);
        break;
    }
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(130));
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(picture);
}

} // namespace

ExportWindow::ExportWindow(shell::SuiteSession& session, const QString& userName, bool developerMode,
                           QWidget* parent)
    : QWidget(parent), m_session(session), m_userName(userName), m_developerMode(developerMode),
      m_title(new QLabel(this)), m_month(new QComboBox(this)), m_folder(new QLineEdit(this)),
      m_entity(new QLineEdit(this)), m_entityName(new QLabel(this)), m_unit(new QLineEdit(this)),
      m_accountant(new CpfEdit(this)), m_manager(new CpfEdit(this)),
      m_consolidated(new QCheckBox(QStringLiteral("Exportar Dados Consolidados"), this)),
      m_caption(new QLabel(this)), m_sectionBar(new QProgressBar(this)), m_overallBar(new QProgressBar(this)),
      m_status(new QTreeWidget(this)), m_errors(new QTableWidget(this)),
      m_splitter(new QSplitter(Qt::Vertical, this)),
      m_generate(new QPushButton(QStringLiteral("Gerar Arquivos"), this)),
      m_printErrors(new QPushButton(QStringLiteral("Imprimir Erros"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setWindowTitle(QStringLiteral("Gera Arquivo XML"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral(
        "QLabel { background: #2f4f6f; color: white; font-size: 18px; font-weight: bold; padding: 6px; }"));

    // The reference list: the twelve months, a separator, 13 and 14.
    m_month->setEditable(true);
    for (const QString& item : court::referenceMonthItems())
        m_month->addItem(item);
    m_month->lineEdit()->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));

    auto* folderButton = new QPushButton(QStringLiteral("..."), this);
    connect(folderButton, &QPushButton::clicked, this, [this] {
        FolderPickerDialog picker(m_session.ui(), m_folder->text(), this);
        if (showOverDimmedBackground(picker) == QDialog::Accepted && QFileInfo(picker.chosenFolder()).isDir())
            m_folder->setText(picker.chosenFolder());
    });
    auto* entityButton = new QPushButton(QStringLiteral("..."), this);
    connect(entityButton, &QPushButton::clicked, this, [this] {
        EntitySearchDialog search(m_session, this);
        if (showOverDimmedBackground(search) == QDialog::Accepted) {
            if (const std::optional<db::Record> entity = search.chosen())
                chooseEntity(*entity);
        }
        m_entity->setFocus();
    });

    auto* folderGroup = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
    auto* folderLayout = new QHBoxLayout(folderGroup);
    folderLayout->addWidget(m_folder, 1);
    folderLayout->addWidget(folderButton);
    auto* entityGroup = new QGroupBox(QStringLiteral(" Entidade Contábil: "), this);
    auto* entityLayout = new QHBoxLayout(entityGroup);
    m_entity->setMaximumWidth(80);
    entityLayout->addWidget(m_entity);
    entityLayout->addWidget(entityButton);
    entityLayout->addWidget(m_entityName, 1);
    auto* people = new QFormLayout;
    people->addRow(QStringLiteral("Unidade Gestora: "), m_unit);
    people->addRow(QStringLiteral("CPF do Contador:"), m_accountant);
    people->addRow(QStringLiteral("CPF do Gestor"), m_manager);
    people->addRow(QString(), m_consolidated);
    auto* inputs = new QVBoxLayout;
    auto* monthRow = new QFormLayout;
    monthRow->addRow(QStringLiteral("Mês de Referência:"), m_month);
    inputs->addLayout(monthRow);
    inputs->addWidget(folderGroup);
    inputs->addWidget(entityGroup);
    inputs->addLayout(people);
    m_consolidated->setChecked(true);

    // The status list, its legend and the error grid below a splitter.
    m_status->setColumnCount(4);
    m_status->setHeaderLabels({QStringLiteral("Nome do Elemento"), QStringLiteral("Registros"),
                               QStringLiteral("Arquivo"), QStringLiteral("Situação")});
    m_status->setRootIsDecorated(false);
    m_status->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        m_status->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    connect(m_status, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openFileOfRow(m_status->indexOfTopLevelItem(item)); });
    auto* legend = new QHBoxLayout;
    for (const StatusList::State state : {StatusList::State::Written, StatusList::State::WrittenWithErrors,
                                          StatusList::State::Writing, StatusList::State::NothingFound}) {
        auto* icon = new QLabel(this);
        icon->setPixmap(stateIcon(state).pixmap(14, 14));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(StatusList::legend(state), this));
        legend->addSpacing(12);
    }
    legend->addStretch(1);
    auto* statusPane = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(statusPane);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(m_status, 1);
    statusLayout->addLayout(legend);

    m_errors->setColumnCount(6);
    m_errors->setHorizontalHeaderLabels({QStringLiteral("STATUS"), QStringLiteral("SEQ"),
                                         QStringLiteral("TIPO"), QStringLiteral("CHAVE"),
                                         QStringLiteral("ERRO"), QStringLiteral("SOLUÇÃO")});
    m_errors->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < 4; ++column)
        m_errors->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_errors->setColumnWidth(4, 360);
    m_errors->verticalHeader()->hide();
    m_errors->setAlternatingRowColors(true);
    m_errors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* errorPane = new QWidget(this);
    auto* errorLayout = new QVBoxLayout(errorPane);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(new QLabel(QStringLiteral("Loq de Erros - Arquivos Exportados"), this));
    errorLayout->addWidget(m_errors, 1);
    m_splitter->addWidget(statusPane);
    m_splitter->addWidget(errorPane);

    connect(m_generate, &QPushButton::clicked, this, &ExportWindow::generate);
    connect(m_cancel, &QPushButton::clicked, this, &ExportWindow::cancel);
    connect(m_printErrors, &QPushButton::clicked, this, [this] { exportrun::printErrorList(m_session); });
    m_printErrors->setVisible(false);
    m_cancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_generate);
    buttons->addWidget(m_printErrors);
    buttons->addWidget(m_cancel);

    auto* top = new QHBoxLayout;
    top->addLayout(inputs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(top);
    layout->addWidget(m_caption);
    layout->addWidget(m_sectionBar);
    layout->addWidget(m_overallBar);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(buttons);

    // What the last run was given, January chosen, the error pane closed.
    const exportrun::ExportRequest last = exportrun::lastRequest(m_session.config());
    m_folder->setText(last.outputFolder);
    m_unit->setText(last.unit);
    m_accountant->setText(last.accountantCpf);
    m_manager->setText(last.managerCpf);
    m_month->setCurrentIndex(0);
    m_title->setText(QStringLiteral("S A G R E S  -  ") + m_session.workingYear());
    setStatusPanePercent(100);
}

ExportWindow::~ExportWindow() = default;

exportrun::ExportRequest ExportWindow::request() const {
    exportrun::ExportRequest request;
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

void ExportWindow::chooseEntity(const db::Record& entity) {
    exportrun::ExportRequest current = request();
    const bool hasUnit = exportrun::fillRequestFromEntity(current, entity);
    m_entity->setText(current.entity);
    m_entityName->setText(current.entityName);
    m_unit->setText(current.unit);
    m_consolidated->setChecked(current.consolidated);
    m_accountant->setText(current.accountantCpf);
    m_manager->setText(current.managerCpf);
    if (!hasUnit)
        m_session.ui().inform(QStringLiteral("Atenção"), exportrun::entityWithoutUnitWarning(),
                              shell::MessageIcon::Warning);
}

void ExportWindow::generate() {
    if (m_run)
        return;
    m_status->clear();
    m_errors->setRowCount(0);
    exportrun::ConsistencyChecks checks(m_session);
    exportrun::ExportRun run(m_session, checks, m_developerMode);
    run.setView(this);
    run.setProgressObserver(this);
    m_run = &run;
    const exportrun::ExportResult result = run.run(request());
    m_run = nullptr;
    // Told once the run's frames are gone: a program asked to end may close now.
    QMetaObject::invokeMethod(this, &ExportWindow::runEnded, Qt::QueuedConnection);
    m_monthFolder = result.monthFolder;
    showStatus(result.status);
    showErrors(result.errors);
    m_caption->clear();
    // What was sent, for the accountant to keep: in the month's folder, beside "contabil".
    if (result.check && !result.check->files.isEmpty()) {
        QDir monthRoot(result.monthFolder);
        monthRoot.cdUp();
        try {
            const QString receipt = filecheck::writeRemittanceReceipt(
                *result.check, {request().userName, QDateTime::currentDateTime()}, monthRoot.absolutePath());
            new QTreeWidgetItem(m_status, {filecheck::RemittanceReceiptTitle, QString(),
                                           QDir::toNativeSeparators(receipt), QStringLiteral("Gravado")});
        } catch (const std::exception& failure) {
            m_session.ui().inform(QStringLiteral("Aviso"),
                                  QStringLiteral("O Resumo da Remessa não pôde ser gravado: ") +
                                      QString::fromUtf8(failure.what()),
                                  shell::MessageIcon::Warning);
        }
    }
    if (result.failure)
        std::rethrow_exception(result.failure);
}

void ExportWindow::cancel() {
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
    const int whole = 1000;
    const int status = whole * qBound(0, percent, 100) / 100;
    m_splitter->setSizes({status, whole - status});
}

void ExportWindow::setRunning(bool running) {
    m_generate->setEnabled(!running);
    m_cancel->setEnabled(running);
}

void ExportWindow::setPrintErrorsVisible(bool visible) {
    m_printErrors->setVisible(visible);
}

void ExportWindow::resetBars() {
    m_sectionBar->setRange(0, 1);
    m_sectionBar->setValue(0);
    m_overallBar->setRange(0, 1);
    m_overallBar->setValue(0);
}

void ExportWindow::progress(Bar bar, Change change, int parts, const QString& caption) {
    QProgressBar* gauge = bar == Bar::Section ? m_sectionBar : m_overallBar;
    switch (change) {
    case Change::Restart:
        gauge->setRange(0, qMax(1, parts));
        gauge->setValue(0);
        break;
    case Change::AddToTotal:
        gauge->setMaximum(gauge->maximum() + parts);
        break;
    case Change::Step:
        gauge->setValue(qMin(gauge->maximum(), gauge->value() + 1));
        break;
    }
    if (m_caption->text() != caption)
        m_caption->setText(caption);
    // The status rows change only when a section starts or ends, not with each of its records.
    if (m_run && (change == Change::Restart || bar == Bar::Overall))
        showStatus(m_run->journal().status().rows());
}

void ExportWindow::showStatus(const QVector<StatusList::Row>& rows) {
    m_status->clear();
    for (const StatusList::Row& row : rows) {
        auto* item = new QTreeWidgetItem(m_status,
                                         {row.element, row.records, row.file, StatusList::legend(row.state)});
        item->setIcon(0, stateIcon(row.state));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void ExportWindow::showErrors(const dataset::Table& errors) {
    m_errors->setRowCount(errors.rowCount());
    for (int row = 0; row < errors.rowCount(); ++row) {
        int column = 0;
        for (const char* field : {"STATUS", "SEQ", "TIPO", "ID", "ERRO", "SOLUCAO"})
            m_errors->setItem(row, column++,
                              new QTableWidgetItem(errors.text(row, QString::fromLatin1(field))));
    }
}

void ExportWindow::openFileOfRow(int row) {
    const QTreeWidgetItem* item = m_status->topLevelItem(row);
    if (!item || item->text(2).isEmpty() || m_monthFolder.isEmpty())
        return;
    const QString file = QDir(m_monthFolder).filePath(item->text(2));
    // The receipt is a PDF: the system's viewer shows it.
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        if (QFileInfo::exists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    const QString editor = m_session.config()
                               .loadIni(m_session.config().iniPath())
                               .value(QStringLiteral("TCEPI"), QStringLiteral("BLOCO_NOTAS"), QString());
    if (QFileInfo::exists(file) && !editor.isEmpty() && QFileInfo::exists(editor))
        QProcess::startDetached(editor, {QDir::toNativeSeparators(file)});
}

} // namespace tcepi::ui
