/*
 * Lets the user pick an entity and an annex and shows the three signature blocks stored for that
 * pair, each with a shown tick, an office type, a name, an office and a CPF. The constructor fills
 * both choice boxes, builds the blocks with makeBlock, then calls reload. Every later change of
 * entity or annex re-reads the signature table and refills all blocks through showBlock. Choosing
 * an office type fills the block from the year database's defaults. "Confirmar" stores
 * signatureOnScreen. The shared m_filling flag marks the window's own writes to the widgets so
 * that the office-type handler ignores them.
 */
#include "SignatureWindow.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

// Names, offices and CPFs print as typed, and the suite types them in capitals.
QLineEdit* capitalsEdit(int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // textEdited fires only for the user's typing, not for setText, so writing the capitals back
    // cannot loop; the early return skips the rewrite when nothing changed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so without restoring it a letter typed in the
        // middle of "ABC" would send the next keystroke to the end.
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
    return edit;
}

} // namespace

SignatureWindow::SignatureWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_entityBox(new QComboBox(this)), m_annexBox(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Definições de Assinaturas para os Relatórios"));

    // The entity number travels as item data; entity() and officeTypeChosen read it back as an
    // int.
    for (const lookup::EntityChoice& choice : annexes::signatureEntityChoices(m_session.yearDatabase()))
        m_entityBox->addItem(choice.caption, choice.entity);
    m_annexBox->addItems(annexes::annexCodes());
    m_entityBox->setMinimumContentsLength(40);
    // Connected only after both boxes are filled: the first addItem changes the current index, and
    // a reload then would reach blocks that makeBlock has not built yet.
    connect(m_entityBox, &QComboBox::currentIndexChanged, this, &SignatureWindow::reload);
    connect(m_annexBox, &QComboBox::currentIndexChanged, this, &SignatureWindow::reload);

    auto* choice = new QFormLayout;
    choice->addRow(QStringLiteral("Entidade:"), m_entityBox);
    choice->addRow(QStringLiteral("Anexo:"), m_annexBox);

    auto* blocks = new QHBoxLayout;
    blocks->addWidget(makeBlock(annexes::LeftBlock, QStringLiteral("Assinatura da Esquerda")));
    blocks->addWidget(makeBlock(annexes::CentreBlock, QStringLiteral("Assinatura do Centro")));
    blocks->addWidget(makeBlock(annexes::RightBlock, QStringLiteral("Assinatura da Direita")));

    auto* confirmButton = new CommandButton(QStringLiteral("&Confirmar"), this);
    auto* closeButton = new CommandButton(QStringLiteral("Fecha&r"), this);
    connect(confirmButton, &QPushButton::clicked, this, &SignatureWindow::confirm);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("   DEFINIÇÕES DE ASSINATURAS PARA RELATÓRIOS"), this));
    layout->addLayout(choice);
    layout->addLayout(blocks);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(1000, 420);
    // Must follow the three makeBlock calls, since showBlock writes into each block's widgets.
    reload();
}

QGroupBox* SignatureWindow::makeBlock(int block, const QString& title) {
    // block indexes m_blocks directly, so it must be below annexes::BlockCount.
    BlockWidgets& widgets = m_blocks[block];
    widgets.group = new QGroupBox(title, this);
    widgets.shown = new QCheckBox(QStringLiteral("Mostrar Assinatura no Relatorio"), widgets.group);
    widgets.shown->setChecked(true);
    widgets.officeType = new QComboBox(widgets.group);
    widgets.officeType->addItems(annexes::officeTypeCaptions());
    widgets.name = capitalsEdit(200, widgets.group);
    widgets.office = capitalsEdit(200, widgets.group);
    widgets.cpf = capitalsEdit(20, widgets.group);
    // Without the m_filling guard, reload's setCurrentIndex would overwrite the stored name,
    // office and CPF with the office defaults.
    connect(widgets.officeType, &QComboBox::currentIndexChanged, this, [this, block] {
        if (!m_filling)
            officeTypeChosen(block);
    });
    auto* form = new QFormLayout(widgets.group);
    form->addRow(widgets.shown);
    form->addRow(QStringLiteral("Redefinir para:"), widgets.officeType);
    form->addRow(QStringLiteral("Nome:"), widgets.name);
    form->addRow(QStringLiteral("Cargo:"), widgets.office);
    form->addRow(QStringLiteral("CPF:"), widgets.cpf);
    return widgets.group;
}

QString SignatureWindow::entity() const {
    // With no entity item, currentData is invalid and toInt gives 0, so the key becomes "0".
    return QString::number(m_entityBox->currentData().toInt());
}

QString SignatureWindow::annex() const {
    return m_annexBox->currentText();
}

annexes::ReportSignature SignatureWindow::signatureOnScreen() const {
    annexes::ReportSignature signature;
    signature.entity = entity();
    signature.annex = annex();
    for (int block = 0; block < annexes::BlockCount; ++block) {
        const BlockWidgets& widgets = m_blocks[block];
        signature.blocks[block] = {widgets.shown->isChecked(), widgets.name->text(), widgets.office->text(),
                                   widgets.cpf->text(), widgets.officeType->currentIndex()};
    }
    return signature;
}

void SignatureWindow::reload() {
    // Another workstation may have stored signatures since the window opened.
    m_table = annexes::loadSignatureTable(m_session);
    // Every block is replaced, so anything typed and not confirmed is lost when the entity or
    // annex changes.
    for (int block = 0; block < annexes::BlockCount; ++block)
        showBlock(block, storedBlock(block));
}

annexes::SignatureBlock SignatureWindow::storedBlock(int block) const {
    // Each block repeats the lookup for the current entity and annex, three times per reload.
    if (const std::optional<annexes::ReportSignature> stored =
            annexes::findSignature(m_table, entity(), annex()))
        return stored->blocks[block];
    return {};
}

void SignatureWindow::showBlock(int block, const annexes::SignatureBlock& shown) {
    BlockWidgets& widgets = m_blocks[block];
    m_filling = true;
    widgets.shown->setChecked(shown.shown);
    // An index outside the list falls back to the first caption; for example, a stored 7 with five
    // captions shows index 0.
    widgets.officeType->setCurrentIndex(
        shown.officeType >= 0 && shown.officeType < widgets.officeType->count() ? shown.officeType : 0);
    widgets.name->setText(shown.name);
    widgets.office->setText(shown.office);
    widgets.cpf->setText(shown.cpf);
    m_filling = false;
}

void SignatureWindow::officeTypeChosen(int block) {
    BlockWidgets& widgets = m_blocks[block];
    const int type = widgets.officeType->currentIndex();
    const std::optional<annexes::SignatureBlock> defaults =
        annexes::officeDefaults(m_session.yearDatabase(), m_entityBox->currentData().toInt(), type);
    if (!defaults) {
        // No office or no entity row: the block goes back to what is stored, keeping the choice.
        annexes::SignatureBlock stored = storedBlock(block);
        // The name, office and CPF go back to what is stored, while the office type and tick keep
        // what the user has on screen; showBlock sets the same index under m_filling, so the
        // handler does not run again.
        stored.officeType = type;
        stored.shown = widgets.shown->isChecked();
        showBlock(block, stored);
        return;
    }
    m_filling = true;
    widgets.name->setText(defaults->name);
    widgets.office->setText(defaults->office);
    widgets.cpf->setText(defaults->cpf);
    m_filling = false;
}

void SignatureWindow::confirm() {
    try {
        // On a database error the message is shown and the table is left unreloaded; the screen
        // keeps what was typed.
        annexes::confirmSignature(m_session, signatureOnScreen());
    } catch (const db::DbError& error) {
        m_session.ui().inform(QStringLiteral("Erro"), error.message(), shell::MessageIcon::Error);
        return;
    }
    // Re-read so that storedBlock, used when an office type has no defaults, now returns what was
    // just saved.
    m_table = annexes::loadSignatureTable(m_session);
    m_session.ui().inform(QStringLiteral("Atenção"), QStringLiteral("Salvo com Sucesso!"),
                          shell::MessageIcon::Information);
}

} // namespace tcepi::ui
