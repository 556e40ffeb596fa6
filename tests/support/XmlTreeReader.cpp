/*
 * Rebuilds an XML file as an XmlNode tree with QXmlStreamReader, keeping what the tests compare.
 * That means qualified names, namespace declarations turned into xmlns: attributes ahead of the
 * ordinary ones, attribute order and non-whitespace text. The XmlNode lookups compare qualified
 * names exactly. child gives the first match, all gives every match in document order, and value
 * follows a slash-separated path of names down from the node.
 */
#include "XmlTreeReader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tcepi::test {

// The pointer refers into children, so it stays valid only while that list is left unchanged.
const XmlNode* XmlNode::child(const QString& childName) const {
    for (const XmlNode& node : children) {
        if (node.name == childName)
            return &node;
    }
    return nullptr;
}

QList<const XmlNode*> XmlNode::all(const QString& childName) const {
    QList<const XmlNode*> nodes;
    for (const XmlNode& node : children) {
        if (node.name == childName)
            nodes.append(&node);
    }
    return nodes;
}

QStringList XmlNode::childNames() const {
    QStringList names;
    for (const XmlNode& node : children)
        names.append(node.name);
    return names;
}

// Each part of the path goes one level down to the first child with that name. Example: "a/b" on a
// node whose a has no b yields "<missing a/b>", a text that any expected value will differ from.
QString XmlNode::value(const QString& path) const {
    const XmlNode* node = this;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        node = node->child(part);
        if (!node)
            return QStringLiteral("<missing %1>").arg(path);
    }
    return node->text;
}

QString XmlNode::attribute(const QString& attributeName) const {
    for (const auto& [name, value] : attributes) {
        if (name == attributeName)
            return value;
    }
    // An absent attribute and an empty one both give an empty string.
    return {};
}

XmlFile readXmlFile(const QString& path) {
    XmlFile file;
    QFile input(path);
    // An unreadable file comes back with this error and an empty root.
    if (!input.open(QIODevice::ReadOnly)) {
        file.error = QStringLiteral("cannot open %1").arg(path);
        return file;
    }
    file.bytes = input.readAll();
    QXmlStreamReader reader(file.bytes);
    // Holds pointers to the open elements, from the root down to the current one.
    QList<XmlNode*> stack;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Comment:
            // Only comments before the root element are kept; later ones are dropped.
            if (!rootSeen)
                file.comments.append(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement: {
            XmlNode node;
            node.name = reader.qualifiedName().toString();
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                node.attributes.append({QStringLiteral("xmlns:") + declaration.prefix().toString(),
                                        declaration.namespaceUri().toString()});
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            if (stack.isEmpty()) {
                file.root = node;
                stack.append(&file.root);
                rootSeen = true;
            } else {
                // Only the deepest open element's children list grows here. Its earlier children
                // are already closed and popped, so this append cannot move any node the stack
                // still points to.
                stack.last()->children.append(node);
                stack.append(&stack.last()->children.last());
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace-only runs are dropped and the other pieces are joined. An element's text
            // is therefore everything it directly contains, concatenated across its children.
            if (!stack.isEmpty() && !reader.isWhitespace())
                stack.last()->text += reader.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            // An end tag closes the deepest open element.
            stack.removeLast();
            break;
        default:
            break;
        }
    }
    // After a parse error the tree keeps what was read before it, and the message gets the
    // reader's line number.
    if (reader.hasError())
        file.error =
            reader.errorString() + QStringLiteral(" at line ") + QString::number(reader.lineNumber());
    return file;
}

} // namespace tcepi::test
