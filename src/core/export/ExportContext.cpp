/*
 * Turns the run's entity choice into a SQL condition and into the same test on a value read, and
 * builds the court's namespace addresses.
 */
#include "ExportContext.h"

#include <QStringList>

namespace tcepi::exportrun {

QString ExportContext::entityCondition(const QString& column) const {
    // Codes are integers: nothing but digits and commas reaches the statement.
    if (m_values.consolidated) {
        QStringList codes;
        for (const qint64 code : m_values.unitEntities)
            codes.append(QString::number(code));
        const QString list = QLatin1Char('(') + codes.join(QLatin1Char(',')) + QLatin1Char(')');
        // With entities 3 and 7 this gives " AND (D.EMPRESA IN (3,7) OR D.EMPRESA IS NULL) "; for
        // entity 5 alone it gives " AND (D.EMPRESA IN (0,5)) ".
        return QStringLiteral(" AND (") + column + QStringLiteral(" IN ") + list + QStringLiteral(" OR ") +
               column + QStringLiteral(" IS NULL) ");
    }
    return QStringLiteral(" AND (") + column + QStringLiteral(" IN (0,") + QString::number(m_values.entity) +
           QStringLiteral(")) ");
}

bool ExportContext::coversEntity(std::optional<qint64> entity) const {
    if (m_values.consolidated)
        return !entity || m_values.unitEntities.contains(*entity);
    // A single-entity run rejects a row of no entity, where a consolidated run keeps it.
    return entity && (*entity == 0 || *entity == m_values.entity);
}

QString ExportContext::sagresNamespace(const QString& name) const {
    return m_values.namespaceBase + QStringLiteral("/sagres2019/xml/") + name;
}

} // namespace tcepi::exportrun
