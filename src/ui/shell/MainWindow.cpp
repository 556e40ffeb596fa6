/*
 * Builds the module's main frame and sends each side-bar command to a window. Registry and utility
 * windows run modally on the stack and are gone when they return, while the export and annex
 * windows become the single child of the stacked work area, which shows the centred title panel
 * again when that child closes. Ending goes through m_endRequested: closeEvent asks mayEndNow,
 * which cancels a running export once the user agrees, and the export's runEnded signal calls
 * endOnRequest so the program ends when the run stops. Each show refreshes the working year and
 * client from the session, and the first show also applies the start-up corrections.
 */
#include "MainWindow.h"

#include "DimmedBackground.h"
#include "Platform.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "annexes/SignatureWindow.h"
#include "export/ExportWindow.h"
#include "registries/CollectorPathWindow.h"
#include "registries/EntityRelationshipWindow.h"
#include "registries/PoliticalAgentWindow.h"
#include "registries/UnitSearchDialog.h"
#include "registries/UnitTermWindow.h"
#include "relationships/CategoryRelationshipWindow.h"
#include "relationships/RevenuePickList.h"
#include "relationships/RevenueRelationshipWindow.h"
#include "shell/CourtValidator.h"
#include "shell/MainWindowCaption.h"
#include "shell/ModuleSettings.h"
#include "shell/PermissionCipher.h"
#include "shell/ProgramVersion.h"
#include "shell/StartUpCorrections.h"
#include "shell/SuiteSession.h"
#include "shell/UserInteraction.h"
#include "utilities/BalanceCheckWindow.h"
#include "utilities/BankAccountReferenceWindow.h"
#include "utilities/BankAccountTypeWindow.h"
#include "utilities/GeneralReferenceWindow.h"
#include "utilities/SupplierReferenceWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Maximum width of the centre panel and also its stretch factor: against the two side stretches of
// 1 each, the panel takes nearly all spare width up to 1024 pixels, and past that the sides share
// the rest equally, which keeps it centred.
constexpr int WorkAreaWidth = 1024;
// Fixed width given to the side bar's scroll area, so the work area takes everything else.
constexpr int SideBarWidth = 190;

// The suite writes its captions' line breaks as "\r".
QString shown(const QString& caption) {
    // Works on a copy, so the caller's caption is unchanged; each "\r" becomes "\n", e.g.
    // "Gerar\rArquivos" shows on two lines.
    return QString(caption).replace(u'\r', u'\n');
}

// The centred, bold, white-on-blue title that opens each command group in the side bar.
QLabel* groupHeader(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: #2f4f6f; color: white; font-weight: bold; padding: 6px; }"));
    return label;
}

// A text-only side-bar button with its line breaks converted, stretched across the bar's width and
// at least 44 pixels high.
QToolButton* commandButton(const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(shown(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(44);
    return button;
}

} // namespace

MainWindow::MainWindow(shell::SuiteSession& session, const QString& userName, bool developerMode,
                       QWidget* parent)
    : QMainWindow(parent), m_session(session), m_userName(userName), m_developerMode(developerMode),
      m_year(new QLabel(this)), m_client(new QLabel(this)), m_workArea(new QStackedWidget(this)),
      m_centre(new QWidget(this)) {
    // The caption is built from the path of the VORN8 executable in this program's folder, this
    // program's own path and the program version.
    const QString programFolder = QCoreApplication::applicationDirPath();
    setWindowTitle(shell::mainWindowCaption(
        QDir(programFolder).filePath(platform::executableName(QStringLiteral("VORN8"))),
        QCoreApplication::applicationFilePath(), shell::programVersion()));

    QToolBar* top = addToolBar(QStringLiteral("Principal"));
    top->setMovable(false);
    top->setFloatable(false);
    // The bar cannot be moved, detached or hidden through its own toggle action.
    top->toggleViewAction()->setEnabled(false);
    // "Sair" calls leave(), which closes the child first and ends the program only when no child
    // is shown.
    top->addAction(QStringLiteral("Sair"), this, &MainWindow::leave);

    // The work area: a centred panel of the suite's width between two that share what is left.
    auto* centreLayout = new QHBoxLayout(m_centre);
    auto* panel = new QLabel(QStringLiteral("TCE-PI [SAGRES]"), m_centre);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMaximumWidth(WorkAreaWidth);
    panel->setStyleSheet(QStringLiteral("QLabel { color: #2f4f6f; font-size: 28px; font-weight: bold; }"));
    centreLayout->addStretch(1);
    centreLayout->addWidget(panel, WorkAreaWidth);
    centreLayout->addStretch(1);
    // The centre panel is the stack's first page; closeChild makes it current again.
    m_workArea->addWidget(m_centre);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The side bar keeps its fixed width on the left, and the work area's stretch of 1 gives it
    // all the remaining width.
    bodyLayout->addWidget(buildSideBar());
    bodyLayout->addWidget(m_workArea, 1);
    setCentralWidget(body);

    // The year and client labels start empty; showEvent fills them each time the window is shown.
    statusBar()->addWidget(m_year);
    statusBar()->addWidget(m_client, 1);
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Versão : ") + shell::programVersion(), this));
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Usuário: ") + userName, this));
    resize(1280, 800);
}

// Walks mainCommands() in order and expects related entries to be adjacent. A change of group adds
// a header, an entry with no item becomes a plain button, and consecutive entries with the same
// button caption share one pop-up button, with sub-items grouped under consecutive equal item
// titles. A caption or title that repeats after other entries gets a second button or sub-menu.
QWidget* MainWindow::buildSideBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QVBoxLayout(bar);
    layout->setSpacing(2);
    QString group;
    QToolButton* menuButton = nullptr;
    QMenu* subMenu = nullptr;
    QString subMenuTitle;
    for (const shell::MainCommandEntry& entry : shell::mainCommands()) {
        // A new group also ends the current pop-up button, so a button with the same caption in
        // the next group gets its own menu.
        if (entry.group != group) {
            group = entry.group;
            layout->addSpacing(8);
            layout->addWidget(groupHeader(group, bar));
            menuButton = nullptr;
        }
        // Copied out so each lambda captures the command by value; the entry itself is not kept.
        const shell::MainCommand command = entry.command;
        if (entry.item.isEmpty()) {
            QToolButton* button = commandButton(entry.button, bar);
            button->setToolTip(entry.hint);
            connect(button, &QToolButton::clicked, this, [this, command] { run(command); });
            layout->addWidget(button);
            menuButton = nullptr;
            continue;
        }
        // The button's text went through shown(), so the entry's caption is converted the same way
        // before comparing; a caption containing "\r" still matches its own button.
        if (!menuButton || menuButton->text() != shown(entry.button)) {
            menuButton = commandButton(entry.button, bar);
            menuButton->setPopupMode(QToolButton::InstantPopup);
            menuButton->setMenu(new QMenu(menuButton));
            layout->addWidget(menuButton);
            // A new pop-up button forgets the last sub-menu, so a sub-menu of the same title under
            // an earlier button is never reused.
            subMenu = nullptr;
        }
        QMenu* menu = menuButton->menu();
        if (!entry.subItem.isEmpty()) {
            if (!subMenu || subMenuTitle != entry.item) {
                subMenu = menu->addMenu(entry.item);
                subMenuTitle = entry.item;
            }
            subMenu->addAction(entry.subItem, this, [this, command] { run(command); });
        } else {
            menu->addAction(entry.item, this, [this, command] { run(command); });
        }
    }
    // The stretch keeps the buttons packed at the top; the scroll area lets the bar scroll
    // vertically when the groups are taller than the window.
    layout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sideBar"));
    scroll->setWidget(bar);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(SideBarWidth);
    return scroll;
}

// Export and annexes replace the work area's child and return at once. The other commands open
// their window on the stack and block until it returns: most through showOverDimmedBackground,
// while the revenue relationship and signature windows use a plain exec.
void MainWindow::run(shell::MainCommand command) {
    switch (command) {
    case shell::MainCommand::ExportFiles:
        showChild(new ExportWindow(m_session, m_userName, m_developerMode));
        // m_child is the ExportWindow just created, so the cast holds. When a run ends after an
        // end request (from endOnRequest or an agreed mayEndNow), the program carries on ending;
        // otherwise the end of a run does nothing here.
        connect(static_cast<ExportWindow*>(m_child), &ExportWindow::runEnded, this, [this] {
            if (m_endRequested)
                endOnRequest();
        });
        return;
    case shell::MainCommand::Annexes:
        // The right is passed as a callback rather than a value, so publishingRight() runs
        // whenever the catalogue calls it.
        showChild(new AnnexCatalogueWindow(m_session, [this] { return publishingRight(); }));
        return;
    case shell::MainCommand::OpenValidator:
        openValidator();
        return;
    case shell::MainCommand::DuplicateRegistryTool:
        startDuplicateRegistryTool();
        return;
    case shell::MainCommand::PoliticalAgents: {
        PoliticalAgentWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::UnitManagers:
    case shell::MainCommand::AuthorizingOfficers: {
        // Both commands open the same window; only the term kind differs.
        UnitTermWindow window(command == shell::MainCommand::UnitManagers ? registries::TermKind::Manager
                                                                          : registries::TermKind::Officer,
                              m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::EntityRelationship: {
        // The entity window asks for a unit through this callback, which opens the unit search
        // over the dimmed background and gives nullopt when the search is not accepted.
        EntityRelationshipWindow window(
            m_session,
            [this]() -> std::optional<registries::UnitChoice> {
                UnitSearchDialog search(m_session, this);
                if (showOverDimmedBackground(search) != QDialog::Accepted)
                    return std::nullopt;
                return search.chosen();
            },
            this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::RevenueRelationship: {
        RevenueRelationshipWindow window(
            m_session,
            [this](const std::optional<dataset::Table>& catalogue, const QString& code,
                   const QString& status) -> std::optional<QString> {
                // A rejected list and an accepted list with nothing chosen both give nullopt;
                // otherwise only the first member of the choice goes back to the relationship
                // window.
                RevenuePickList list(catalogue, code, status, m_session.ui(), this);
                if (showOverDimmedBackground(list) != QDialog::Accepted)
                    return std::nullopt;
                const auto chosen = list.chosen();
                return chosen ? std::optional<QString>(chosen->first) : std::nullopt;
            },
            this);
        window.exec();
        return;
    }
    case shell::MainCommand::SupplierReference: {
        SupplierReferenceWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::BankAccountTypes: {
        BankAccountTypeWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::GeneralReferences: {
        GeneralReferenceWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::BankAccountReference: {
        BankAccountReferenceWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::BalanceCheck: {
        BalanceCheckWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::CategoryRelationship: {
        CategoryRelationshipWindow window(m_session, this);
        showOverDimmedBackground(window);
        return;
    }
    case shell::MainCommand::Signatures: {
        SignatureWindow window(m_session, this);
        window.exec();
        return;
    }
    case shell::MainCommand::ValidatorPath: {
        CollectorPathWindow window(QCoreApplication::applicationDirPath(), m_session.ui(), this);
        showOverDimmedBackground(window);
        return;
    }
    }
}

// m_login stays empty until setLogin is called, and it is passed as it stands. The cipher is
// created on each call, owned here and released on return; its raw pointer is handed on even when
// null.
shell::PublishingRight MainWindow::publishingRight() const {
    // Read at each annex: the client's portal flag and the user's permission may change meanwhile.
    const shell::ModuleSettings settings(QCoreApplication::applicationDirPath());
    const std::unique_ptr<shell::PermissionCipher> cipher = shell::configuredPermissionCipher(settings);
    return shell::publishingRight(m_session.yearDatabase(), m_login, m_developerMode, cipher.get());
}

// Only one child exists at a time: the previous one is removed and scheduled for deletion before
// the new one is added and made current, and the stack becomes its parent.
void MainWindow::showChild(QWidget* child) {
    closeChild();
    m_child = child;
    m_workArea->addWidget(child);
    m_workArea->setCurrentWidget(child);
}

// deleteLater defers destruction to the event loop, so a call that comes from the child's own slot
// does not destroy the child under the code still running.
void MainWindow::closeChild() {
    if (!m_child)
        return;
    m_workArea->removeWidget(m_child);
    m_child->deleteLater();
    m_child = nullptr;
    m_workArea->setCurrentWidget(m_centre);
}

// Runs again from the export's runEnded handler. Example: a revenue pick list open over its
// relationship window is closed first, the loop then finds the relationship window and closes it,
// and with no modal widget left the checks below follow.
void MainWindow::endOnRequest() {
    m_endRequested = true;
    // Each modal box or window ends its own event loop as its Cancel would; the one under it
    // comes next.
    QWidget* closed = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == closed)
            return; // it will not close (yet): the next request, or its end, comes back here
        closed = modal;
        modal->close();
    }
    const auto* exportWindow = qobject_cast<const ExportWindow*>(m_child);
    if (exportWindow && exportWindow->isRunning())
        return; // the run cancels at its next safe point, and its end comes back here
    // With nothing running, the child goes and then the main window closes; closeEvent's mayEndNow
    // then finds no running export and lets it end.
    closeChild();
    close();
}

// The order matters: a running export goes through close() so that closeEvent's question decides,
// a plain child is just closed, and only an empty work area ends the program.
void MainWindow::leave() {
    const auto* exportWindow = qobject_cast<const ExportWindow*>(m_child);
    if (exportWindow && exportWindow->isRunning()) {
        close(); // asks first; a running export is never closed under its own feet
        return;
    }
    if (m_child) {
        closeChild();
        return;
    }
    close();
}

// A missing file and a failed start both give the same message, built from the configured path.
void MainWindow::openValidator() {
    const QString path =
        shell::courtValidatorPath(shell::ModuleSettings(QCoreApplication::applicationDirPath()));
    if (!QFileInfo::exists(path) || !platform::startDetached(path)) {
        m_session.ui().inform(QStringLiteral("ATENÇÃO"), shell::missingValidatorMessage(path),
                              shell::MessageIcon::Information);
    }
}

// The tool is looked for only in the program folder under the platform's executable name. A
// missing file gives a message naming the file and the folder, and a failed start gives a separate
// message.
void MainWindow::startDuplicateRegistryTool() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString path =
        QDir(folder).filePath(platform::executableName(QStringLiteral("AcertaCadastroDuplicado")));
    if (!QFileInfo::exists(path)) {
        m_session.ui().inform(
            QStringLiteral("Atenção"),
            QStringLiteral("O programa %1 não foi encontrado.\rBaixe-o na área de downloads do "
                           "sistema VORN e copie-o para a pasta do módulo: %2")
                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(folder)),
            shell::MessageIcon::Information);
        return;
    }
    if (!platform::startDetached(path)) {
        m_session.ui().inform(
            QStringLiteral("Atenção"),
            QStringLiteral("Houve Algum Problema Com o \"Zaveza Vezuzodov Idizaroder\" !\r\r        "
                           "       Favor Verificar !!!               "),
            shell::MessageIcon::Information);
    }
}

// Runs on every show, not only the first. The working year is read from the client record's MEXER
// column, trimmed and set on the session before the label reads it back. m_corrected is set before
// the corrections run, so a correction that throws is not retried on the next show.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    const db::Record client = m_session.clientRecord();
    m_session.setWorkingYear(client.text(QStringLiteral("MEXER")).trimmed());
    m_year->setText(m_session.workingYear());
    m_client->setText(client.text(QStringLiteral("CLNT1")));
    if (!m_corrected) {
        m_corrected = true;
        shell::applyStartUpCorrections(m_session.yearDatabase());
    }
}

QString MainWindow::leaveDuringExportQuestion() {
    return QStringLiteral("Há uma geração de arquivos em andamento.\r\rDeseja interrompê-la e sair do "
                          "módulo?");
}

// No export running gives true. An end already requested gives false, and the program waits for
// the run's end. Otherwise the user is asked, with No as the default. Yes while the run goes on
// cancels it and gives false. If the run ended while the box was open, the last line gives true
// whatever the answer.
bool MainWindow::mayEndNow() {
    const auto* exportWindow = qobject_cast<const ExportWindow*>(m_child);
    if (!exportWindow || !exportWindow->isRunning())
        return true;
    if (m_endRequested)
        return false; // already asked and agreed: the run's end comes back here
    const shell::Answer answer =
        m_session.ui().ask(QStringLiteral("Atenção"), leaveDuringExportQuestion(),
                           shell::MessageIcon::Question, shell::Buttons::YesNo, shell::Answer::No);
    // isRunning is checked again because the run may end while the question waits.
    if (answer == shell::Answer::Yes && exportWindow->isRunning()) {
        m_endRequested = true;
        // The non-const view of the same window that qobject_cast matched above, needed to call
        // cancel.
        static_cast<ExportWindow*>(m_child)->cancel();
        return false;
    }
    return !exportWindow->isRunning();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close(), so it meets the same export check in closeEvent as the window's
    // close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayEndNow()) {
        // The window stays open; a later end comes from runEnded calling endOnRequest.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace tcepi::ui
