#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace tcepi::shell {

// A keyed configuration file of the suite ("[SECTION]" lines and "Key=Value" lines), read and
// written the way the platform's own ini routines do: section and key names ignore case,
// values are taken literally (backslashes are path separators, not escapes), and saving
// changes only the line of the key written, keeping comments, order and the file's encoding.
class IniFile {
public:
    // Reads the file. A missing file gives an empty configuration; a file that exists but
    // cannot be read throws ConfigError naming it.
    static IniFile load(const QString& path);
    static IniFile fromText(const QString& text, const QString& path = {});

    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    bool hasKey(const QString& section, const QString& key) const { return value(section, key).has_value(); }

    void setValue(const QString& section, const QString& key, const QString& value);

    // Writes the whole file at once (a failed write leaves the old file as it was).
    // Throws io::FileWriteError naming the file when it cannot be written.
    void save() const;
    QString toText() const;

private:
    struct Line {
        QString text;
        QString section; // upper-cased section the line belongs to
        QString key;     // upper-cased key, empty for other lines
        QString value;
    };

    int findKey(const QString& section, const QString& key) const;

    QString m_path;
    bool m_exists = false;
    bool m_utf8 = false;
    QVector<Line> m_lines;
};

} // namespace tcepi::shell
