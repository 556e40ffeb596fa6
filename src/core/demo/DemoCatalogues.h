#pragma once

#include "dataset/Table.h"
#include "db/Connection.h"

#include <QString>
#include <QVector>

namespace tcepi::demo {

// The court's code catalogues that the suite's update places in the TABDEF folder, as data
// packets. Their file names keep "2019", whatever the year: the suite names them so.
struct Catalogue {
    QString fileName;
    dataset::Table table;
};
QVector<Catalogue> courtCatalogues(int year);

// Fills the PCASP rules database TCE_PCASP.FDB: the states and the lists they follow, expense
// and revenue rules of Piauí (and the category list of every state), the accounts of the event
// 8.13-22 of the previous year, and the catalogues as auxiliary files.
void fillRulesDatabase(db::Connection& connection, int year, const QVector<Catalogue>& catalogues);

} // namespace tcepi::demo
