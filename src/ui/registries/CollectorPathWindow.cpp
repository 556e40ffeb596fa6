/*
 * A dialog that edits the path to the court's validator program, stored in the module settings
 * under the program folder. The constructor fills the edit from the stored value. browse() lets
 * the user pick the script file; save() writes the edit's text back and confirms with the saved
 * message.
 */
#include "CollectorPathWindow.h"

#include "shell/CommandButton.h"
#include "shell/CourtValidator.h"
#include "shell/FormWidgets.h"
#include "shell/ModuleSettings.h"
#include "shell/UserInteraction.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tcepi::ui {

CollectorPathWindow::CollectorPathWindow(const QString& programFolder, shell::UserInteraction& ui,
                                         QWidget* parent)
    : QDialog(parent), m_programFolder(programFolder), m_ui(ui), m_path(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Coletor do SAGRES"));
    auto* group = new QGroupBox(QStringLiteral(" Selecione o  Arquivos: "), this);
    auto* browseButton = new CommandButton(QStringLiteral("..."), group);
    connect(browseButton, &QPushButton::clicked, this, &CollectorPathWindow::browse);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_path, 1);
    row->addWidget(browseButton);

    auto* saveButton = new QPushButton(QStringLiteral("&Salvar"), this);
    connect(saveButton, &QPushButton::clicked, this, &CollectorPathWindow::save);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("  Selecione o Programa do Coletor do Sagres"), this));
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(640, 200);
    // A new ModuleSettings on the program folder is built for each read and each write; the window
    // keeps no settings object of its own.
    m_path->setText(shell::storedCollectorPath(shell::ModuleSettings(m_programFolder)));
}

void CollectorPathWindow::browse() {
    // The file dialog opens in the folder of the current path, or in the home folder when the edit
    // is empty.
    const QString start =
        m_path->text().isEmpty() ? QDir::homePath() : QFileInfo(m_path->text()).absolutePath();
    // The court ships a batch file for Windows; elsewhere the installed script is its twin.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Coletor do SAGRES"), start,
        QStringLiteral("Coletor do Sagres (ValidadorSagres.bat ValidadorSagres.sh)"));
    // A cancelled dialog returns an empty name, which leaves the edit as it was; native separators
    // show backslashes on Windows.
    if (!file.isEmpty())
        m_path->setText(QDir::toNativeSeparators(file));
}

void CollectorPathWindow::save() {
    // The text is stored exactly as it stands in the edit, with no check that the file exists.
    shell::storeCollectorPath(shell::ModuleSettings(m_programFolder), m_path->text());
    m_ui.inform(QStringLiteral("Atenção"), shell::collectorPathSavedMessage(),
                shell::MessageIcon::Information);
}

} // namespace tcepi::ui
