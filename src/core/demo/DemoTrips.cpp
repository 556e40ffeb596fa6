/*
 * Lists the named demo variants that each plant one fault, and puts the chosen one into a demo
 * installation. trips() builds the list once, and isTrip() looks a name up in it. applyTrip()
 * rejects any name not on the list, handles "catalogo" by deleting a file from the catalogue
 * folder, and otherwise runs that variant's statements on the year's database inside one
 * transaction, committed at the end.
 */
#include "DemoTrips.h"

#include "DemoError.h"
#include "db/Connection.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace tcepi::demo {

const QVector<Trip>& trips() {
    // A function-local static: built on the first call, and the same list is returned from then
    // on.
    static const QVector<Trip> list = {
        {QStringLiteral("unidades"),
         QStringLiteral(
             "a unidade 02001 também é usada pela entidade 0 (comum), com outro código SAGRES: janeiro "
             "mostra e pergunta, os demais meses param")},
        {QStringLiteral("registros"), QStringLiteral("nenhum gestor cadastrado: toda exportação para")},
        {QStringLiteral("catalogo"),
         QStringLiteral("falta em TABDEF o catálogo de códigos de aplicação: toda exportação para")},
        {QStringLiteral("categorias"),
         QStringLiteral(
             "uma categoria econômica em uso sem código do tribunal: toda exportação pergunta (sim para)")},
        {QStringLiteral("tipo-entidade"),
         QStringLiteral("a prefeitura sem tipo de entidade: suas exportações param")},
        {QStringLiteral("ordenadores"),
         QStringLiteral(
             "dois ordenadores de despesa na unidade 02001 o ano todo: as exportações da prefeitura "
             "param")},
        {QStringLiteral("rateio"),
         QStringLiteral(
             "um rateio de pagamento de janeiro sem empenho (janeiro para) e uma ordem de fevereiro sem "
             "rateio (fevereiro pergunta; as duas respostas param)")},
        {QStringLiteral("orcamento"),
         QStringLiteral(
             "receita e despesa desiguais numa fonte: toda exportação imprime o relatório e pergunta "
             "(não para)")},
        {QStringLiteral("diario"), QStringLiteral("o diário sem encerramento: dezembro, 13 e 14 param")},
        {QStringLiteral("rotina"),
         QStringLiteral("uma linha do diário de janeiro sem número SAGRES: janeiro para")},
        {QStringLiteral("fichas"),
         QStringLiteral(
             "uma ficha com função diferente da do orçamento: toda exportação imprime o relatório e "
             "pergunta (não para)")},
    };
    return list;
}

bool isTrip(const QString& name) {
    for (const Trip& trip : trips()) {
        if (trip.name == name)
            return true;
    }
    return false;
}

void applyTrip(const QString& name, db::Connection& database, const QString& tabdefFolder, int year) {
    // The check comes before anything is touched, so an unknown name changes neither the folder
    // nor the database.
    if (!isTrip(name))
        throw DemoError(QStringLiteral("Variante desconhecida: %1.").arg(name), DemoError::Kind::Usage);
    if (name == QLatin1String("catalogo")) {
        const QString file = QDir(tabdefFolder).filePath(QStringLiteral("TCEPI_CODIGO_APLICACAO_2019.XML"));
        // QFile::remove also fails when the file is already absent, so this variant cannot be
        // applied twice to one folder.
        if (!QFile::remove(file))
            throw DemoError(QStringLiteral("Não é possível remover %1.").arg(file));
        return;
    }
    const QDate january(year, 1, 1);
    const QDate endOfJanuary(year, 1, 31);
    const QDate february(year, 2, 1);
    // A month after the first of February, less one day, gives the 28th or 29th without a
    // leap-year test.
    const QDate endOfFebruary = february.addMonths(1).addDays(-1);
    db::Transaction transaction(database);
    if (name == QLatin1String("unidades")) {
        // Adds entity 0, then copies one "N" ficha of unit 02001 to it under the next free ficha
        // number.
        database.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (0, "
                                        "'ENTIDADE COMUM', '1', 999)"));
        database.execute(
            QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                           "PROJATIV, CATEC, FONGRUPO, EXTRA, DOTAC) SELECT FIRST 1 (SELECT MAX(FICHA) + 1 "
                           "FROM DESDIS), 0, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, FONGRUPO, "
                           "'N', 0 FROM DESDIS WHERE CODLO = '02001' AND EXTRA = 'N'"));
    } else if (name == QLatin1String("registros")) {
        database.execute(QStringLiteral("DELETE FROM TCEPI_GESTOR"));
    } else if (name == QLatin1String("categorias")) {
        // Clears the court code of the category used by the lowest-PKEMP commitment that has one.
        database.execute(
            QStringLiteral("UPDATE TABCATEC SET COD_TCE = NULL WHERE CATEC = (SELECT FIRST 1 CATEC FROM "
                           "DESPES WHERE CATEC IS NOT NULL ORDER BY PKEMP)"));
    } else if (name == QLatin1String("tipo-entidade")) {
        database.execute(QStringLiteral("UPDATE TABEMPRESA SET TIPO = NULL WHERE EMPRESA = 1"));
    } else if (name == QLatin1String("ordenadores")) {
        // Adds, for the whole year, the lowest-coded agent not yet an orderer of 02001, so the
        // unit has two.
        database.execute(QStringLiteral("INSERT INTO TCEPI_ORDENADOR (CODIGO_AG, UNIDADE, DTINI, DTFIM) "
                                        "SELECT FIRST 1 A.CODIGO, '02001', ?, ? "
                                        "FROM TCEPI_AGENTEPOLITICO A WHERE A.CODIGO NOT IN (SELECT "
                                        "O.CODIGO_AG FROM TCEPI_ORDENADOR O WHERE "
                                        "O.UNIDADE = '02001') ORDER BY A.CODIGO"),
                         {january, QDate(year, 12, 31)});
    } else if (name == QLatin1String("rateio")) {
        // Nulls the ID of the lowest-ID apportionment among January's payments with COMP 'S'.
        database.execute(
            QStringLiteral("UPDATE RATEIO_PAGAMENTO SET ID = NULL WHERE ID = (SELECT MIN(R.ID) FROM "
                           "RATEIO_PAGAMENTO R INNER JOIN ORDPAG O ON O.ORDPG = R.ORDPG WHERE O.COMP = "
                           "'S' AND O.DTPAG >= ? AND O.DTPAG <= ?)"),
            {january, endOfJanuary});
        // Removes every apportionment row of the lowest-numbered February order with COMP 'S'.
        database.execute(
            QStringLiteral("DELETE FROM RATEIO_PAGAMENTO WHERE ORDPG = (SELECT MIN(O.ORDPG) FROM ORDPAG "
                           "O WHERE O.COMP = 'S' AND O.DTPAG >= ? AND O.DTPAG <= ?)"),
            {february, endOfFebruary});
    } else if (name == QLatin1String("orcamento")) {
        // Adds 100 to the debit of a single journal row, the lowest ID that matches.
        database.execute(
            QStringLiteral("UPDATE CONDIA_TCE SET DEBIT = DEBIT + 100 WHERE ID = (SELECT MIN(ID) FROM "
                           "CONDIA_TCE WHERE BALCO LIKE '5221%' AND IE = 2)"));
    } else if (name == QLatin1String("diario")) {
        database.execute(QStringLiteral("DELETE FROM CONDIA_TCE WHERE IE IN (33, 34)"));
    } else if (name == QLatin1String("rotina")) {
        // Affects only the lowest-ID January row that matches, for UG 1.
        database.execute(
            QStringLiteral("UPDATE CONDIA_TCE SET SEQ_SAGRES = NULL WHERE ID = (SELECT MIN(ID) FROM "
                           "CONDIA_TCE WHERE DATAE >= ? AND DATAE <= ? AND IE < 32 AND UG = 1)"),
            {january, endOfJanuary});
    } else if (name == QLatin1String("fichas")) {
        database.execute(
            QStringLiteral("UPDATE DESORC SET FUNCAO = '99' WHERE FICHA = (SELECT MIN(FICHA) FROM DESORC)"));
    }
    // Every listed name except "catalogo" has a branch above, so any name reaching here has
    // changed something.
    transaction.commit();
}

} // namespace tcepi::demo
