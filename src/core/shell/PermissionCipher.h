#pragma once

#include <QString>
#include <memory>

namespace tcepi::shell {

class ModuleSettings;

// The suite enciphers its user table (SENHA's login codes and permission strings) with a cipher
// of its own, whose algorithm and key belong to the suite and not to this module: the module
// reaches it only through this seam, and an installation names the one it uses.
class PermissionCipher {
public:
    virtual ~PermissionCipher() = default;

    virtual QString encipher(const QString& text) const = 0;
    virtual QString decipher(const QString& text) const = 0;
};

// The cipher TCEPI.INI [PUBLISHING] PermissionCipher names: "plain" (any case) for
// installations whose user table is stored in clear, as the demo database's is; nothing for an
// empty or unknown name, and then no user's permission can be read.
std::unique_ptr<PermissionCipher> configuredPermissionCipher(const ModuleSettings& settings);

} // namespace tcepi::shell
