/*
 * Describes, for each reference group, the look-up's caption, base query, narrowing condition and
 * the code column it returns, then builds and runs the query from what the user typed.
 * correctionLookup picks the description, correctionLookupQuery appends the condition and the
 * ordering, and correctionLookupRows runs the result into a table.
 */
#include "CorrectionLookups.h"

namespace tcepi::utilities {

CorrectionLookup correctionLookup(ReferenceGroup group) {
    const QString consult = QStringLiteral("Cosulta ...");
    switch (group) {
    case ReferenceGroup::Programmes:
        return {
            consult,
            QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS, DT_INSERIR FROM TABPROGRAMA A "
                           "LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA"),
            QStringLiteral(" WHERE UPPER(A.PROGRAMA) LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\'"),
            QStringLiteral("PROGRAMA")};
    case ReferenceGroup::Actions:
        return {consult,
                QStringLiteral(
                    "SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME, DT_INSERIR FROM TABPROJATIV"),
                QStringLiteral(" WHERE UPPER(PROJATIV) LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\'"),
                QStringLiteral("PROJATIV")};
    case ReferenceGroup::BudgetUnits:
        // The join brings a second CODLO: the search names the unit's own.
        return {consult,
                QStringLiteral(
                    "SELECT DISTINCT TABUNIDADE.CODLO AS CODLO, TABUNIDADE.NOME, TABUNIDADE.DT_INSERIR "
                    "FROM TABUNIDADE LEFT JOIN DESORC ON DESORC.CODLO = TABUNIDADE.CODLO"),
                QStringLiteral(" WHERE UPPER(TABUNIDADE.CODLO) LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\'"),
                QStringLiteral("CODLO")};
    // Allocation lines, and any value outside the named cases, reach the return after the switch.
    // That statement already has a WHERE, so its condition starts with AND.
    case ReferenceGroup::AllocationLines:
        break;
    }
    return {QStringLiteral("Consulta - CATEC"),
            QStringLiteral("SELECT DISTINCT DESDIS.FICHA, DESDIS.CATEC, DESDIS.DT_INSERIR FROM DESDIS "
                           "WHERE (DESDIS.EXTRA = 'N')"),
            QStringLiteral(" AND UPPER(DESDIS.CATEC) LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\'"),
            QStringLiteral("FICHA")};
}

// The pattern is cast to a text of its own: otherwise the database takes it for one as wide as the
// column searched, and a pattern longer than a short code fails.
lookup::LookupQuery correctionLookupQuery(const CorrectionLookup& source, const QString& typed) {
    const QString text = typed.trimmed();
    lookup::LookupQuery query{source.statement, {}};
    // A blank or all-space text adds neither the condition nor a parameter, so the whole statement
    // is listed.
    if (!text.isEmpty()) {
        query.sql += source.condition;
        // The text is upper-cased to meet UPPER(column), which makes the match case-insensitive: "
        // ab " is bound as "%AB%".
        query.parameters.append(u'%' + lookup::escapedForLike(text.toUpper()) + u'%');
    }
    // Ordering by the first selected column sorts each group by its code column (PROGRAMA,
    // PROJATIV, CODLO or FICHA).
    query.sql += QStringLiteral(" ORDER BY 1");
    return query;
}

dataset::Table correctionLookupRows(db::Connection& connection, const CorrectionLookup& source,
                                    const QString& typed) {
    const lookup::LookupQuery query = correctionLookupQuery(source, typed);
    return dataset::Table::fromQuery(connection, query.sql, query.parameters);
}

} // namespace tcepi::utilities
