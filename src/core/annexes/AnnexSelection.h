#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tcepi::annexes {

// What the annex catalogue holds while the user prints annexes: the reference month of the open
// year, the entity (or every entity) and, optionally, one resource link. Every annex reads its
// period and filters from here.
struct AnnexSelection {
    int year = 0;
    int month = 0;                             // 1 to 12; 0 while no month is chosen
    QString entityCode = QStringLiteral("00"); // the entity box's code: "00" for every entity
    QString entityName;                        // the entity box's name, for the header
    QString linkGroup;                         // "" for no link filter
    QString linkCode;                          // "" for every code of the group

    bool hasMonth() const { return month >= 1 && month <= 12; }
    bool consolidated() const;
    // The entity's number; 0 for the consolidated selection.
    int entityNumber() const;
    bool hasLink() const { return !linkGroup.trimmed().isEmpty(); }
    bool hasLinkCode() const { return !linkCode.trimmed().isEmpty(); }

    // The period the annexes filter on: the month's first day (the 2nd in January, the day the
    // year's opening entries are kept apart from the month's own) to its last day.
    QDate periodStart() const;
    QDate periodEnd() const;
    // The first day of the month, January included.
    QDate monthStart() const;

    // "Março", and the month box's item "03 - Março" (the period a published report is filed under).
    QString monthName() const;
    QString monthItem() const;
};

// The month box of the catalogue: "01 - Janeiro" to "12 - Dezembro".
QStringList annexMonthItems();

// A link group or code as the catalogue's masked boxes take it: up to three digits. Anything
// else names no link.
bool isLinkPart(const QString& text);

// A fragment of a WHERE clause with its bound parameters, appended to an annex's query.
struct SqlCondition {
    QString text;
    QVariantList parameters;

    SqlCondition& operator+=(const SqlCondition& other) {
        text += other.text;
        parameters += other.parameters;
        return *this;
    }
};

// " AND <column> = ?" with the entity's number, when one entity is chosen; nothing for every
// entity.
SqlCondition entityCondition(const AnnexSelection& selection, const QString& column);

// With a link chosen, the rows whose link group begins with the trimmed group (" and <groupColumn>
// starting with ? ") and, when a code is given, whose link code begins with it; nothing without a
// link, so that rows without a link group are listed then.
SqlCondition linkCondition(const AnnexSelection& selection, const QString& groupColumn,
                           const QString& codeColumn);

} // namespace tcepi::annexes
