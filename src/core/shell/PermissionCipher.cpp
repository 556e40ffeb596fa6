#include "PermissionCipher.h"

#include "ModuleSettings.h"

namespace tcepi::shell {

namespace {

class PlainPermissionCipher : public PermissionCipher {
public:
    QString encipher(const QString& text) const override { return text; }
    QString decipher(const QString& text) const override { return text; }
};

} // namespace

std::unique_ptr<PermissionCipher> configuredPermissionCipher(const ModuleSettings& settings) {
    const QString name =
        settings.value(QStringLiteral("PUBLISHING"), QStringLiteral("PermissionCipher")).trimmed();
    // An unknown name must not fall back to the clear reading: a user's enciphered permission
    // string read as it stands would grant or refuse at random.
    if (name.compare(QLatin1String("plain"), Qt::CaseInsensitive) == 0)
        return std::make_unique<PlainPermissionCipher>();
    return nullptr;
}

} // namespace tcepi::shell
