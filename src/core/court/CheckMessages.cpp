/*
 * Fixed Portuguese texts for the checks. The entity-type message separates its lines with a
 * carriage return.
 */
#include "CheckMessages.h"

namespace tcepi::court {

QString interruptedCaption() {
    return QStringLiteral("Lançamento interrompido!!!");
}

QString entityTypeUndefinedMessage() {
    return QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro "
                          "Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\"");
}

} // namespace tcepi::court
