#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {
class UserInteraction;
}

namespace tcepi::annexes {

// ANEXO IV, "Demonstrativo da Execução da Receita Orçamentária": the budget revenue of the year
// up to the reference month, level by level of the revenue classification, as the suite's
// revenue procedure reckons it per ficha.

// The two layouts the user picks from before the statement prints: the court's own, on letter
// paper upright, and a wider one on A4 paper lying down.
enum class RevenueLayout { Official, Landscape };

inline const QString RevenueLayoutCaption = QStringLiteral("ATENÇÃO - Tipo de Relatório - IMPORTANTE");
inline const QString RevenueLayoutQuestion = QStringLiteral("Qual relatório deseja emitir?\r\n");
inline const QString OfficialLayoutButton = QStringLiteral("- TCE-PI (Oficial)");
inline const QString LandscapeLayoutButton = QStringLiteral("- Rel. A4-Paisagem");
// The question's own sizes, in pixels: wide buttons that hold their captions whole.
constexpr int RevenueLayoutQuestionWidth = 435;
constexpr int RevenueLayoutButtonWidth = 200;

// The header's resolution: this statement has always cited the older resolution, unlike the
// other annexes.
inline const QString RevenueResolutionText = QStringLiteral("Anexos - Resolução nº 1.605/2007");

// The five amounts of a line or of the whole statement.
struct RevenueAmounts {
    db::Decimal expected; // PREVISTO: the updated expected revenue
    db::Decimal month;    // MES: received in the period
    db::Decimal upToDate; // ATUAL: received from 1 January to the period's end
    db::Decimal above;    // DIF_MAIS: received beyond the expectation
    db::Decimal below;    // DIF_MENOS: still short of the expectation
};

struct RevenueExecution {
    // One row per level code of the fichas' classifications, in ascending code order (each code
    // right before the codes that extend it): NIVEL, NOME and the amounts PREVISTO, MES, ATUAL,
    // DIF_MAIS and DIF_MENOS summed over the fichas under the code, exact in cents.
    dataset::Table levels;
    RevenueAmounts totals; // every ficha once
};

// The statement of the selection's period (January from the 2nd), of one entity or every one,
// and of one resource link: the group alone, or the group and the code, each matched whole.
RevenueExecution revenueExecution(db::Connection& connection, const AnnexSelection& selection);

// The question that picks the layout; nothing when the user closed it without an answer.
std::optional<RevenueLayout> askRevenueLayout(shell::UserInteraction& ui);
// The same through the context's dialog of its own sizes, when the front end has one.
std::optional<RevenueLayout> askRevenueLayout(AnnexContext& context);
// The question as that dialog draws it.
SizedQuestion revenueLayoutQuestion();

// The report in a layout: the annex's header (with the older resolution), the classification's
// lines, "Totais" and the signature blocks.
reports::Report revenueExecutionReport(const RevenueExecution& execution, const AnnexPage& page,
                                       RevenueLayout layout);

// The catalogue's row: the layout question, then the statement in the layout chosen. Closing the
// question prints nothing and says nothing.
AnnexResult printRevenueExecution(AnnexContext& context, const CatalogueRow& row);
// The same with the layout already chosen (the command line's). The portal's copy is always the
// official layout, whichever one the user looks at.
AnnexResult printRevenueExecution(AnnexContext& context, const CatalogueRow& row, RevenueLayout layout);

} // namespace tcepi::annexes
