/*
 * Builds a fresh demo installation in a temporary directory, opens a SuiteSession on its VORN.INI
 * with 2019 as the working year, and derives a city hall export request from the demo's entity
 * list. m_session is declared after m_dir, so the session is destroyed before the temporary folder
 * is removed.
 */
#include "DemoSession.h"

#include "CityHallRequest.h"
#include "demo/DemoInstallation.h"
#include "lookup/EntityList.h"

#include <QDir>
#include <stdexcept>

namespace tcepi::test {

DemoSession::DemoSession(shell::UserInteraction& ui) {
    // Stops before anything is written when QTemporaryDir could not create its folder.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the demo installation");
    demo::DemoOptions options;
    options.folder = folder();
    demo::DemoInstallation(options).create();
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        ui);
    m_session->open();
    m_session->setWorkingYear(QStringLiteral("2019"));
}

QString DemoSession::folder() const {
    return m_dir.filePath(QStringLiteral("demo"));
}

exportrun::ExportRequest demoCityHallRequest(shell::SuiteSession& session, int month,
                                             const QString& outputFolder) {
    exportrun::ExportRequest request = cityHallRequest(month, outputFolder);
    const dataset::Table entities = lookup::entitiesToChoose(session.yearDatabase(), false);
    db::Record cityHall;
    for (const dataset::Field& field : entities.fields())
        cityHall.set(field.name, entities.value(0, field.name));
    exportrun::fillRequestFromEntity(request, cityHall);
    // mkpath also creates any missing parent folders; the path already ends in the separator
    // cityHallRequest added.
    QDir().mkpath(request.outputFolder);
    return request;
}

} // namespace tcepi::test
