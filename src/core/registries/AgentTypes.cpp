/*
 * Turns stored agent type codes into captions and adds those captions to agent listings.
 * agentTypes builds its list once. agentTypeCaption trims the stored value, handles '0' on its
 * own, then searches that list. withAgentTypeCaptions copies every row unchanged and appends the
 * caption of its TIPO.
 */
#include "AgentTypes.h"

namespace tcepi::registries {

const QVector<AgentType>& agentTypes() {
    // A function-local static is built on the first call only, and C++ guarantees that even when
    // several threads make that first call at once.
    static const QVector<AgentType> types{
        {QStringLiteral("1"), QStringLiteral("PREFEITO")},
        {QStringLiteral("2"), QStringLiteral("VICE-PREFEITO")},
        {QStringLiteral("3"), QStringLiteral("VEREADOR")},
        {QStringLiteral("4"), QStringLiteral("VEREADOR-PRESIDENTE")},
        {QStringLiteral("5"), QStringLiteral("SECRETARIO MUNICIPAL")},
        {QStringLiteral("6"), QStringLiteral("GESTOR DE FUNDO")},
        {QStringLiteral("7"), QStringLiteral("DIRETOR/PRESIDENTE")},
        {QStringLiteral("8"), QStringLiteral("SUPERINTENDENTE")},
    };
    return types;
}

QString agentTypeCaption(const QString& value) {
    const QString trimmed = value.trimmed();
    // '0' is not among the offered kinds, so it is matched before the list is searched.
    if (trimmed == QLatin1String("0"))
        return QStringLiteral("CONTADOR");
    for (const AgentType& type : agentTypes()) {
        if (type.value == trimmed)
            return type.caption;
    }
    // For example, " 3 " trims to "3" and gives "VEREADOR", while "9" or "" gives an empty
    // caption.
    return {};
}

dataset::Table withAgentTypeCaptions(const dataset::Table& agents) {
    QVector<dataset::Field> fields = agents.fields();
    // 30 characters holds the longest caption, "SECRETARIO MUNICIPAL" (20 characters).
    fields.append(dataset::Field::string(QStringLiteral("TIPO_AGENTE"), 30));
    dataset::Table captioned(fields);
    // The input must carry a TIPO column; its index is looked up once and reused for every row.
    const int type = agents.requireField(QStringLiteral("TIPO"));
    for (int row = 0; row < agents.rowCount(); ++row) {
        QVector<QVariant> values;
        for (int field = 0; field < agents.fieldCount(); ++field)
            values.append(agents.value(row, field));
        values.append(agentTypeCaption(agents.value(row, type).toString()));
        captioned.appendOriginalRow(values);
    }
    return captioned;
}

} // namespace tcepi::registries
