#pragma once

#include "db/Decimal.h"

#include <QString>
#include <memory>

namespace tcepi::exportrun {

class XmlElement;
class XmlRecordStream;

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
    friend class XmlRecordStream;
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
    friend class XmlRecordStream;
    XmlElement(void* node) : m_node(node) {}
    void* m_node;
};

// A document of the same format written record by record, for a file too large to hold whole: the
// opening (declaration, comments, the root and its header) comes from a tree that holds only
// them, then each record of the root goes to disk as soon as it is complete. The bytes are those
// XmlTree::save would write for the whole document. As with XmlTree, the file appears only when
// save() succeeds: a stream dropped before (a failure, a Cancel) leaves an older file as it was.
class XmlRecordStream {
public:
    // Opens the temporary file beside `path` and writes the opening. Throws io::FileWriteError.
    XmlRecordStream(const QString& path, const XmlTree& opening);
    ~XmlRecordStream();
    XmlRecordStream(const XmlRecordStream&) = delete;
    XmlRecordStream& operator=(const XmlRecordStream&) = delete;

    // A new child of the root, named with its prefix ("emp:Empenho"); its own children follow the
    // prefix rule. Valid until endRecord().
    XmlElement beginRecord(const QString& qualifiedName);
    // Writes the record begun last.
    void endRecord();
    // Closes the root and puts the file in place.
    void save();

private:
    void flush();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tcepi::exportrun
