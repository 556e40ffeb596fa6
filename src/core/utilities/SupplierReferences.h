#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace tcepi::db {
class Connection;
}

// The month in which each supplier prepared for SAGRES (SAGRES_FORNECEDOR) is sent: its
// reference (REF, MM.YYYY), changed on screen and stored on "&Salvar".
namespace tcepi::utilities {

struct SupplierRow {
    // The key: whose list of creditors sent the row belongs to (the SAGRES unit, and the entity
    // of an export of one entity, 0 for a consolidated one) and the document.
    QString unit;
    qint64 entity = 0;
    QString cpfCnpj;
    QString reference;
    QString name;
    QString city;

    // As stored, so that only the references that changed are written.
    QString storedReference;
    bool changed() const { return reference != storedReference; }
};

// Whose list a row belongs to, as the grid shows it: "117" for a unit's consolidated list,
// "117 / 3" for an entity's own, "" for the rows of versions that kept one list for all.
QString supplierScope(const SupplierRow& row);

// The window's first list: every supplier, by reference and name.
QVector<SupplierRow> allSuppliers(db::Connection& connection);

// "Filtrar": the suppliers that have a reference whose name and CPF/CNPJ contain the texts typed;
// a blank text does not narrow.
QVector<SupplierRow> filteredSuppliers(db::Connection& connection, const QString& name,
                                       const QString& cpfCnpj);

// "Alterar Todas": every listed supplier takes the reference. Without a reference nothing
// changes and the answer is the warning to show.
std::optional<QString> setReferenceOfAll(QVector<SupplierRow>& rows, const QString& reference);

// Writes the reference of every supplier that changed, in one transaction, and takes the rows as
// stored; returns how many. Throws db::DbError when the database refuses one: nothing is written.
int saveSupplierReferences(db::Connection& connection, QVector<SupplierRow>& rows);

// The window's messages.
QString invalidReferenceMessage();               // "Referência Inválida!"
QString suppliersSavedMessage();                 // "Informações Salvas Com Sucesso!"
QString suppliersUnchangedMessage();             // "Nenhuma Alteração para Salvar!": no reference changed
QString supplierSaveFailure(const QString& why); // "Ocorreram Problemas: " + why

} // namespace tcepi::utilities
