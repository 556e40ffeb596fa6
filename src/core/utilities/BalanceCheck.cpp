/*
 * Validates a balance request and checks the entity's type in TABEMPRESA, which decides whose
 * entries are counted. It then runs one UNION query that gives per-month, per-account sums and a
 * total row. Each refusal tells the user why and names the field to go back to. tellBalanceOutcome
 * reports on a check that ran, and balanceCheckEntity turns a search row into the window's fields.
 */
#include "BalanceCheck.h"

#include "court/CheckMessages.h"
#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "shell/UserInteraction.h"

#include <algorithm>

namespace tcepi::utilities {

using shell::MessageIcon;

namespace {

const QString Attention = QStringLiteral("Atenção");

// A whole account has nine digits (1.1.1.1.1.01.01); fewer would sum several accounts at once.
constexpr int WholeAccountDigits = 9;

// The month an entry counts in: routine kinds in their own month, the closing kinds in 13, the
// consolidation in 14, anything else (an unknown kind, or none) in 0.
const QString MonthOfEntry =
    QStringLiteral("CASE WHEN (CONDIA_TCE.IE < 32) THEN EXTRACT(MONTH FROM CONDIA_TCE.DATAE)"
                   " WHEN ((CONDIA_TCE.IE = 32) OR (CONDIA_TCE.IE = 33)) THEN 13"
                   " WHEN (CONDIA_TCE.IE = 34) THEN 14 ELSE 0 END");

// Each sum is cast to NUMERIC(14,2); the balance is credits less debits, so a net debit comes out
// negative.
const QString Sums =
    QStringLiteral("CAST(SUM(CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) AS DEBIT,"
                   " CAST(SUM(CONDIA_TCE.CREDI) AS NUMERIC(14,2)) AS CREDI,"
                   " CAST(SUM(CONDIA_TCE.CREDI - CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) AS SALDO_CONTA");

// A condition on the entries' entity with its parameters.
struct EntityCondition {
    QString sql;
    QVariantList parameters;
};

// Gives one placeholder per entity; with orNone the IS NULL test stays inside the outer
// parentheses so it cannot escape the LIKE. For {0, 7} without orNone: " AND (CONDIA_TCE.UG IN (?,
// ?))"; with orNone and three entities: " AND (CONDIA_TCE.UG IN (?, ?, ?) OR CONDIA_TCE.UG IS
// NULL)".
EntityCondition entityIn(const QVariantList& entities, bool orNone) {
    QStringList marks;
    for (qsizetype n = 0; n < entities.size(); ++n)
        marks.append(QStringLiteral("?"));
    EntityCondition condition;
    condition.sql = QStringLiteral(" AND (CONDIA_TCE.UG IN (") + marks.join(QStringLiteral(", ")) +
                    (orNone ? QStringLiteral(") OR CONDIA_TCE.UG IS NULL)") : QStringLiteral("))"));
    condition.parameters = entities;
    return condition;
}

QVariantList entitiesOfUnit(db::Connection& connection, int unit) {
    QVariantList entities;
    db::ResultSet rows = connection.query(
        QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ? ORDER BY EMPRESA"), {unit});
    while (rows.next())
        entities.append(rows.value(0));
    return entities;
}

// toInt fails on any non-digit and on overflow, so "12a" or a ten-digit number gives no value.
std::optional<int> integerOf(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The result has no rows and points at the field, which is how tellBalanceOutcome knows to stay
// silent.
BalanceCheckResult refused(shell::UserInteraction& ui, BalanceCheckField field, const QString& text) {
    ui.inform(Attention, text, MessageIcon::Warning);
    return BalanceCheckResult{{}, field};
}

BalanceRow rowOf(const db::ResultSet& rows) {
    BalanceRow row;
    // Any GRUPO other than 2 is an account row.
    row.group =
        rows.integer(QStringLiteral("GRUPO")) == 2 ? BalanceRowGroup::Total : BalanceRowGroup::Account;
    // MOVIMENTO is NULL only in the total row, whose month is left empty.
    if (!rows.isNull(QStringLiteral("MOVIMENTO")))
        row.month = static_cast<int>(rows.integer(QStringLiteral("MOVIMENTO")));
    row.account = rows.text(QStringLiteral("BALCO"));
    row.title = rows.text(QStringLiteral("TITCO"));
    // A sum over entries without amounts is NULL: it counts as nothing.
    row.debit = rows.decimal(QStringLiteral("DEBIT")).rounded(2);
    row.credit = rows.decimal(QStringLiteral("CREDI")).rounded(2);
    row.balance = rows.decimal(QStringLiteral("SALDO_CONTA")).rounded(2);
    return row;
}

QVector<BalanceRow> monthlySums(db::Connection& connection, const QString& prefix,
                                const EntityCondition& entities) {
    // The LEFT JOIN keeps entries whose account is missing from CONPLA_TCE; their title comes back
    // NULL.
    const QString entries = QStringLiteral(" FROM CONDIA_TCE LEFT JOIN CONPLA_TCE ON CONPLA_TCE.BALCO ="
                                           " CONDIA_TCE.BALCO WHERE CONDIA_TCE.BALCO LIKE ?") +
                            entities.sql;
    const QString sql = QStringLiteral("SELECT 1 AS GRUPO, ") + MonthOfEntry +
                        QStringLiteral(" AS MOVIMENTO, CONDIA_TCE.BALCO, CONPLA_TCE.TITCO, ") + Sums +
                        entries + QStringLiteral(" GROUP BY ") + MonthOfEntry +
                        QStringLiteral(", CONDIA_TCE.BALCO, CONPLA_TCE.TITCO UNION ALL SELECT 2, NULL,"
                                       " CAST('TOTAL ' AS VARCHAR(20)), NULL, ") +
                        Sums + entries + QStringLiteral(" ORDER BY 1, 2, 3");
    // The entries clause appears in both halves of the UNION, so its parameters are bound twice in
    // order. For prefix "111110101" with entities {0, 7}: "111110101%", 0, 7, "111110101%", 0, 7.
    QVariantList parameters;
    for (int part = 0; part < 2; ++part) {
        parameters.append(prefix + u'%');
        parameters += entities.parameters;
    }
    QVector<BalanceRow> found;
    // ORDER BY 1, 2, 3 puts the account rows (group 1) by month, then by account, before the total
    // row.
    db::ResultSet rows = connection.query(sql, parameters);
    while (rows.next())
        found.append(rowOf(rows));
    // The total row comes whether or not any entry matched: alone, it is no result.
    const bool anyAccount = std::any_of(found.cbegin(), found.cend(), [](const BalanceRow& row) {
        return row.group == BalanceRowGroup::Account;
    });
    return anyAccount ? found : QVector<BalanceRow>();
}

} // namespace

BalanceCheckResult checkBalance(db::Connection& connection, shell::UserInteraction& ui,
                                const BalanceCheckRequest& request) {
    const QString entityText = request.entity.trimmed();
    const QString unitText = request.unit.trimmed();
    // digitsOnly drops a mask's points, so "1.1.1.1.1.01.01" counts as nine digits.
    const QString prefix = court::digitsOnly(request.account);
    // The checks run in this order; the first one that fails decides the message and the field
    // that gets the focus.
    if (entityText.isEmpty())
        return refused(ui, BalanceCheckField::Entity,
                       QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"));
    if (unitText.isEmpty())
        return refused(ui, BalanceCheckField::Unit, QStringLiteral("Unidade Gestora, Não Pode Ficar Vázio!"));
    if (prefix.size() < WholeAccountDigits)
        return refused(ui, BalanceCheckField::Account,
                       QStringLiteral("Preenha a Conta Contábel por completo!"));
    const std::optional<int> entity = integerOf(entityText);
    if (!entity)
        return refused(ui, BalanceCheckField::Entity,
                       QStringLiteral("Entidade Contábil Inválida: ") + entityText);
    const std::optional<int> unit = integerOf(unitText);
    if (!unit)
        return refused(ui, BalanceCheckField::Unit, QStringLiteral("Unidade Gestora Inválida: ") + unitText);

    const QString type =
        connection.scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {*entity})
            .toString()
            .trimmed();
    // An entity whose type reads empty cannot be checked, so the request is refused on the entity
    // field.
    if (type.isEmpty()) {
        ui.inform(court::interruptedCaption(), court::entityTypeUndefinedMessage(), MessageIcon::Warning);
        return BalanceCheckResult{{}, BalanceCheckField::Entity};
    }

    EntityCondition entities;
    // Any type other than "1" counts only the entity's own entries; request.consolidated matters
    // only for type "1".
    if (type != QLatin1String("1")) {
        entities = entityIn({*entity}, false);
    } else if (request.consolidated) {
        // The entries kept without an entity belong to the consolidation too.
        const QVariantList ofUnit = entitiesOfUnit(connection, *unit);
        // Refusing here also means entityIn never gets an empty IN list.
        if (ofUnit.isEmpty())
            return refused(ui, BalanceCheckField::Unit, unitWithoutEntitiesMessage(unitText));
        entities = entityIn(ofUnit, true);
    } else {
        // Without the unit, the entity's own entries and those kept under entity 0.
        entities = entityIn({0, *entity}, false);
    }

    BalanceCheckResult result;
    result.rows = monthlySums(connection, prefix, entities);
    return result;
}

void tellBalanceOutcome(shell::UserInteraction& ui, const BalanceCheckRequest& request,
                        const BalanceCheckResult& result) {
    if (result.problem != BalanceCheckField::None)
        return; // refused: the user has been told why
    // An empty list means no account matched, because monthlySums drops a total row that stands
    // alone.
    if (result.rows.isEmpty())
        ui.inform(Attention, QStringLiteral("Nenhum Item Encontrado para a Conta: ") + request.account,
                  MessageIcon::Warning);
    else
        ui.inform(QStringLiteral("Informação"), QStringLiteral("Resultado Apurado com Sucesso!"),
                  MessageIcon::Information);
}

BalanceCheckEntity balanceCheckEntity(const db::Record& chosen) {
    BalanceCheckEntity entity;
    entity.entity = chosen.text(QStringLiteral("EMPRESA"));
    entity.name = chosen.text(QStringLiteral("NOME"));
    entity.unit = chosen.text(QStringLiteral("CODAUDESP")).trimmed();
    // Unit and type are trimmed, so a padded "1 " still counts as consolidating; entity and name
    // stay as read.
    entity.consolidated = chosen.text(QStringLiteral("TIPO")).trimmed() == QLatin1String("1");
    return entity;
}

QString unitWithoutEntitiesMessage(const QString& unit) {
    return QStringLiteral("Nenhuma Entidade Encontrada para a Unidade Gestora: ") + unit;
}

} // namespace tcepi::utilities
