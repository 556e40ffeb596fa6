#pragma once

#include "dataset/Table.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::registries {

// A political agent of the municipality (TCEPI_AGENTEPOLITICO).
struct PoliticalAgent {
    int code = 0; // 0: not stored yet
    QString cpf;  // as typed, usually masked (529.982.247-25)
    QString rg;
    QString issuer; // ORGAO
    QString name;
    QString city;
    QString state; // UF
    QString email;
    QString type;     // "1" .. "8", empty when none was chosen
    QDate registered; // DATA: decides the month in which the agent is exported
};

// The widest RG and issuing body the table stores.
constexpr int AgentDocumentWidth = 10;

// The first field that "&Ok" finds wrong, in the window's order, with its message: a blank CPF,
// a CPF that breaks the CPF rule, a blank name, no type.
enum class AgentField { Cpf, Name, Type };
struct AgentProblem {
    AgentField field;
    QString message;
};
std::optional<AgentProblem> agentProblem(const PoliticalAgent& agent);

// The CPF rule on the digits of what was typed: invalidAgentCpfMessage() otherwise.
bool agentCpfIsValid(const QString& typed);
QString invalidAgentCpfMessage(); // "CPF do Agente Político Inválido!"

// Asked before "&Excluir" deletes the agent: the agent is named, so that the user sees whom.
QString deleteAgentQuestion(const PoliticalAgent& agent);

std::optional<PoliticalAgent> loadAgent(db::Connection& connection, int code);
// Stores the agent (a new one when its code is 0) in one transaction and returns its code;
// throws db::DbError when the database refuses it.
int saveAgent(db::Connection& connection, const PoliticalAgent& agent);
void deleteAgent(db::Connection& connection, int code);

// The list of the " Visualizar " tab: CODIGO, CPF, NOME, TIPO_AGENTE, ordered by CODIGO; every
// agent, or those whose code is the text (byCode) or whose name contains it.
dataset::Table agentList(db::Connection& connection, bool byCode = false, const QString& text = {});

// Brings every agent of the previous year whose CPF is not registered this year, dated a year
// later, in one transaction; returns how many.
int importAgentsFromPreviousYear(db::Connection& year, db::Connection& previousYear);
// "Foi importado N registros!" or "Nenhum registro a ser importado!".
QString importMessage(int imported);

} // namespace tcepi::registries
