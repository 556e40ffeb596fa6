/*
 * Implements the political-agent registry: checks on the form's fields, loading, saving and
 * deleting one agent, the view tab's listing, and the import from the previous year's database.
 * Each write runs in its own db::Transaction and commits after its statements. Empty texts and
 * invalid dates are sent to the database as NULL through the helpers at the top.
 */
#include "PoliticalAgents.h"

#include "AgentTypes.h"
#include "court/Normalisers.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"
#include "lookup/LookupSearch.h"

#include <QSet>

namespace tcepi::registries {

namespace {

// Only a truly empty text becomes NULL. A text of spaces is not empty and is stored as it is.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// The order matches the column lists CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, DATA of
// both the INSERT and the UPDATE below. Reordering one without the others would write values into
// the wrong columns.
QVariantList agentValues(const PoliticalAgent& agent) {
    return {textOrNull(agent.cpf),   textOrNull(agent.rg),   textOrNull(agent.issuer),
            textOrNull(agent.name),  textOrNull(agent.city), textOrNull(agent.state),
            textOrNull(agent.email), textOrNull(agent.type), dateOrNull(agent.registered)};
}

} // namespace

// The checks run in the window's order and the first failure wins. For example, a CPF of spaces
// gives the CPF-required message even when the name is also blank.
std::optional<AgentProblem> agentProblem(const PoliticalAgent& agent) {
    if (agent.cpf.trimmed().isEmpty())
        return AgentProblem{AgentField::Cpf, QStringLiteral("É Obrigatorio Preencher o Campo CPF!")};
    // The same rule as when the CPF field is left with Enter or an arrow: a click on "&Ok" leaves
    // it without either.
    if (!agentCpfIsValid(agent.cpf))
        return AgentProblem{AgentField::Cpf, invalidAgentCpfMessage()};
    if (agent.name.trimmed().isEmpty())
        return AgentProblem{AgentField::Name, QStringLiteral("É Obrigatorio Preencher o Campo NOME!")};
    if (agent.type.trimmed().isEmpty())
        return AgentProblem{AgentField::Type, QStringLiteral("É Obrigatorio Preencher o Campo TIPO!")};
    return std::nullopt;
}

bool agentCpfIsValid(const QString& typed) {
    // Judged as a CPF whatever its length: the general document rule would take a masked CPF
    // (14 characters) for a CNPJ and refuse it.
    return court::isValidCpf(typed.trimmed());
}

QString invalidAgentCpfMessage() {
    return QStringLiteral("CPF do Agente Político Inválido!");
}

QString deleteAgentQuestion(const PoliticalAgent& agent) {
    return QStringLiteral("Deseja realmente excluir o agente político ") + agent.name.trimmed() +
           QStringLiteral("?");
}

// An unknown code gives no agent rather than an error.
std::optional<PoliticalAgent> loadAgent(db::Connection& connection, int code) {
    db::ResultSet rows = connection.query(
        QStringLiteral("SELECT CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, DATA FROM "
                       "TCEPI_AGENTEPOLITICO WHERE CODIGO = ?"),
        {code});
    if (!rows.next())
        return std::nullopt;
    const db::Record row = db::Record::fromCurrentRow(rows);
    PoliticalAgent agent;
    agent.code = row.value(QStringLiteral("CODIGO")).toInt();
    agent.cpf = row.text(QStringLiteral("CPF"));
    agent.rg = row.text(QStringLiteral("RG"));
    agent.issuer = row.text(QStringLiteral("ORGAO"));
    agent.name = row.text(QStringLiteral("NOME"));
    agent.city = row.text(QStringLiteral("MUNICIPIO"));
    agent.state = row.text(QStringLiteral("UF"));
    agent.email = row.text(QStringLiteral("EMAIL"));
    // TIPO is trimmed so that a padded stored value such as "3 " compares equal to the "1" .. "8"
    // values of agentTypes().
    agent.type = row.text(QStringLiteral("TIPO")).trimmed();
    agent.registered = row.value(QStringLiteral("DATA")).toDate();
    return agent;
}

int saveAgent(db::Connection& connection, const PoliticalAgent& agent) {
    db::Transaction transaction(connection);
    int code = agent.code;
    // A code of 0 means the agent is new. The INSERT sends 0 as CODIGO, and RETURNING gives back
    // the number actually stored.
    if (code == 0) {
        // The database numbers new agents.
        code =
            connection
                .executeReturning(
                    QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, "
                                   "MUNICIPIO, UF, EMAIL, TIPO, DATA) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                   "RETURNING CODIGO"),
                    agentValues(agent))
                .toInt();
    } else {
        QVariantList values = agentValues(agent);
        // The code goes last because it fills the WHERE placeholder, which follows the nine SET
        // placeholders.
        values.append(code);
        connection.execute(
            QStringLiteral("UPDATE TCEPI_AGENTEPOLITICO SET CPF = ?, RG = ?, ORGAO = ?, NOME = ?, "
                           "MUNICIPIO = ?, UF = ?, EMAIL = ?, TIPO = ?, DATA = ? WHERE CODIGO = ?"),
            values);
    }
    transaction.commit();
    // For an update, the code returned is the one passed in; for an insert, it is the number the
    // database assigned.
    return code;
}

void deleteAgent(db::Connection& connection, int code) {
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?"), {code});
    transaction.commit();
}

dataset::Table agentList(db::Connection& connection, bool byCode, const QString& text) {
    QString sql = QStringLiteral("SELECT CODIGO, CPF, NOME, TIPO FROM TCEPI_AGENTEPOLITICO");
    QVariantList parameters;
    const QString typed = text.trimmed();
    // By code, a blank text fails toInt and so lists nothing. searchAgents, by contrast, lists
    // everyone for a blank text.
    if (byCode) {
        bool isNumber = false;
        const int code = typed.toInt(&isNumber);
        // A code that is no number names no agent.
        if (!isNumber)
            return withAgentTypeCaptions(
                dataset::Table::fromQuery(connection, sql + QStringLiteral(" WHERE 1 = 0")));
        sql += QStringLiteral(" WHERE CODIGO = ?");
        parameters.append(code);
    } else if (!typed.isEmpty()) {
        sql += QStringLiteral(" WHERE NOME LIKE ? ESCAPE '\\'");
        // The typed text is escaped for LIKE and wrapped in '%', so it matches anywhere in NOME.
        parameters.append(u'%' + lookup::escapedForLike(typed) + u'%');
    }
    sql += QStringLiteral(" ORDER BY CODIGO");
    return withAgentTypeCaptions(dataset::Table::fromQuery(connection, sql, parameters));
}

int importAgentsFromPreviousYear(db::Connection& year, db::Connection& previousYear) {
    // The previous year is read before the transaction on this year's connection begins.
    const dataset::Table previous = dataset::Table::fromQuery(
        previousYear, QStringLiteral("SELECT CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, DATA FROM "
                                     "TCEPI_AGENTEPOLITICO ORDER BY CODIGO"));
    db::Transaction transaction(year);
    QSet<QString> registered;
    const dataset::Table current =
        dataset::Table::fromQuery(year, QStringLiteral("SELECT CPF FROM TCEPI_AGENTEPOLITICO"));
    for (int row = 0; row < current.rowCount(); ++row)
        registered.insert(current.text(row, QStringLiteral("CPF")));
    int imported = 0;
    for (int row = 0; row < previous.rowCount(); ++row) {
        const QString cpf = previous.text(row, QStringLiteral("CPF"));
        // CPFs are compared as stored text, so "529.982.247-25" and "52998224725" count as
        // different agents.
        if (registered.contains(cpf))
            continue;
        // Adding the CPF here means that when the previous year holds it twice, only the row with
        // the lowest CODIGO is imported.
        registered.insert(cpf);
        const QDate date = previous.value(row, QStringLiteral("DATA")).toDate();
        year.execute(
            QStringLiteral("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, "
                           "UF, EMAIL, TIPO, DATA) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {previous.value(row, QStringLiteral("CPF")), previous.value(row, QStringLiteral("RG")),
             previous.value(row, QStringLiteral("ORGAO")), previous.value(row, QStringLiteral("NOME")),
             previous.value(row, QStringLiteral("MUNICIPIO")), previous.value(row, QStringLiteral("UF")),
             previous.value(row, QStringLiteral("EMAIL")), previous.value(row, QStringLiteral("TIPO")),
             date.isValid() ? QVariant(date.addYears(1)) : QVariant()});
        ++imported;
    }
    transaction.commit();
    return imported;
}

QString importMessage(int imported) {
    // Zero or a negative count both give the "nothing to import" message. A count of 1 gives "Foi
    // importado 1 registros!".
    return imported > 0
               ? QStringLiteral("Foi importado ") + QString::number(imported) + QStringLiteral(" registros!")
               : QStringLiteral("Nenhum registro a ser importado!");
}

} // namespace tcepi::registries
