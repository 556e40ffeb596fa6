#pragma once

#include <QString>

namespace tcepi::registries {

// How the agent and unit searches read the typed text: "&1- Código", "&2- Começa com",
// "&3- Contém". The name options take the ";" words of the look-up search.
enum class SearchOption { Code, StartsWith, Contains };

struct SearchRequest {
    SearchOption option = SearchOption::StartsWith;
    QString text;
};

} // namespace tcepi::registries
