/*
 * Compiles the layout's XML Schemas from copies of the schema files bundled as Qt resources, and
 * keeps one compiled schema per file kind and namespace base for the rest of the process.
 * namespaceBaseOf finds the base a file declares in its first bytes; layoutSchema takes that base,
 * and on its first request for a kind and base it writes all five schema texts, with the base put
 * in, into a temporary folder so that their imports resolve by file name.
 */
#include "LayoutSchemas.h"

#include "export/entries/AccountingEntriesFile.h"
#include "export/files/CommitmentsFile.h"
#include "export/files/RegistriesFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <libxml/xmlschemas.h>
#include <mutex>
#include <stdexcept>

namespace tcepi::filecheck {

namespace {

const QString DefaultBase = QStringLiteral("http://www.tce.pi.gov.br");
const QString NamespacePath = QStringLiteral("/sagres2019/xml/");

// The schema files; the first three are the files' roots, the others their imports.
const char* const SchemaFiles[] = {"cadastrosAuxiliares.xsd", "lancamentosContabeis.xsd", "empenhoseRP.xsd",
                                   "genericos.xsd", "contasCorrentes.xsd"};

// The root element of each kind, which namespaceBaseOf puts at the end of the namespace it
// searches for; a value outside the enum gives an empty name.
QString rootElementOf(FileKind kind) {
    switch (kind) {
    case FileKind::Registries:
        return QStringLiteral("CadastrosAuxiliares");
    case FileKind::Entries:
        return QStringLiteral("LancamentosContabeis");
    case FileKind::Commitments:
        return QStringLiteral("EmpenhoseRP");
    }
    return {};
}

// libxml2's structured error callback; `context` is the QString that compile passes. Each message
// is trimmed and followed by a space, so all messages join into one line for the exception.
void collectSchemaErrors(void* context, xmlErrorPtr error) {
    if (error && error->message)
        static_cast<QString*>(context)->append(QString::fromUtf8(error->message).trimmed() +
                                               QLatin1Char(' '));
}

// The caller owns the returned schema (layoutSchema keeps it). A missing resource, an unwritable
// copy or a schema that fails to parse throws instead of returning null.
_xmlSchema* compile(FileKind kind, const QString& namespaceBase) {
    // The schemas import each other by their file names: they are compiled from a folder of
    // their own, with the installation's namespace base in place of the court's.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("não foi possível criar a pasta temporária dos esquemas do leiaute");
    for (const char* name : SchemaFiles) {
        QFile shipped(QStringLiteral(":/schemas/") + QString::fromLatin1(name));
        if (!shipped.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("esquema do leiaute ausente no programa: ") + name);
        QByteArray text = shipped.readAll();
        // Every occurrence of the default base in the text is replaced, not only the namespace
        // declarations.
        if (namespaceBase != DefaultBase)
            text.replace(DefaultBase.toUtf8(), namespaceBase.toUtf8());
        QFile copy(folder.filePath(QString::fromLatin1(name)));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(text) != text.size())
            throw std::runtime_error("não foi possível gravar os esquemas do leiaute na pasta temporária");
    }
    // Indexes SchemaFiles by the enum's value, so Registries, Entries and Commitments must stay in
    // the same order as the first three file names.
    const QByteArray root =
        QFile::encodeName(folder.filePath(QString::fromLatin1(SchemaFiles[static_cast<int>(kind)])));
    QString problems;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(root.constData());
    xmlSchemaSetParserStructuredErrors(parser, collectSchemaErrors, &problems);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // Parsing has already read the root and its imports, and the temporary folder is removed when
    // compile returns.
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        throw std::runtime_error(("o esquema do leiaute não compila: " + problems).toStdString());
    return schema;
}

} // namespace

QString defaultNamespaceBase() {
    return DefaultBase;
}

QString fileNameOf(FileKind kind) {
    switch (kind) {
    case FileKind::Registries:
        return exportrun::RegistriesFile::BaseName + QStringLiteral(".xml");
    case FileKind::Entries:
        return exportrun::AccountingEntriesFile::BaseName + QStringLiteral(".xml");
    case FileKind::Commitments:
        return exportrun::CommitmentsFile::BaseName + QStringLiteral(".xml");
    }
    return {};
}

// The key is the kind's number followed by the base, so kind 1 under base B becomes "1B". A
// missing key yields a null pointer and triggers a compile. The lock is held through compile, so
// two threads asking for the same key compile it only once.
_xmlSchema* layoutSchema(FileKind kind, const QString& namespaceBase) {
    // Kept for the process's life, freed at its end.
    struct Compiled {
        QHash<QString, _xmlSchema*> schemas;
        ~Compiled() {
            for (_xmlSchema* schema : std::as_const(schemas))
                xmlSchemaFree(schema);
        }
    };
    static std::mutex guard;
    static Compiled compiledSet;
    QHash<QString, _xmlSchema*>& compiled = compiledSet.schemas;
    const QString key = QString::number(static_cast<int>(kind)) + namespaceBase;
    const std::lock_guard lock(guard);
    // Once, before any thread parses.
    xmlInitParser();
    if (_xmlSchema* schema = compiled.value(key))
        return schema;
    _xmlSchema* schema = compile(kind, namespaceBase);
    compiled.insert(key, schema);
    return schema;
}

// Matches `xmlns="…"` or `xmlns:prefix="…"` whose value ends in "/sagres2019/xml/" plus the kind's
// root element, and captures the text before that ending. For example,
// xmlns:lan="B/sagres2019/xml/LancamentosContabeis" gives B. Only the first match counts, and a
// declaration cut off at the end of `firstBytes` gives an empty result.
QString namespaceBaseOf(const QByteArray& firstBytes, FileKind kind) {
    const QRegularExpression declaration(QStringLiteral("xmlns(?::[A-Za-z_][\\w.-]*)?=\"([^\"]*)") +
                                         QRegularExpression::escape(NamespacePath + rootElementOf(kind)) +
                                         QStringLiteral("\""));
    const QRegularExpressionMatch match = declaration.match(QString::fromUtf8(firstBytes));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace tcepi::filecheck
