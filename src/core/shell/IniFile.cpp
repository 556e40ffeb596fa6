/*
 * Reads, edits and writes INI files while keeping every original line, so a save changes only the
 * keys that were set. load decodes the bytes and hands the text to fromText, which records each
 * line with its section and, for key lines, the upper-cased key and the trimmed value. Lookups
 * match upper-cased names. setValue rewrites a line in place or inserts a new one. save writes the
 * lines back with CRLF, keeping UTF-8 when the file was UTF-8.
 */
#include "IniFile.h"

#include "ConfigError.h"
#include "io/WholeFile.h"
#include "text/Windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace tcepi::shell {

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        // A missing file gives an empty INI that remembers its path, so setValue and save create
        // the file. m_exists stays false.
        IniFile empty;
        empty.m_path = path;
        return empty;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    bool utf8 = false;
    const QString text = text::decodeSuiteText(file.readAll(), &utf8);
    IniFile ini = fromText(text, path);
    ini.m_exists = true;
    ini.m_utf8 = utf8;
    return ini;
}

IniFile IniFile::fromText(const QString& text, const QString& path) {
    IniFile ini;
    ini.m_path = path;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Splitting a text that ends with a line break yields an empty last piece. Dropping it
        // stops each save from adding a blank line.
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the final line break
        Line line{raw, {}, {}, {}};
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // Section names are trimmed and upper-cased: "[ Path ]" becomes PATH.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toUpper();
            line.section = section;
        } else {
            line.section = section;
            const qsizetype equals = raw.indexOf(QLatin1Char('='));
            // equals > 0 leaves lines that start with '=' keyless, and ';' lines stay as text
            // only. "Key = a b " gives key KEY and value "a b".
            if (equals > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
                line.key = raw.left(equals).trimmed().toUpper();
                line.value = raw.mid(equals + 1).trimmed();
            }
        }
        ini.m_lines.append(line);
    }
    return ini;
}

int IniFile::findKey(const QString& section, const QString& key) const {
    const QString s = section.toUpper();
    const QString k = key.toUpper();
    for (int i = 0; i < m_lines.size(); ++i) {
        // With duplicate keys, the first one wins, both for reading and for setValue.
        if (m_lines[i].section == s && m_lines[i].key == k)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const int index = findKey(section, key);
    if (index < 0)
        return std::nullopt;
    return m_lines[index].value;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString s = section.toUpper();
    const int index = findKey(section, key);
    // The line is written with the key as the caller spelt it, while the stored key is upper-cased
    // for lookups.
    const QString text = key + QLatin1Char('=') + value;
    if (index >= 0) {
        // Rewriting in place replaces the whole line, so the original spacing around '=' is lost.
        m_lines[index].text = text;
        m_lines[index].value = value;
        return;
    }
    // Append to the end of the section, or add the section.
    int last = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].section == s)
            last = i;
    }
    if (last < 0) {
        // A blank line is put before a new section unless the file already ends with one.
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            m_lines.append(Line{QString(), m_lines.last().section, {}, {}});
        m_lines.append(Line{QLatin1Char('[') + section + QLatin1Char(']'), s, {}, {}});
        m_lines.append(Line{text, s, key.toUpper(), value});
        return;
    }
    // Keep blank lines that close a section after the new key.
    int insertAt = last + 1;
    // Steps back over the blank lines that end the section. For "[A]", "X=1", "", "[B]", the new
    // key lands after X=1 and before the blank line. The test on index 0 keeps the first line from
    // being passed.
    while (insertAt - 1 > 0 && m_lines[insertAt - 1].text.trimmed().isEmpty() &&
           m_lines[insertAt - 1].section == s && m_lines[insertAt - 1].key.isEmpty())
        --insertAt;
    m_lines.insert(insertAt, Line{text, s, key.toUpper(), value});
}

QString IniFile::toText() const {
    QString text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += QLatin1String("\r\n");
    }
    return text;
}

void IniFile::save() const {
    const QString text = toText();
    // The file is written in Windows-1252 unless it was UTF-8 or the text holds a character that
    // Windows-1252 lacks.
    io::saveWholeFile(m_path,
                      m_utf8 || !text::fitsWindows1252(text) ? text.toUtf8() : text::toWindows1252(text));
}

} // namespace tcepi::shell
