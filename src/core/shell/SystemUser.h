#pragma once

#include <QString>

namespace tcepi::shell {

// The login name of the user running the program, from the operating system; empty only when
// the system cannot tell.
QString systemUserName();

} // namespace tcepi::shell
