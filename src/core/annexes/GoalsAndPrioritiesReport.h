#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// The catalogue row's title, which names it (the row has no number nor signature code).
inline const QString GoalsAndPrioritiesTitle = QStringLiteral("Demonstrativo de Metas e Prioridades");

// "Demonstrativo de Metas e Prioridades": the planned actions of the multi-year plan with their
// goals, by entity and programme, as the budget guidelines law lists them. It reads the whole
// plan: no month, entity or link filter applies, and it is only previewed (no signatures, no
// portal copy).

// The rows ordered by entity, programme and action: EMPRESA, NOME (the entity), PROGRAMA,
// NOMEPROGRAMA, OBJETIVO, CODIGOMETA (programme and action codes), DESCRICAO_CODIGOMETA,
// PUBLICO, UNIDADE and META (exact).
dataset::Table goalsAndPrioritiesRows(db::Connection& connection);

// "DIRETRIZES ORÇAMENTÁRIAS PARA O EXERCÍCIO FINANCEIRO DE 2019" for the open year.
QString guidelinesYearText(int year);

// Letter portrait: the client's name, address and CNPJ, the titles with the year, the page
// count; a group per entity ("ORGÃO") and per programme ("Programa", "Objetivo"), a line per
// action ("Ação").
reports::Report goalsAndPrioritiesReport(const dataset::Table& rows, const db::Record& header, int year);

// The catalogue's row: reads and previews.
AnnexResult printGoalsAndPriorities(AnnexContext& context, const CatalogueRow& row);

} // namespace tcepi::annexes
