#pragma once

#include "RegistrySearchDialog.h"
#include "registries/UnitsInUse.h"

#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Pesquisa Unidade Orçamentária": the year's units in use, by court code or name.
class UnitSearchDialog : public RegistrySearchDialog {
    Q_OBJECT
public:
    explicit UnitSearchDialog(shell::SuiteSession& session, QWidget* parent = nullptr);

    // The unit of the current row.
    std::optional<registries::UnitChoice> chosen() const;
};

} // namespace tcepi::ui
