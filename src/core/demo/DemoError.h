#pragma once

#include "errors/MessageError.h"

#include <QString>

namespace tcepi::demo {

// Why a demo installation could not be created: bad options (folder, year, scale), an existing
// installation without permission to replace it, or a failure while building it. The message is
// one line meant for the person who ran the command.
class DemoError : public MessageError {
public:
    // Usage: the options or the target folder cannot be used (nothing was built);
    // Failure: building the installation failed (and what was built was removed).
    enum class Kind { Usage, Failure };

    explicit DemoError(const QString& message, Kind kind = Kind::Failure)
        : MessageError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace tcepi::demo
