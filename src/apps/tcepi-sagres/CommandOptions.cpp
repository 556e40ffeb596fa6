#include "CommandOptions.h"

std::optional<bool> answerOption(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return false;
    const QString value = parser.value(option).toLower();
    if (value != QLatin1String("yes") && value != QLatin1String("no"))
        return std::nullopt;
    return value == QLatin1String("yes");
}
