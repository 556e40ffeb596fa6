#pragma once

#include "utilities/GeneralReferences.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Acerta Informações Gerais para Importação": the reference of sending of one programme,
// action, budget unit or allocation line at a time, each written at once.
class GeneralReferenceWindow : public QDialog {
    Q_OBJECT
public:
    explicit GeneralReferenceWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    // "Executar" and the look-up button of a group.
    void execute(utilities::ReferenceGroup group);
    void lookUp(utilities::ReferenceGroup group);

    // For tests.
    QLineEdit* codeEdit(utilities::ReferenceGroup group) const { return m_groups[index(group)].code; }
    QComboBox* referenceBox(utilities::ReferenceGroup group) const {
        return m_groups[index(group)].reference;
    }

private:
    struct GroupControls {
        QLineEdit* code = nullptr;
        QComboBox* reference = nullptr;
    };
    static int index(utilities::ReferenceGroup group) { return static_cast<int>(group); }
    QWidget* buildGroup(utilities::ReferenceGroup group, const QString& title, const QString& codeCaption);

    shell::SuiteSession& m_session;
    std::array<GroupControls, 4> m_groups;
};

} // namespace tcepi::ui
