#pragma once

#include "errors/MessageError.h"

#include <QString>
#include <QStringConverter>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSaveFile;

namespace tcepi::exportxml {

// Every failure of the streaming writer: a call out of order (an attribute after content, a value
// or an end tag with no element open) or a file that could not be written. Callers only show the
// text; the attribute and end-tag messages keep the wording support already knows.
class XmlWriterError : public MessageError {
public:
    using MessageError::MessageError;
};

// The encodings a document can be saved in. Each decides the bytes of the text, the byte-order
// mark at the start of the file and the label of the XML declaration.
enum class XmlEncoding {
    // Label "UTF-8"; the file starts with EF BB BF. The encoding of a new writer.
    Utf8,
    // The Windows code page of the workstations (Windows-1252): one byte per character, '?' for a
    // character the page cannot hold, no byte-order mark. The declaration says "ISO-8859-2", the
    // label files in this encoding have always carried, although the bytes are Windows-1252.
    Ansi,
    // Any other encoding: UTF-16 little-endian with the mark FF FE. No label is known for it, so
    // declaration() writes no declaration text and only switches the encoding.
    Utf16,
};

// Writes one XML file forward only, element by element, without a document tree.
class XmlWriter {
public:
    virtual ~XmlWriter() = default;

    // Sets the encoding of the file and writes the XML declaration (nothing for Utf16). The
    // encoding can change only while no part of the file has reached the disk.
    virtual XmlWriter& declaration(XmlEncoding encoding) = 0;
    // From here on every element start stands on a new line, indented by TABs by depth.
    virtual XmlWriter& indent() = 0;
    // CR LF and "<!--text-->".
    virtual XmlWriter& comment(QStringView text) = 0;
    // Opens an element inside the innermost open one (or the root when none is open).
    virtual XmlWriter& beginTag(QStringView name) = 0;
    // Adds name="value" to the start tag just written; the value is written unaltered.
    virtual XmlWriter& attribute(QStringView name, QStringView value) = 0;
    // Writes the text content of the innermost open element: every "&" dropped, "<" and ">" as
    // "&lt;" and "&gt;", everything else as given.
    virtual XmlWriter& value(QStringView text) = 0;
    // Closes the innermost open element, whatever name is given.
    virtual XmlWriter& endTag(QStringView name = {}) = 0;
    // Puts the finished file in place. Nothing is checked for completeness: elements still open
    // stay open in the file.
    virtual void save() = 0;
};

// One open element.
struct OpenTag {
    // The name given to beginTag, prefix included ("lan:LancamentoContabil").
    QString name;
    // A child element was begun inside it or a value was written into it.
    bool hasContent = false;
    // A value was written into it.
    bool tagValue = false;

    // Items are the same element when their names are.
    bool operator==(const OpenTag& other) const { return name == other.name; }
};

// The writer of the accounting-entries file, which for a large city's month runs to tens of
// megabytes and more. The text goes through a fixed buffer into a temporary file beside the target, which
// save() renames into place: memory stays flat whatever the size of the file, a writer dropped
// without save() leaves no file behind and an older file of the same name untouched.
//
// The bytes are those of a writer that keeps the whole document in memory and writes it at the
// end: the only thing such a writer ever rewrites is the ">" that ends the buffer (an attribute
// goes before it, an element without content turns it into "/>"), so that ">" is held back until
// something else is written.
//
// One writer, one file: after save() or after a failure to write, every call raises XmlWriterError.
class StreamingXmlWriter final : public XmlWriter {
public:
    explicit StreamingXmlWriter(QString fileName);
    ~StreamingXmlWriter() override;
    StreamingXmlWriter(const StreamingXmlWriter&) = delete;
    StreamingXmlWriter& operator=(const StreamingXmlWriter&) = delete;

    XmlWriter& declaration(XmlEncoding encoding) override;
    XmlWriter& indent() override;
    XmlWriter& comment(QStringView text) override;
    XmlWriter& beginTag(QStringView name) override;
    XmlWriter& attribute(QStringView name, QStringView value) override;
    XmlWriter& value(QStringView text) override;
    XmlWriter& endTag(QStringView name = {}) override;
    void save() override;

    const QString& fileName() const { return m_fileName; }
    XmlEncoding encoding() const { return m_encoding; }

    // Something that sees every byte written to the file, in order, as it is written (the
    // month's check reads the file while it is being written). Set before the first write.
    using ByteSink = std::function<void(const char* data, qsizetype size)>;
    void setByteSink(ByteSink sink) { m_byteSink = std::move(sink); }

    // Characters held before they are encoded and written (64 KiB of text).
    static constexpr qsizetype BufferChars = 32 * 1024;

private:
    enum class State { Writing, Saved, Failed };

    void checkWritable() const;
    OpenTag& openTag() { return m_tagStack[static_cast<std::size_t>(m_openTags - 1)]; }

    // write() first writes a held-back ">"; writeRaw() goes before it.
    void write(QStringView text);
    void write(char16_t c);
    void writeRaw(QStringView text);
    void writeRaw(char16_t c);
    void writeEscapedValue(QStringView text);
    void writeIndent(qsizetype tabs);
    void closeHeldBack();

    void flushText();
    void startFile();
    void writeBytes(const char* data, qsizetype size);
    [[noreturn]] void fail(const QString& reason);

    QString m_fileName;
    ByteSink m_byteSink;
    XmlEncoding m_encoding = XmlEncoding::Utf8;
    // Open elements, innermost last. Items past m_openTags are closed ones kept for reuse, so that
    // their names' storage is not allocated again for every element.
    std::vector<OpenTag> m_tagStack;
    qsizetype m_openTags = 0;
    // Present once indent() was called: the TABs before the next nested element start. Each element
    // begun inside another adds one, each end tag takes one away while any are left.
    std::optional<qsizetype> m_indent;

    // The document's last character is a ">" that has not been written yet.
    bool m_heldBackClose = false;
    std::unique_ptr<char16_t[]> m_text;
    qsizetype m_textSize = 0;
    QByteArray m_bytes;
    QStringEncoder m_encoder;
    // Opened at the first flush of the buffer; from then on the encoding is fixed.
    std::unique_ptr<QSaveFile> m_file;
    State m_state = State::Writing;
};

} // namespace tcepi::exportxml
