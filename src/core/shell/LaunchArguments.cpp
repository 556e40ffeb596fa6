/*
 * Reads the launch settings and checks the positional arguments the suite passes. The first must
 * equal the configured token; the second and third become the login and user name, and the login
 * turns on developer mode when it equals the developer word.
 */
#include "LaunchArguments.h"

#include "ModuleSettings.h"

namespace tcepi::shell {

QString launchToken(const ModuleSettings& settings) {
    return settings.value(QStringLiteral("LAUNCH"), QStringLiteral("Token"), QStringLiteral("TCEPI"));
}

QString developerWord(const ModuleSettings& settings) {
    return settings.value(QStringLiteral("LAUNCH"), QStringLiteral("DeveloperWord"));
}

Launch checkLaunch(const QStringList& arguments, const ModuleSettings& settings) {
    if (arguments.value(0) != launchToken(settings))
        throw LaunchError(
            QStringLiteral("O módulo TCE-PI deve ser aberto pelo sistema VORN: a senha de execução "
                           "recebida não confere.\rAbra o módulo pelo menu do sistema ou, se a senha "
                           "do sistema mudou, informe-a em TCEPI.INI, seção [LAUNCH], chave Token."));
    Launch launch;
    launch.login = arguments.value(1);
    launch.userName = arguments.value(2);
    // The isEmpty test keeps an absent login from matching an unset, empty developer word.
    launch.developerMode = !launch.login.isEmpty() && launch.login == developerWord(settings);
    return launch;
}

} // namespace tcepi::shell
