#pragma once

#include "dataset/Table.h"
#include "utilities/CorrectionLookups.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// The look-up of the general references' window: lists the registries of one group, narrowed by
// a text, and gives back the code of the row chosen.
class CorrectionLookupDialog : public QDialog {
    Q_OBJECT
public:
    CorrectionLookupDialog(shell::SuiteSession& session, utilities::ReferenceGroup group,
                           QWidget* parent = nullptr);

    // "Pesquisar".
    void search();
    // The code of the current row; empty when there is none.
    QString chosenCode() const;

    // For tests.
    QLineEdit* searchEdit() const { return m_text; }
    QTableWidget* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void sizeColumns();

    shell::SuiteSession& m_session;
    utilities::CorrectionLookup m_source;
    dataset::Table m_rows;
    QLineEdit* m_text;
    QTableWidget* m_grid;
};

} // namespace tcepi::ui
