#pragma once

#include "export/ExportRequest.h"
#include "shell/SuiteSession.h"

#include <QTemporaryDir>
#include <memory>

namespace tcepi::test {

// The demo installation in a temporary folder of its own and the year's session on it, open, as
// the window and database tests of the module's registries and utilities start.
class DemoSession {
public:
    explicit DemoSession(shell::UserInteraction& ui);

    shell::SuiteSession& session() { return *m_session; }
    // The installation's folder (VORN.INI, ARQ2019/, TABDEF/).
    QString folder() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<shell::SuiteSession> m_session;
};

// The request the export window makes when the demo's city hall is chosen in its entity search:
// the city hall and its unit, for `month`, into `outputFolder` (created).
exportrun::ExportRequest demoCityHallRequest(shell::SuiteSession& session, int month,
                                             const QString& outputFolder);

} // namespace tcepi::test
