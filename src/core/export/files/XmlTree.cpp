#include "XmlTree.h"

#include "io/WholeFile.h"
#include "text/XmlCharacters.h"

#include <QSaveFile>
#include <cstring>
#include <pugixml.hpp>
#include <stdexcept>

namespace tcepi::exportrun {

namespace {

pugi::xml_node node(void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

struct StringWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

} // namespace

struct XmlTree::Impl {
    pugi::xml_document document;
};

namespace {

// Every record and the opening are written with these, so that both forms give the same bytes.
constexpr const char* Indent = "  ";
constexpr unsigned FormatFlags = pugi::format_indent;
// Records are gathered up to this size before they go to the (unbuffered) file.
constexpr qsizetype StreamBufferBytes = 256 * 1024;

} // namespace

XmlTree::XmlTree() : d(std::make_unique<Impl>()) {
    pugi::xml_node declaration = d->document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
}

XmlTree::~XmlTree() = default;

void XmlTree::addComment(const QString& text) {
    d->document.append_child(pugi::node_comment).set_value(text::xmlCommentText(text).toUtf8().constData());
}

XmlElement XmlTree::root(const QString& qualifiedName) {
    pugi::xml_node element = d->document.append_child(qualifiedName.toUtf8().constData());
    return XmlElement(element.internal_object());
}

QByteArray XmlTree::toBytes() const {
    StringWriter writer;
    d->document.save(writer, Indent, FormatFlags, pugi::encoding_utf8);
    return writer.bytes;
}

void XmlTree::save(const QString& path) const {
    io::saveWholeFile(path, toBytes());
}

XmlElement XmlElement::child(const QString& name) {
    pugi::xml_node parent = node(m_node);
    // Worked out on the UTF-8 names, as the tree keeps them: every record has some twenty of these.
    QByteArray qualified = name.toUtf8();
    if (!qualified.contains(':')) {
        const char* parentName = parent.name();
        if (const char* colon = std::strchr(parentName, ':'))
            qualified.prepend(parentName, colon - parentName + 1);
    }
    return XmlElement(parent.append_child(qualified.constData()).internal_object());
}

XmlElement XmlElement::text(const QString& name, const QString& value) {
    XmlElement element = child(name);
    node(element.m_node).text().set(text::withoutXmlForbidden(value).toUtf8().constData());
    return element;
}

XmlElement XmlElement::integer(const QString& name, qint64 value) {
    return text(name, QString::number(value));
}

XmlElement XmlElement::number(const QString& name, const db::Decimal& value) {
    return text(name, value.normalized().toString());
}

void XmlElement::attribute(const QString& name, const QString& value) {
    node(m_node).append_attribute(name.toUtf8().constData()) =
        text::withoutXmlForbidden(value).toUtf8().constData();
}

struct XmlRecordStream::Impl {
    explicit Impl(const QString& path) : file(path) {}
    QSaveFile file;
    QByteArray closing; // the root's end tag and the line break after it
    StringWriter pending;
    pugi::xml_document record;
};

XmlRecordStream::XmlRecordStream(const QString& path, const XmlTree& opening)
    : d(std::make_unique<Impl>(path)) {
    QByteArray bytes = opening.toBytes();
    const pugi::xml_node root = opening.d->document.document_element();
    d->closing = QByteArray("</") + root.name() + ">\n";
    // The opening always holds the header, so the root was written with an end tag of its own;
    // the records go before it.
    if (!root.first_child() || !bytes.endsWith(d->closing))
        throw std::logic_error("the opening of a record stream must hold its root's first child");
    bytes.chop(d->closing.size());
    io::openForSaving(d->file);
    d->pending.bytes = std::move(bytes);
    flush();
}

XmlRecordStream::~XmlRecordStream() = default;

XmlElement XmlRecordStream::beginRecord(const QString& qualifiedName) {
    d->record.reset();
    return XmlElement(d->record.append_child(qualifiedName.toUtf8().constData()).internal_object());
}

void XmlRecordStream::endRecord() {
    // Printed one level in, as the whole document's save prints the root's children.
    d->record.first_child().print(d->pending, Indent, FormatFlags, pugi::encoding_utf8, 1);
    d->record.reset();
    if (d->pending.bytes.size() >= StreamBufferBytes)
        flush();
}

void XmlRecordStream::flush() {
    io::writeAll(d->file, d->pending.bytes, d->file.fileName());
    d->pending.bytes.resize(0); // keeps its capacity for the next records
}

void XmlRecordStream::save() {
    d->pending.bytes.append(d->closing);
    flush();
    io::commitWhole(d->file);
}

} // namespace tcepi::exportrun
