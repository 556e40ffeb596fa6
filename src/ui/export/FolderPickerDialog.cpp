/*
 * Shows the machine's folder tree and lets the user create, delete or pick a folder. Moving the
 * tree's current item rewrites the path label, and currentPath() reads that label back. So "Nova
 * Pasta", "Deletar Pasta" and "Selecionar" all act on the text the label shows, not directly on
 * the tree index. Any non-empty message from FolderChoice is shown through UserInteraction. A
 * choice is stored and the dialog accepted only when selecting returns no message; "Sair" clears
 * the choice and rejects.
 */
#include "FolderPickerDialog.h"

#include "shell/FolderChoice.h"
#include "shell/UserInteraction.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tcepi::ui {

using shell::FolderChoice;

FolderPickerDialog::FolderPickerDialog(shell::UserInteraction& ui, const QString& start, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)),
      m_path(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Selecione o Diretório"));
    // Only directories and drives are listed, without the "." and ".." entries, so files never
    // appear in the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model load from the machine's top level, so every drive or root
    // folder can be reached.
    m_model->setRootPath(QString());
    m_tree->setModel(m_model);
    // Columns from 1 on (size, type, date) are hidden, leaving only the folder name.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // The label's text is what currentPath() returns, so this keeps the buttons'
                // target in step with the tree's current item.
                m_path->setText(FolderChoice::currentPathOf(m_model->filePath(index)));
            });

    auto* create = new QPushButton(QStringLiteral("Nova Pasta"), this);
    auto* remove = new QPushButton(QStringLiteral("Deletar Pasta"), this);
    auto* select = new QPushButton(QStringLiteral("Selecionar"), this);
    auto* leave = new QPushButton(QStringLiteral("Sair"), this);
    connect(create, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QString name =
            QInputDialog::getText(this, QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"),
                                  QLineEdit::Normal, QStringLiteral("Nova Pasta"), &ok);
        // A dismissed prompt keeps its proposed name.
        if (!ok)
            name = QStringLiteral("Nova Pasta");
        newFolder(name);
    });
    connect(remove, &QPushButton::clicked, this, &FolderPickerDialog::removeFolder);
    connect(select, &QPushButton::clicked, this, &FolderPickerDialog::selectCurrent);
    connect(leave, &QPushButton::clicked, this, [this] {
        // Clearing here means chosenFolder() is empty after leaving, whatever was chosen earlier.
        m_chosen.clear();
        reject();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(create);
    top->addWidget(remove);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(select);
    bottom->addWidget(leave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_path);
    layout->addLayout(bottom);
    resize(460, 520);
    // With no start folder given, the tree opens at the user's home folder.
    setCurrentFolder(start.isEmpty() ? QDir::homePath() : start);
}

QString FolderPickerDialog::currentPath() const {
    return m_path->text();
}

void FolderPickerDialog::setCurrentFolder(const QString& folder) {
    // cleanPath drops doubled or trailing separators so the path can match a model index; an
    // unknown folder gives an invalid index.
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (index.isValid()) {
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index);
    }
    // The label is set even when the folder is not in the model, so currentPath() still returns
    // the requested folder.
    m_path->setText(FolderChoice::currentPathOf(QDir::cleanPath(folder)));
}

void FolderPickerDialog::inform(const QString& message) {
    // FolderChoice reports success with an empty message, which shows nothing.
    if (!message.isEmpty())
        m_ui.inform(windowTitle(), message, shell::MessageIcon::Information);
}

void FolderPickerDialog::newFolder(const QString& name) {
    inform(FolderChoice::createFolder(currentPath(), name));
}

void FolderPickerDialog::removeFolder() {
    inform(FolderChoice::removeFolder(currentPath()));
}

void FolderPickerDialog::selectCurrent() {
    QString message;
    const QString chosen = FolderChoice::select(currentPath(), message);
    // A non-empty message means the selection failed: the dialog stays open and the earlier choice
    // is kept.
    if (!message.isEmpty()) {
        inform(message);
        return;
    }
    m_chosen = chosen;
    accept();
}

} // namespace tcepi::ui
