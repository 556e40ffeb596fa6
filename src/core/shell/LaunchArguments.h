#pragma once

#include "errors/MessageError.h"

#include <QString>
#include <QStringList>

namespace tcepi::shell {

class ModuleSettings;

// The module is started by the suite's main module with three arguments: the launch token, the
// user's login code (or the developer word) and the user's name.
struct Launch {
    QString login;
    QString userName;
    // The developer word instead of a login: years after 2019 can be exported, the developer's
    // entry log is written and publishing to the transparency portal is always allowed.
    bool developerMode = false;
};

// The program was not started by the suite (a missing or wrong launch token).
class LaunchError : public MessageError {
public:
    using MessageError::MessageError;
};

// The token the suite passes, TCEPI.INI [LAUNCH] Token; "TCEPI" unless set.
QString launchToken(const ModuleSettings& settings);
// The developer word, [LAUNCH] DeveloperWord of the module's settings (its default in
// module-defaults.ini); empty when neither sets it, and then no login is the developer's.
QString developerWord(const ModuleSettings& settings);

// The launch the three positional arguments describe; LaunchError when the token is missing or
// not the configured one.
Launch checkLaunch(const QStringList& arguments, const ModuleSettings& settings);

} // namespace tcepi::shell
