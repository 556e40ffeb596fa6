#include "AgentTypes.h"

namespace tcepi::registries {

const QVector<AgentType>& agentTypes() {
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
    if (trimmed == QLatin1String("0"))
        return QStringLiteral("CONTADOR");
    for (const AgentType& type : agentTypes()) {
        if (type.value == trimmed)
            return type.caption;
    }
    return {};
}

} // namespace tcepi::registries
