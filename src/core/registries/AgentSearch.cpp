/*
 * Builds the agent searches of the court registry: a listing filtered by code or by words of the
 * name, and the lookup of one agent from a typed code. Both keep only rows whose TIPO, read as
 * text with NULL counted as '0', sorts above '0'. This drops the accountant ('0') and untyped
 * rows. The listing then gains the TIPO_AGENTE caption column from withAgentTypeCaptions.
 */
#include "AgentSearch.h"

#include "AgentTypes.h"
#include "db/Connection.h"
#include "lookup/LookupSearch.h"

namespace tcepi::registries {

namespace {

// TIPO is a one-character text: compared as text, a stray letter in it cannot make the query
// fail the way a numeric comparison would.
const QString WithAType = QStringLiteral("COALESCE(TIPO, '0') > '0'");

// Trims before parsing, so " 12 " gives 12. "12a" and a blank text give no code.
std::optional<int> typedCode(const QString& typed) {
    bool ok = false;
    const int code = typed.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

} // namespace

dataset::Table searchAgents(db::Connection& connection, const SearchRequest& search) {
    QString sql =
        QStringLiteral("SELECT CODIGO, CPF, NOME, TIPO FROM TCEPI_AGENTEPOLITICO WHERE ") + WithAType;
    QVariantList parameters;
    const QString text = search.text.trimmed();
    // A blank text adds no condition, so every agent with a type is listed.
    if (!text.isEmpty()) {
        if (search.option == SearchOption::Code) {
            const std::optional<int> code = typedCode(text);
            if (code) {
                sql += QStringLiteral(" AND CODIGO = ?");
                parameters.append(*code);
            } else {
                sql += QStringLiteral(" AND 1 = 0"); // not a code: nothing is found, the columns stay
            }
        } else {
            // Under Contains the text is passed with a leading ';'. Every other non-code option
            // passes it as typed.
            const lookup::LookupQuery words = lookup::wordsCondition(
                QStringLiteral("NOME"), search.option == SearchOption::Contains ? u';' + text : text);
            // words.sql is appended straight after " AND", so it must begin with a space or a
            // parenthesis to form valid SQL.
            sql += QStringLiteral(" AND") + words.sql;
            // Replacing the list is harmless here: no parameter has been added on this branch.
            parameters = words.parameters;
        }
    }
    return withAgentTypeCaptions(
        dataset::Table::fromQuery(connection, sql + QStringLiteral(" ORDER BY CODIGO"), parameters));
}

std::optional<AgentChoice> agentWithCode(db::Connection& connection, const QString& typed) {
    const std::optional<int> code = typedCode(typed);
    if (!code)
        return std::nullopt;
    db::ResultSet rows =
        connection.query(QStringLiteral("SELECT CODIGO, CPF, NOME FROM TCEPI_AGENTEPOLITICO WHERE (") +
                             WithAType + QStringLiteral(") AND (CODIGO = ?)"),
                         {*code});
    // An unknown code, or an agent without a type, gives no row and so nothing.
    if (!rows.next())
        return std::nullopt;
    AgentChoice agent{static_cast<int>(rows.integer(QStringLiteral("CODIGO"))),
                      rows.text(QStringLiteral("CPF")), rows.text(QStringLiteral("NOME"))};
    rows.close();
    return agent;
}

} // namespace tcepi::registries
