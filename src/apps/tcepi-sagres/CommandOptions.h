#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

// The --answer option of the commands that ask questions: true for "yes", false for "no" or when
// the option is absent; nothing when its value is neither.
std::optional<bool> answerOption(const QCommandLineParser& parser, const QCommandLineOption& option);

// A reference month typed on the command line: 1 to 14; nothing for anything else.
std::optional<int> referenceMonthOption(const QString& text);

// An accounting entity's code (TABEMPRESA.EMPRESA, an INTEGER: a code beyond its range names no
// entity): 0 to 2^31-1; nothing for anything else.
std::optional<qint64> entityCodeOption(const QString& text);

// Tells a usage error on standard error ("tcepi-sagres <command>: <message> (veja tcepi-sagres
// <command> --help)") and answers its exit code.
int usageError(const QString& command, const QString& message);
