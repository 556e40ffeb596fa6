/*
 * Loads suppliers from SAGRES_FORNECEDOR into rows that remember the reference as read. The caller
 * changes references in memory, and only the changed ones are written back, keyed by unit, entity
 * and CPF/CNPJ. Both loaders share the column list and the row mapping in supplierRows, and
 * filteredSuppliers adds bound LIKE conditions for what was typed. Saving runs in one transaction
 * and marks the rows as stored only after the commit.
 */
#include "SupplierReferences.h"

#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"
#include "lookup/LookupSearch.h"

namespace tcepi::utilities {

namespace {

const QString SupplierColumns =
    QStringLiteral("SELECT REF, UNIDADE_GESTORA, EMPRESA, CPFCNPJ, NOME, CIDADE FROM SAGRES_FORNECEDOR");

QVector<SupplierRow> supplierRows(db::Connection& connection, const QString& sql,
                                  const QVariantList& params) {
    QVector<SupplierRow> rows;
    db::ResultSet result = connection.query(sql, params);
    while (result.next()) {
        const db::Record record = db::Record::fromCurrentRow(result);
        SupplierRow row;
        row.unit = record.text(QStringLiteral("UNIDADE_GESTORA"));
        row.entity = record.value(QStringLiteral("EMPRESA")).toLongLong();
        row.cpfCnpj = record.text(QStringLiteral("CPFCNPJ"));
        row.reference = record.text(QStringLiteral("REF"));
        row.name = record.text(QStringLiteral("NOME"));
        row.city = record.text(QStringLiteral("CIDADE"));
        // Both references start equal, so a freshly loaded row counts as unchanged.
        row.storedReference = row.reference;
        rows.append(row);
    }
    return rows;
}

// The pattern is cast to a text of its own, so that one wider than the column is no error.
const QString LikePattern = QStringLiteral(" LIKE CAST(? AS VARCHAR(300)) ESCAPE '\\'");

QString containing(const QString& typed) {
    return u'%' + lookup::escapedForLike(typed) + u'%';
}

} // namespace

QString supplierScope(const SupplierRow& row) {
    // Entity 0 shows the unit alone; otherwise unit 117 with entity 3 shows "117 / 3".
    if (row.entity == 0)
        return row.unit;
    return row.unit + QStringLiteral(" / ") + QString::number(row.entity);
}

QVector<SupplierRow> allSuppliers(db::Connection& connection) {
    // Unlike the filter, this list also holds suppliers without a reference.
    return supplierRows(
        connection, SupplierColumns + QStringLiteral(" ORDER BY REF, NOME, UNIDADE_GESTORA, EMPRESA"), {});
}

QVector<SupplierRow> filteredSuppliers(db::Connection& connection, const QString& name,
                                       const QString& cpfCnpj) {
    // Rows without a reference are always left out. Each condition below adds one placeholder and
    // its parameter in the same order, so the CPF/CNPJ pattern binds before the name.
    QString sql = SupplierColumns + QStringLiteral(" WHERE NOT REF IS NULL");
    QVariantList params;
    if (!cpfCnpj.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CPFCNPJ") + LikePattern;
        params.append(containing(cpfCnpj.trimmed()));
    }
    if (!name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND NOME") + LikePattern;
        params.append(containing(name.trimmed()));
    }
    return supplierRows(connection, sql + QStringLiteral(" ORDER BY REF, NOME, UNIDADE_GESTORA, EMPRESA"),
                        params);
}

std::optional<QString> setReferenceOfAll(QVector<SupplierRow>& rows, const QString& reference) {
    // A blank reference returns the warning before the loop; otherwise every row gets the trimmed
    // text.
    if (reference.trimmed().isEmpty())
        return invalidReferenceMessage();
    for (SupplierRow& row : rows)
        row.reference = reference.trimmed();
    return std::nullopt;
}

int saveSupplierReferences(db::Connection& connection, QVector<SupplierRow>& rows) {
    db::Transaction transaction(connection);
    int written = 0;
    for (const SupplierRow& row : rows) {
        if (!row.changed())
            continue;
        // An empty reference is stored as NULL, and the row is found by unit, entity and CPF/CNPJ.
        connection.execute(
            QStringLiteral("UPDATE SAGRES_FORNECEDOR SET REF = ? WHERE UNIDADE_GESTORA = ? AND "
                           "EMPRESA = ? AND CPFCNPJ = ?"),
            {row.reference.isEmpty() ? QVariant() : QVariant(row.reference), row.unit, row.entity,
             row.cpfCnpj});
        ++written;
    }
    transaction.commit();
    // This runs only after the commit, so if an update throws, the rows stay marked as changed.
    for (SupplierRow& row : rows)
        row.storedReference = row.reference;
    return written;
}

QString invalidReferenceMessage() {
    return QStringLiteral("Referência Inválida!");
}

QString suppliersSavedMessage() {
    return QStringLiteral("Informações Salvas Com Sucesso!");
}

QString suppliersUnchangedMessage() {
    return QStringLiteral("Nenhuma Alteração para Salvar!");
}

QString supplierSaveFailure(const QString& why) {
    return QStringLiteral("Ocorreram Problemas: ") + why;
}

} // namespace tcepi::utilities
