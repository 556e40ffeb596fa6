#pragma once

#include "annexes/DestinationSearch.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa Unidade / Setor": the warehouse's destinations found by code or by words of their
// names; "&OK", a double click or Enter on a row gives its code and description.
class DestinationSearchDialog : public QDialog {
    Q_OBJECT
public:
    // Starts on the option the purchasing module's settings beside the program keep.
    explicit DestinationSearchDialog(shell::SuiteSession& session, QWidget* parent = nullptr);

    annexes::DestinationSearchOption option() const;
    void setOption(annexes::DestinationSearchOption option);
    void setSearchText(const QString& text);

    // "&Pesquisar": the destinations the option and the text find.
    void search();
    // "&OK": takes the current row and closes; without a row nothing happens.
    void confirm();

    // What was confirmed; empty until then.
    QString chosenCode() const { return m_code; }
    QString chosenDescription() const { return m_description; }

    QRadioButton* optionButton(annexes::DestinationSearchOption option) const;
    QLineEdit* textEdit() const { return m_text; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    QTableWidget* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shell::SuiteSession& m_session;
    QRadioButton* m_options[3];
    QLineEdit* m_text;
    QPushButton* m_search;
    QTableWidget* m_grid;
    QPushButton* m_ok;
    QString m_code;
    QString m_description;
};

} // namespace tcepi::ui
