#pragma once

#include <QString>

namespace tcepi::shell {

// The program's file version as four numbers joined by points ("1.0.0.0").
QString programVersion();
// The caption of the module's windows: "Vururuzi ze Zozeze - ZIRUR" and the version in
// parentheses.
QString programCaption();

} // namespace tcepi::shell
