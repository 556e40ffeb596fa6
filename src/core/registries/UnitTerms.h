#pragma once

#include "dataset/Table.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::registries {

// The two registries of terms per budget unit: who manages each unit (TCEPI_GESTOR) and who
// authorizes its expenses (TCEPI_ORDENADOR). One window serves both; this says which.
enum class TermKind { Manager, Officer };

// What differs between the two registries: their table and the window's texts.
struct TermKindTexts {
    QString table;             // "TCEPI_GESTOR"
    QString caption;           // the window's caption
    QString title;             // its heading
    QString warningFirstLine;  // "Atenção! não cadastre o mesmo gestor"
    QString deleteAllQuestion; // "Deseja Realmente Excluir Toda a Lista de Gestores?"
    QString importQuestion;
    QString assignButton; // "Cadastrar Gestores para todas as Unidade Orçamentárias"
    QString assignQuestion;
    QString assignDone;        // "Gestores Cadastrados Com Sucesso!"
    bool sortableList = false; // a click on a column title sorts the list (officers only)
};
const TermKindTexts& termKindTexts(TermKind kind);

// One term: an agent at the head of a unit from a start date, until an end date when it has one.
struct UnitTerm {
    int code = 0; // 0: not stored yet
    std::optional<int> agent;
    QString agentCpf;  // shown beside the agent, not stored with the term
    QString agentName; // idem
    QString unit;
    QString unitName; // idem
    QDate start;
    QDate end;
};

// The list under the fields: CODIGO, CODIGO_AG, CPF, NOME, UNIDADE, NOME_UNIDADE, DTINI, DTFIM;
// managers by unit and start date, officers as the database returns them.
dataset::Table unitTermList(db::Connection& connection, TermKind kind);

// The stored term with that code, with its agent and unit names.
std::optional<UnitTerm> loadUnitTerm(db::Connection& connection, TermKind kind, int code);

// Stores the term (a new one when its code is 0) in one transaction and returns its code.
// Throws db::DbError when the database refuses it; nothing is then stored.
int saveUnitTerm(db::Connection& connection, TermKind kind, const UnitTerm& term);
void deleteUnitTerm(db::Connection& connection, TermKind kind, int code);
// Asked before "&Excluir" deletes the term on screen, naming its agent and unit.
QString deleteTermQuestion(TermKind kind, const UnitTerm& term);
// "&Excluir Todos": every term of the registry.
void deleteAllUnitTerms(db::Connection& connection, TermKind kind);

// Brings the previous year's terms whose agent (by CPF) is registered this year, both dates a
// year ahead, in one transaction. A term that overlaps one of the same agent and unit already
// here (a mandate of several years is in both years' registries; a second import) is not
// brought: the unit would have two terms on the same days.
struct TermImport {
    int imported = 0;
    int overlapping = 0; // terms left out because they overlap one already here
};
TermImport importUnitTermsFromPreviousYear(db::Connection& year, db::Connection& previousYear, TermKind kind);
// What the import says: how many were brought, and how many were left out and why.
QString termImportMessage(const TermImport& result);

// Why assigning one agent to every unit in use cannot start, in the window's words; empty when
// it can.
QString assignmentRefusal(const UnitTerm& onScreen);
// Writes one term of the agent, with the start and end dates on screen, for every unit of the
// assignment form of the units in use, in one transaction; a stored term on screen becomes the
// first unit's (its edits are stored with it) and the others are new. Returns the number of
// units; 0 when none is in use (nothing is written).
int assignToEveryUnit(db::Connection& connection, TermKind kind, const UnitTerm& onScreen);

} // namespace tcepi::registries
