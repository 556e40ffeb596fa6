/*
 * Turns a look-up source and the typed text into parameterised SQL. lookupQuery builds the select,
 * and wordsCondition adds a where clause whose LIKE patterns come from escapedForLike and reach
 * the database only as bound values.
 */
#include "LookupSearch.h"

namespace tcepi::lookup {

QString escapedForLike(const QString& word) {
    QString escaped;
    escaped.reserve(word.size());
    for (const QChar c : word) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

LookupQuery wordsCondition(const QString& column, const QString& typed) {
    LookupQuery condition;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return condition;
    QStringList parts;
    const QStringList words = text.toUpper().split(u';');
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = escapedForLike(words[i].trimmed());
        parts.append(QStringLiteral(" (Upper(") + column + QStringLiteral(") like ? escape '\\')"));
        // For "ab;c_d" the bound values are "AB%" and "%C\_D%". A text such as ";x" gives an empty
        // first word, whose "%" matches every row.
        condition.parameters.append(i == 0 ? word + u'%' : u'%' + word + u'%');
    }
    condition.sql = parts.join(QStringLiteral(" AND "));
    return condition;
}

LookupQuery lookupQuery(const LookupSource& source, const QString& typed) {
    LookupQuery query;
    // A blank select list becomes " * ". The order by is added whenever a column is named, even
    // when the typed text is blank.
    const QString columns = source.columns.trimmed().isEmpty() ? QStringLiteral(" * ") : source.columns;
    query.sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.from;
    if (!source.column.isEmpty()) {
        const LookupQuery condition = wordsCondition(source.column, typed);
        if (!condition.sql.isEmpty()) {
            query.sql += QStringLiteral(" where ") + condition.sql;
            query.parameters = condition.parameters;
        }
        query.sql += QStringLiteral(" order by ") + source.column;
    }
    return query;
}

QString defaultSearchColumn(const QStringList& columnNames) {
    // The outer loop runs over the parts, so a NOME column anywhere wins over an earlier DESC one.
    for (const char* part : {"NOME", "DESC"}) {
        for (const QString& name : columnNames) {
            if (name.toUpper().contains(QLatin1String(part)))
                return name;
        }
    }
    return {};
}

} // namespace tcepi::lookup
