/*
 * Builds a dialog of four alike boxes, one per reference group, each with a code edit, a look-up
 * button, a drop-down of the year's sending references and an "Executar" button. Each box's edit
 * and drop-down are kept in m_groups at the slot given by index(group), and the buttons' lambdas
 * capture the group, so execute and lookUp reach the right pair again. execute hands the typed
 * code and the chosen reference to applyReference and reports its outcome, and lookUp opens
 * CorrectionLookupDialog and copies the chosen code back. The drop-downs are filled only after all
 * four boxes exist, because the fill loop dereferences every slot's drop-down.
 */
#include "GeneralReferenceWindow.h"

#include "CorrectionLookupDialog.h"
#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/DimmedBackground.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"
#include "utilities/SendingReferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tcepi::ui {

using utilities::ReferenceGroup;

GeneralReferenceWindow::GeneralReferenceWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setWindowTitle(QStringLiteral("Acerta Informações Gerais para Importação"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Acerta Informações Gerais para Importação"), this));
    // The four buildGroup calls between them must fill every slot of m_groups, since the loop
    // after the references are read uses each slot's drop-down.
    layout->addWidget(
        buildGroup(ReferenceGroup::Programmes,
                   QStringLiteral(" Acerto de Cadastro de Programas (Orçamento)  - [TABPROGRAMA]"),
                   QStringLiteral("Informe o Programa:")));
    layout->addWidget(buildGroup(ReferenceGroup::Actions,
                                 QStringLiteral(" Acerto de Cadastro de Ação (Orçamento) - [TABPROJATIV]"),
                                 QStringLiteral("Informe a Ação:")));
    layout->addWidget(
        buildGroup(ReferenceGroup::BudgetUnits,
                   QStringLiteral(" Acerto de Cadastro de Unidades Orçamentárias (Orçamento) - [TABUNIDADE]"),
                   QStringLiteral("Informe a Unidade:")));
    layout->addWidget(buildGroup(ReferenceGroup::AllocationLines,
                                 QStringLiteral(" Acerto de Dotação (Orçamento)"),
                                 QStringLiteral("Informe a Ficha:")));
    layout->addStretch(1);

    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(back);
    layout->addLayout(foot);

    // A database failure while reading the references is only reported: the window still opens,
    // with empty drop-downs.
    QStringList references;
    try {
        references = utilities::sendingReferences(m_session.yearDatabase());
    } catch (const db::DbError& error) {
        m_session.ui().inform(utilities::referenceCaption(), error.message(), shell::MessageIcon::Error);
    }
    for (GroupControls& controls : m_groups) {
        controls.reference->addItems(references);
        // Index -1 leaves no reference preselected, so currentText() is empty and Executar sends
        // an empty reference unless the user picks one.
        controls.reference->setCurrentIndex(-1);
    }
    resize(760, 520);
}

QWidget* GeneralReferenceWindow::buildGroup(ReferenceGroup group, const QString& title,
                                            const QString& codeCaption) {
    auto* box = new QGroupBox(title, this);
    // The controls are stored by group while the box is built, so execute and lookUp, which look
    // them up by index(group), find this box's edit and drop-down.
    GroupControls& controls = m_groups[index(group)];
    controls.code = new QLineEdit(box);
    controls.code->setMaximumWidth(140);
    controls.reference = new QComboBox(box);
    controls.reference->setMinimumWidth(120);
    auto* lookUpButton = new CommandButton(QStringLiteral("..."), box);
    lookUpButton->setToolTip(utilities::correctionLookup(group).title);
    lookUpButton->setMaximumWidth(36);
    auto* run = new CommandButton(QStringLiteral("Executar"), box);
    // The group is captured by value, so each box's buttons act only on their own group.
    connect(lookUpButton, &QPushButton::clicked, this, [this, group] { lookUp(group); });
    connect(run, &QPushButton::clicked, this, [this, group] { execute(group); });

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(codeCaption, box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Referência:"), box), 0, 2);
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(2);
    codeRow->addWidget(controls.code);
    codeRow->addWidget(lookUpButton);
    grid->addLayout(codeRow, 1, 0);
    grid->addWidget(controls.reference, 1, 2);
    grid->addWidget(run, 1, 3);
    grid->setColumnMinimumWidth(1, 24);
    grid->setColumnStretch(4, 1);
    return box;
}

// Whether anything was updated only picks the message icon; outcome.focus names the box to
// correct, and any other value leaves the focus where it is.
void GeneralReferenceWindow::execute(ReferenceGroup group) {
    const GroupControls& controls = m_groups[index(group)];
    const utilities::ReferenceOutcome outcome = utilities::applyReference(
        m_session.yearDatabase(), group, controls.code->text(), controls.reference->currentText());
    m_session.ui().inform(utilities::referenceCaption(), outcome.message,
                          outcome.updated ? shell::MessageIcon::Information : shell::MessageIcon::Warning);
    if (outcome.focus == utilities::ReferenceField::Reference)
        controls.reference->setFocus();
    else if (outcome.focus == utilities::ReferenceField::Code)
        controls.code->setFocus();
}

void GeneralReferenceWindow::lookUp(ReferenceGroup group) {
    CorrectionLookupDialog dialog(m_session, group, this);
    // Anything but acceptance, or an accepted dialog with no current row, leaves the code box
    // untouched.
    if (showOverDimmedBackground(dialog) != QDialog::Accepted)
        return;
    const QString code = dialog.chosenCode();
    if (code.isEmpty())
        return;
    m_groups[index(group)].code->setText(code);
    m_groups[index(group)].code->setFocus();
}

} // namespace tcepi::ui
