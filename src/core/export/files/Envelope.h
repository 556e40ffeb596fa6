#pragma once

#include "export/files/XmlTree.h"

#include <QString>

namespace tcepi::exportrun {

class ExportContext;

// The first comment of every file: who made it.
QString supplierComment();

// What opens the two files built as trees: the five comments (supplier, sender, program
// version, the diary's and the events' versions), the root with its namespace declarations and
// the PrestacaoContas header. `rootName` carries the root's prefix ("aux:CadastrosAuxiliares");
// `rootNamespace` names its schema ("cadastrosAuxiliares"); `headerPrefix` is the prefix of
// the header's children ("aux:"), or empty for the root's own.
XmlElement writeEnvelope(XmlTree& tree, const ExportContext& context, const QString& rootName,
                         const QString& rootNamespace, const QString& headerPrefix);

} // namespace tcepi::exportrun
