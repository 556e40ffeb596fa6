#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

// One budget unit named by the commitments still to pay on a date, with the entity of their
// budget line. Rows are distinct: a unit comes once per entity, kind and court code, except
// when it is missing, where each commitment that names it comes on its own.
struct CarryOverUnit {
    std::optional<QString> code;      // DESPES.CODLO_ANT, the unit of the year it was committed in
    std::optional<qint64> entity;     // the budget line's entity, when TABEMPRESA has it
    std::optional<qint64> lineEntity; // DESDIS.EMPRESA, registered or not
    int entityCourtCode = 0;          // the entity's CODAUDESP; 0 when it has none
    // A carry-over of a budget line (its account under 3211) with an amount still to pay and a
    // unit named: what makes its unit one in use.
    bool inUse = false;
    // The unit named is not one of this year's units (TABUNIDADE).
    bool unitMissing = false;
    QString commitment; // DESPES.NEMPG, kept only when the unit is missing
};

// The units of the commitments still to pay on a date, as the suite's procedure CALCULA_APAGAR
// computes those amounts. At the size of a large city that procedure is the costliest read of a
// month's export, and the checks before the files and the registries file each need its units:
// they take them from here, read once per date for the whole run.
class CarryOverUnits {
public:
    const QVector<CarryOverUnit>& on(db::Connection& connection, const QDate& date);

private:
    QHash<QDate, QVector<CarryOverUnit>> m_byDate;
};

} // namespace tcepi::exportrun
