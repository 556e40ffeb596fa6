/*
 * Sets up the shared search dialog for the year's budget units in use. It has a 90-pixel UNIDADE
 * column and a NOME column left at the default width, and its finder calls unitsInUse in the
 * Search form. chosen() turns the current found row into a UnitChoice. The lambda holds the
 * session by reference, so the session must outlive the dialog.
 */
#include "UnitSearchDialog.h"

#include "shell/SuiteSession.h"

namespace tcepi::ui {

UnitSearchDialog::UnitSearchDialog(shell::SuiteSession& session, QWidget* parent)
    : RegistrySearchDialog(
          QStringLiteral("Pesquisa Unidade Orçamentária"),
          {{QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE"), 90},
           {QStringLiteral("NOME"), QStringLiteral("DESCRIÇÃO DA UNIDADE"), 0}},
          [&session](const registries::SearchRequest& request) {
              return registries::unitsInUse(session.yearDatabase(), registries::UnitListForm::Search,
                                            request);
          },
          parent) {}

std::optional<registries::UnitChoice> UnitSearchDialog::chosen() const {
    const int row = currentFoundRow();
    // -1 means no current row, for example after an empty search.
    if (row < 0)
        return std::nullopt;
    return registries::UnitChoice{found().text(row, QStringLiteral("UNIDADE")),
                                  found().text(row, QStringLiteral("NOME"))};
}

} // namespace tcepi::ui
