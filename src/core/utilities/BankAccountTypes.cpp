/*
 * Compares the type written in the court's opening entries (CONDIA_TCE, IE = 1) with each bank
 * account's DESCON classification, and rewrites the entries that disagree. accountTypes maps a
 * normalised identity (entity, bank, agency, account) to the classification.
 * bankAccountTypeDifferences normalises each entry the same way, looks it up, and keeps the
 * entry's raw values. correctBankAccountTypes then uses only that list to match those exact rows,
 * so the analysis must run first.
 */
#include "BankAccountTypes.h"

#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"

#include <QHash>

namespace tcepi::utilities {

namespace {

// Equality compares field by field, and qHash below mixes the same four fields, so keys that
// compare equal fall in the same bucket, as QHash requires.
struct AccountKey {
    int entity;
    QString bank;
    QString agency;
    QString account;
    bool operator==(const AccountKey&) const = default;
};

size_t qHash(const AccountKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.entity, key.bank, key.agency, key.account);
}

// The entries keep the agency without its check digit, padded or not; its digits padded to five
// characters meet the account's normalised agency whichever way it was written.
QString entryAgencyForComparison(const QString& stored) {
    // Only the digits are kept, then padded to five characters: "1234" becomes "01234", the form
    // the account's agency is compared in.
    return court::zeroPadLeft(court::digitsOnly(stored), 5);
}

// The classification of each account, by its normalised identity; the first account of an
// identity wins.
QHash<AccountKey, QString> accountTypes(db::Connection& connection) {
    QHash<AccountKey, QString> types;
    db::ResultSet rows = connection.query(
        QStringLiteral("SELECT DISTINCT A.EMPRESA, A.BANCO, A.AGENCIA, A.CONTA, A.CLASSPI FROM DESCON A "
                       "ORDER BY A.EMPRESA, A.BANCO, A.AGENCIA, A.CONTA"));
    while (rows.next()) {
        const db::Record row = db::Record::fromCurrentRow(rows);
        const AccountKey key{row.value(QStringLiteral("EMPRESA")).toInt(),
                             row.text(QStringLiteral("BANCO")).trimmed(),
                             court::formatAgency(row.text(QStringLiteral("AGENCIA"))),
                             court::formatBankAccount(row.text(QStringLiteral("CONTA")))};
        // The ORDER BY makes "first" predictable: among rows that normalise to the same identity,
        // the earliest in that order gives the classification.
        if (!types.contains(key))
            types.insert(key, row.text(QStringLiteral("CLASSPI")));
    }
    return types;
}

} // namespace

QVector<BankAccountTypeDifference> bankAccountTypeDifferences(db::Connection& connection) {
    const QHash<AccountKey, QString> types = accountTypes(connection);
    QVector<BankAccountTypeDifference> differences;
    db::ResultSet rows = connection.query(QStringLiteral(
        "SELECT DISTINCT CONDIA_TCE.UG, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, "
        "(CONDIA_TCE.CONTA_XML || CONDIA_TCE.DVCONTA_XML) AS CONTA, CONDIA_TCE.CONTA_XML, "
        "COALESCE(CONDIA_TCE.CONTA_TIPO, '1') AS CONTA_TIPO FROM CONDIA_TCE "
        "WHERE (NOT CONDIA_TCE.BANCO IS NULL) AND CONDIA_TCE.IE = 1 "
        "ORDER BY CONDIA_TCE.UG, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA"));
    while (rows.next()) {
        const db::Record row = db::Record::fromCurrentRow(rows);
        // The entry's key has to be built like the account's: UG as the entity, the trimmed bank,
        // the agency padded to five digits, and CONTA_XML joined with its check digit and trimmed.
        const AccountKey key{row.value(QStringLiteral("UG")).toInt(),
                             row.text(QStringLiteral("BANCO")).trimmed(),
                             entryAgencyForComparison(row.text(QStringLiteral("AGENCIA"))),
                             row.text(QStringLiteral("CONTA")).trimmed()};
        const auto found = types.constFind(key);
        // Entries whose identity has no account in DESCON are skipped, not reported.
        if (found == types.constEnd())
            continue;
        const QString entryType = row.text(QStringLiteral("CONTA_TIPO"));
        // A missing CONTA_TIPO arrives as "1" from the COALESCE, so an entry without a type
        // differs from any account whose classification is not "1".
        if (entryType.trimmed() == found->trimmed())
            continue;
        BankAccountTypeDifference difference;
        difference.entity = key.entity;
        // The entry's own BANCO, AGENCIA and CONTA_XML are kept untrimmed and unpadded, because
        // the correction's WHERE compares them with the stored columns exactly.
        difference.bank = row.text(QStringLiteral("BANCO"));
        difference.agency = key.agency;
        difference.account = key.account;
        difference.accountType = *found;
        difference.entryAgency = row.text(QStringLiteral("AGENCIA"));
        difference.entryAccount = row.text(QStringLiteral("CONTA_XML"));
        difference.entryType = entryType;
        differences.append(difference);
    }
    return differences;
}

QString analysisMessage(const QVector<BankAccountTypeDifference>& differences) {
    // An empty analysis reuses the correction's "nothing listed" message.
    return differences.isEmpty() ? nothingToCorrectMessage()
                                 : QStringLiteral("Analise Concluída com Sucesso, Veja as Diferênças!");
}

int correctBankAccountTypes(db::Connection& connection,
                            const QVector<BankAccountTypeDifference>& differences) {
    db::Transaction transaction(connection);
    // The values returned by each execute are summed in 64 bits and narrowed to int only on
    // return.
    qint64 corrected = 0;
    for (const BankAccountTypeDifference& difference : differences) {
        // The entries without a type were compared as "1", and are matched the same way here. An
        // account without a classification writes an empty type, which the next analysis takes as
        // agreeing with it.
        const QString type = difference.accountType.isNull() ? QStringLiteral("") : difference.accountType;
        corrected += connection.execute(
            QStringLiteral("UPDATE CONDIA_TCE SET CONTA_TIPO = ? WHERE IE = 1 AND UG = ? AND BANCO = ? "
                           "AND AGENCIA = ? AND CONTA_XML = ? AND COALESCE(CONTA_TIPO, '1') = ?"),
            {type, difference.entity, difference.bank, difference.entryAgency, difference.entryAccount,
             difference.entryType});
    }
    // The commit comes after every update, so a DbError from any update leaves the loop before the
    // commit is reached.
    transaction.commit();
    return static_cast<int>(corrected);
}

QString nothingToCorrectMessage() {
    return QStringLiteral("Nenhuma Conta Bancária Listada para Correção!");
}

QString correctionDoneMessage(int corrected) {
    // The \r starts a second line: a count of 3 gives "Correção Executada Com Sucesso!", then "3
    // lançamento(s) corrigido(s).".
    return QStringLiteral("Correção Executada Com Sucesso!\r") + QString::number(corrected) +
           QStringLiteral(" lançamento(s) corrigido(s).");
}

QString correctionFailure(const QString& why) {
    return QStringLiteral("Ocorreram Problemas: ") + why;
}

} // namespace tcepi::utilities
