#pragma once

#include "FileCheckTypes.h"

#include <QStringList>

namespace tcepi::filecheck {

// The check of a month as lines of text for a terminal: the month and unit, the notes, one line
// per file, one line per violation, the result.
QStringList checkTextLines(const MonthCheck& check, bool ledgerCompared);

} // namespace tcepi::filecheck
