/*
 * Lists the bank accounts whose type in the journal opening differs from their current type, as
 * bankAccountTypeDifferences reports them, and corrects them with correctBankAccountTypes.
 * m_differences holds the last analysis, and correct works only on that list. Until analyse has
 * run, correct therefore just warns that there is nothing to correct. After a correction the list
 * is read again, so the grid shows what is left.
 */
#include "BankAccountTypeWindow.h"

#include "db/DbError.h"
#include "shell/CommandButton.h"
#include "shell/FormWidgets.h"
#include "shell/LookupDialog.h"
#include "shell/SuiteSession.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tcepi::ui {

namespace {

const QString Attention = QStringLiteral("Atenção");

// The grid is read-only; the only change comes through "&Executar Correção".
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Wraps so the long explanation fits the window width.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    return label;
}

} // namespace

BankAccountTypeWindow::BankAccountTypeWindow(shell::SuiteSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_grid(new QTableWidget(this)) {
    setWindowTitle(QStringLiteral("Acerta Tipo Conta Bancária para o  SAGRES"));

    auto* analyseButton = new CommandButton(QStringLiteral("Analisar Contas *"), this);
    connect(analyseButton, &QPushButton::clicked, this, &BankAccountTypeWindow::analyse);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Relação de Contas Bancárias com Diferênça no Diário"), this);
    caption->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    top->addWidget(caption);
    top->addStretch(1);
    top->addWidget(analyseButton);

    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("BANCO"), QStringLiteral("AGENCIA"),
                                       QStringLiteral("CONTA"), QStringLiteral("TIPO CONTAS"),
                                       QStringLiteral("TIPO DIARIO")});
    // Columns 0 to 4 follow the header labels; the entry type takes the rest of the width.
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 110);
    m_grid->setColumnWidth(2, 180);
    m_grid->setColumnWidth(3, 120);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);

    auto* correctButton = new CommandButton(QStringLiteral("&Executar Correção"), this);
    auto* back = new CommandButton(QStringLiteral("&Voltar"), this);
    connect(correctButton, &QPushButton::clicked, this, &BankAccountTypeWindow::correct);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(correctButton);
    foot->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(windowHeading(QStringLiteral("Acerta Tipo Conta Bancária para o  SAGRES"), this));
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(
        note(QStringLiteral("As contas listadas possuem na abertura do diário um tipo diferente da sua "
                            "classificação atual para o SAGRES, possivelmente porque o tipo da conta "
                            "mudou de um exercício para o outro."),
             this));
    layout->addWidget(note(QStringLiteral("Clique em \"Analisar Contas\" para iniciar a análise."), this));
    layout->addLayout(foot);
    resize(820, 560);
}

// On a DbError, m_differences and the grid keep the previous analysis, and the error is worded
// through correctionFailure. Otherwise the grid is redrawn and analysisMessage is built from the
// new list.
void BankAccountTypeWindow::analyse() {
    try {
        m_differences = utilities::bankAccountTypeDifferences(m_session.yearDatabase());
    } catch (const db::DbError& error) {
        m_session.ui().inform(Attention, utilities::correctionFailure(error.message()),
                              shell::MessageIcon::Error);
        return;
    }
    showDifferences();
    m_session.ui().inform(Attention, utilities::analysisMessage(m_differences),
                          shell::MessageIcon::Information);
}

void BankAccountTypeWindow::correct() {
    // An empty list warns and returns without touching the database.
    if (m_differences.isEmpty()) {
        m_session.ui().inform(Attention, utilities::nothingToCorrectMessage(), shell::MessageIcon::Warning);
        return;
    }
    int corrected = 0;
    QString failure;
    {
        // The wait window is destroyed at the end of this block, before any message below is
        // shown.
        WaitWindow wait(this);
        try {
            // If this call throws, the re-read is skipped and the count stays 0.
            corrected = utilities::correctBankAccountTypes(m_session.yearDatabase(), m_differences);
            // The list shows what is left to correct.
            m_differences = utilities::bankAccountTypeDifferences(m_session.yearDatabase());
        } catch (const db::DbError& error) {
            // The message is kept so it can be reported after the wait window is gone.
            failure = error.message();
        }
    }
    // Both throwing calls come before the assignment to m_differences, so on failure it still
    // holds the list from before the correction and the grid is not redrawn.
    if (!failure.isEmpty()) {
        // Either nothing was changed, or the corrections are stored and only the new list failed.
        m_session.ui().inform(Attention, utilities::correctionFailure(failure), shell::MessageIcon::Error);
        return;
    }
    showDifferences();
    // The count comes from correctBankAccountTypes, not from the size difference of the two lists.
    m_session.ui().inform(Attention, utilities::correctionDoneMessage(corrected),
                          shell::MessageIcon::Information);
}

// setRowCount trims or grows the grid to the list, and every cell is replaced.
void BankAccountTypeWindow::showDifferences() {
    m_grid->setRowCount(static_cast<int>(m_differences.size()));
    for (int row = 0; row < m_differences.size(); ++row) {
        const utilities::BankAccountTypeDifference& difference = m_differences[row];
        m_grid->setItem(row, 0, cell(difference.bank));
        m_grid->setItem(row, 1, cell(difference.agency));
        m_grid->setItem(row, 2, cell(difference.account));
        m_grid->setItem(row, 3, cell(difference.accountType));
        m_grid->setItem(row, 4, cell(difference.entryType));
    }
}

} // namespace tcepi::ui
