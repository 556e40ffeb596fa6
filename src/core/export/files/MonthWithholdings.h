#pragma once

#include "db/Decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

class ExportContext;

// A withholding record of the commitments file: what was withheld on the payments of one
// liquidation of a commitment, by the court's type of withholding.
struct Withholding {
    QString unit;   // the budget unit of the commitment's ficha
    QString number; // NEMPG
    int year = 0;   // of the commitment
    qint64 supplier = 0;
    QString document;                  // the creditor's CPF or CNPJ as the commitment's record sends it
    QString type;                      // the court's type, from the revenue's name
    std::optional<qint64> liquidation; // the liquidation's sub-entry number, when the payment names one
    db::Decimal amount;
};

// The withholdings made in the month on the budget commitments of the run's entities (RECEIT
// rows of extra-budget revenue that name a payment included in a payment order), one per record,
// in the order of the record's key.
QVector<Withholding> readMonthWithholdings(db::Connection& connection, const ExportContext& context);

} // namespace tcepi::exportrun
