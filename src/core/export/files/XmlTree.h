#pragma once

#include "db/Decimal.h"

#include <QString>
#include <memory>

namespace tcepi::exportrun {

class XmlElement;

// An XML document built in memory and saved whole: the two smaller SAGRES files. Elements follow
// the files' prefix rule: a name given with "gen:" keeps that prefix, any other takes the prefix
// (and so the namespace) of its parent.
class XmlTree {
public:
    XmlTree();
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    void addComment(const QString& text);
    // The root element, with its prefix ("aux:CadastrosAuxiliares").
    XmlElement root(const QString& qualifiedName);

    // UTF-8, declaration with encoding "utf-8", two blanks per level. Written to a temporary file
    // and renamed into place: a failed save leaves an older file as it was. Throws
    // io::FileWriteError naming the file.
    void save(const QString& path) const;
    QByteArray toBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class XmlElement;
};

class XmlElement {
public:
    // A child element by the prefix rule.
    XmlElement child(const QString& name);
    // A child with a text value.
    XmlElement text(const QString& name, const QString& value);
    // A child holding a number written in decimal.
    XmlElement integer(const QString& name, qint64 value);
    // A child holding a number written shortest, with a point (30, 12.5).
    XmlElement number(const QString& name, const db::Decimal& value);
    void attribute(const QString& name, const QString& value);

private:
    friend class XmlTree;
    XmlElement(void* node) : m_node(node) {}
    void* m_node;
};

} // namespace tcepi::exportrun
