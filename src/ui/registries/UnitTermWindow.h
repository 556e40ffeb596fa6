#pragma once

#include "registries/UnitTerms.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

class DateEdit;

// "Cadastro de Gestores por Unidade Orçamentária " and "Cadastro de Ordenador de Despesa": the
// terms of the agents at the head of the budget units, one at a time in the fields above and all
// of them in the list below. The window browses (fields read-only) until "&Inserir" or "&Alterar"
// opens the fields for editing, which "&Ok" stores and "&Cancelar" drops.
class UnitTermWindow : public QDialog {
    Q_OBJECT
public:
    UnitTermWindow(registries::TermKind kind, shell::SuiteSession& session, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // The term the fields show.
    registries::UnitTerm termOnScreen() const;

    // The controls, for tests.
    QLineEdit* agentEdit() const { return m_agent; }
    QLabel* agentCpfLabel() const { return m_agentCpf; }
    QLabel* agentNameLabel() const { return m_agentName; }
    QLineEdit* unitEdit() const { return m_unit; }
    QLabel* unitNameLabel() const { return m_unitName; }
    DateEdit* startEdit() const { return m_start; }
    DateEdit* endEdit() const { return m_end; }
    QTableWidget* list() const { return m_list; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* deleteAllButton() const { return m_deleteAll; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* assignButton() const { return m_assign; }

private:
    void insertTerm();
    void editTerm();
    void saveTerm();
    void cancelEditing();
    void deleteTerm();
    void deleteAll();
    void importFromPreviousYear();
    void assignToEveryUnit();
    void agentFieldLeft();
    void unitFieldLeft();
    void searchAgent();
    void searchUnit();

    void setEditing(bool editing);
    void reloadList();
    void sortList(int column);
    // Loads the term of a row of the list into the fields; "Erro ao Abrir o Registro!" when it
    // cannot be read.
    void openRow(int row);
    void showTerm(const registries::UnitTerm& term);
    void showDatabaseError(const QString& reason);
    void tell(const QString& text);

    registries::TermKind m_kind;
    const registries::TermKindTexts& m_texts;
    shell::SuiteSession& m_session;
    int m_code = 0; // of the term on screen; 0 while inserting or when none is loaded
    bool m_editing = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    QLineEdit* m_agent;
    QPushButton* m_findAgent;
    QLabel* m_agentCpf;
    QLabel* m_agentName;
    QLineEdit* m_unit;
    QPushButton* m_findUnit;
    QLabel* m_unitName;
    DateEdit* m_start;
    DateEdit* m_end;
    QTableWidget* m_list;
    QPushButton* m_insert;
    QPushButton* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QPushButton* m_deleteAll;
    QPushButton* m_import;
    QPushButton* m_assign;
    QList<QPushButton*> m_navigation;
    QPushButton* m_back;
};

} // namespace tcepi::ui
