#pragma once

#include "AnnexPrinting.h"
#include "dataset/Table.h"
#include "db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QVector>

namespace tcepi::db {
class Connection;
}

namespace tcepi::annexes {

// ANEXO II, "Demonstrativo do Fluxo de Almoxarifado": per stock item and cost centre, the stock
// before the month, what came in and went out in the month, the stock after it, and the average
// and total cost of what came in.

// How the movements are narrowed, in the order of " Opções de Filtro ".
enum class WarehouseFilter {
    Destination = 0, // "Unidade / Setor": one destination, or all when no code is given
    Entity = 1,      // "Entidade Contábil (Cadastro de Unidade / Setor)": the destinations of the
                     // catalogue's entity, or all when consolidated
};

// What the options window prints with.
struct WarehouseFlowOptions {
    int month = 0; // 1 to 12: the window's own month, preset from the catalogue's
    WarehouseFilter filter = WarehouseFilter::Destination;
    QString destinationCode; // nine digits, or empty for every destination
    QString destinationName; // printed under the title with a destination chosen
};

// "Almoxarifado (Empresa: 01)", or "Almoxarifado (Consolidado)".
QString warehouseOptionsTitle(const AnnexSelection& selection);

// The first and last day of the chosen month of the selection's year.
QDate warehouseMonthStart(int year, int month);
QDate warehouseMonthEnd(int year, int month);

// The condition the three queries share: the entity's destinations (its number bound) or the
// cost centres of the destination (its code bound).
SqlCondition warehouseCondition(const AnnexSelection& selection, const WarehouseFlowOptions& options);

// One row of the month's movements, grouped per item and cost centre.
struct WarehouseMovement {
    QString item;        // CADPRO
    QString description; // DISC1
    QString unit;        // UNID1
    QVariant costCentre; // CENTROCUSTO.CODCCUSTO, NULL without one
    QString destination; // CENTROCUSTO.DESCR
    db::Decimal entries; // QUAN1
    db::Decimal exits;   // QUAN2
    db::Decimal value;   // VATO1, what the entries cost
};

// The quantities per item before the month: what came in and what went out.
struct StockBeforeMonth {
    QHash<QString, db::Decimal> entries;
    QHash<QString, db::Decimal> exits;
};

// The flow rows, one per movement in the movements' order: GRUPO, CADPRO, DISC1, UNID1,
// SALDOANT, ENTRADAS, SAIDAS, SALDO, CUSTOMEDIO, CUSTOTOTAL, DESTINO. An item's first row opens
// with its stock before the month (0 for an item without earlier movements), each further row of
// the same item with the row before's closing stock. CUSTOMEDIO and CUSTOTOTAL only where
// something came in: the cost over the quantity, rounded half up to three places, and the cost.
dataset::Table warehouseFlowRows(const QVector<WarehouseMovement>& movements, const StockBeforeMonth& before);

// The reads: the stock before the month and the month's movements.
StockBeforeMonth readStockBeforeMonth(db::Connection& connection, const AnnexSelection& selection,
                                      const WarehouseFlowOptions& options);
QVector<WarehouseMovement> readWarehouseMovements(db::Connection& connection, const AnnexSelection& selection,
                                                  const WarehouseFlowOptions& options);

// Both reads and the flow rows built on them. The selection's year and entity count; the month is
// the options'.
dataset::Table warehouseFlowRows(db::Connection& connection, const AnnexSelection& selection,
                                 const WarehouseFlowOptions& options);

// "UNIDADE/SETOR: " and the destination's name when one destination with a name is printed;
// empty otherwise.
QString destinationHeading(const WarehouseFlowOptions& options);

// The report: letter portrait, one line per flow row (every other one shaded), the signature
// blocks.
reports::Report warehouseFlowReport(const dataset::Table& rows, const AnnexPage& page,
                                    const WarehouseFlowOptions& options);

// "&Imprimir" of the options window: the signature check, the reads, the preview, the portal copy
// and the offer to publish. The annex is of the window's month, which the header and the portal
// copy carry as well.
AnnexResult printWarehouseFlow(AnnexContext& context, const CatalogueRow& row,
                               const WarehouseFlowOptions& options);

} // namespace tcepi::annexes
