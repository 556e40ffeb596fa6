#pragma once

#include "dataset/Table.h"
#include "db/Record.h"
#include "reports/Report.h"

#include <QString>

// The reports the consistency checks print before the files are written: each lists the rows
// that stop the court's validator or deserve the user's look, under the common header
// ("Exercício: " and the year, the client's name, address and CNPJ).
namespace tcepi::exportrun::checks {

// Budget units found twice (columns CODLO, EMPENHO, DATA, ENTIDADE, NOME_ENTIDADE, ACAO, CPF).
reports::Report duplicateUnitsReport(const dataset::Table& rows, const db::Record& header,
                                     const QString& year);
// The fichas of those units, one group per unit (SAGRE, CODLO, FICHA, EMPRESA, ENTIDADE).
reports::Report unitFichasReport(const dataset::Table& rows, const db::Record& header, const QString& year);
// Problems by kind and key (EMPRESA, TIPO, CHAVE, VALOR, ERRO, SOLUCAO).
reports::Report problemsReport(const dataset::Table& rows, const db::Record& header, const QString& year);
// Bank accounts without the court's classification, or cash accounts with a wrong one
// (ERRO, EMPRESA, BANCO, AGENCIA, CONTA, CONTAC, CAIXA, CLASSPI).
reports::Report bankClassificationReport(const dataset::Table& rows, const db::Record& header,
                                         const QString& year);
// Budgeted revenue against appropriations per unit and funding source (CODAUDESP, FONGRUPO,
// RECEITA, DESPESA, DIFERENCA), with the entities as legend (EMPRESA, NOME, CODAUDESP).
reports::Report revenueExpenseReport(const dataset::Table& rows, const dataset::Table& entities,
                                     const db::Record& header, const QString& year);
// Fichas whose execution differs from the budget, one group per characteristic (SEQ, TIPO,
// EMPRESA, FICHA, EXECUCAO, ORCAMENTO, DIFERENCA).
reports::Report budgetRecordsReport(const dataset::Table& rows, const db::Record& header,
                                    const QString& year);

} // namespace tcepi::exportrun::checks
