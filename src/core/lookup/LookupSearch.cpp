#include "LookupSearch.h"

namespace tcepi::lookup {

namespace {

// LIKE's own characters in what the user typed are matched as themselves.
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

} // namespace

LookupQuery lookupQuery(const LookupSource& source, const QString& typed) {
    LookupQuery query;
    const QString columns = source.columns.trimmed().isEmpty() ? QStringLiteral(" * ") : source.columns;
    query.sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.from;
    const QString text = typed.trimmed();
    if (!text.isEmpty() && !source.column.isEmpty()) {
        QStringList conditions;
        const QStringList words = text.toUpper().split(u';');
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString word = escapedForLike(words[i].trimmed());
            conditions.append(QStringLiteral(" (Upper(") + source.column +
                              QStringLiteral(") like ? escape '\\')"));
            query.parameters.append(i == 0 ? word + u'%' : u'%' + word + u'%');
        }
        query.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" AND "));
    }
    if (!source.column.isEmpty())
        query.sql += QStringLiteral(" order by ") + source.column;
    return query;
}

QString defaultSearchColumn(const QStringList& columnNames) {
    for (const char* part : {"NOME", "DESC"}) {
        for (const QString& name : columnNames) {
            if (name.toUpper().contains(QLatin1String(part)))
                return name;
        }
    }
    return {};
}

} // namespace tcepi::lookup
