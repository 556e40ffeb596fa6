#include "StreamingXmlWriter.h"

#include "io/WholeFile.h"
#include "text/Windows1252.h"
#include "text/XmlCharacters.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace tcepi::exportxml {

namespace {

// Users and support staff know the writer's messages by this prefix: it stays as it was.
const QString MessagePrefix = QStringLiteral("TSipXmlSaxBuilder");

XmlWriterError attributeOutOfPlace() {
    return XmlWriterError(
        QStringLiteral("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag."));
}

QStringView declarationLabel(XmlEncoding encoding) {
    switch (encoding) {
    case XmlEncoding::Utf8:
        return u"UTF-8";
    case XmlEncoding::Ansi:
        return u"ISO-8859-2";
    case XmlEncoding::Utf16:
        break;
    }
    return {};
}

QByteArrayView byteOrderMark(XmlEncoding encoding) {
    switch (encoding) {
    case XmlEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case XmlEncoding::Utf16:
        return "\xFF\xFE";
    case XmlEncoding::Ansi:
        break;
    }
    return {};
}

} // namespace

StreamingXmlWriter::StreamingXmlWriter(QString fileName)
    : m_fileName(std::move(fileName)), m_text(std::make_unique_for_overwrite<char16_t[]>(BufferChars)) {
    // Deep enough for the accounting file without growing.
    m_tagStack.reserve(16);
}

StreamingXmlWriter::~StreamingXmlWriter() = default;

XmlWriter& StreamingXmlWriter::declaration(XmlEncoding encoding) {
    checkWritable();
    // The mark and the bytes already on disk follow the encoding in force when they were written.
    if (m_file && encoding != m_encoding) {
        throw XmlWriterError(
            QStringLiteral(
                "%1: a codificação do arquivo \"%2\" não pode mudar depois que parte dele foi gravada.")
                .arg(MessagePrefix, QDir::toNativeSeparators(m_fileName)));
    }
    m_encoding = encoding;
    const QStringView label = declarationLabel(encoding);
    if (!label.isEmpty()) {
        // No line break after it: the next comment or element start brings its own.
        write(u"<?xml version=\"1.0\" encoding=\"");
        writeRaw(label);
        writeRaw(u"\"?");
        m_heldBackClose = true;
    }
    return *this;
}

XmlWriter& StreamingXmlWriter::indent() {
    checkWritable();
    m_indent = 0;
    return *this;
}

XmlWriter& StreamingXmlWriter::comment(QStringView text) {
    checkWritable();
    write(u"\r\n<!--");
    writeRaw(text::xmlCommentText(text));
    writeRaw(u"--");
    m_heldBackClose = true;
    return *this;
}

XmlWriter& StreamingXmlWriter::beginTag(QStringView name) {
    checkWritable();
    if (m_indent)
        write(u"\r\n");
    if (m_openTags > 0) {
        openTag().hasContent = true;
        if (m_indent) {
            ++*m_indent;
            writeIndent(*m_indent);
        }
    }
    write(u'<');
    writeRaw(name);
    m_heldBackClose = true;

    if (static_cast<std::size_t>(m_openTags) == m_tagStack.size())
        m_tagStack.emplace_back();
    OpenTag& item = m_tagStack[static_cast<std::size_t>(m_openTags)];
    ++m_openTags;
    item.name.resize(0); // keeps the storage of the element last closed at this depth
    item.name.append(name);
    item.hasContent = false;
    item.tagValue = false;
    return *this;
}

XmlWriter& StreamingXmlWriter::attribute(QStringView name, QStringView value) {
    checkWritable();
    // With no element open there is no start tag to put it in (the end of the document is a
    // declaration, a comment or an end tag, or nothing at all).
    if (m_openTags == 0 || openTag().hasContent)
        throw attributeOutOfPlace();
    // The start tag is the last thing written and its ">" is still held back. Only fixed namespace
    // declarations are passed here, so the value goes out as it is.
    Q_ASSERT(m_heldBackClose);
    writeRaw(u' ');
    writeRaw(name);
    writeRaw(u"=\"");
    writeRaw(text::withoutXmlForbidden(value));
    writeRaw(u'"');
    return *this;
}

XmlWriter& StreamingXmlWriter::value(QStringView text) {
    checkWritable();
    if (m_openTags == 0)
        throw XmlWriterError(
            QStringLiteral("%1: Não há tag aberta para receber o valor.").arg(MessagePrefix));
    closeHeldBack();
    writeEscapedValue(text);
    // Even an empty text counts: the element is then written "<a></a>", not "<a/>".
    OpenTag& item = openTag();
    item.hasContent = true;
    item.tagValue = true;
    return *this;
}

XmlWriter& StreamingXmlWriter::endTag(QStringView name) {
    // The element closed is always the innermost one, under its own name: the callers close what
    // they opened, and a wrong name must not leave the document unbalanced.
    Q_UNUSED(name);
    checkWritable();
    if (m_openTags == 0)
        throw XmlWriterError(
            QStringLiteral("%1: Não foi possível identificar a última tag aberta.").arg(MessagePrefix));
    --m_openTags;
    const OpenTag& item = m_tagStack[static_cast<std::size_t>(m_openTags)];
    if (item.hasContent) {
        if (!item.tagValue && m_indent) {
            write(u"\r\n");
            writeIndent(*m_indent);
        }
        write(u"</");
        writeRaw(item.name);
        m_heldBackClose = true;
    } else {
        // Nothing was written since the start tag but what ends in its held-back ">": "<a" + "/>".
        Q_ASSERT(m_heldBackClose);
        writeRaw(u'/');
    }
    if (m_indent && *m_indent > 0)
        --*m_indent;
    return *this;
}

void StreamingXmlWriter::save() {
    checkWritable();
    closeHeldBack();
    if (!m_file)
        startFile();
    flushText();
    if (!m_file->commit())
        fail(m_file->errorString());
    m_file.reset();
    m_state = State::Saved;
}

void StreamingXmlWriter::checkWritable() const {
    switch (m_state) {
    case State::Writing:
        return;
    case State::Saved:
        throw XmlWriterError(
            QStringLiteral("%1: o arquivo \"%2\" já foi gravado; este gerador não aceita mais operações.")
                .arg(MessagePrefix, QDir::toNativeSeparators(m_fileName)));
    case State::Failed:
        break;
    }
    throw XmlWriterError(
        QStringLiteral("%1: a gravação do arquivo \"%2\" falhou; este gerador não aceita mais operações.")
            .arg(MessagePrefix, QDir::toNativeSeparators(m_fileName)));
}

void StreamingXmlWriter::write(QStringView text) {
    closeHeldBack();
    writeRaw(text);
}

void StreamingXmlWriter::write(char16_t c) {
    closeHeldBack();
    writeRaw(c);
}

void StreamingXmlWriter::writeRaw(QStringView text) {
    const char16_t* from = text.utf16();
    qsizetype left = text.size();
    while (left > 0) {
        if (m_textSize == BufferChars)
            flushText();
        const qsizetype count = std::min(left, BufferChars - m_textSize);
        std::memcpy(m_text.get() + m_textSize, from, static_cast<std::size_t>(count) * sizeof(char16_t));
        m_textSize += count;
        from += count;
        left -= count;
    }
}

void StreamingXmlWriter::writeRaw(char16_t c) {
    if (m_textSize == BufferChars)
        flushText();
    m_text[static_cast<std::size_t>(m_textSize++)] = c;
}

void StreamingXmlWriter::writeEscapedValue(QStringView text) {
    // Ampersands are dropped, not escaped, as these files have always had them. "<" and ">" are
    // written as entities on purpose: written bare, a history holding "<" made a file that no XML
    // parser accepts. Characters XML does not allow are dropped too. Quotes and every other
    // character go out unchanged.
    qsizetype runStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>')
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool kept = c >= 0xE000 && !text::isForbiddenInXml(c);
        if (kept || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        writeRaw(text.sliced(runStart, i - runStart));
        if (c == u'<')
            writeRaw(u"&lt;");
        else if (c == u'>')
            writeRaw(u"&gt;");
        runStart = i + 1;
    }
    writeRaw(text.sliced(runStart));
}

void StreamingXmlWriter::writeIndent(qsizetype tabs) {
    static constexpr char16_t Tabs[] = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr qsizetype TabsSize = std::size(Tabs) - 1;
    while (tabs > 0) {
        const qsizetype count = std::min(tabs, TabsSize);
        writeRaw(QStringView(Tabs, count));
        tabs -= count;
    }
}

void StreamingXmlWriter::closeHeldBack() {
    if (m_heldBackClose) {
        m_heldBackClose = false;
        writeRaw(u'>');
    }
}

void StreamingXmlWriter::flushText() {
    if (!m_file)
        startFile();
    const QStringView text(m_text.get(), m_textSize);
    m_textSize = 0;
    if (text.isEmpty())
        return;
    if (m_encoding == XmlEncoding::Ansi) {
        const QByteArray bytes = text::toWindows1252(text);
        writeBytes(bytes.constData(), bytes.size());
        return;
    }
    // The encoder keeps the first half of a surrogate pair cut by the end of the buffer for the
    // next call, so characters outside the BMP survive the chunking.
    char* end = m_encoder.appendToBuffer(m_bytes.data(), text);
    writeBytes(m_bytes.constData(), end - m_bytes.constData());
}

void StreamingXmlWriter::startFile() {
    m_file = std::make_unique<QSaveFile>(m_fileName);
    // Unbuffered: the writes are already whole chunks, another copy would only cost time.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file->errorString());
    if (m_encoding != XmlEncoding::Ansi) {
        m_encoder = QStringEncoder(m_encoding == XmlEncoding::Utf8 ? QStringConverter::Utf8
                                                                   : QStringConverter::Utf16LE);
        // One spare character for a surrogate half carried over from the previous chunk.
        m_bytes.resize(m_encoder.requiredSpace(BufferChars + 1));
    }
    const QByteArrayView mark = byteOrderMark(m_encoding);
    writeBytes(mark.data(), mark.size());
}

void StreamingXmlWriter::writeBytes(const char* data, qsizetype size) {
    if (size > 0 && m_file->write(data, size) != size)
        fail(m_file->errorString());
    if (size > 0 && m_byteSink)
        m_byteSink(data, size);
}

void StreamingXmlWriter::fail(const QString& systemReason) {
    // Judged while the unfinished file still takes its room on the disk.
    const QString reason = io::writeFailureReason(m_fileName, systemReason);
    m_state = State::Failed;
    // Dropping the unfinished file removes its temporary copy; the target was never touched.
    m_file.reset();
    throw XmlWriterError(QStringLiteral("%1: Não foi possível gravar o arquivo \"%2\": %3")
                             .arg(MessagePrefix, QDir::toNativeSeparators(m_fileName), reason));
}

} // namespace tcepi::exportxml
