/*
 * A modal options window for the cash account annex. Two radio buttons choose every cash and bank
 * account or the cash accounts alone, and a check box leaves out the discount entries. The print
 * button hands these options to annexes::printCashAccount through printFromOptionsWindow. Only a
 * print that finishes stores its result and accepts the window; a stopped print leaves the window
 * open and the result as it was.
 */
#include "CashAccountOptionsDialog.h"

#include "OptionsWindowPrint.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tcepi::ui {

CashAccountOptionsDialog::CashAccountOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                                                   QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_row(std::move(row)),
      m_cashAndBanks(new QRadioButton(QStringLiteral("Caixa e Bancos"), this)),
      m_cashOnly(new QRadioButton(QStringLiteral("Só caixas"), this)),
      m_hideDiscounts(new QCheckBox(QStringLiteral("Não Mostrar Lançamentos de Descontos"), this)),
      m_print(new QPushButton(QStringLiteral("&Imprimir"), this)),
      m_close(new CommandButton(QStringLiteral("Sair"), this)) {
    // The title comes from m_context, because the context parameter has already been moved into
    // the member.
    setWindowTitle(annexes::cashAccountTitle(m_context.selection));
    setModal(true);

    // Left-aligned, so that the heading's leading blanks indent it as they are meant to.
    QLabel* heading = windowHeading(QStringLiteral("  ANEXO VII - Demonstrativo da Conta Caixa"), this);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* accounts = new QGroupBox(QStringLiteral(" Opção de Impressão: "), this);
    auto* accountsLayout = new QVBoxLayout(accounts);
    accountsLayout->addWidget(m_cashAndBanks);
    accountsLayout->addWidget(m_cashOnly);
    // "Caixa e Bancos" starts checked, so options() gives cashOnly false until "Só caixas" is
    // picked; the two buttons share a group box and exclude each other.
    m_cashAndBanks->setChecked(true);

    // The print button is the default button, so Enter anywhere in the window prints.
    m_print->setDefault(true);
    connect(m_print, &QPushButton::clicked, this, &CashAccountOptionsDialog::print);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(accounts);
    layout->addWidget(m_hideDiscounts);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(560, 210);
}

// The options are read from the controls on every call. The "Caixa e Bancos" button is never read,
// because it is checked exactly when "Só caixas" is not.
annexes::CashAccountOptions CashAccountOptionsDialog::options() const {
    annexes::CashAccountOptions options;
    options.cashOnly = m_cashOnly->isChecked();
    options.hideDiscounts = m_hideDiscounts->isChecked();
    return options;
}

void CashAccountOptionsDialog::print() {
    const std::optional<annexes::AnnexResult> printed = printFromOptionsWindow(
        m_context, [this] { return annexes::printCashAccount(m_context, m_row, options()); });
    // No result means the error has already been shown; the window stays open and m_result keeps
    // its earlier value.
    if (!printed)
        return;
    m_result = *printed;
    accept();
}

} // namespace tcepi::ui
