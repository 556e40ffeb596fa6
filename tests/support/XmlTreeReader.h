#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tcepi::test {

// An XML file read back into a small tree, to check the SAGRES files the way the court's
// validator sees them: element names with their prefixes, texts, attributes, order.
struct XmlNode {
    QString name; // qualified, as written ("aux:codigoBanco")
    QString text;
    QList<QPair<QString, QString>> attributes;
    QList<XmlNode> children;

    const XmlNode* child(const QString& childName) const;
    QList<const XmlNode*> all(const QString& childName) const;
    QStringList childNames() const;
    // The text of a descendant by a path of names ("aux:PrestacaoContas/aux:mesReferencia").
    QString value(const QString& path) const;
    QString attribute(const QString& attributeName) const;
};

struct XmlFile {
    XmlNode root;
    QStringList comments; // before the root
    QString error;        // empty when the file is well-formed
    QByteArray bytes;
};

XmlFile readXmlFile(const QString& path);

} // namespace tcepi::test
