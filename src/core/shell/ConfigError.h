#pragma once

#include "errors/MessageError.h"

#include <QString>

namespace tcepi::shell {

// A configuration problem (missing or unreadable file, missing key, unusable value). The
// message names the file and the key, so that whoever reads it knows what to fix.
class ConfigError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tcepi::shell
