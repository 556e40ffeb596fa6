#pragma once

#include <QString>
#include <QVector>

namespace tcepi::db {
class Connection;
}

// The type of each bank account in the ledger's opening entries kept for the court (CONDIA_TCE,
// IE = 1) against the account's current SAGRES classification (DESCON.CLASSPI): an account whose
// type changed between years opens the new year with the old one.
namespace tcepi::utilities {

struct BankAccountTypeDifference {
    int entity = 0;      // UG of the entries, EMPRESA of the account
    QString bank;        // BANCO
    QString agency;      // the account's agency, normalised (1234-5 gives 01234)
    QString account;     // the account with its check digit, normalised
    QString accountType; // the account's classification (TIPO): what the entries should say

    // How the opening entries hold it: their own agency, CONTA_XML, and their type (TIPODIARIO),
    // "1" when they hold none.
    QString entryAgency;
    QString entryAccount;
    QString entryType;
};

// "Analisar Contas *": the accounts whose opening entries carry another type than theirs, in the
// order of entity, bank and agency of the entries.
QVector<BankAccountTypeDifference> bankAccountTypeDifferences(db::Connection& connection);

// The analysis's closing message: the differences to look at, or that there are none.
QString analysisMessage(const QVector<BankAccountTypeDifference>& differences);

// "&Executar Correção": the opening entries of each listed account take the account's type, in one
// transaction; returns how many entries changed. Throws db::DbError when the database refuses one:
// nothing is changed then.
int correctBankAccountTypes(db::Connection& connection,
                            const QVector<BankAccountTypeDifference>& differences);

// The window's messages.
QString nothingToCorrectMessage();             // "Nenhuma Conta Bancária Listada para Correção!"
QString correctionDoneMessage(int corrected);  // "Correção Executada Com Sucesso!", then the count
QString correctionFailure(const QString& why); // "Ocorreram Problemas: " + why

} // namespace tcepi::utilities
