#pragma once

#include "RegistrySearchDialog.h"
#include "registries/AgentSearch.h"

#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa de Agentes Políticos": the agents with a type, by code or name.
class AgentSearchDialog : public RegistrySearchDialog {
    Q_OBJECT
public:
    explicit AgentSearchDialog(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The agent of the current row.
    std::optional<registries::AgentChoice> chosen() const;
};

} // namespace tcepi::ui
