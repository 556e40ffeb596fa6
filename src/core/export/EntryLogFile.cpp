/*
 * Writes the developer entry log as tab-separated UTF-8 lines and reads it back into a table of
 * the log's columns. Writing puts the signature, the column names and one line per row, escaping
 * each text and writing a missing value as the null mark. Reading checks the signature and the
 * header against ExportJournal::newEntryLog, then splits, unescapes and appends each row. It turns
 * every fault into an EntryLogError naming the source and the line. The file functions wrap these
 * two around a whole-file save and a plain read.
 */
#include "EntryLogFile.h"

#include "ExportJournal.h"
#include "io/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace tcepi::exportrun {

namespace {

const QByteArray Signature = QByteArrayLiteral("TCEPI-LOG-LANCAMENTOS 1");
// Escaping doubles every backslash, so no text can come out as this cell: a cell that is exactly
// \N is always a missing value, and an empty cell is an empty text.
const QString Null = QStringLiteral("\\N");

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value of one cell; false when an escape is not one of the form's.
bool unescaped(const QString& cell, QVariant& value) {
    if (cell == Null) {
        value = QVariant();
        return true;
    }
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] != QLatin1Char('\\')) {
            out += cell[i];
            continue;
        }
        // A backslash at the end of the cell has nothing to escape and is refused.
        if (++i == cell.size())
            return false;
        switch (cell[i].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        default:
            return false;
        }
    }
    value = out;
    return true;
}

QStringList columnNames(const dataset::Table& table) {
    QStringList names;
    for (const dataset::Field& field : table.fields())
        names.append(field.name);
    return names;
}

} // namespace

QByteArray writeEntryLog(const dataset::Table& log) {
    QByteArray bytes = Signature + '\n';
    bytes += columnNames(log).join(QLatin1Char('\t')).toUtf8() + '\n';
    QStringList cells;
    for (int row = 0; row < log.rowCount(); ++row) {
        cells.clear();
        for (int field = 0; field < log.fieldCount(); ++field) {
            const QString& name = log.fields()[field].name;
            // Each row gets one cell per column in the table's field order, the same order as the
            // header line.
            cells.append(log.isNull(row, name) ? Null : escaped(log.text(row, name)));
        }
        bytes += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return bytes;
}

dataset::Table readEntryLog(const QByteArray& bytes, const QString& source) {
    dataset::Table log = ExportJournal::newEntryLog();
    const QList<QByteArray> lines = bytes.split('\n');
    // Builds the error for the caller to throw, with lines counted from 1.
    const auto fail = [&](int line, const QString& why) {
        return EntryLogError(QStringLiteral("%1, linha %2: %3").arg(source).arg(line).arg(why));
    };
    // The comparison is exact, so a file saved with CRLF line ends fails here, its first line
    // keeping the carriage return.
    if (lines.isEmpty() || lines[0] != Signature)
        throw fail(1, QStringLiteral("não é um registro de lançamentos do modo de desenvolvimento"));
    const QStringList expected = columnNames(log);
    if (lines.size() < 2 || QString::fromUtf8(lines[1]).split(QLatin1Char('\t')) != expected)
        throw fail(2, QStringLiteral("as colunas devem ser ") + expected.join(QStringLiteral(", ")));
    // The last line ends with its line feed: what follows it is empty.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        // Only the final empty piece is skipped: an empty line anywhere else splits into one cell
        // and fails the count.
        if (lines[i].isEmpty() && i == lines.size() - 1)
            break;
        const QStringList cells = QString::fromUtf8(lines[i]).split(QLatin1Char('\t'));
        if (cells.size() != expected.size())
            throw fail(lineNumber,
                       QStringLiteral("%1 valores, e não %2").arg(expected.size()).arg(cells.size()));
        QVector<QVariant> values(cells.size());
        for (qsizetype cell = 0; cell < cells.size(); ++cell) {
            if (!unescaped(cells[cell], values[cell]))
                throw fail(lineNumber, QStringLiteral("valor mal escrito em %1").arg(expected[cell]));
        }
        try {
            // The table's own refusal of a value is reported with the line it came from.
            log.appendOriginalRow(values);
        } catch (const std::exception& refused) {
            throw fail(lineNumber, QString::fromUtf8(refused.what()));
        }
    }
    return log;
}

void saveEntryLogFile(const dataset::Table& log, const QString& path) {
    io::saveWholeFile(path, writeEntryLog(log));
}

dataset::Table loadEntryLogFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EntryLogError(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    // The whole file is read into memory before parsing.
    return readEntryLog(file.readAll(), path);
}

QString entryLogFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Temp\\PI\\");
#else
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/PI/");
#endif
}

QString entryLogPath() {
    return entryLogFolder() + QStringLiteral("LancamentoContabil.xml");
}

} // namespace tcepi::exportrun
