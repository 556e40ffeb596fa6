#pragma once

#include <QString>

namespace tcepi::court {

// A code as the database compares texts, for keys looked up in memory (catalogue codes, unit
// codes, bank accounts): trailing blanks do not count.
QString catalogueKey(const QString& text);

} // namespace tcepi::court
