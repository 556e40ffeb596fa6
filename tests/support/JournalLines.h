#pragma once

#include <QStringList>

namespace tcepi::exportrun {
class ExportJournal;
}

namespace tcepi::test {

// A run's error list, one line per error: "SEQ|TIPO|ID|ERRO|SOLUCAO".
QStringList errorLines(const exportrun::ExportJournal& journal);
// Its status rows: "element|records|state" (the state as its number).
QStringList statusLines(const exportrun::ExportJournal& journal);

} // namespace tcepi::test
