#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

#include <QDate>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO IX, "Demonstrativos dos Créditos Adicionais": the year's decrees up to the end of the
// month with what each opened, by source of funds, under the budget law's authorisation.

// The budget law and what it authorises, and what the year's decrees under it supplemented.
struct BudgetAuthorisation {
    db::Decimal budgetedRevenue; // the revenue fichas' forecasts (the entity's, or every entity's)
    QString law;                 // the budget law's number; empty without budget parameters
    QDate lawDate;
    db::Decimal percentage; // the share of the revenue the law lets decrees supplement
    db::Decimal authorised; // percentage x revenue / 100, in cents
    // The positive budget changes of kinds 1 to 5 made under decrees of the period that cite the
    // budget law; none when there is no such change.
    std::optional<db::Decimal> supplemented;
    // The supplemented amount against the allocation of every entity, in percent to two decimals;
    // none when nothing was supplemented or no allocation was made.
    std::optional<db::Decimal> supplementedPercentage;
};

struct AdditionalCredits {
    BudgetAuthorisation authorisation;
    // One row per decree of the period, by date and number: LEI, DTLEI, DECRETO (its number),
    // DTLAN, the four sources SUPERAVIT, EXCESSOARR, ANULACAO and OPERACAO (NULL when the decree
    // opened nothing from it) and VALOR, their sum.
    dataset::Table decrees;
};

// The year so far: from 1 January to the end of the selection's month.
QDate additionalCreditsStart(const AnnexSelection& selection);

AdditionalCredits additionalCredits(db::Connection& connection, const AnnexSelection& selection);

// "30%   ( 1.234.567,89 )": the authorised percentage and amount, as the header prints them.
QString authorisedText(const BudgetAuthorisation& authorisation);
// "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 123.456,78  ( 1,23% )".
QString supplementedText(const BudgetAuthorisation& authorisation);

// The report: A4 landscape, the law's header, one line per decree, "TOTAIS" of the five amounts,
// the supplemented total and the signature blocks.
reports::Report additionalCreditsReport(const AdditionalCredits& credits, const AnnexPage& page);

AnnexResult printAdditionalCredits(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
