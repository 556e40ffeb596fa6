/*
 * Lists bank accounts from DESCON with their entity's name, lets the caller change reference dates
 * in memory, and writes back only the dates that differ from those read. Each row keeps its date
 * as loaded in storedReference. Saving compares against it, updates DESCON by CONTA in one
 * transaction, and after the commit takes the new dates as stored.
 */
#include "BankAccountReferences.h"

#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "lookup/LookupSearch.h"

namespace tcepi::utilities {

QVector<BankAccountReference> bankAccountReferences(db::Connection& connection, const QString& typedAccount,
                                                    int entity) {
    QString sql = QStringLiteral(
        "SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, C.DT_INSERIR_PIAUI, C.EMPRESA, E.NOME FROM "
        "DESCON C INNER JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA WHERE C.CONTA LIKE ? ESCAPE '\\'");
    // The typed text is escaped and wrapped in %, so it matches anywhere in the number: "12"
    // becomes "%12%", and a blank text gives "%%", which lists every account that has a number.
    QVariantList parameters{u'%' + lookup::escapedForLike(typedAccount) + u'%'};
    // Only a positive entity narrows the list; 0 or a negative value keeps every entity.
    if (entity > 0) {
        sql += QStringLiteral(" AND C.EMPRESA = ?");
        parameters.append(entity);
    }
    sql += QStringLiteral(" ORDER BY C.CONTA");
    QVector<BankAccountReference> accounts;
    db::ResultSet rows = connection.query(sql, parameters);
    while (rows.next()) {
        BankAccountReference account;
        account.account = rows.text(QStringLiteral("CONTA"));
        account.bank = rows.text(QStringLiteral("BANCO"));
        account.agency = rows.text(QStringLiteral("AGENCIA"));
        account.ledgerAccount = rows.text(QStringLiteral("BALCO"));
        account.title = rows.text(QStringLiteral("RECUR"));
        account.entity = static_cast<int>(rows.integer(QStringLiteral("EMPRESA")));
        account.entityName = rows.text(QStringLiteral("NOME"));
        account.reference = rows.date(QStringLiteral("DT_INSERIR_PIAUI"));
        // Both dates start equal, so changed() stays false until the caller sets another date.
        account.storedReference = account.reference;
        accounts.append(account);
    }
    return accounts;
}

bool setEveryReference(QVector<BankAccountReference>& accounts, const QDate& date) {
    // An invalid date returns before the loop, so every account keeps its date.
    if (!date.isValid())
        return false;
    for (BankAccountReference& account : accounts)
        account.reference = date;
    return true;
}

QString invalidDateMessage() {
    return QStringLiteral("Data Inválida!");
}

int saveBankAccountReferences(db::Connection& connection, QVector<BankAccountReference>& accounts) {
    db::Transaction transaction(connection);
    int written = 0;
    for (const BankAccountReference& account : accounts) {
        if (!account.changed())
            continue;
        // A cleared date (an invalid QDate) is bound as a null QVariant, so the column is set to
        // NULL.
        connection.execute(
            QStringLiteral("UPDATE DESCON SET DT_INSERIR_PIAUI = ? WHERE CONTA = ?"),
            {account.reference.isValid() ? QVariant(account.reference) : QVariant(), account.account});
        ++written;
    }
    transaction.commit();
    // This runs only after the commit, so if an update throws, the rows stay marked as changed and
    // can be saved again.
    for (BankAccountReference& account : accounts)
        account.storedReference = account.reference;
    return written;
}

QString referencesSavedMessage() {
    return QStringLiteral("Informações Salvas Com Sucesso!");
}

QString referencesUnchangedMessage() {
    return QStringLiteral("Nenhuma Alteração para Salvar!");
}

QString accountAsTheCourtNumbersIt(const QString& account, const QString& agency) {
    // The same split as the files make: the number without its check digit, then the digit.
    const QString number = court::formatBankAccount(account);
    // The items are separated by \r. CONTA_XML drops the formatted number's last character, and
    // the empty guard is there because chopped(1) needs at least one character. The check digit is
    // the account's last character upper-cased, so an account ending in "x" gives "X".
    return QStringLiteral("CONTA: ") + account + QStringLiteral("\r\rAGENCIA: ") +
           court::formatAgency(agency) + QStringLiteral("\rCONTA_XML: ") +
           number.chopped(number.isEmpty() ? 0 : 1) + QStringLiteral("\rDIGITO: ") +
           (account.isEmpty() ? QString() : QString(account.back()).toUpper());
}

} // namespace tcepi::utilities
