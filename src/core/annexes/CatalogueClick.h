#pragma once

#include "AnnexPrinting.h"

namespace tcepi::annexes {

inline const QString NoMonthMessage = QStringLiteral("Escolha o Mês de Referência !");
inline const QString AnnexNotAvailableMessage =
    QStringLiteral("Este anexo ainda não é impresso por esta versão do módulo TCE-PI.");

// What the catalogue window does after a click on one of its rows.
struct CatalogueClick {
    bool focusMonth = false;          // no month was chosen: the message said so
    bool markDone = false;            // the row gets its "done" mark
    bool openSignatureWindow = false; // the user chose to define the annex's signatures first
    bool showLinkFilter = true;       // the " Vinculo " group after the row
    AnnexResult result;               // what printing the annex did, for a printed row
};

// A click on a catalogue row: without a month, says so; a row that another module prints shows
// the message that says which; an annex prints (with the wait window when its row asks for it).
CatalogueClick clickCatalogueRow(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
