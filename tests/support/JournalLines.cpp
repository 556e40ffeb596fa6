/*
 * Flattens an ExportJournal's error table and status rows into pipe-joined strings, so that a test
 * can compare whole lists at once.
 */
#include "JournalLines.h"

#include "dataset/Table.h"
#include "export/ExportJournal.h"

namespace tcepi::test {

QStringList errorLines(const exportrun::ExportJournal& journal) {
    QStringList lines;
    const dataset::Table& errors = journal.errors();
    for (int row = 0; row < errors.rowCount(); ++row) {
        QStringList fields;
        // The fixed column order gives every line the header's SEQ|TIPO|ID|ERRO|SOLUCAO layout.
        for (const char* column : {"SEQ", "TIPO", "ID", "ERRO", "SOLUCAO"})
            fields.append(errors.text(row, QString::fromLatin1(column)));
        lines.append(fields.join(QLatin1Char('|')));
    }
    return lines;
}

QStringList statusLines(const exportrun::ExportJournal& journal) {
    QStringList lines;
    for (const exportrun::StatusList::Row& row : journal.status().rows())
        lines.append(row.element + QLatin1Char('|') + row.records + QLatin1Char('|') +
                     QString::number(static_cast<int>(row.state)));
    return lines;
}

} // namespace tcepi::test
