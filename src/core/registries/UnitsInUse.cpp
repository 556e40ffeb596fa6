/*
 * Builds the year's budget units in use as one UNION of four SELECTs and serves both the whole
 * ordered list and the check of a single typed unit. unionOfUnits writes the SQL and fills the
 * positional parameters in the order their '?' marks appear in it. unitsInUse adds only the
 * ordering. unitInUse wraps the union as a derived table and appends the typed code as the last
 * parameter, so its '?' comes after all of the union's.
 */
#include "UnitsInUse.h"

#include "db/Connection.h"
#include "lookup/LookupSearch.h"

#include <QDate>

namespace tcepi::registries {

namespace {

// The court's unit code is matched from its beginning; LIKE's own characters in what was typed
// stand for themselves.
lookup::LookupQuery codePrefixCondition(const QString& typed) {
    return {QStringLiteral(" (T.CODAUDESP LIKE ? ESCAPE '\\')"), {lookup::escapedForLike(typed) + u'%'}};
}

lookup::LookupQuery searchCondition(const SearchRequest& search) {
    // A blank text gives an empty condition, so the list is not narrowed at all.
    const QString text = search.text.trimmed();
    if (text.isEmpty())
        return {};
    switch (search.option) {
    case SearchOption::Code:
        return codePrefixCondition(text);
    case SearchOption::StartsWith:
        return lookup::wordsCondition(QStringLiteral("T.NOME"), text);
    case SearchOption::Contains:
        // A leading ";" makes the first word, like the others, match anywhere in the name.
        return lookup::wordsCondition(QStringLiteral("T.NOME"), u';' + text);
    }
    // Reached only if the option holds a value outside the three enumerators; no condition is then
    // applied.
    return {};
}

// The remainders are those still to pay when the fiscal year opened; a client record without a
// year finds none.
QVariant firstDayOfFiscalYear(db::Connection& connection) {
    bool ok = false;
    // ok is false when MEXER is empty, null or not all digits after trimming, and the first day is
    // then a null parameter.
    const int year =
        connection.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString().trimmed().toInt(&ok);
    // A parsed year of 0 also fails, because QDate has no year 0.
    const QDate first(year, 1, 1);
    return ok && first.isValid() ? QVariant(first) : QVariant();
}

// The four parts of the list, without its order, so that a caller may narrow the whole.
lookup::LookupQuery unionOfUnits(db::Connection& connection, UnitListForm form, const SearchRequest& search) {
    // Every part uses the same name expression, cut and cast to VARCHAR(60), so the UNION's
    // columns agree in type.
    const QString name =
        form == UnitListForm::Assignment
            ? QStringLiteral("CAST(SUBSTRING(COALESCE(T.NOME,'') FROM 1 FOR 60) AS VARCHAR(60))")
            : QStringLiteral("CAST(SUBSTRING(COALESCE(T.NOME,'UNIDADE ORÇAMENTARIA') FROM 1 "
                             "FOR 60) AS VARCHAR(60))");
    const lookup::LookupQuery condition =
        form == UnitListForm::Search ? searchCondition(search) : lookup::LookupQuery{};
    // The same text narrows each of the first three parts, so each part also needs its own copy of
    // the condition's parameters.
    const QString narrowed = condition.sql.isEmpty() ? QString() : QStringLiteral(" AND") + condition.sql;

    lookup::LookupQuery query;
    query.sql = QStringLiteral("SELECT T.CODLO AS UNIDADE, ") + name +
                QStringLiteral(" AS NOME FROM TABUNIDADE T"
                               " INNER JOIN DESDIS D ON D.CODLO = T.CODLO"
                               " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA"
                               " WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> ''") +
                narrowed;
    // The parameters follow each part's text because the placeholders are positional.
    query.parameters += condition.parameters;

    // The former units of commitments; D and E are joined but not filtered here.
    query.sql += QStringLiteral(" UNION SELECT P.CODLO_ANT, ") + name +
                 QStringLiteral(" FROM DESPES P"
                                " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
                                " LEFT JOIN DESDIS D ON D.FICHA = P.FICHA"
                                " LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA"
                                " WHERE P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''") +
                 narrowed;
    query.parameters += condition.parameters;

    // C.VADEM > 0 keeps only remainders with something left to pay.
    query.sql += QStringLiteral(" UNION SELECT P.CODLO_ANT, ") + name +
                 QStringLiteral(" FROM CALCULA_APAGAR(?) C"
                                " INNER JOIN DESDIS D ON D.FICHA = C.FICHA"
                                " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP"
                                " LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT"
                                " WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0"
                                " AND COALESCE(TRIM(P.CODLO_ANT), '') <> ''") +
                 narrowed;
    // CALCULA_APAGAR's '?' comes before this part's condition, so the first day is appended before
    // the condition's parameters.
    query.parameters.append(firstDayOfFiscalYear(connection));
    query.parameters += condition.parameters;

    // An entity that names a unit missing from TABUNIDADE adds nothing rather than an empty row.
    query.sql += QStringLiteral(" UNION SELECT T.CODLO, ") + name +
                 QStringLiteral(" FROM TABEMPRESA E"
                                " LEFT JOIN TABUNIDADE T ON T.CODLO = E.CODLO_TCE"
                                " LEFT JOIN TCEPI_GESTOR G ON G.UNIDADE = T.CODLO"
                                " LEFT JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG"
                                " WHERE COALESCE(TRIM(E.CODLO_TCE), '') <> '' AND T.CODLO IS NOT NULL");
    if (form == UnitListForm::Assignment)
        query.sql += QStringLiteral(" AND A.CODIGO IS NOT NULL");
    return query;
}

} // namespace

dataset::Table unitsInUse(db::Connection& connection, UnitListForm form, const SearchRequest& search) {
    const lookup::LookupQuery query = unionOfUnits(connection, form, search);
    // ORDER BY 1 sorts the whole union by unit code, not each part.
    return dataset::Table::fromQuery(connection, query.sql + QStringLiteral(" ORDER BY 1"), query.parameters);
}

std::optional<UnitChoice> unitInUse(db::Connection& connection, const QString& typed) {
    const QString unit = typed.trimmed();
    if (unit.isEmpty())
        return std::nullopt;
    lookup::LookupQuery query = unionOfUnits(connection, UnitListForm::Plain, {});
    query.parameters.append(unit);
    db::ResultSet rows =
        connection.query(QStringLiteral("SELECT FIRST 1 U.UNIDADE, U.NOME FROM (") + query.sql +
                             QStringLiteral(") U WHERE U.UNIDADE = ? ORDER BY 1"),
                         query.parameters);
    if (!rows.next())
        return std::nullopt;
    // The columns are read by position: code, then name.
    UnitChoice choice{rows.value(0).toString(), rows.value(1).toString()};
    rows.close();
    return choice;
}

} // namespace tcepi::registries
