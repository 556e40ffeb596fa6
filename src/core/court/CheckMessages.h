#pragma once

#include <QString>

// Messages that the checks before an export share with the other work on the same entries.
namespace tcepi::court {

// The caption of the messages that stop the work under way: "Lançamento interrompido!!!".
QString interruptedCaption();
// An entity without a type (TABEMPRESA.TIPO) stops whatever reads its entries: the message says
// where the accounts module takes the type.
QString entityTypeUndefinedMessage();

} // namespace tcepi::court
