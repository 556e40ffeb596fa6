#pragma once

#include "dataset/Table.h"

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

// The suite's economic categories (TABCATEC.CATEC) and the court's expense sub-element that stands
// for each of them (TABCATEC.COD_TCE, "3.3.90.39.001"), as the relationship window shows, correlates
// and stores them.
namespace tcepi::relationships {

// One category the year's budget uses.
struct CategoryRelationship {
    QString category;         // CATEC, "3.3.90.39.01"
    QString element;          // ELEMENTO, "39"
    QString subElement;       // DESDOBRO, "01"
    QString name;             // NOME
    QString courtCode;        // COD_TCE, "3.3.90.39.001"; empty (or the blank mask) when none
    QString courtDescription; // the catalogue's DESCRICAO of the code; not stored
};

// One row of the court's sub-element catalogue (TCEPI_SUBELEMDESP_2019.XML).
struct SubElement {
    QString element;     // ELEMENTO, two digits
    QString sub;         // SUB, three digits
    QString description; // DESCRICAO
};
using SubElementCatalogue = QVector<SubElement>;

SubElementCatalogue subElementCatalogue(const dataset::Table& catalogue);

// A code without a single digit is no code: the mask typed over nothing (" . .  .  .") included.
bool isBlankCourtCode(const QString& code);

// Elements and sub-elements compare as numbers: the catalogue writes "03" and "001" where the
// suite may write "3" and "01". What is not a number matches nothing.
bool sameNumber(const QString& left, const QString& right);

std::optional<SubElement> findSubElement(const SubElementCatalogue& catalogue, const QString& element,
                                         const QString& sub);

// Gives each row whose element and sub-element the catalogue lists the court's code of that pair
// (the category's first seven characters, the element, ".", the sub-element) and its description;
// the other rows keep theirs. Returns how many codes changed.
int correlateAutomatically(QVector<CategoryRelationship>& rows, const SubElementCatalogue& catalogue);

// The description of a row's code in the catalogue (looked up by the row's element and the code's
// sub-element). `unknown` is set when the code names nothing the catalogue holds; with no
// catalogue at hand nothing can be judged, and it never is.
struct CourtCodeDescription {
    QString text;
    bool unknown = false;
};
CourtCodeDescription courtCodeDescription(const CategoryRelationship& row,
                                          const SubElementCatalogue* catalogue);

// The cell that wants the user's attention: no code, or a code the catalogue does not hold.
bool needsAttention(const CategoryRelationship& row, const SubElementCatalogue* catalogue);

// The rows the pick list offers for a category: those of its element, or the whole catalogue when
// the element has none; narrowed to the sub-elements that begin with the typed code and to the
// descriptions that contain the typed description (any case). `current` is the position of the
// category's own sub-element, or -1.
struct PickListRows {
    SubElementCatalogue rows;
    int current = -1;
};
PickListRows pickListRows(const SubElementCatalogue& catalogue, const QString& element,
                          const QString& subElement, const QString& typedCode,
                          const QString& typedDescription);

// The pick list's columns, in the order it shows them.
enum class SubElementColumn { Element, Sub, Description };
// Rows ordered by one column (as text; ties keep their order).
SubElementCatalogue orderedBy(SubElementCatalogue rows, SubElementColumn column);

// The row after a sub-element was picked for it: the category's first ten characters and the
// chosen sub-element, with its description.
void applyPickedSubElement(CategoryRelationship& row, const SubElement& chosen);

// Empties a row's code and description.
void clearCourtCode(CategoryRelationship& row);

// The categories of the year's expense records (through their current or previous category),
// ordered by category.
QVector<CategoryRelationship> categoriesInUse(db::Connection& connection);

// Writes the code of every row given (a blank code as NULL) to every category of the row's
// element and sub-element, in the rows' order, in one transaction: on any refusal nothing is
// written and the database's error is thrown.
void saveCourtCodes(db::Connection& connection, const QVector<CategoryRelationship>& rows);

// "Arquivos alterados com sucesso!"
QString courtCodesSavedMessage();
// "Ocorreram Problemas: " and the reason.
QString courtCodesSaveFailure(const QString& reason);
// "Categorias Econômicas não encontrada na tabela do TCE-PI!"
QString unknownCourtCodeMessage();

} // namespace tcepi::relationships
