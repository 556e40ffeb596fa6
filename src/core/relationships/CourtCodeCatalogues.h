#pragma once

#include "dataset/Table.h"

#include <QString>
#include <optional>

namespace tcepi::shell {
class SuiteConfig;
}

// The court's code catalogues as the relationship windows read them: whole, from the suite's
// catalogue folder (TABDEF), where the suite's auxiliary-files update installs them.
namespace tcepi::relationships {

// The revenue codes (CODIGO, eight digits; DESCRICAO).
extern const QString RevenueCatalogueFile;
// The expense sub-elements (ELEMENTO, two digits; SUB, three digits; DESCRICAO).
extern const QString SubElementCatalogueFile;

// The catalogue's rows; nothing when its file is not in the folder.
std::optional<dataset::Table> loadCourtCatalogue(const shell::SuiteConfig& config, const QString& fileName);

// What the user is told when a catalogue is missing: "Arquivo XML não encontrado, faça o
// Download do Módulo:" and how to install it (caption "ATENÇÃO").
QString missingCatalogueMessage();
QString missingCatalogueCaption();

} // namespace tcepi::relationships
