#pragma once

#include "EntryLine.h"

#include <QList>
#include <QString>
#include <QVector>

namespace tcepi::pcasp {
class ChartRules;
}

namespace tcepi::exportrun {

// One item of a select list: its expression and the name its rows carry (the alias, or the
// column's own name; empty for an expression without either).
struct SelectItem {
    QString expression;
    QString name;
};

// The items of a select list, split at the commas outside parentheses and quotes.
QList<SelectItem> splitSelectList(const QString& selectList);

// The first current-account section kind (1) and the last (21); each has a writer and a select
// list in the chart rules.
constexpr int FirstSectionKind = 1;
constexpr int LastSectionKind = 21;

// The select lists of every section kind merged into one, so that a single query reads every
// line of a month whatever its section: each distinct expression is read once, under a name of
// its own, and each kind finds its columns through its layout. The rows start with the columns
// the caller puts first (`leadingNames`), then the merged expressions.
class MergedSectionColumns {
public:
    MergedSectionColumns(const pcasp::ChartRules& rules, const QStringList& leadingNames);

    // "expression AS C1, expression AS C2 ...", to follow the leading columns.
    const QString& selectList() const { return m_selectList; }
    // The layout of the rows for a kind's lines; the leading columns are placed by their names.
    const LineLayout& layout(int kind) const;

private:
    QString m_selectList;
    QVector<LineLayout> m_layouts;
};

} // namespace tcepi::exportrun
