#pragma once

#include "dataset/Table.h"

#include <QString>
#include <QVector>

namespace tcepi::registries {

// A kind of political agent as the court knows it (TCEPI_AGENTEPOLITICO.TIPO).
struct AgentType {
    QString value;   // "1" .. "8"
    QString caption; // "PREFEITO" ..
};

// The kinds the agent window offers, in the order of its type box.
const QVector<AgentType>& agentTypes();

// The caption the agent lists show for a stored type: the offered kinds, and "CONTADOR" for
// "0" (the accountant, whom the suite registers itself); empty for anything else.
QString agentTypeCaption(const QString& value);

// The agents' rows with the column TIPO_AGENTE added: the caption of each row's TIPO.
dataset::Table withAgentTypeCaptions(const dataset::Table& agents);

} // namespace tcepi::registries
