#pragma once

#include "annexes/WarehouseFlowAnnex.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tcepi::ui {

class DestinationSearchDialog;

// The options of ANEXO II, the warehouse flow: its own month (the catalogue's to start with),
// the filter by one destination or by the catalogue's entity, and the destination, typed or
// found with the search. "&Imprimir" prints the annex through the catalogue's context.
class WarehouseFlowOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `context` is the catalogue's (session, selection, publishing right, wait window); `row` the
    // catalogue's ANEXO II row.
    WarehouseFlowOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                               QWidget* parent = nullptr);

    // The options the controls describe.
    annexes::WarehouseFlowOptions options() const;

    // Leaving the code box: the destination's name, an empty name for an empty code, or the
    // search when the code is not found.
    void leaveCodeBox();
    // The search button and F2: a destination confirmed there fills the code and the name.
    void searchDestination();
    // "&Imprimir": prints and closes; a database error is shown and the window stays.
    void print();

    // What printing did; Closed until then.
    const annexes::AnnexResult& printResult() const { return m_result; }

    QComboBox* monthBox() const { return m_month; }
    QRadioButton* destinationOption() const { return m_byDestination; }
    QRadioButton* entityOption() const { return m_byEntity; }
    QGroupBox* destinationGroup() const { return m_destinationGroup; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* printButton() const { return m_print; }

    // The search the window opens, so that a test can answer it; the default runs it modally.
    void setSearchRunner(std::function<bool(DestinationSearchDialog&)> runner) {
        m_runSearch = std::move(runner);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    annexes::AnnexContext m_context;
    annexes::CatalogueRow m_row;
    annexes::AnnexResult m_result{annexes::AnnexOutcome::Closed, {}, shell::PublishOutcome::Declined};
    bool m_searching = false; // the search is open: leaving the box for it checks nothing
    QString m_checkedCode;    // the code last looked up, so that leaving the box again does not repeat it
    std::function<bool(DestinationSearchDialog&)> m_runSearch;
    QComboBox* m_month;
    QRadioButton* m_byDestination;
    QRadioButton* m_byEntity;
    QGroupBox* m_destinationGroup;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QPushButton* m_search;
    QPushButton* m_print;
};

} // namespace tcepi::ui
