#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

// The --answer option of the commands that ask questions: true for "yes", false for "no" or when
// the option is absent; nothing when its value is neither.
std::optional<bool> answerOption(const QCommandLineParser& parser, const QCommandLineOption& option);
