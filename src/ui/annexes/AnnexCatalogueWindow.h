#pragma once

#include "annexes/AnnexSelection.h"
#include "shell/ReportPublishing.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Impressão dos Anexos": the court's monthly annexes and demonstratives. The user picks the
// month, optionally a resource link and one entity, then clicks an annex to print it; the rows
// other modules print say which. The selection stays while the window is open, so that several
// annexes print for the same month and entity.
class AnnexCatalogueWindow : public QWidget {
    Q_OBJECT
public:
    // `publishingRight` tells, at each annex, whether the user may publish it on the portal.
    AnnexCatalogueWindow(shell::SuiteSession& session,
                         std::function<shell::PublishingRight()> publishingRight, QWidget* parent = nullptr);

    // The selection the controls describe.
    annexes::AnnexSelection selection() const;

    QComboBox* monthBox() const { return m_month; }
    QComboBox* entityBox() const { return m_entity; }
    QLineEdit* linkGroupEdit() const { return m_linkGroup; }
    QLineEdit* linkCodeEdit() const { return m_linkCode; }
    QGroupBox* linkFilter() const { return m_linkFilter; }
    QTreeWidget* annexList() const { return m_list; }
    // Whether a row carries its "done" mark.
    bool isMarkedDone(int row) const;

    // A click on a row of the list.
    void clickRow(int row);
    // The link search: the chosen link fills the two boxes.
    void searchLink();

private:
    shell::SuiteSession& m_session;
    std::function<shell::PublishingRight()> m_publishingRight;
    int m_year = 0;
    QComboBox* m_month;
    QComboBox* m_entity;
    QLineEdit* m_linkGroup;
    QLineEdit* m_linkCode;
    QGroupBox* m_linkFilter;
    QTreeWidget* m_list;
};

} // namespace tcepi::ui
