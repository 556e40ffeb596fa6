/*
 * An options window for the payments made annex. Two independent check boxes choose the budget
 * payments, the extra-budget payments, or both. "&OK" passes these options to
 * annexes::printPaymentsMade through printFromOptionsWindow and accepts the window only when
 * printing finishes; "&Voltar" rejects it.
 */
#include "PaymentsMadeOptionsDialog.h"

#include "OptionsWindowPrint.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tcepi::ui {

PaymentsMadeOptionsDialog::PaymentsMadeOptionsDialog(annexes::AnnexContext context, annexes::CatalogueRow row,
                                                     QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_row(std::move(row)),
      m_budget(new QCheckBox(QStringLiteral("ORÇAMENTÁRIA"), this)),
      m_extraBudget(new QCheckBox(QStringLiteral("EXTRA-ORÇAMENTÁRIA"), this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_back(new CommandButton(QStringLiteral("&Voltar"), this)) {
    setObjectName(QStringLiteral("paymentsMadeOptions"));
    setWindowTitle(annexes::paymentsMadeTitle(m_context.selection));
    setModal(true);

    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addWidget(m_budget);
    kindsLayout->addWidget(m_extraBudget);
    // Only the budget box starts checked. The boxes do not exclude each other, so both, one or
    // neither can be checked, and options() passes the two flags on as they are.
    m_budget->setChecked(true);

    // As the default button, "&OK" prints on Enter.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &PaymentsMadeOptionsDialog::print);
    connect(m_back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Pagamentos Realizados"), this));
    layout->addWidget(kinds);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 200);
}

annexes::PaymentsMadeOptions PaymentsMadeOptionsDialog::options() const {
    annexes::PaymentsMadeOptions options;
    options.budget = m_budget->isChecked();
    options.extraBudget = m_extraBudget->isChecked();
    return options;
}

void PaymentsMadeOptionsDialog::print() {
    const std::optional<annexes::AnnexResult> result = printFromOptionsWindow(
        m_context, [this] { return annexes::printPaymentsMade(m_context, m_row, options()); });
    // No result means the error has already been shown. The window stays open for another try and
    // m_result is unchanged.
    if (!result)
        return;
    m_result = *result;
    accept();
}

} // namespace tcepi::ui
