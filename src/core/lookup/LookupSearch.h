#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The search of the look-up windows: what the user types is matched against one column, and
// reaches the database only as bound values.
namespace tcepi::lookup {

// What a window looks up: written in code, never typed.
struct LookupSource {
    QString from;    // the from-part: a table, possibly with joins ("TABEMPRESA")
    QString column;  // the column searched and ordered by ("NOME"); empty: no search, no order
    QString columns; // the select list; empty: " * "
};

struct LookupQuery {
    QString sql;
    QVariantList parameters;
};

// A typed text for a LIKE pattern with ESCAPE '\\': LIKE's own characters (%, _ and the escape)
// match as themselves.
QString escapedForLike(const QString& typed);

// The condition of a ";" search on one column, with its bound values: the typed text is
// upper-cased and split at each ";" into trimmed words; the first must begin the column, each
// further one must occur anywhere in it. Empty when the text is blank.
LookupQuery wordsCondition(const QString& column, const QString& typed);

// The query of a search. The typed text is upper-cased and split at each ";" into trimmed words;
// the first must begin the column, each further one must occur anywhere in it. A text that
// begins with ";" thus finds its word anywhere. An empty text lists every row.
LookupQuery lookupQuery(const LookupSource& source, const QString& typed);

// The column a look-up searches when its window names none: the first whose name contains
// "NOME", else the first that contains "DESC"; empty when neither.
QString defaultSearchColumn(const QStringList& columnNames);

} // namespace tcepi::lookup
