#include "CityHallRequest.h"

namespace tcepi::test {

exportrun::ExportRequest cityHallRequest(int month, const QString& outputFolder) {
    exportrun::ExportRequest request;
    request.month = month;
    request.entity = QStringLiteral("1");
    request.entityName = QStringLiteral("PREFEITURA MUNICIPAL");
    request.unit = QStringLiteral("101");
    request.consolidated = false;
    request.accountantCpf = QStringLiteral("529.982.247-25");
    request.managerCpf = QStringLiteral("111.444.777-35");
    request.outputFolder = outputFolder + QLatin1Char('/');
    request.userName = QStringLiteral("MARIA");
    return request;
}

} // namespace tcepi::test
