#include "SipXmlSaxBuilder.h"

#include "text/Windows1252.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace tcepi::exportxml {

namespace {

const QString ClassName = QStringLiteral("TSipXmlSaxBuilder");

SipXmlError attributeOutOfPlace() {
    return SipXmlError(
        QStringLiteral("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag."));
}

QStringView declarationLabel(SipXmlEncoding encoding) {
    switch (encoding) {
    case SipXmlEncoding::Utf8:
        return u"UTF-8";
    case SipXmlEncoding::Ansi:
        return u"ISO-8859-2";
    case SipXmlEncoding::Utf16:
        break;
    }
    return {};
}

QByteArrayView byteOrderMark(SipXmlEncoding encoding) {
    switch (encoding) {
    case SipXmlEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case SipXmlEncoding::Utf16:
        return "\xFF\xFE";
    case SipXmlEncoding::Ansi:
        break;
    }
    return {};
}

} // namespace

TSipXmlSaxBuilder::TSipXmlSaxBuilder(QString fileName)
    : FFilename(std::move(fileName)), m_text(std::make_unique_for_overwrite<char16_t[]>(BufferChars)) {
    // Deep enough for the accounting file without growing.
    FTagStack.reserve(16);
}

TSipXmlSaxBuilder::~TSipXmlSaxBuilder() = default;

ISipXmlSaxBuilder& TSipXmlSaxBuilder::declaration(SipXmlEncoding encoding) {
    checkWritable();
    // The mark and the bytes already on disk follow the encoding in force when they were written.
    if (m_file && encoding != FEncoding) {
        throw SipXmlError(
            QStringLiteral(
                "%1: a codificação do arquivo \"%2\" não pode mudar depois que parte dele foi gravada.")
                .arg(ClassName, QDir::toNativeSeparators(FFilename)));
    }
    FEncoding = encoding;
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

ISipXmlSaxBuilder& TSipXmlSaxBuilder::indent() {
    checkWritable();
    FIndentStack = 0;
    return *this;
}

ISipXmlSaxBuilder& TSipXmlSaxBuilder::comment(QStringView text) {
    checkWritable();
    write(u"\r\n<!--");
    writeRaw(text);
    writeRaw(u"--");
    m_heldBackClose = true;
    return *this;
}

ISipXmlSaxBuilder& TSipXmlSaxBuilder::beginTag(QStringView name) {
    checkWritable();
    if (FIndentStack)
        write(u"\r\n");
    if (m_openTags > 0) {
        openTag().comConteudo = true;
        if (FIndentStack) {
            ++*FIndentStack;
            writeIndent(*FIndentStack);
        }
    }
    write(u'<');
    writeRaw(name);
    m_heldBackClose = true;

    if (static_cast<std::size_t>(m_openTags) == FTagStack.size())
        FTagStack.emplace_back();
    TSipXmlSaxBuilderTagStackItem& item = FTagStack[static_cast<std::size_t>(m_openTags)];
    ++m_openTags;
    item.name.resize(0); // keeps the storage of the element last closed at this depth
    item.name.append(name);
    item.comConteudo = false;
    item.tagValue = false;
    return *this;
}

ISipXmlSaxBuilder& TSipXmlSaxBuilder::attribute(QStringView name, QStringView value) {
    checkWritable();
    // With no element open there is no start tag to put it in (the end of the document is a
    // declaration, a comment or an end tag, or nothing at all).
    if (m_openTags == 0 || openTag().comConteudo)
        throw attributeOutOfPlace();
    // The start tag is the last thing written and its ">" is still held back. Only fixed namespace
    // declarations are passed here, so the value goes out as it is.
    Q_ASSERT(m_heldBackClose);
    writeRaw(u' ');
    writeRaw(name);
    writeRaw(u"=\"");
    writeRaw(value);
    writeRaw(u'"');
    return *this;
}

ISipXmlSaxBuilder& TSipXmlSaxBuilder::value(QStringView text) {
    checkWritable();
    if (m_openTags == 0)
        throw SipXmlError(QStringLiteral("%1: Não há tag aberta para receber o valor.").arg(ClassName));
    closeHeldBack();
    writeEscapedValue(text);
    // Even an empty text counts: the element is then written "<a></a>", not "<a/>".
    TSipXmlSaxBuilderTagStackItem& item = openTag();
    item.comConteudo = true;
    item.tagValue = true;
    return *this;
}

ISipXmlSaxBuilder& TSipXmlSaxBuilder::endTag(QStringView name) {
    // The element closed is always the innermost one, under its own name: the callers close what
    // they opened, and a wrong name must not leave the document unbalanced.
    Q_UNUSED(name);
    checkWritable();
    if (m_openTags == 0)
        throw SipXmlError(
            QStringLiteral("%1: Não foi possível identificar a última tag aberta.").arg(ClassName));
    --m_openTags;
    const TSipXmlSaxBuilderTagStackItem& item = FTagStack[static_cast<std::size_t>(m_openTags)];
    if (item.comConteudo) {
        if (!item.tagValue && FIndentStack) {
            write(u"\r\n");
            writeIndent(*FIndentStack);
        }
        write(u"</");
        writeRaw(item.name);
        m_heldBackClose = true;
    } else {
        // Nothing was written since the start tag but what ends in its held-back ">": "<a" + "/>".
        Q_ASSERT(m_heldBackClose);
        writeRaw(u'/');
    }
    if (FIndentStack && *FIndentStack > 0)
        --*FIndentStack;
    return *this;
}

void TSipXmlSaxBuilder::save() {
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

void TSipXmlSaxBuilder::checkWritable() const {
    switch (m_state) {
    case State::Writing:
        return;
    case State::Saved:
        throw SipXmlError(
            QStringLiteral("%1: o arquivo \"%2\" já foi gravado; este gerador não aceita mais operações.")
                .arg(ClassName, QDir::toNativeSeparators(FFilename)));
    case State::Failed:
        break;
    }
    throw SipXmlError(
        QStringLiteral("%1: a gravação do arquivo \"%2\" falhou; este gerador não aceita mais operações.")
            .arg(ClassName, QDir::toNativeSeparators(FFilename)));
}

void TSipXmlSaxBuilder::write(QStringView text) {
    closeHeldBack();
    writeRaw(text);
}

void TSipXmlSaxBuilder::write(char16_t c) {
    closeHeldBack();
    writeRaw(c);
}

void TSipXmlSaxBuilder::writeRaw(QStringView text) {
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

void TSipXmlSaxBuilder::writeRaw(char16_t c) {
    if (m_textSize == BufferChars)
        flushText();
    m_text[static_cast<std::size_t>(m_textSize++)] = c;
}

void TSipXmlSaxBuilder::writeEscapedValue(QStringView text) {
    // Ampersands are dropped, not escaped, as these files have always had them. "<" and ">" are
    // written as entities on purpose: written bare, a history holding "<" made a file that no XML
    // parser accepts. Quotes and every other character go out unchanged.
    qsizetype runStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'&' && c != u'<' && c != u'>')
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

void TSipXmlSaxBuilder::writeIndent(qsizetype tabs) {
    static constexpr char16_t Tabs[] = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    constexpr qsizetype TabsSize = std::size(Tabs) - 1;
    while (tabs > 0) {
        const qsizetype count = std::min(tabs, TabsSize);
        writeRaw(QStringView(Tabs, count));
        tabs -= count;
    }
}

void TSipXmlSaxBuilder::closeHeldBack() {
    if (m_heldBackClose) {
        m_heldBackClose = false;
        writeRaw(u'>');
    }
}

void TSipXmlSaxBuilder::flushText() {
    if (!m_file)
        startFile();
    const QStringView text(m_text.get(), m_textSize);
    m_textSize = 0;
    if (text.isEmpty())
        return;
    if (FEncoding == SipXmlEncoding::Ansi) {
        const QByteArray bytes = text::toWindows1252(text);
        writeBytes(bytes.constData(), bytes.size());
        return;
    }
    // The encoder keeps the first half of a surrogate pair cut by the end of the buffer for the
    // next call, so characters outside the BMP survive the chunking.
    char* end = m_encoder.appendToBuffer(m_bytes.data(), text);
    writeBytes(m_bytes.constData(), end - m_bytes.constData());
}

void TSipXmlSaxBuilder::startFile() {
    m_file = std::make_unique<QSaveFile>(FFilename);
    // Unbuffered: the writes are already whole chunks, another copy would only cost time.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file->errorString());
    if (FEncoding != SipXmlEncoding::Ansi) {
        m_encoder = QStringEncoder(FEncoding == SipXmlEncoding::Utf8 ? QStringConverter::Utf8
                                                                     : QStringConverter::Utf16LE);
        // One spare character for a surrogate half carried over from the previous chunk.
        m_bytes.resize(m_encoder.requiredSpace(BufferChars + 1));
    }
    const QByteArrayView mark = byteOrderMark(FEncoding);
    writeBytes(mark.data(), mark.size());
}

void TSipXmlSaxBuilder::writeBytes(const char* data, qsizetype size) {
    if (size > 0 && m_file->write(data, size) != size)
        fail(m_file->errorString());
}

void TSipXmlSaxBuilder::fail(const QString& reason) {
    m_state = State::Failed;
    // Dropping the unfinished file removes its temporary copy; the target was never touched.
    m_file.reset();
    throw SipXmlError(QStringLiteral("%1: Não foi possível gravar o arquivo \"%2\": %3")
                          .arg(ClassName, QDir::toNativeSeparators(FFilename), reason));
}

} // namespace tcepi::exportxml
