/*
 * Sets DT_INSERIR of one programme, action, budget unit or allocation line to the first day of a
 * chosen sending reference. groupTable gives each group its table, code column, messages and code
 * width. applyReference checks the inputs in a fixed order, confirms the code exists, and updates
 * it in one transaction. It returns the message to show and the box that should take the focus.
 */
#include "GeneralReferences.h"

#include "SendingReferences.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace tcepi::utilities {

namespace {

struct GroupTable {
    QString table;
    QString codeColumn;
    QString emptyCode;
    QString notFound;
    int codeWidth = 0; // 0: a number
};

GroupTable groupTable(ReferenceGroup group) {
    switch (group) {
    case ReferenceGroup::Programmes:
        return {QStringLiteral("TABPROGRAMA"), QStringLiteral("PROGRAMA"),
                QStringLiteral("Digite um Programa Antes de Executar ..."),
                QStringLiteral("Programa Não Encontrada, Verifique a Existencia dessa Conta"), 4};
    case ReferenceGroup::Actions:
        return {QStringLiteral("TABPROJATIV"), QStringLiteral("PROJATIV"),
                QStringLiteral("Digite uma Ação Antes de Executar ..."),
                QStringLiteral("Ação Não Encontrada, Verifique a Existencia dessa Conta"), 4};
    case ReferenceGroup::BudgetUnits:
        return {QStringLiteral("TABUNIDADE"), QStringLiteral("CODLO"),
                QStringLiteral("Digite uma Unidade Antes de Executar ..."),
                QStringLiteral("Unidade Não Encontrada, Verifique a Existencia dessa Unidade"), 8};
    case ReferenceGroup::AllocationLines:
        break;
    }
    // Allocation lines take this return after the switch, with codeWidth 0, which skips the length
    // check.
    return {QStringLiteral("DESDIS"), QStringLiteral("FICHA"),
            QStringLiteral("Digite uma Ficha Antes de Executar ..."),
            QStringLiteral("Ficha Não Encontrada, Verifique a Existencia dessa Ficha")};
}

QString errorMessage() {
    return QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada");
}

} // namespace

ReferenceOutcome applyReference(db::Connection& connection, ReferenceGroup group, const QString& code,
                                const QString& reference) {
    const GroupTable target = groupTable(group);
    // The checks run reference, then code, then date, so the first problem found decides both the
    // message and the focus.
    if (reference.trimmed().isEmpty())
        return {QStringLiteral("Selecione um Referência Antes de Executar ..."), ReferenceField::Reference};
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return {target.emptyCode, ReferenceField::Code};
    // A reference that is not MM.YYYY gives an invalid date, which ends in the generic error with
    // no focus.
    const QDate firstDay = firstDayOfReference(reference);
    if (!firstDay.isValid())
        return {errorMessage(), ReferenceField::None};
    // The allocation lines are numbered: a code that is no number cannot name one.
    QVariant key = typed;
    // For a ficha the key is bound as an int; the other groups bind the trimmed text.
    if (group == ReferenceGroup::AllocationLines) {
        bool isNumber = false;
        const int ficha = typed.toInt(&isNumber);
        if (!isNumber)
            return {errorMessage(), ReferenceField::None};
        key = ficha;
    }
    // A code longer than the column names no registry (and would fail as a parameter).
    if (target.codeWidth > 0 && typed.size() > target.codeWidth)
        return {target.notFound, ReferenceField::None};
    // The table and column names come from the group, never from what was typed.
    const QString where = QStringLiteral(" WHERE ") + target.codeColumn + QStringLiteral(" = ?");
    try {
        db::Transaction transaction(connection);
        // An invalid scalar is taken as no matching row, and returning here leaves the transaction
        // uncommitted.
        if (!connection.scalar(QStringLiteral("SELECT 1 FROM ") + target.table + where, {key}).isValid())
            return {target.notFound, ReferenceField::None};
        connection.execute(QStringLiteral("UPDATE ") + target.table + QStringLiteral(" SET DT_INSERIR = ?") +
                               where,
                           {firstDay, key});
        transaction.commit();
    } catch (const db::DbError& error) {
        // The database's own message follows the generic one on a new line.
        return {errorMessage() + u'\r' + error.message(), ReferenceField::None};
    }
    // updated is true only on this path.
    return {QStringLiteral("Operação Efetuada Com Sucesso!"), ReferenceField::None, true};
}

QString referenceCaption() {
    return QStringLiteral("ATENÇÃO");
}

} // namespace tcepi::utilities
