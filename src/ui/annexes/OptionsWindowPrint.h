#pragma once

#include "annexes/AnnexPrinting.h"

#include <functional>
#include <optional>

namespace tcepi::ui {

// What an options window's print button does around the annex's own printing: a database error
// goes through the suite's display, a refused print is said in a message, the wait window closes,
// and nothing comes back, so that the window stays open for another try.
std::optional<annexes::AnnexResult>
printFromOptionsWindow(annexes::AnnexContext& context, const std::function<annexes::AnnexResult()>& print);

} // namespace tcepi::ui
