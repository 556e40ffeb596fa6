#include "XmlTree.h"

#include "io/WholeFile.h"
#include "text/XmlCharacters.h"

#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace tcepi::exportrun {

namespace {

QString prefixOf(const char* name) {
    const QString qualified = QString::fromUtf8(name);
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : qualified.left(colon);
}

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
    d->document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return writer.bytes;
}

void XmlTree::save(const QString& path) const {
    io::saveWholeFile(path, toBytes());
}

XmlElement XmlElement::child(const QString& name) {
    pugi::xml_node parent = node(m_node);
    QString qualified = name;
    if (!name.contains(QLatin1Char(':'))) {
        const QString prefix = prefixOf(parent.name());
        if (!prefix.isEmpty())
            qualified = prefix + QLatin1Char(':') + name;
    }
    return XmlElement(parent.append_child(qualified.toUtf8().constData()).internal_object());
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

} // namespace tcepi::exportrun
