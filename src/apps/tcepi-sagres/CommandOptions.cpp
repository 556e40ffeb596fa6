/*
 * Parses and validates the option values the commands share, answering nothing for bad input.
 * usageError prints the single usage message format and always answers exitcode::Usage, so a
 * caller can return its result directly.
 */
#include "CommandOptions.h"

#include "ExitCodes.h"
#include "court/ReferencePeriod.h"

#include <QTextStream>
#include <limits>

std::optional<bool> answerOption(const QCommandLineParser& parser, const QCommandLineOption& option) {
    if (!parser.isSet(option))
        return false;
    // The comparison ignores case, so "YES" answers true. Any value other than yes or no, such as
    // "y", answers nothing.
    const QString value = parser.value(option).toLower();
    if (value != QLatin1String("yes") && value != QLatin1String("no"))
        return std::nullopt;
    return value == QLatin1String("yes");
}

std::optional<int> referenceMonthOption(const QString& text) {
    bool ok = false;
    // Surrounding spaces are ignored, so " 03 " gives 3. "3.5" fails toInt and answers nothing.
    const int month = text.trimmed().toInt(&ok);
    if (!ok || month < 1 || month > tcepi::court::ConsolidationMonth)
        return std::nullopt;
    return month;
}

std::optional<qint64> entityCodeOption(const QString& text) {
    bool ok = false;
    const qint64 code = text.trimmed().toLongLong(&ok);
    // The range matches qint32, so 2147483647 passes while 2147483648 or -1 answers nothing.
    if (!ok || code < 0 || code > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return code;
}

int usageError(const QString& command, const QString& message) {
    QTextStream(stderr) << "tcepi-sagres " << command << ": " << message << " (veja tcepi-sagres " << command
                        << " --help)" << Qt::endl;
    return exitcode::Usage;
}
