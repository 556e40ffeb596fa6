/*
 * Moves an export request's inputs between an entity's row and the year's settings: lastRequest
 * reads the same four keys that keepRequest writes, so the two must stay in step.
 */
#include "ExportRequest.h"

#include "db/Record.h"
#include "shell/YearSettings.h"

namespace tcepi::exportrun {

bool fillRequestFromEntity(ExportRequest& request, const db::Record& entity) {
    request.entity = entity.text(QStringLiteral("EMPRESA"));
    request.entityName = entity.text(QStringLiteral("NOME"));
    // The unit is stored trimmed. The CPFs are stored as read; their trimmed emptiness only
    // decides whether they replace the request's values.
    const QString unit = entity.text(QStringLiteral("CODAUDESP")).trimmed();
    if (!unit.isEmpty())
        request.unit = unit;
    // Only a trimmed "1" counts as consolidated; an empty or other TIPO gives false.
    request.consolidated = entity.text(QStringLiteral("TIPO")).trimmed() == QLatin1String("1");
    const QString accountant = entity.text(QStringLiteral("CPF_CONT"));
    if (!accountant.trimmed().isEmpty())
        request.accountantCpf = accountant;
    const QString manager = entity.text(QStringLiteral("CPF_GESTOR"));
    if (!manager.trimmed().isEmpty())
        request.managerCpf = manager;
    // A blank CODAUDESP still fills entity, name and CPFs; only the unit is left as it was.
    return !unit.isEmpty();
}

QString entityWithoutUnitWarning() {
    return QStringLiteral(
        "Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade Gestora\"\rEstão "
        "Corretos e de Acordo Com os Códigos do S A G R E S!\r\rPara isso Utilize o Menu:\r   "
        ">Relacionamentos\r   >    >Relacionamento das Entidades (UG./UO.)");
}

ExportRequest lastRequest(const shell::SuiteConfig& config) {
    const shell::YearSettings settings(config);
    ExportRequest request;
    request.month = 1;
    request.outputFolder = settings.read(QStringLiteral("XML_CAMINHO"));
    request.unit = settings.read(QStringLiteral("XML_UNIDADE"));
    request.accountantCpf = settings.read(QStringLiteral("XML_CONTADOR"));
    request.managerCpf = settings.read(QStringLiteral("XML_GESTOR"));
    return request;
}

// Month, entity and name are not kept, so the next lastRequest starts from January with no entity.
void keepRequest(const shell::SuiteConfig& config, const ExportRequest& request) {
    const shell::YearSettings settings(config);
    settings.write(QStringLiteral("XML_CAMINHO"), request.outputFolder);
    settings.write(QStringLiteral("XML_UNIDADE"), request.unit);
    settings.write(QStringLiteral("XML_CONTADOR"), request.accountantCpf);
    settings.write(QStringLiteral("XML_GESTOR"), request.managerCpf);
}

} // namespace tcepi::exportrun
