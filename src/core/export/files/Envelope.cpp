/*
 * Builds the opening shared by the files built as trees: the comments naming supplier, sender and
 * versions, then the root with its namespace declarations, then the PrestacaoContas header filled
 * from the export context. The comments are added before the root is created, and the returned
 * root is where the caller adds its records.
 */
#include "Envelope.h"

#include "court/Formatting.h"
#include "export/ExportContext.h"
#include "shell/ProgramVersion.h"

namespace tcepi::exportrun {

QString supplierComment() {
    return QStringLiteral("GERADO POR: TCEPI - MODULO TCE-PI [SAGRES] DO SISTEMA VORN");
}

XmlElement writeEnvelope(XmlTree& tree, const ExportContext& context, const QString& rootName,
                         const QString& rootNamespace, const QString& headerPrefix) {
    tree.addComment(supplierComment());
    tree.addComment(QStringLiteral("ENVIADO POR: ") + context.userName());
    tree.addComment(QStringLiteral("VERSAO TCE-PI: ") + shell::programVersion());
    tree.addComment(QStringLiteral("VERSAO DIARIO RAZAO: ") + context.diaryVersion());
    tree.addComment(QStringLiteral("VERSAO EVENTOS: ") + context.eventsVersion());
    XmlElement root = tree.root(rootName);
    // The root's prefix is the text before the colon, so "aux:CadastrosAuxiliares" gives "aux". A
    // name with no colon makes indexOf return -1, and left(-1) keeps the whole name.
    const QString prefix = rootName.left(rootName.indexOf(QLatin1Char(':')));
    root.attribute(QStringLiteral("xmlns:") + prefix, context.sagresNamespace(rootNamespace));
    root.attribute(QStringLiteral("xmlns:gen"), context.sagresNamespace(QStringLiteral("genericos")));
    root.attribute(QStringLiteral("xmlns:tab"), context.sagresNamespace(QStringLiteral("tabelasInternas")));
    // When the root is itself "aux", its namespace was already declared just above, so it is not
    // declared a second time.
    if (prefix != QLatin1String("aux"))
        root.attribute(QStringLiteral("xmlns:aux"),
                       context.sagresNamespace(QStringLiteral("cadastrosAuxiliares")));
    const court::ReferencePeriod& period = context.period();
    XmlElement header = root.child(QStringLiteral("PrestacaoContas"));
    header.text(headerPrefix + QStringLiteral("codigoUnidGestora"), context.unit());
    header.text(headerPrefix + QStringLiteral("nomeUnidGestora"), context.entityName());
    header.text(headerPrefix + QStringLiteral("cpfContador"), court::digitsOnly(context.accountantCpf()));
    header.text(headerPrefix + QStringLiteral("cpfGestor"), court::digitsOnly(context.managerCpf()));
    header.text(headerPrefix + QStringLiteral("anoReferencia"), context.workingYear());
    header.text(headerPrefix + QStringLiteral("mesReferencia"), period.monthCode());
    // versaoXml is always sent as 0.
    header.integer(headerPrefix + QStringLiteral("versaoXml"), 0);
    // Days are written as two digits, so the first of a month gives "01".
    header.text(headerPrefix + QStringLiteral("diaInicPresContas"),
                period.firstDay().toString(QStringLiteral("dd")));
    header.text(headerPrefix + QStringLiteral("diaFinaPresContas"),
                period.lastDay().toString(QStringLiteral("dd")));
    return root;
}

} // namespace tcepi::exportrun
