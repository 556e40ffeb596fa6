/*
 * A modal picker for resource links drawn as a two-level tree. rebuild() reads the LinkTreeGroup
 * list from the year database, filtered by the check box. Each group becomes a bold, coloured
 * top-level item, and each of its links becomes a child with linkNodeText. confirm() passes the
 * current item's group text and link text to annexes::confirmLink, which decides on the link. A
 * link it returns is kept in m_chosen and the dialog accepts.
 */
#include "LinkSearchDialog.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// The band colour of the module's window headings, so that the groups read as headings too.
const QColor GroupBackground(0x2f, 0x4f, 0x6f);

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Only top-level items have no parent, so this tells a group from a link; a null item is neither.
bool isGroupNode(const QTreeWidgetItem* item) {
    return item && !item->parent();
}

} // namespace

LinkSearchDialog::LinkSearchDialog(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_tree(new QTreeWidget(this)),
      m_onlyLinksInUse(new QCheckBox(QStringLiteral("Só Vinculos com ficha ou conta"), this)),
      m_ok(new CommandButton(QStringLiteral("Ok"), this)),
      m_back(new CommandButton(QStringLiteral("Voltar"), this)) {
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    setModal(true);

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The groups stay open: a link is always one click away and never hidden.
    m_tree->setItemsExpandable(false);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setRootIsDecorated(false);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, &LinkSearchDialog::itemClicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &LinkSearchDialog::itemDoubleClicked);
    // Each toggle rereads the whole tree from the database.
    connect(m_onlyLinksInUse, &QCheckBox::toggled, this, &LinkSearchDialog::rebuild);

    // Enter belongs to the tree's current link, not to a default button.
    connect(m_ok, &QPushButton::clicked, this, &LinkSearchDialog::confirm);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_onlyLinksInUse);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(560, 480);
    // The first read happens here, while the check box is still unchecked, so every link is listed
    // at first.
    rebuild();
    m_tree->setFocus();
}

void LinkSearchDialog::rebuild() {
    // The texts are copied before clear() deletes the items. When the current item is a group, or
    // there is none, both texts are empty.
    const QTreeWidgetItem* current = m_tree->currentItem();
    const QString keptGroup = current && current->parent() ? current->parent()->text(0) : QString();
    const QString keptLink = current && current->parent() ? current->text(0) : QString();
    try {
        m_linkTree = annexes::readLinkTree(m_session.yearDatabase(), m_onlyLinksInUse->isChecked());
    } catch (const db::DbError& error) {
        // After a database error the tree is drawn with no groups at all, not with the old ones.
        m_linkTree.clear();
        m_session.ui().inform(QStringLiteral("Erro"), error.message(), shell::MessageIcon::Error);
    }

    m_tree->clear();
    QFont groupFont = m_tree->font();
    groupFont.setBold(true);
    QTreeWidgetItem* kept = nullptr;
    for (const annexes::LinkTreeGroup& group : m_linkTree) {
        auto* groupItem = new QTreeWidgetItem(m_tree, {group.text});
        groupItem->setFont(0, groupFont);
        groupItem->setForeground(0, Qt::white);
        groupItem->setBackground(0, GroupBackground);
        for (const annexes::ResourceLink& link : group.links) {
            auto* linkItem = new QTreeWidgetItem(groupItem, {annexes::linkNodeText(link)});
            // A link is found again by its group text and node text. When several links in one
            // group share a text, the last one drawn becomes current.
            if (group.text == keptGroup && linkItem->text(0) == keptLink)
                kept = linkItem;
        }
    }
    // Expanding runs once, after every child has been added.
    m_tree->expandAll();
    if (kept) {
        m_tree->setCurrentItem(kept);
        m_tree->scrollToItem(kept);
    }
}

// Clicking a group moves the selection to its first link. A group with no links stays current.
void LinkSearchDialog::itemClicked(QTreeWidgetItem* item) {
    if (isGroupNode(item) && item->childCount() > 0)
        m_tree->setCurrentItem(item->child(0));
}

void LinkSearchDialog::itemDoubleClicked(QTreeWidgetItem* item) {
    // The first click of a double click on a group moved to its first link; only a link confirms.
    if (!isGroupNode(item))
        confirm();
}

void LinkSearchDialog::confirm() {
    const QTreeWidgetItem* current = m_tree->currentItem();
    // Only an item with a parent is a link. Otherwise confirmLink receives empty texts and judges
    // them.
    const bool onLink = current && current->parent();
    const std::optional<annexes::ResourceLink> link =
        annexes::confirmLink(m_session, m_linkTree, onLink ? current->parent()->text(0) : QString(),
                             onLink ? current->text(0) : QString());
    // Without a link the dialog stays open and m_chosen keeps its earlier value.
    if (!link)
        return;
    m_chosen = *link;
    accept();
}

bool LinkSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter is consumed only on the tree. Other widgets keep their own Enter handling.
    if (watched == m_tree && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        confirm();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tcepi::ui
