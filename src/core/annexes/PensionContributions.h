#pragma once

#include "dataset/Table.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace tcepi::annexes {

// ANEXO III, the contributions owed to and paid into the municipality's own pension scheme and
// the debt instalment agreements made with it. Nothing comes from the ledger: the user types the
// figures, which live as four documents of the year's XML store, one set for the whole year.

// The documents' names keep 2014 whatever the year: the documents already stored go by them.
inline const QString FinancialPlanDocument = QStringLiteral("ANEXOIII_A_2014.XML");
inline const QString ProvidentPlanDocument = QStringLiteral("ANEXOIII_B_2014.XML");
inline const QString AgreementsDocument = QStringLiteral("ANEXOIII_C_2014.XML");
inline const QString AgreementPaymentsDocument = QStringLiteral("ANEXOIII_C2_2014.XML");

// A date cell typed with a text that is no date.
inline const QString InvalidDateMessage = QStringLiteral("Data Inválida!");

// The four tables, in the order they are loaded.
enum class ContributionSheet {
    FinancialPlan, // "Quadro A": one row per month, owed and to be paid in computed
    ProvidentPlan, // "Quadro B": one row per month, every value typed
    Agreements,    // "Quadro C": one row per instalment agreement
    Payments,      // "Quadro C", lower grid: twelve rows per agreement
};
inline constexpr ContributionSheet AllContributionSheets[] = {
    ContributionSheet::FinancialPlan, ContributionSheet::ProvidentPlan, ContributionSheet::Agreements,
    ContributionSheet::Payments};

QString sheetDocument(ContributionSheet sheet);

// "Janeiro" to "Dezembro".
QStringList contributionMonths();

// One column of a sheet as its grid shows it.
struct SheetColumn {
    QString field;
    QString title;
    bool readOnly = false;
};
// The grid's columns, in grid order (the agreement's due date is not shown).
QVector<SheetColumn> sheetColumns(ContributionSheet sheet);

// The table as the store keeps it: the platform's currency columns ("r8", SUBTYPE "Money").
dataset::Table storedLayout(ContributionSheet sheet);
// The table as it is worked on: the same columns, the amounts exact in cents.
dataset::Table emptySheet(ContributionSheet sheet);
// A plan's twelve months, every figure empty.
dataset::Table emptyMonths(ContributionSheet sheet);

// Between the two: a stored amount is read on its shortest decimal text and kept in cents; an
// amount is stored rounded to cents. Columns a stored document lacks stay empty.
dataset::Table sheetFromStored(const dataset::Table& stored, ContributionSheet sheet);
dataset::Table sheetToStored(const dataset::Table& sheet, ContributionSheet which);

using Amount = std::optional<db::Decimal>;

// What a month owes at a rate of its base, and what is still to be paid in once `received` came:
// rate x base / 100, rounded half up to cents. An empty figure counts as zero.
struct OwedContribution {
    db::Decimal owed;
    db::Decimal toPayIn;
};
OwedContribution owedContribution(const Amount& base, const Amount& rate, const Amount& received);

// "Quadro A" after one of its inputs changed: both contributions owed and still to be paid in.
void recomputeMonth(dataset::Table& financialPlan, int row);

// What the boxes and grids take, whatever the machine's settings: amounts with the decimal comma
// ("10.000,00", "22", "-3,5"; points group thousands), dates as day/month/year. An empty text (or
// an empty date mask, "/  /") is no value; a text that is no value of the kind is refused.
struct BoxReading {
    bool accepted = true;
    QVariant value; // NULL when the box is empty
};
BoxReading readAmount(const QString& text);
BoxReading readDate(const QString& text);
BoxReading readInteger(const QString& text);

// A value typed in a grid's cell, read as its column's kind. "Quadro A" recomputes the row when
// an input changed. False (nothing changed) when the text is no value of the column.
bool editCell(dataset::Table& table, ContributionSheet sheet, int row, const QString& field,
              const QString& text);

// A cell as the grid shows it: amounts with the decimal comma and two decimals, dates as
// dd/MM/yyyy.
QString cellText(const dataset::Table& table, int row, const QString& field);

} // namespace tcepi::annexes
