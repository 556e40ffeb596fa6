#pragma once

#include "BalanceCheck.h"
#include "reports/Report.h"

#include <QString>
#include <QVector>

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::utilities {

inline const QString BalanceCheckTitle =
    QStringLiteral("ANÁLISE DA CONTA CONTÁBIL MÊS A MÊS CONFORME DIÁRIO/RAZÃO");

// The balance check on paper (letter, portrait): the title, "CONTA:" with the account's title,
// and one shaded-every-other line per row with its month, account and the three sums, the total
// row last.
reports::Report balanceCheckReport(const QVector<BalanceRow>& rows);

// "Imprimir": the report for the user to look at, or "Nenhuma Informação para ser Impresso!"
// when the check found nothing.
void showBalanceCheckReport(shell::UserInteraction& ui, const QVector<BalanceRow>& rows);

} // namespace tcepi::utilities
