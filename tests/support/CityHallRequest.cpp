/*
 * Fixed city hall inputs for export tests on 2019: cityHallRequest fills the fields a user would
 * choose, and cityHallContext builds the ExportContext directly, so that a single file's generator
 * can run without a whole export run. Both use entity 1, unit 101, the same entity name, the same
 * two CPFs and the same user, so outputs reached either way can be compared.
 */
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
    // The separator is appended every time, so a folder passed with a trailing slash ends with
    // two.
    request.outputFolder = outputFolder + QLatin1Char('/');
    request.userName = QStringLiteral("MARIA");
    return request;
}

exportrun::ExportContext cityHallContext(int month, const QString& monthFolder) {
    // Positional arguments whose meaning follows ExportContext's constructor; the strings repeat
    // the request's unit, entity name, CPFs and user, and monthFolder is passed through unchanged.
    return exportrun::ExportContext({*court::ReferencePeriod::of(month, 2019),
                                     QStringLiteral("2019"),
                                     1,
                                     false,
                                     {},
                                     QStringLiteral("101"),
                                     QStringLiteral("PREFEITURA MUNICIPAL"),
                                     QStringLiteral("529.982.247-25"),
                                     QStringLiteral("111.444.777-35"),
                                     QStringLiteral("MARIA"),
                                     monthFolder,
                                     QStringLiteral("P"),
                                     QStringLiteral("8.3"),
                                     QStringLiteral("EV1"),
                                     QStringLiteral("http://www.tce.pi.gov.br"),
                                     QString()});
}

} // namespace tcepi::test
