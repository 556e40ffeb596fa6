#pragma once

#include <QString>

struct _xmlSchema;

namespace tcepi::filecheck {

// The three files the court takes each month, as the layout names them.
enum class FileKind { Registries, Entries, Commitments };
// In the order the export writes them.
inline constexpr FileKind AllFileKinds[] = {FileKind::Registries, FileKind::Entries, FileKind::Commitments};

// The file's name in a month's folder (the generators' own).
QString fileNameOf(FileKind kind);

// The layout of a file as an XML Schema, compiled once per process and namespace base (the
// court's address, "http://www.tce.pi.gov.br" unless the installation sends under another one).
// The schemas ship inside the program; the pointer lives as long as the process. Throws
// std::runtime_error when a schema does not compile, which is a fault of the program.
_xmlSchema* layoutSchema(FileKind kind, const QString& namespaceBase);

// The court's address in the namespaces the shipped schemas declare.
QString defaultNamespaceBase();

// The namespace base a file declares for its root element, found in the file's first bytes:
// the part of the root's namespace before "/sagres2019/xml/". Empty when there is none.
QString namespaceBaseOf(const QByteArray& firstBytes, FileKind kind);

} // namespace tcepi::filecheck
