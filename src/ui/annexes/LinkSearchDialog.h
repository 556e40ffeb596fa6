#pragma once

#include "annexes/LinkSearch.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa de Vínculos": the resource links under their groups, one chosen with "Ok", a double
// click or Enter on it.
class LinkSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit LinkSearchDialog(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The link confirmed; empty until the dialog is accepted.
    annexes::ResourceLink chosenLink() const { return m_chosen; }

    // "Ok": accepts with the current link, or warns and stays open.
    void confirm();
    // Reads the links again, as the check box asks; the current link stays current when still drawn.
    void rebuild();

    // The controls and what they draw, for tests.
    QTreeWidget* tree() const { return m_tree; }
    QCheckBox* onlyLinksInUseBox() const { return m_onlyLinksInUse; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* backButton() const { return m_back; }
    const QVector<annexes::LinkTreeGroup>& linkTree() const { return m_linkTree; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemClicked(QTreeWidgetItem* item);
    void itemDoubleClicked(QTreeWidgetItem* item);

    shell::SuiteSession& m_session;
    QVector<annexes::LinkTreeGroup> m_linkTree;
    annexes::ResourceLink m_chosen;
    QTreeWidget* m_tree;
    QCheckBox* m_onlyLinksInUse;
    QPushButton* m_ok;
    QPushButton* m_back;
};

} // namespace tcepi::ui
