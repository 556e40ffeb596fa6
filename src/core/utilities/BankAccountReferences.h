#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace tcepi::db {
class Connection;
}

// The month in which each bank account is sent to the court: the registries file sends, after
// January, the accounts whose reference date (DESCON.DT_INSERIR_PIAUI) falls in the month.
namespace tcepi::utilities {

struct BankAccountReference {
    QString account; // CONTA, the key
    QString bank;
    QString agency;
    QString ledgerAccount; // BALCO
    QString title;         // RECUR
    int entity = 0;
    QString entityName;
    QDate reference;
    QDate storedReference; // as stored, so that only what changed is written
    bool changed() const { return reference != storedReference; }
};

// The accounts whose number contains the typed text, of one entity (0: every entity), by number.
QVector<BankAccountReference> bankAccountReferences(db::Connection& connection,
                                                    const QString& typedAccount = {}, int entity = 0);

// "Alterar Todas": the date on every listed account; false (and nothing changed) for no date.
bool setEveryReference(QVector<BankAccountReference>& accounts, const QDate& date);
QString invalidDateMessage(); // "Data Inválida!"

// Writes the reference dates that changed in one transaction and takes them as stored; throws
// db::DbError when the database refuses one, and then nothing is written.
int saveBankAccountReferences(db::Connection& connection, QVector<BankAccountReference>& accounts);
QString referencesSavedMessage();     // "Informações Salvas Com Sucesso!"
QString referencesUnchangedMessage(); // "Nenhuma Alteração para Salvar!": no date changed

// "Diário": how the court's files number the account, one item a line: the account, the agency,
// the account number and its check digit.
QString accountAsTheCourtNumbersIt(const QString& account, const QString& agency);

} // namespace tcepi::utilities
