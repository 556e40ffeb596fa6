#pragma once

// What the sections of CadastrosAuxiliares.xml share across the files that write them.

#include "dataset/Table.h"

#include <QString>

namespace tcepi::exportrun::registries {

// The file name the status list shows for every section.
inline const QString File = QStringLiteral("CadastrosAuxiliares");

// Texts of a row: "" for NULL, as the suite's datasets read them.
inline QString text(const dataset::Table& table, int row, const char* column) {
    return table.text(row, QString::fromLatin1(column));
}

} // namespace tcepi::exportrun::registries
