/*
 * Merges the select lists that the chart rules hold for each current-account section kind into one
 * list, so a single query can read every line. splitSelectList cuts a list into expression and
 * name pairs. MergedSectionColumns then reads the kinds in order, gives each distinct expression
 * one column aliased C1, C2 and so on after the leading columns, and records for each kind a
 * LineLayout that maps its named line columns to those positions.
 */
#include "SectionSelectLists.h"

#include "db/DbError.h"
#include "pcasp/ChartRules.h"

#include <QHash>
#include <QRegularExpression>

namespace tcepi::exportrun {

QList<SelectItem> splitSelectList(const QString& selectList) {
    QList<QString> parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (const QChar c : selectList) {
        // Inside a quote, parentheses and commas are copied as text. A doubled quote closes and
        // reopens the quote, so it stays paired.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            // A comma at depth zero ends an item and is itself dropped.
            parts.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    // The last part is kept even when empty; empty items, such as one left by a trailing comma,
    // are skipped below.
    parts.append(current);

    // The greedy first group takes up to the last " AS ", so "A.X + 1 AS TOTAL" gives expression
    // "A.X + 1" and name TOTAL.
    static const QRegularExpression alias(QStringLiteral("^(.*\\S)\\s+AS\\s+([A-Za-z_][A-Za-z0-9_$]*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*)$"));
    QList<SelectItem> items;
    for (const QString& part : std::as_const(parts)) {
        const QString item = part.simplified();
        if (item.isEmpty())
            continue;
        if (const QRegularExpressionMatch named = alias.match(item); named.hasMatch()) {
            items.append({named.captured(1), named.captured(2).toUpper()});
        } else if (const QRegularExpressionMatch plain = column.match(item); plain.hasMatch()) {
            // "T.CONTA" keeps its whole text as the expression and is named CONTA.
            items.append({item, plain.captured(1).toUpper()});
        } else {
            items.append({item, QString()});
        }
    }
    return items;
}

MergedSectionColumns::MergedSectionColumns(const pcasp::ChartRules& rules, const QStringList& leadingNames) {
    const LineLayout leading = LineLayout::fromNames(leadingNames);
    QHash<QString, int> positionOfExpression;
    QStringList selected;
    m_layouts.resize(LastSectionKind + 1);
    for (int kind = FirstSectionKind; kind <= LastSectionKind; ++kind) {
        const QVariant list = rules.currentAccountFields(kind, QStringLiteral("S"));
        if (!list.isValid())
            throw db::DbError(
                QStringLiteral("As regras do PCASP não têm a lista de campos da conta corrente %1")
                    .arg(kind));
        QHash<QString, int> ownNames;
        LineLayout layout = leading;
        for (const SelectItem& item : splitSelectList(list.toString())) {
            auto found = positionOfExpression.constFind(item.expression);
            int position = 0;
            if (found == positionOfExpression.constEnd()) {
                // With the ten leading names of MonthLedgerLines, the first new expression sits at
                // position 10 and is aliased C1.
                position = static_cast<int>(leadingNames.size() + selected.size());
                positionOfExpression.insert(item.expression, position);
                selected.append(item.expression + QStringLiteral(" AS C") +
                                QString::number(selected.size() + 1));
            } else {
                position = *found;
            }
            if (item.name.isEmpty() || ownNames.contains(item.name))
                continue; // the first of equal names counts, as in the kind's own query
            ownNames.insert(item.name, position);
        }
        // A line column that the kind's list does not name keeps the position the leading layout
        // gave it.
        for (int c = 0; c < static_cast<int>(LineColumn::Count); ++c) {
            const auto column = static_cast<LineColumn>(c);
            const auto own = ownNames.constFind(lineColumnName(column));
            if (own != ownNames.constEnd())
                layout.place(column, *own);
        }
        m_layouts[kind] = layout;
    }
    m_selectList = selected.join(QStringLiteral(", "));
}

const LineLayout& MergedSectionColumns::layout(int kind) const {
    // Only kinds 1 to 21 are filled by the constructor; index 0 holds a default layout.
    return m_layouts.at(kind);
}

} // namespace tcepi::exportrun
