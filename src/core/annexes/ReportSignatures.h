#pragma once

#include "dataset/Table.h"
#include "lookup/EntityChoices.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::annexes {

// The store's document that holds every entity's and annex's signatures.
inline const QString SignatureDocument = QStringLiteral("ASSINATURA_RELATORIO_TCEPI.XML");

// Who signs a block, by the position the window and the table keep (0: nobody chosen).
enum class OfficeType { None = 0, Authority, Accountant, Treasurer, ExpenseAuthoriser, FinanceSecretary };

// The "Redefinir para:" list: empty, then the five offices in their stored order.
QStringList officeTypeCaptions();

// One of the three blocks at the foot of an annex report.
struct SignatureBlock {
    bool shown = true;
    QString name;
    QString office;
    QString cpf;
    int officeType = 0; // an OfficeType position

    bool operator==(const SignatureBlock&) const = default;
};

enum BlockPosition { LeftBlock, CentreBlock, RightBlock, BlockCount };

// The signatures of an entity for one annex, or its default row when the annex is empty.
struct ReportSignature {
    QString entity; // the entity number without leading zeros, "0" for the consolidated entity
    QString annex;
    std::array<SignatureBlock, BlockCount> blocks;

    bool operator==(const ReportSignature&) const = default;
};

// The annex box's items: the entity's default row first.
QStringList annexCodes();

// The entity code as the table keeps it: digits only, leading zeros dropped ("03" is "3", "00"
// is "0"); a code without digits is the consolidated entity.
QString entityCodeText(const QString& code);

// The "Entidade:" box: "0 - CONSOLIDADO", then "EMPRESA - NOME" in number order.
QVector<lookup::EntityChoice> signatureEntityChoices(db::Connection& connection);

// The entity's name, office and CPF for an office type, from TABEMPRESA; nothing when the
// entity has no row or the type is none.
std::optional<SignatureBlock> officeDefaults(db::Connection& connection, int entity, int officeType);

// The empty table with the stored columns, in their order.
dataset::Table emptySignatureTable();
// The stored table, or an empty one when the store has no document yet.
dataset::Table loadSignatureTable(shell::SuiteSession& session);

// The row of exactly that entity and annex.
std::optional<ReportSignature> findSignature(const dataset::Table& table, const QString& entity,
                                             const QString& annex);

// "&Confirmar": replaces the row of the signature's entity and annex (or adds it) and stores the
// whole table.
void confirmSignature(shell::SuiteSession& session, const ReportSignature& signature);

// What the annex should do about its signatures before it prints.
struct SignatureCheck {
    enum class Outcome {
        PrintWithRow,           // `signature` is the annex's own row or the entity's default
        PrintWithoutSignatures, // the user chose to print with every block hidden
        DefineSignatures,       // the user wants the signature window now; nothing prints
    };
    Outcome outcome = Outcome::PrintWithoutSignatures;
    ReportSignature signature;
};

// Before an annex prints: the annex's row, else the entity's default row, else the user's
// choice between printing without signatures and defining them. `catalogueCode` is the entity
// as the annex catalogue holds it ("00", "03").
SignatureCheck checkSignature(shell::SuiteSession& session, const QString& catalogueCode,
                              const QString& annex);

// The question asked when neither row exists.
QString missingSignatureQuestion(const QString& entity);

} // namespace tcepi::annexes
