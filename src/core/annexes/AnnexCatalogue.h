#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::annexes {

// Where an annex's PDF copy goes on the transparency portal: its two-digit number (the file
// TCEPI_ANXnn_MM.PDF), the report code the portal files it under and the title it shows.
struct PortalEntry {
    int number = 0;
    QString code;
    QString title;

    // "TCEPI_ANX08_03.PDF" for the month.
    QString fileName(int month) const;
};

// What a click on a catalogue row does.
enum class AnnexAction {
    Report,        // the annex prints straight away (after its own questions)
    OptionsWindow, // a window of options comes first, which prints
    Message,       // another module of the suite prints it: a message says which
};

// One row of the catalogue: the court's annexes and demonstratives in the order of the list.
struct CatalogueRow {
    QString number; // "ANEXO VII", "..." for the unnumbered demonstratives
    QString title;  // "Relação de Empenhos Emitidos"
    AnnexAction action = AnnexAction::Report;
    bool waitWindow = false; // "Aguarde..." while the annex is prepared
    QString signatureCode;   // the signature row's annex; empty: no signature check
    std::optional<PortalEntry> portal;
    QString message;                   // the Message rows' text
    bool marksDone = false;            // the court's numbered annexes I to XVIII get a mark once handled
    bool showsLinkFilterAfter = false; // the " Vinculo " group comes back after the row

    // The court's numbered annexes; the demonstratives stand under "...".
    bool isNumberedAnnex() const { return number != QStringLiteral("..."); }
};

// The twenty-six rows, in the list's order.
const QVector<CatalogueRow>& annexCatalogue();

// The row of an annex by its number ("ANEXO VII", "ANEXO ÚNICO", "VII", "X") or its signature code
// ("UNICO"), an unnumbered demonstrative by its title or its own word ("METAS"), in any case, as the
// command line names it; nothing for any other text.
std::optional<CatalogueRow> catalogueRowByName(const QString& name);

// The texts every annex header and the catalogue's foot carry.
inline const QString AnnexResolutionText = QStringLiteral("Anexos - Instrução Normativa nº 9/2018");
inline const QString CatalogueFootText = QStringLiteral("Instrução Normativa nº 9/2018");

// The caption of the catalogue's messages and of the rows other modules print.
inline const QString CatalogueMessageCaption = QStringLiteral("Relatórios");

// The portal's group of the annexes: they are published among the accounts rendered.
inline const QString AnnexPortalSubgroup = QStringLiteral("RELPRESTACAO");

} // namespace tcepi::annexes
