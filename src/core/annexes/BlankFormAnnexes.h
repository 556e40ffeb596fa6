#pragma once

#include "AnnexPrinting.h"

#include <QStringList>

namespace tcepi::annexes {

// The annexes the court asks for that this suite keeps no data of: the selection processes
// (ANEXO XIII) and the instalment agreements of the pension scheme (ANEXO XIX and ANEXO XXII).
// Each prints as a form to fill in by hand: the header, the column captions, no rows, and the
// signature blocks.

struct BlankFormColumn {
    QStringList caption; // one or two lines
    double share = 1;    // its part of the page's width, against the other columns'
};

struct BlankForm {
    QString number; // "ANEXO XIII"
    QString title;  // in capitals
    reports::Paper paper = reports::Paper::A4;
    reports::Orientation orientation = reports::Orientation::Portrait;
    QVector<BlankFormColumn> columns;
};

// The form of a catalogue row by its signature code ("XIII", "XIX", "XXII"); nothing for any other.
std::optional<BlankForm> blankFormFor(const QString& signatureCode);

// The form's report: one empty section whose column header carries the captions.
reports::Report blankFormReport(const BlankForm& form, const AnnexPage& page);

// The catalogue's row: the signature check, the preview, the portal copy and the offer to publish.
AnnexResult printBlankForm(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
