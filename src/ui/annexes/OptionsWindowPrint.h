#pragma once

#include "annexes/AnnexPrinting.h"

#include <functional>
#include <optional>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// Runs a step of an annex's window and shows what stops it: a database error through the suite's
// display, a refused step in a message. False when it was stopped.
bool runShowingErrors(shell::SuiteSession& session, const std::function<void()>& step);

// What an options window's print button does around the annex's own printing: a database error
// goes through the suite's display, a refused print is said in a message, the wait window closes,
// and nothing comes back, so that the window stays open for another try.
std::optional<annexes::AnnexResult>
printFromOptionsWindow(annexes::AnnexContext& context, const std::function<annexes::AnnexResult()>& print);

} // namespace tcepi::ui
