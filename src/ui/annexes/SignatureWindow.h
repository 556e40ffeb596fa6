#pragma once

#include "annexes/ReportSignatures.h"
#include "dataset/Table.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Definições de Assinaturas para os Relatórios": the three signature blocks of an entity's
// annex (or of its default row, with the annex empty), stored with "&Confirmar".
class SignatureWindow : public QDialog {
    Q_OBJECT
public:
    explicit SignatureWindow(shell::SuiteSession& session, QWidget* parent = nullptr);

    QComboBox* entityBox() const { return m_entityBox; }
    QComboBox* annexBox() const { return m_annexBox; }
    QCheckBox* shownBox(annexes::BlockPosition block) const { return m_blocks[block].shown; }
    QComboBox* officeTypeBox(annexes::BlockPosition block) const { return m_blocks[block].officeType; }
    QLineEdit* nameEdit(annexes::BlockPosition block) const { return m_blocks[block].name; }
    QLineEdit* officeEdit(annexes::BlockPosition block) const { return m_blocks[block].office; }
    QLineEdit* cpfEdit(annexes::BlockPosition block) const { return m_blocks[block].cpf; }

    // The entity and annex chosen, as the table keeps them.
    QString entity() const;
    QString annex() const;
    // What the window shows, as it would be stored.
    annexes::ReportSignature signatureOnScreen() const;

    // "&Confirmar": stores the blocks for the entity and annex.
    void confirm();

private:
    struct BlockWidgets {
        QGroupBox* group = nullptr;
        QCheckBox* shown = nullptr;
        QComboBox* officeType = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* office = nullptr;
        QLineEdit* cpf = nullptr;
    };

    QGroupBox* makeBlock(int block, const QString& title);
    void reload();
    void showBlock(int block, const annexes::SignatureBlock& shown);
    // The block as stored for the current pair, or empty and ticked when nothing is stored.
    annexes::SignatureBlock storedBlock(int block) const;
    void officeTypeChosen(int block);

    shell::SuiteSession& m_session;
    dataset::Table m_table;
    QComboBox* m_entityBox;
    QComboBox* m_annexBox;
    std::array<BlockWidgets, annexes::BlockCount> m_blocks;
    bool m_filling = false;
};

} // namespace tcepi::ui
