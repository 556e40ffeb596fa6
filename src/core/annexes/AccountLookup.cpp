#include "AccountLookup.h"

#include "db/Connection.h"
#include "db/ResultSet.h"
#include "lookup/LookupSearch.h"

namespace tcepi::annexes {

namespace {

// What the user types is compared as a text of its own width: bound against the column itself it
// would take the column's width, and a pattern longer than the column ("3112%" for a six-character
// code typed in full, or anything pasted) would be an error instead of finding nothing.
const QString TypedText = QStringLiteral("CAST(? AS VARCHAR(300))");

// The word searches read the columns widened for the same reason.
const QString AccountColumn = QStringLiteral("CAST(DESCON.CONTA AS VARCHAR(300))");
const QString ResourceColumn = QStringLiteral("CAST(DESCON.RECUR AS VARCHAR(300))");

bool isBlank(const QString& typed) {
    return typed.trimmed().isEmpty();
}

// A link group or code as a pattern of its beginning: LIKE's own characters stand for themselves,
// and each blank stands for any one character, so that "1 0" finds the groups 100 to 190.
QString linkPattern(const QString& typed) {
    QString pattern = lookup::escapedForLike(typed);
    pattern.replace(u' ', u'_');
    return pattern + u'%';
}

QString prefixPattern(const QString& typed) {
    return lookup::escapedForLike(typed) + u'%';
}

SqlCondition typedLike(const QString& column, const QString& pattern) {
    return {column + QStringLiteral(" LIKE ") + TypedText + QStringLiteral(" ESCAPE '\\'"), {pattern}};
}

SqlCondition wordsOver(const QString& column, const QString& typed) {
    const lookup::LookupQuery words = lookup::wordsCondition(column, typed);
    return {words.sql, words.parameters};
}

// The kinds ticked, any of them: a kind left blank is the accounts without one.
SqlCondition anyKind(const QStringList& kinds) {
    SqlCondition condition;
    QStringList tests;
    for (const QString& kind : kinds) {
        if (kind.isEmpty()) {
            tests.append(QStringLiteral("DESCON.TIPO IS NULL"));
        } else {
            tests.append(QStringLiteral("DESCON.TIPO = ") + TypedText);
            condition.parameters.append(kind);
        }
    }
    condition.text = u'(' + tests.join(QStringLiteral(" or ")) + u')';
    return condition;
}

int entityNumberOf(const QString& entityCode) {
    AnnexSelection selection;
    selection.entityCode = entityCode;
    return selection.entityNumber();
}

// The entity compared by its number: DESCON.EMPRESA is an integer, and the code the catalogue
// gives ("01") is not the text the database would make of it ("1").
std::optional<SqlCondition> entityOf(const QString& entityCode) {
    const int entity = entityNumberOf(entityCode);
    if (entity == 0)
        return std::nullopt;
    return SqlCondition{QStringLiteral("DESCON.EMPRESA = ?"), {entity}};
}

SqlCondition whereAll(const QVector<SqlCondition>& conditions) {
    SqlCondition joined;
    for (const SqlCondition& condition : conditions) {
        joined.text += joined.text.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        joined += condition;
    }
    return joined;
}

bool anyRow(db::Connection& connection, const QString& sql, const QVariantList& parameters) {
    db::ResultSet rows = connection.query(sql, parameters);
    return rows.next();
}

QString& chosenAccount() {
    static QString account;
    return account;
}

} // namespace

QStringList accountLookupColumns() {
    return {QStringLiteral("BANCO"),    QStringLiteral("CONTA"), QStringLiteral("RECUR"),
            QStringLiteral("DEBIT"),    QStringLiteral("CREDI"), QStringLiteral("SALDO"),
            QStringLiteral("BALCO"),    QStringLiteral("TIPO"),  QStringLiteral("VINGRUPO"),
            QStringLiteral("VINCODIGO")};
}

QString accountLookupCaptionSuffix(const QString& entityCode) {
    if (entityNumberOf(entityCode) == 0)
        return QStringLiteral("    Conta Bancária - (Consolidado)");
    return QStringLiteral("    Conta Bancária - (Empresa: ") + entityCode + u')';
}

SqlCondition accountConditions(const AccountSearch& search) {
    QVector<SqlCondition> conditions;
    if (const std::optional<SqlCondition> entity = entityOf(search.entityCode))
        conditions.append(*entity);
    if (!isBlank(search.account))
        conditions.append(wordsOver(AccountColumn, search.account));
    if (!isBlank(search.resource))
        conditions.append(wordsOver(ResourceColumn, search.resource));
    if (!isBlank(search.bank))
        conditions.append({QStringLiteral("DESCON.BANCO = ") + TypedText, {search.bank.trimmed()}});
    if (!search.kinds.isEmpty())
        conditions.append(anyKind(search.kinds));
    if (!isBlank(search.linkGroup))
        conditions.append(typedLike(QStringLiteral("DESCON.VINGRUPO"), linkPattern(search.linkGroup)));
    if (!isBlank(search.linkCode))
        conditions.append(typedLike(QStringLiteral("DESCON.VINCODIGO"), linkPattern(search.linkCode)));
    if (!isBlank(search.ledgerCode))
        conditions.append(
            typedLike(QStringLiteral("DESCON.BALCO"), prefixPattern(search.ledgerCode.trimmed())));
    return whereAll(conditions);
}

SqlCondition accountSearchQuery(const AccountSearch& search) {
    SqlCondition query{QStringLiteral("SELECT * FROM DESCON"), {}};
    query += accountConditions(search);
    query.text += QStringLiteral(" ORDER BY RECUR");
    return query;
}

dataset::Table findAccounts(db::Connection& connection, const AccountSearch& search) {
    const SqlCondition query = accountSearchQuery(search);
    return dataset::Table::fromQuery(connection, query.text, query.parameters);
}

QStringList accountKinds(db::Connection& connection, const QString& entityCode) {
    SqlCondition query{QStringLiteral("SELECT DISTINCT TIPO FROM DESCON"), {}};
    if (const std::optional<SqlCondition> entity = entityOf(entityCode))
        query += whereAll({*entity});
    query.text += QStringLiteral(" ORDER BY 1");
    QStringList kinds;
    db::ResultSet rows = connection.query(query.text, query.parameters);
    while (rows.next()) {
        // A missing kind reads as an empty one; the two are listed once.
        const QString kind = rows.value(0).toString();
        if (!kinds.contains(kind))
            kinds.append(kind);
    }
    return kinds;
}

std::optional<QString> missingLinkGroup(db::Connection& connection, const QString& group) {
    if (isBlank(group))
        return std::nullopt;
    if (anyRow(connection,
               QStringLiteral("SELECT 1 FROM VINGRUPO WHERE VINGRUPO LIKE ") + TypedText +
                   QStringLiteral(" ESCAPE '\\'"),
               {prefixPattern(group)}))
        return std::nullopt;
    return QStringLiteral("Não existem vinculos iniciando com ") + group;
}

std::optional<QString> missingLinkCode(db::Connection& connection, const QString& group,
                                       const QString& code) {
    if (isBlank(code))
        return std::nullopt;
    if (anyRow(connection,
               QStringLiteral("SELECT 1 FROM VINCODIGO WHERE VINGRUPO LIKE ") + TypedText +
                   QStringLiteral(" ESCAPE '\\' AND VINCODIGO LIKE ") + TypedText +
                   QStringLiteral(" ESCAPE '\\'"),
               {prefixPattern(group), prefixPattern(code)}))
        return std::nullopt;
    return QStringLiteral("Não existem vinculos iniciando com grupo \"") + group +
           QStringLiteral("\" and subgrupo iniciando com \"") + code + u'"';
}

void rememberChosenAccount(const QString& account) {
    chosenAccount() = account;
}

QString lastChosenAccount() {
    return chosenAccount();
}

} // namespace tcepi::annexes
