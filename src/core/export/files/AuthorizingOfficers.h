#pragma once

#include "export/ExportProgress.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::exportrun {

// The authorizing officers of the budget units and their terms (TCEPI_ORDENADOR, with the CPF
// and the name of the political agent each names), read once per export: the commitments file
// asks for the officer of every record.
class AuthorizingOfficers {
public:
    struct Term {
        QString unit;
        QDate from;
        QDate to;
        QString cpf;
        QString name;
    };

    AuthorizingOfficers() = default;
    explicit AuthorizingOfficers(db::Connection& connection);

    void add(const Term& term);

    // The CPF of the unit's officer on a date: empty when no term contains the date. A term
    // contains the days from its start to its end, both included; a term without either date
    // contains none.
    //
    // Two officers (two different CPFs) whose terms both contain the date cannot both have
    // authorized the commitment: ExportStopped, naming the unit, the date and the officers.
    QString officerOn(const QString& unit, const QDate& date) const;
    // The same, but where terms overlap the first CPF in text order, for the records whose
    // officer the court takes as given on a fixed date.
    QString firstOfficerOn(const QString& unit, const QDate& date) const;

private:
    // The terms of the unit that contain the date, one per CPF, in CPF order.
    QList<const Term*> termsOn(const QString& unit, const QDate& date) const;

    QHash<QString, QList<Term>> m_termsByUnit;
};

} // namespace tcepi::exportrun
