#pragma once

#include "dataset/Table.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

// How each budget revenue of the suite (RECDIS) is known to the court: its court revenue code
// (COD_TCE, eight digits of the court's revenue catalogue) and its "TCE" mark (EXP_TCE).
namespace tcepi::relationships {

struct RevenueRow {
    int ficha = 0;
    QString suiteCode;                // CODRE, dotted: 1112.50.01.00
    QString name;                     // NOMRE
    QString courtAccount;             // BALCO_TCE
    std::optional<QString> courtCode; // COD_TCE; nothing when null
    QString exportMark;               // EXP_TCE: "S" or "N"

    // As stored, so that only what changed is written.
    std::optional<QString> storedCourtCode;
    QString storedExportMark;
    bool changed() const { return courtCode != storedCourtCode || exportMark != storedExportMark; }
};

// The budget revenues as the window opens on them, by revenue code. The deduction revenues
// (codes beginning 9510) are never related: the court has no code for them.
QVector<RevenueRow> budgetRevenues(db::Connection& connection);
// The same for one entity (0: every entity), by court account, as "Filtrar" lists them.
QVector<RevenueRow> budgetRevenuesOfEntity(db::Connection& connection, int entity);

// The court's form of a suite revenue code: its first eight digits (1112.50.01.00 → 11125001).
QString courtCodeOfSuiteCode(const QString& suiteCode);

// The repairs made on opening: a revenue without a court code takes its own code's court form;
// a court code written with points is reduced to its first eight digits. Returns whether any code
// was reduced (the window's red notice).
bool repairOnOpening(QVector<RevenueRow>& rows);
// "Filtrar": a revenue without a court code takes its own code's court form. Returns how many.
int fillEmptyCourtCodes(QVector<RevenueRow>& rows);

// The court codes of the revenue catalogue (CODIGO).
QSet<QString> catalogueCodes(const dataset::Table& catalogue);
// Whether the digits of a court code are a code of the catalogue.
bool isCatalogueCode(const QSet<QString>& codes, const std::optional<QString>& courtCode);

// "Classificação Automática": each revenue without a court code (blank counts as none) takes the
// first catalogue code, in code order, that begins with the revenue's first ten characters
// without points. Returns how many were classified.
int classifyAutomatically(QVector<RevenueRow>& rows, const dataset::Table& catalogue);

// A click on the "TCE" cell: "S" becomes "N", anything else "S".
QString toggledExportMark(const QString& mark);

// Writes the court code and the mark of every row that changed, in one transaction, and takes the
// rows as stored. Throws db::DbError when the database refuses one: nothing is written then.
int saveRevenueRows(db::Connection& connection, QVector<RevenueRow>& rows);

// The revenue pick list ("Código da Receita Orçamentária"): the catalogue rows (CODIGO,
// DESCRICAO) in code order whose trimmed code begins with the typed code and whose description
// contains the typed description, case aside; a blank text does not narrow.
QVector<QPair<QString, QString>> revenuePickList(const dataset::Table& catalogue, const QString& code,
                                                 const QString& description);

// The window's messages.
QString revenueSavedMessage();                  // "Informações Salvas Com Sucesso!"
QString revenueUnchangedMessage();              // "Nenhuma Alteração para Salvar!"
QString revenueSaveFailure(const QString& why); // "Ocorreram Problemas: " + why
QString noEntityChosenMessage();                // "Selecione uma Entidade ..."
QString codesCorrectedNotice();                 // the red notice

} // namespace tcepi::relationships
