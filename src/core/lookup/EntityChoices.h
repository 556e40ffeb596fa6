#pragma once

#include <QString>
#include <QVector>

namespace tcepi::db {
class Connection;
}

namespace tcepi::lookup {

// The entity box of the relationship and utility windows: "00 - CONSOLIDADO" (entity 0: every
// entity), then "NN - name" for each entity in number order.
struct EntityChoice {
    int entity = 0;
    QString caption;
};
QVector<EntityChoice> entityChoices(db::Connection& connection);

} // namespace tcepi::lookup
