/*
 * Loads each authorizing officer's term with the agent's CPF and name, grouped by the normalised
 * budget unit. It answers which officer held a unit on a date. termsOn keeps the terms covering
 * the date, one per CPF. officerOn stops the export when more than one CPF remains, while
 * firstOfficerOn takes the first without complaint.
 */
#include "AuthorizingOfficers.h"

#include "CourtCatalogues.h"
#include "court/CatalogueKey.h"
#include "db/Connection.h"

#include <QMap>
#include <QStringList>

namespace tcepi::exportrun {

AuthorizingOfficers::AuthorizingOfficers(db::Connection& connection) {
    db::ResultSet rows = connection.query(
        QStringLiteral("SELECT O.UNIDADE, O.DTINI, O.DTFIM, A.CPF, A.NOME FROM TCEPI_ORDENADOR O INNER JOIN "
                       "TCEPI_AGENTEPOLITICO A ON O.CODIGO_AG = A.CODIGO"));
    while (rows.next()) {
        // NULL dates become invalid QDates, and termsOn later skips those terms.
        add({rows.text(0), rows.value(1).toDate(), rows.value(2).toDate(), rows.text(3), rows.text(4)});
    }
}

void AuthorizingOfficers::add(const Term& term) {
    // Units compare as the database compares texts: trailing blanks do not count.
    m_termsByUnit[court::catalogueKey(term.unit)].append(term);
}

QList<const AuthorizingOfficers::Term*> AuthorizingOfficers::termsOn(const QString& unit,
                                                                     const QDate& date) const {
    const auto terms = m_termsByUnit.constFind(court::catalogueKey(unit));
    // An unknown unit or an invalid date yields no terms.
    if (terms == m_termsByUnit.constEnd() || !date.isValid())
        return {};
    QMap<QString, const Term*> byCpf;
    for (const Term& term : *terms) {
        // A term without a CPF or without either bound is ignored, not treated as open-ended.
        if (term.cpf.isNull() || !term.from.isValid() || !term.to.isValid())
            continue;
        // Both bounds are inclusive. Overlapping terms of one CPF count once, and the term loaded
        // first is kept.
        if (term.from <= date && date <= term.to && !byCpf.contains(term.cpf))
            byCpf.insert(term.cpf, &term);
    }
    // QMap returns the terms in CPF text order, so "first" means the lowest CPF, not the earliest
    // term.
    return byCpf.values();
}

QString AuthorizingOfficers::officerOn(const QString& unit, const QDate& date) const {
    const QList<const Term*> terms = termsOn(unit, date);
    // Two different CPFs covering the same date are an error; each is listed with its period.
    if (terms.size() > 1) {
        QStringList officers;
        for (const Term* term : terms)
            officers.append(QStringLiteral("%1 (CPF %2, de %3 a %4)")
                                .arg(term->name.trimmed(), term->cpf.trimmed(),
                                     term->from.toString(QStringLiteral("dd/MM/yyyy")),
                                     term->to.toString(QStringLiteral("dd/MM/yyyy"))));
        throw ExportStopped(
            QStringLiteral("A unidade orçamentária %1 tem mais de um ordenador de despesa em %2: %3.\n"
                           "Corrija os períodos no Cadastro de Ordenador de Despesa e gere os arquivos "
                           "novamente.")
                .arg(unit.trimmed(), date.toString(QStringLiteral("dd/MM/yyyy")),
                     officers.join(QStringLiteral(" e "))));
    }
    return terms.isEmpty() ? QString() : terms.first()->cpf;
}

QString AuthorizingOfficers::firstOfficerOn(const QString& unit, const QDate& date) const {
    const QList<const Term*> terms = termsOn(unit, date);
    // Unlike officerOn this never throws: with overlapping officers it returns the lowest CPF.
    return terms.isEmpty() ? QString() : terms.first()->cpf;
}

} // namespace tcepi::exportrun
