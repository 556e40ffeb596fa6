/*
 * Sets up the generic registry search for political agents. It gives four columns (field, header,
 * width) and a search function that runs searchAgents on the session's year database. chosen()
 * builds an AgentChoice from the current found row's code, CPF and name.
 */
#include "AgentSearchDialog.h"

#include "shell/SuiteSession.h"

namespace tcepi::ui {

AgentSearchDialog::AgentSearchDialog(shell::SuiteSession& session, QWidget* parent)
    : RegistrySearchDialog(
          QStringLiteral("Pesquisa de Agentes Políticos"),
          {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
           {QStringLiteral("CPF"), QStringLiteral("CPF"), 120},
           {QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
           {QStringLiteral("TIPO_AGENTE"), QStringLiteral("Tipo"), 0}},
          [&session](const registries::SearchRequest& request) {
              return registries::searchAgents(session.yearDatabase(), request);
          },
          parent) {}

std::optional<registries::AgentChoice> AgentSearchDialog::chosen() const {
    const int row = currentFoundRow();
    // A negative row means no row is current, so nothing is chosen.
    if (row < 0)
        return std::nullopt;
    return registries::AgentChoice{found().value(row, QStringLiteral("CODIGO")).toInt(),
                                   found().text(row, QStringLiteral("CPF")),
                                   found().text(row, QStringLiteral("NOME"))};
}

} // namespace tcepi::ui
