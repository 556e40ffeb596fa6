#include "UnitTerms.h"

#include "PoliticalAgents.h"
#include "UnitsInUse.h"
#include "db/Connection.h"
#include "db/Transaction.h"

namespace tcepi::registries {

namespace {

const QString ImportQuestion =
    QStringLiteral("Deseja realmente importar todos os Gestores por Unidadeo do exercicio anterior?");

// Both registries show a term with its agent and the unit's name, joined by the unit's code.
QString termSelect(TermKind kind, const QString& agentJoin) {
    return QStringLiteral("SELECT G.CODIGO, G.CODIGO_AG, A.CPF, A.NOME, G.UNIDADE, "
                          "CAST(SUBSTRING(COALESCE(T.NOME, 'UNIDADE ORÇAMENTARIA') FROM 1 FOR 60) AS "
                          "VARCHAR(60)) AS NOME_UNIDADE, G.DTINI, G.DTFIM FROM ") +
           termKindTexts(kind).table + QStringLiteral(" G ") + agentJoin +
           QStringLiteral(" TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG"
                          " LEFT JOIN TABUNIDADE T ON T.CODLO = G.UNIDADE");
}

QVariant nullableDate(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

QVariant nullableText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

QVariant nullableAgent(const std::optional<int>& agent) {
    return agent ? QVariant(*agent) : QVariant();
}

// A new row is numbered by the table's trigger (CODIGO 0). The number comes back through a block
// that returns the insert's RETURNING as a row: the connection reads rows only from a cursor.
// (The block's variables are quoted after their ':' so that they are not taken for named parameters.)
int insertTerm(db::Connection& connection, TermKind kind, const QVariant& agent, const QVariant& unit,
               const QDate& start, const QDate& end) {
    // The database numbers new terms.
    return connection
        .executeReturning(
            QStringLiteral("INSERT INTO ") + termKindTexts(kind).table +
                QStringLiteral(" (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) VALUES (0, ?, ?, ?, ?) "
                               "RETURNING CODIGO"),
            {agent, unit, nullableDate(start), nullableDate(end)})
        .toInt();
}

void updateTerm(db::Connection& connection, TermKind kind, const UnitTerm& term) {
    connection.execute(
        QStringLiteral("UPDATE ") + termKindTexts(kind).table +
            QStringLiteral(" SET CODIGO_AG = ?, UNIDADE = ?, DTINI = ?, DTFIM = ? WHERE CODIGO = ?"),
        {nullableAgent(term.agent), nullableText(term.unit), nullableDate(term.start), nullableDate(term.end),
         term.code});
}

struct PreviousTerm {
    QString cpf;
    QDate start;
    QDate end;
    QVariant unit;
};

} // namespace

const TermKindTexts& termKindTexts(TermKind kind) {
    static const TermKindTexts managers{
        QStringLiteral("TCEPI_GESTOR"),
        QStringLiteral("Cadastro de Gestores por Unidade Orçamentária "),
        QStringLiteral("  Cadastro de Gestores por Unidade Orçamentária "),
        QStringLiteral("Atenção! não cadastre o mesmo gestor"),
        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
        ImportQuestion,
        QStringLiteral("Cadastrar Gestores para todas as Unidade Orçamentárias"),
        QStringLiteral("Deseja Cadastrar o Mesmo Gestor para Todas a Unidades Orçamentárias?"),
        QStringLiteral("Gestores Cadastrados Com Sucesso!"),
        false,
    };
    static const TermKindTexts officers{
        QStringLiteral("TCEPI_ORDENADOR"),
        QStringLiteral("Cadastro de Ordenador de Despesa"),
        QStringLiteral("  Cadastro de Ordenadores de Despesa"),
        QStringLiteral("Atenção! não cadastre o mesmo ordenador"),
        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Ordenadores?"),
        ImportQuestion,
        QStringLiteral("Cadastrar Ordenador para todas as Unidade Orçamentárias"),
        QStringLiteral("Deseja Cadastrar o Mesmo Ordenador de Despesa para Todas a Unidades Orçamentárias?"),
        QStringLiteral("Ordenadores de Despesa Cadastrados Com Sucesso!"),
        true,
    };
    return kind == TermKind::Manager ? managers : officers;
}

dataset::Table unitTermList(db::Connection& connection, TermKind kind) {
    QString sql = termSelect(kind, QStringLiteral("INNER JOIN"));
    if (kind == TermKind::Manager)
        sql += QStringLiteral(" order by G.UNIDADE,  G.DTINI");
    return dataset::Table::fromQuery(connection, sql);
}

std::optional<UnitTerm> loadUnitTerm(db::Connection& connection, TermKind kind, int code) {
    // A term whose agent was removed still opens, with its agent fields empty.
    db::ResultSet rows = connection.query(
        termSelect(kind, QStringLiteral("LEFT JOIN")) + QStringLiteral(" WHERE G.CODIGO = ?"), {code});
    if (!rows.next())
        return std::nullopt;
    UnitTerm term;
    term.code = static_cast<int>(rows.integer(QStringLiteral("CODIGO")));
    if (!rows.isNull(QStringLiteral("CODIGO_AG")))
        term.agent = static_cast<int>(rows.integer(QStringLiteral("CODIGO_AG")));
    term.agentCpf = rows.text(QStringLiteral("CPF"));
    term.agentName = rows.text(QStringLiteral("NOME"));
    term.unit = rows.text(QStringLiteral("UNIDADE"));
    term.unitName = term.unit.isEmpty() ? QString() : rows.text(QStringLiteral("NOME_UNIDADE"));
    term.start = rows.date(QStringLiteral("DTINI"));
    term.end = rows.date(QStringLiteral("DTFIM"));
    rows.close();
    return term;
}

int saveUnitTerm(db::Connection& connection, TermKind kind, const UnitTerm& term) {
    db::Transaction transaction(connection);
    int code = term.code;
    if (code == 0)
        code = insertTerm(connection, kind, nullableAgent(term.agent), nullableText(term.unit), term.start,
                          term.end);
    else
        updateTerm(connection, kind, term);
    transaction.commit();
    return code;
}

QString deleteTermQuestion(TermKind kind, const UnitTerm& term) {
    const QString whom =
        kind == TermKind::Manager ? QStringLiteral("o gestor ") : QStringLiteral("o ordenador de despesa ");
    return QStringLiteral("Deseja realmente excluir ") + whom + term.agentName.trimmed() +
           QStringLiteral(" da unidade ") + term.unit.trimmed() + QStringLiteral("?");
}

void deleteUnitTerm(db::Connection& connection, TermKind kind, int code) {
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("DELETE FROM ") + termKindTexts(kind).table +
                           QStringLiteral(" WHERE CODIGO = ?"),
                       {code});
    transaction.commit();
}

void deleteAllUnitTerms(db::Connection& connection, TermKind kind) {
    db::Transaction transaction(connection);
    connection.execute(QStringLiteral("DELETE FROM ") + termKindTexts(kind).table);
    transaction.commit();
}

TermImport importUnitTermsFromPreviousYear(db::Connection& year, db::Connection& previousYear,
                                           TermKind kind) {
    const QString table = termKindTexts(kind).table;
    QVector<PreviousTerm> previous;
    {
        db::ResultSet rows =
            previousYear.query(QStringLiteral("SELECT B.CPF, A.DTINI, A.DTFIM, A.UNIDADE FROM ") + table +
                               QStringLiteral(" A INNER JOIN TCEPI_AGENTEPOLITICO B ON "
                                              "B.CODIGO = A.CODIGO_AG ORDER BY A.UNIDADE, A.DTINI, B.CPF"));
        while (rows.next())
            previous.append({rows.text(QStringLiteral("CPF")), rows.date(QStringLiteral("DTINI")),
                             rows.date(QStringLiteral("DTFIM")), rows.value(QStringLiteral("UNIDADE"))});
    }

    db::Transaction transaction(year);
    TermImport result;
    for (const PreviousTerm& term : previous) {
        const QVariant agent = year.scalar(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM TCEPI_AGENTEPOLITICO WHERE CPF = ? ORDER BY CODIGO"),
            {term.cpf});
        if (!agent.isValid())
            continue;
        // A null date moves to a null date.
        const QDate start = term.start.isValid() ? term.start.addYears(1) : QDate();
        const QDate end = term.end.isValid() ? term.end.addYears(1) : QDate();
        // A term of a mandate that spans years is in both years' registries: moved a year ahead it
        // overlaps the one already here, and the unit would have two terms of one agent on the
        // same days, on which the export stops. A term of the same agent and unit that shares a
        // day with it (an open date reaching as far as it can) is left alone; so is a second
        // import.
        const QVariant present =
            year.scalar(QStringLiteral("SELECT FIRST 1 CODIGO FROM ") + table +
                            QStringLiteral(" WHERE CODIGO_AG = ? AND UNIDADE IS NOT DISTINCT FROM ?"
                                           " AND (CAST(? AS DATE) IS NULL OR DTINI IS NULL OR DTINI <= ?)"
                                           " AND (CAST(? AS DATE) IS NULL OR DTFIM IS NULL OR DTFIM >= ?)"),
                        {agent, term.unit, nullableDate(end), nullableDate(end), nullableDate(start),
                         nullableDate(start)});
        if (present.isValid()) {
            ++result.overlapping;
            continue;
        }
        insertTerm(year, kind, agent, term.unit, start, end);
        ++result.imported;
    }
    transaction.commit();
    return result;
}

QString termImportMessage(const TermImport& result) {
    QString message = importMessage(result.imported);
    if (result.overlapping > 0)
        message +=
            QStringLiteral("\r\n\r\n") + QString::number(result.overlapping) +
            QStringLiteral(" período(s) do exercício anterior não foi(ram) importado(s): o mesmo agente já "
                           "tem, na mesma unidade, um período que coincide com ele.");
    return message;
}

QString assignmentRefusal(const UnitTerm& onScreen) {
    if (!onScreen.agent)
        return QStringLiteral("Selecione um Agente Político Antes de Continuar!, Operação Cancelada.");
    if (!onScreen.start.isValid())
        return QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada.");
    return {};
}

int assignToEveryUnit(db::Connection& connection, TermKind kind, const UnitTerm& onScreen) {
    const dataset::Table units = unitsInUse(connection, UnitListForm::Assignment);
    if (units.isEmpty())
        return 0;
    db::Transaction transaction(connection);
    // A term on screen that is stored already becomes the term of the first unit; every other
    // unit gets a new one. Keeping it at its own unit as well would give that unit two terms of
    // one agent, and the next export of the unit would stop on them.
    int row = 0;
    if (onScreen.code != 0) {
        UnitTerm moved = onScreen;
        moved.unit = units.text(row++, QStringLiteral("UNIDADE"));
        updateTerm(connection, kind, moved);
    }
    for (; row < units.rowCount(); ++row)
        insertTerm(connection, kind, nullableAgent(onScreen.agent),
                   units.value(row, QStringLiteral("UNIDADE")), onScreen.start, onScreen.end);
    transaction.commit();
    return units.rowCount();
}

} // namespace tcepi::registries
