/*
 * Relates the economic categories in use to the court's catalogue of element sub-elements.
 * Categories are read from those used by the year's commitments. Each is matched by element and
 * sub-element against the catalogue, either automatically or through a filtered pick list, and the
 * resulting court codes are written back per element and sub-element pair in one transaction.
 * Matching compares numbers, not texts, so "39" and "039" meet. A court code with no digit in it
 * counts as blank and is stored as NULL.
 */
#include "CategoryRelationships.h"

#include "db/Connection.h"
#include "db/Transaction.h"

#include <algorithm>

namespace tcepi::relationships {

namespace {

// Nine digits at most: every element and sub-element fits, and no text overflows an int.
std::optional<int> numberOf(const QString& text) {
    const QString digits = text.trimmed();
    // Ten or more digits is refused, so "1234567890" is no number. The loop then refuses signs,
    // which toInt alone would accept.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // At most nine digits always parse, so the result of toInt is not checked.
    return digits.toInt();
}

// Where the sub-element sits in a court code: "3.3.90.39.001" → "001".
QString subElementOfCode(const QString& code) {
    // For a code shorter than eleven characters this gives fewer characters or none, and the
    // look-up then finds nothing.
    return code.mid(10, 3);
}

} // namespace

SubElementCatalogue subElementCatalogue(const dataset::Table& catalogue) {
    SubElementCatalogue rows;
    rows.reserve(catalogue.rowCount());
    for (int row = 0; row < catalogue.rowCount(); ++row)
        rows.append({catalogue.text(row, QStringLiteral("ELEMENTO")),
                     catalogue.text(row, QStringLiteral("SUB")),
                     catalogue.text(row, QStringLiteral("DESCRICAO"))});
    return rows;
}

bool isBlankCourtCode(const QString& code) {
    // An empty code, or one of dots and spaces only, counts as blank.
    return std::none_of(code.cbegin(), code.cend(), [](QChar c) { return c.isDigit(); });
}

bool sameNumber(const QString& left, const QString& right) {
    const std::optional<int> a = numberOf(left);
    const std::optional<int> b = numberOf(right);
    // Two texts that are not both valid numbers never match, even when equal: two empty
    // sub-elements are not the same.
    return a && b && *a == *b;
}

std::optional<SubElement> findSubElement(const SubElementCatalogue& catalogue, const QString& element,
                                         const QString& sub) {
    // The first matching row in catalogue order wins.
    for (const SubElement& row : catalogue) {
        if (sameNumber(row.element, element) && sameNumber(row.sub, sub))
            return row;
    }
    return std::nullopt;
}

int correlateAutomatically(QVector<CategoryRelationship>& rows, const SubElementCatalogue& catalogue) {
    int changed = 0;
    for (CategoryRelationship& row : rows) {
        const std::optional<SubElement> match = findSubElement(catalogue, row.element, row.subElement);
        if (!match)
            continue;
        // The code is rebuilt from the category's first seven characters and the catalogue's own
        // texts. For example, category "3.3.90.39.01" with element "39" and sub "001" gives
        // "3.3.90.39.001". Only rows whose code changes are counted, though every matched row gets
        // the catalogue's description.
        const QString code = row.category.left(7) + match->element + u'.' + match->sub;
        if (code != row.courtCode)
            ++changed;
        row.courtCode = code;
        row.courtDescription = match->description;
    }
    return changed;
}

CourtCodeDescription courtCodeDescription(const CategoryRelationship& row,
                                          const SubElementCatalogue* catalogue) {
    // Without a catalogue nothing can be checked, so only the default result comes back.
    if (isBlankCourtCode(row.courtCode) || !catalogue)
        return {};
    const std::optional<SubElement> match =
        findSubElement(*catalogue, row.element, subElementOfCode(row.courtCode));
    if (!match)
        return {QString(), true};
    return {match->description, false};
}

bool needsAttention(const CategoryRelationship& row, const SubElementCatalogue* catalogue) {
    return isBlankCourtCode(row.courtCode) || courtCodeDescription(row, catalogue).unknown;
}

PickListRows pickListRows(const SubElementCatalogue& catalogue, const QString& element,
                          const QString& subElement, const QString& typedCode,
                          const QString& typedDescription) {
    SubElementCatalogue offered;
    // Only sub-elements of the row's element are offered; when the catalogue has none, the whole
    // catalogue is offered instead.
    for (const SubElement& row : catalogue) {
        if (sameNumber(row.element, element))
            offered.append(row);
    }
    if (offered.isEmpty())
        offered = catalogue;

    // The description filter ignores case. The code filter is a case-sensitive prefix of the raw
    // sub text.
    const QString description = typedDescription.toUpper();
    PickListRows result;
    for (const SubElement& row : std::as_const(offered)) {
        if (!typedCode.isEmpty() && !row.sub.startsWith(typedCode))
            continue;
        if (!description.isEmpty() && !row.description.toUpper().contains(description))
            continue;
        // Only the first kept row with the row's sub-element number is marked as current, and its
        // index counts kept rows only.
        if (result.current < 0 && sameNumber(row.sub, subElement))
            result.current = static_cast<int>(result.rows.size());
        result.rows.append(row);
    }
    return result;
}

SubElementCatalogue orderedBy(SubElementCatalogue rows, SubElementColumn column) {
    // Description is also the fallback for any other column value. Keys compare as text, so "10"
    // sorts before "9". The stable sort keeps catalogue order among equal keys.
    auto key = [column](const SubElement& row) -> const QString& {
        switch (column) {
        case SubElementColumn::Element:
            return row.element;
        case SubElementColumn::Sub:
            return row.sub;
        case SubElementColumn::Description:
            break;
        }
        return row.description;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const SubElement& a, const SubElement& b) { return key(a) < key(b); });
    return rows;
}

void applyPickedSubElement(CategoryRelationship& row, const SubElement& chosen) {
    // Takes the category's first ten characters, so "3.3.90.39.01" and sub "002" give
    // "3.3.90.39.002".
    row.courtCode = row.category.left(10) + chosen.sub;
    row.courtDescription = chosen.description;
}

void clearCourtCode(CategoryRelationship& row) {
    row.courtCode.clear();
    row.courtDescription.clear();
}

QVector<CategoryRelationship> categoriesInUse(db::Connection& connection) {
    // Unites the categories of commitments in non-extra allocations with the former categories of
    // any commitment, whatever its allocation's EXTRA, ordered by category then element.
    const dataset::Table table = dataset::Table::fromQuery(
        connection,
        QStringLiteral(
            "SELECT DISTINCT TABCATEC.CATEC, TABCATEC.ELEMENTO, TABCATEC.DESDOBRO, TABCATEC.NOME, "
            "TABCATEC.COD_TCE FROM TABCATEC INNER JOIN DESPES ON DESPES.CATEC = TABCATEC.CATEC INNER JOIN "
            "DESDIS ON DESDIS.FICHA = DESPES.FICHA WHERE (DESDIS.EXTRA = 'N') UNION SELECT DISTINCT "
            "TABCATEC.CATEC, TABCATEC.ELEMENTO, TABCATEC.DESDOBRO, TABCATEC.NOME, TABCATEC.COD_TCE FROM "
            "TABCATEC INNER JOIN DESPES ON DESPES.CATEC_ANT= TABCATEC.CATEC INNER JOIN DESDIS ON "
            "DESDIS.FICHA = DESPES.FICHA ORDER BY 1,2"));
    QVector<CategoryRelationship> rows;
    rows.reserve(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) {
        CategoryRelationship category;
        category.category = table.text(row, QStringLiteral("CATEC"));
        category.element = table.text(row, QStringLiteral("ELEMENTO"));
        category.subElement = table.text(row, QStringLiteral("DESDOBRO"));
        category.name = table.text(row, QStringLiteral("NOME"));
        // The court description is not read here and stays empty.
        category.courtCode = table.text(row, QStringLiteral("COD_TCE"));
        rows.append(category);
    }
    return rows;
}

void saveCourtCodes(db::Connection& connection, const QVector<CategoryRelationship>& rows) {
    // The court relates its sub-elements to the element and sub-element, not to the category:
    // every category of the pair takes the code, and the last row of a pair written stands.
    db::Transaction transaction(connection);
    for (const CategoryRelationship& row : rows) {
        // A blank code is written as NULL, which clears the pair's code.
        const QVariant code = isBlankCourtCode(row.courtCode) ? QVariant() : QVariant(row.courtCode);
        connection.execute(
            QStringLiteral("UPDATE TABCATEC SET COD_TCE = ? WHERE ELEMENTO = ? AND DESDOBRO = ?"),
            {code, row.element, row.subElement});
    }
    transaction.commit();
}

QString courtCodesSavedMessage() {
    return QStringLiteral("Arquivos alterados com sucesso!");
}

QString courtCodesSaveFailure(const QString& reason) {
    return QStringLiteral("Ocorreram Problemas: ") + reason;
}

QString unknownCourtCodeMessage() {
    return QStringLiteral("Categorias Econômicas não encontrada na tabela do TCE-PI!");
}

} // namespace tcepi::relationships
