#pragma once

#include "reports/Report.h"

#include <QString>
#include <QVector>

namespace tcepi::annexes {

// A column of an annex's table: where it stands (mm from the left margin), its caption of one or
// two lines, the field it prints, and whether that is an amount (right-aligned, "#,0.00;-#,0.00",
// summed in the totals). A caption may stand over the next columns too (`captionWidth`).
struct AnnexColumn {
    double x = 0;
    double width = 0;
    QString top;
    QString bottom;
    QString field;
    bool amount = false;
    double captionWidth = 0; // 0: the column's own width
};

// The shaded box of the captions (9.5 mm high from `y`) with each column's one or two lines.
void addColumnCaptions(reports::Band& band, const QVector<AnnexColumn>& columns, double widthMm,
                       double y = 0);

// The detail band: one value per column, every other line shaded.
reports::Band columnValues(const QVector<AnnexColumn>& columns);

// The sums of the amount columns, in bold, at `y` of the band.
void addAmountSums(reports::Band& band, const QVector<AnnexColumn>& columns, double y);

// The summary line under the table: a rule, the label and the sums of the amount columns.
reports::Band columnTotals(const QVector<AnnexColumn>& columns, double widthMm,
                           const QString& label = QStringLiteral("Total Geral"));

} // namespace tcepi::annexes
