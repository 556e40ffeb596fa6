#pragma once

#include <QString>
#include <QVector>

namespace tcepi::db {
class Connection;
}

namespace tcepi::demo {

// Variants of the demo's data, each with one fault that a check before the export stops on, so
// that every check can be seen failing on real data.
struct Trip {
    QString name;  // as `tcepi-sagres demo --trip` takes it
    QString shows; // which export shows it, and what stops it
};
const QVector<Trip>& trips();
bool isTrip(const QString& name);

// Puts the fault of `name` into a demo installation being built: the year's database (in one
// transaction) or its catalogue folder. Throws DemoError for a name that is no trip.
void applyTrip(const QString& name, db::Connection& yearDatabase, const QString& tabdefFolder, int year);

} // namespace tcepi::demo
