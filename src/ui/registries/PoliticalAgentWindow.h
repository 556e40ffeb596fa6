#pragma once

#include "registries/PoliticalAgents.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

class CpfEdit;
class DateEdit;

// "Cadastro de Agente Político": one agent at a time on the " Cadastro " tab, the list and its
// search on " Visualizar ". The fields are read-only until "&Inserir" or "&Alterar"; "&Ok" checks
// and stores, "&Cancelar" drops the edit.
class PoliticalAgentWindow : public QDialog {
    Q_OBJECT
public:
    explicit PoliticalAgentWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The commands, for the buttons and for tests.
    void insert();
    void edit();
    void confirm();
    void cancelEdit();
    void remove();
    void search();
    void importFromPreviousYear();
    enum class Step { First, Previous, Next, Last };
    void navigate(Step step);
    void load(int code);

    bool isEditing() const { return m_editing; }
    // The agent the fields describe.
    registries::PoliticalAgent agentOnScreen() const;

    // The controls, for tests.
    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* typeBox() const { return m_type; }
    CpfEdit* cpfEdit() const { return m_cpf; }
    QLineEdit* rgEdit() const { return m_rg; }
    QLineEdit* issuerEdit() const { return m_issuer; }
    DateEdit* registeredEdit() const { return m_registered; }
    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* searchEdit() const { return m_searchText; }
    QRadioButton* byCodeOption() const { return m_byCode; }
    QTableWidget* list() const { return m_list; }
    QLabel* countLabel() const { return m_count; }
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* deleteButton() const { return m_delete; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEntryTab();
    QWidget* buildListTab();
    void setEditing(bool editing);
    void display(const registries::PoliticalAgent& agent);
    void showList(const dataset::Table& agents);
    void focusField(registries::AgentField field);
    bool cpfAccepted();

    shell::SuiteSession& m_session;
    bool m_editing = false;
    int m_loaded = 0; // the agent on screen; 0: none

    QTabWidget* m_tabs;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QComboBox* m_type;
    CpfEdit* m_cpf;
    QLineEdit* m_city;
    QLineEdit* m_rg;
    QLineEdit* m_issuer;
    QLineEdit* m_state;
    QLineEdit* m_email;
    DateEdit* m_registered;
    QList<QWidget*> m_fields;

    QLineEdit* m_searchText;
    QRadioButton* m_byCode;
    QRadioButton* m_byName;
    QTableWidget* m_list;
    QLabel* m_count;

    QPushButton* m_insert;
    QPushButton* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QPushButton* m_import;
    QList<QPushButton*> m_navigation;
};

} // namespace tcepi::ui
