/*
 * Fills two bookkeeping tables that two record kinds of the auxiliary registries file draw on: the
 * month's bank reconciliation lines and the scope's creditors. Each function reads its source rows
 * into a Table and orders them so that two runs store the same rows. It then deletes the old rows
 * and inserts the new ones inside one db::Transaction. A db::DbError raised inside that
 * transaction is caught and listed in the journal or the section, so the earlier rows stay and the
 * run goes on. storeCreditors also reads the documents the scope already holds, so that a document
 * already stored is never inserted again.
 */
#include "RegistriesBookkeeping.h"

#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "db/ResultSet.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace tcepi::exportrun {

using namespace court;
using dataset::Table;
using Bar = ProgressObserver::Bar;
using Change = ProgressObserver::Change;

namespace {

// Takes the column name as a Latin-1 C string, so the callers can write plain literals.
QString text(const Table& table, int row, const char* column) {
    return table.text(row, QString::fromLatin1(column));
}

// The first and last day of the month of a reference MM.YYYY.
QDate firstDay(const QString& reference) {
    return QDate(reference.mid(3, 4).toInt(), reference.left(2).toInt(), 1);
}

// daysInMonth follows leap years, so February of a leap year ends on day 29.
QDate lastDay(const QString& reference) {
    const QDate first = firstDay(reference);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

// Keeps at most `width` characters; shorter values pass unchanged. This keeps every bound text
// within its column's width.
QString cut(const QString& value, int width) {
    return value.left(width);
}

} // namespace

// Each line of the CONCILIA procedure, read as of the month's last day for the run's entities,
// becomes one row of SAGRES_CONCILIA. The delete is keyed on the reference alone. The sequence is
// brought level with the table first, because each insert draws its ID from NEXT VALUE.
void storeReconciliationLines(const ExportContext& context, ExportJournal& journal,
                              db::Connection& connection, const QString& reference, qint64 entity) {
    // The sequence must stay ahead of the numbers already used (rows copied from another
    // database keep theirs). It is stepped forward by the difference, which needs only the right
    // to use it, not to alter it; the run's turn on the database keeps another run from taking
    // numbers between the two reads.
    const qint64 highest =
        connection.scalar(QStringLiteral("SELECT COALESCE(MAX(ID),0) AS COD FROM SAGRES_CONCILIA"))
            .toLongLong();
    // Stepping by 0 reads the sequence's current value without using a number.
    const qint64 current =
        connection.scalar(QStringLiteral("SELECT GEN_ID(GEN_SAGRES_CONCILIA_ID, 0) FROM RDB$DATABASE"))
            .toLongLong();
    // With highest 120 and current 100, the sequence is stepped by 20, so the next NEXT VALUE
    // gives 121 and cannot collide with a stored ID.
    if (current < highest)
        connection.scalar(QStringLiteral("SELECT GEN_ID(GEN_SAGRES_CONCILIA_ID, %1) FROM RDB$DATABASE")
                              .arg(highest - current));

    // Closing and consolidation periods keep only the procedure's group 0, which the query maps to
    // '1'.
    const QString groupFilter =
        context.period().isClosingOrConsolidation() ? QStringLiteral(" AND (A.GRUPO = 0) ") : QString();
    // The month's last day serves three purposes: the procedure's argument, the fallback for a
    // null DTLAN, and the bound on the account's sending date. It is written as a dd.MM.yyyy
    // literal inside the SQL.
    const QDate last = lastDay(reference);
    const QString lastDayText = last.toString(QStringLiteral("dd.MM.yyyy"));
    journal.setCaption(QStringLiteral("7. GRAVANDO ... CONCILIACAOBANCARIA"));

    // Accounts whose BALCO starts with '3111' get zeroed bank, agency and account codes and
    // CLASSPI '0'. Groups 0 to 4 map to the codes '1', '2', '5', '3' and '4'. VALOR adds credit
    // and debit, each counted as 0 when null. The positional keys 9 and 10 at the end are VALOR
    // and SALDO.
    const Table rows = Table::fromQuery(
        connection,
        QStringLiteral("SELECT DISTINCT CASE WHEN SUBSTRING(B.BALCO FROM 1 FOR 4) = '3111' THEN '000' ELSE "
                       "B.BANCO END AS BANCO, "
                       "CASE WHEN SUBSTRING(B.BALCO FROM 1 FOR 4) = '3111' THEN '000000' ELSE B.AGENCIA END "
                       "AS AGENCIA, CASE WHEN "
                       "SUBSTRING(B.BALCO FROM 1 FOR 4) = '3111' THEN '000000000000' ELSE A.CONTA END AS "
                       "CONTA, CASE WHEN "
                       "SUBSTRING(B.BALCO FROM 1 FOR 4) = '3111' THEN '0' ELSE COALESCE(B.CLASSPI, 'X') END "
                       "AS CLASSPI, CASE "
                       "A.GRUPO WHEN 0 THEN '1' WHEN 1 THEN '2' WHEN 2 THEN '5' WHEN 3 THEN '3' WHEN 4 THEN "
                       "'4' END AS GRUPO, "
                       "A.NOME, COALESCE(A.DTLAN, '") +
            lastDayText +
            QStringLiteral("') AS DTLAN, A.CHEQN, (COALESCE(A.CREDI,0)+COALESCE(A.DEBIT,0)) AS VALOR, "
                           "CAST(COALESCE(A.SALDO,0) AS NUMERIC(14,2)) AS SALDO FROM CONCILIA('") +
            lastDayText +
            QStringLiteral("') A  INNER JOIN DESCON B ON B.CONTA = A.CONTA WHERE      (A.GRUPO <= 4)  AND "
                           "(B.DT_INSERIR_PIAUI <= '") +
            lastDayText + QStringLiteral("') ") + groupFilter +
            context.entityCondition(QStringLiteral("B.EMPRESA")) +
            // Lines that tie on account, date and group follow their description, cheque and
            // amount: they are numbered in this order, and two runs must number them alike.
            QStringLiteral(" ORDER BY A.CONTA, A.DTLAN, A.GRUPO DESC, A.NOME, A.CHEQN, 9, 10"));

    // An empty result skips only the progress bar. The transaction below still runs, so a month
    // with no lines loses its old ones.
    if (!rows.isEmpty()) {
        journal.markDataFound();
        journal.progress(Bar::Section, Change::Restart, rows.rowCount());
    }
    // The month's old lines go only when the new ones are stored: one transaction for both.
    try {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("DELETE FROM SAGRES_CONCILIA WHERE REF = ?"), {reference});
        // Prepared once and rebound for every line.
        db::Statement insert(
            connection,
            QStringLiteral(
                "INSERT INTO SAGRES_CONCILIA (ID, EMPRESA, REF, BANCO, AGENCIA, CONTA, TIPOCONTA, "
                "TIPOCONCILIA, DESCRICAO, DATAFATO, CHEQUE, DOC, VALOR, SALDO) VALUES (NEXT VALUE FOR "
                "GEN_SAGRES_CONCILIA_ID, :EMPRESA, :REF, "
                ":BANCO, :AGENCIA, :CONTA, :TIPOCONTA, :TIPOCONCILIA, :DESCRICAO, :DATAFATO, :CHEQUE, :DOC, "
                ":VALOR, :SALDO)"));
        for (int row = 0; row < rows.rowCount(); ++row) {
            // Holds the mapped group code; it decides the line's date below and is also stored as
            // TIPOCONCILIA.
            const QString group = text(rows, row, "GRUPO");
            insert.bind(QStringLiteral("EMPRESA"), entity);
            insert.bind(QStringLiteral("REF"), reference);
            // formatCode brings the code to its width, and cut then holds the result to the column
            // even if formatCode returns more characters.
            insert.bind(QStringLiteral("BANCO"), cut(formatCode(text(rows, row, "BANCO"), 3), 3));
            insert.bind(QStringLiteral("AGENCIA"),
                        cut(formatCode(formatAgency(text(rows, row, "AGENCIA")), 6), 6));
            insert.bind(QStringLiteral("CONTA"),
                        cut(formatCode(formatBankAccount(text(rows, row, "CONTA")), 12), 12));
            insert.bind(QStringLiteral("TIPOCONTA"), cut(text(rows, row, "CLASSPI"), 10));
            insert.bind(QStringLiteral("TIPOCONCILIA"), cut(group, 10));
            insert.bind(QStringLiteral("DESCRICAO"), cut(cleanText(text(rows, row, "NOME")), 80));
            // Group '1' (the procedure's group 0) is dated the month's last day and every other
            // group its first day; the DTLAN read by the query is not used here.
            insert.bind(QStringLiteral("DATAFATO"), group == QLatin1String("1") ? last : firstDay(reference));
            // Only the cheque's digits are kept, formatted to 6 and cut to the column's 10.
            insert.bind(QStringLiteral("CHEQUE"),
                        cut(formatCode(digitsOnly(text(rows, row, "CHEQN")), 6), 10));
            // DOC is the same eleven zeros on every line.
            insert.bind(QStringLiteral("DOC"), QStringLiteral("00000000000"));
            // Rounded to cents before binding, so the stored amount has at most two decimals.
            const db::Decimal amount =
                db::variantToDecimal(rows.value(row, QStringLiteral("VALOR"))).rounded(2);
            // The suite keeps these columns in floating point; the engine converts the exact
            // amount, and the read back takes its shortest form, so no cent moves.
            insert.bind(QStringLiteral("VALOR"), QVariant::fromValue(amount));
            // SALDO is stored as zero whatever balance the procedure returned.
            insert.bind(QStringLiteral("SALDO"), QVariant::fromValue(db::Decimal()));
            insert.execute();
            journal.progress(Bar::Section, Change::Step);
        }
        // Committing makes the delete and all the inserts visible together.
        transaction.commit();
    } catch (const db::DbError& error) {
        // The month keeps its earlier lines; the file then holds those, and the list says why.
        journal.addError(7, QStringLiteral("CONCILIAÇÃO BANCARIA"), reference,
                         QStringLiteral("NÃO FOI POSSÍVEL GRAVAR A CONCILIAÇÃO BANCÁRIA DE ") + reference +
                             QStringLiteral(": ") + error.message(),
                         QStringLiteral("VERIFIQUE A BASE DE DADOS E GERE NOVAMENTE OS ARQUIVOS"));
    }
}

// The unit is trimmed, so " 12" and "12" name one scope. A consolidated run uses entity 0 instead
// of its own entity.
CreditorScope CreditorScope::of(const ExportContext& context) {
    return {context.unit().trimmed(), context.consolidated() ? 0 : context.entity()};
}

// Reads the candidate creditors and lists each row's data problems in the section. It stores a row
// only if its key is not yet held for the scope, so a listed problem never keeps a row from being
// stored.
void storeCreditors(const ExportContext& context, ExportJournal& journal, Section& section,
                    db::Connection& connection, const CreditorScope& scope, const QString& reference,
                    bool startsTheYear) {
    journal.setCaption(QStringLiteral("10. GRAVANDO ... FORNECEDORES"));
    const QString kind = QStringLiteral("FORNECEDORES");
    const QString solution =
        QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
    // Every problem goes to the creditors' section under record number 10 and the kind
    // FORNECEDORES.
    auto error = [&](const QString& key, const QString& problem, const QString& fix) {
        section.error(10, kind, key, problem, fix);
    };

    // When a supplier's city or state is null, the query falls back to the first CADCLI row's
    // values.
    const QString columns = QStringLiteral("SELECT DISTINCT A.INSMF, A.NOME, A.CODIF, A.ENDER, A.NUMERO, "
                                           "A.BAIRRO, A.CEP, A.TELEF, COALESCE(A.CEPCI, "
                                           "(SELECT FIRST 1 CADCLI.CID FROM CADCLI)) AS CEPCI, "
                                           "COALESCE(A.UF, (SELECT FIRST 1 CADCLI.EST FROM CADCLI)) "
                                           "AS UF FROM DESFOR A ");
    // A payroll commitment does not make its supplier a creditor unless the supplier is a person
    // or a company with a document (types 01 and 02): the test is on the commitment itself.
    const QString payroll = QStringLiteral(
        "AND (NOT EXISTS( SELECT 1 FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA WHERE "
        "(DESPES.PKEMP = "
        "E.PKEMP) AND (DESPES.VADEM <> 0) AND ((DESDIS.EXTRA = 'N') OR (DESDIS.BALCO LIKE '3211%')) AND "
        "(((DESPES.CATEGORIA = '3') AND (DESPES.GRUPO = '1') AND (DESPES.ELEMENTO IN "
        "('01','03','04','05','10','11','16','92'))) OR ((DESPES.CATEGORIA = '3') AND (DESPES.GRUPO = '3') "
        "AND "
        "(DESPES.ELEMENTO IN ('18','46','48'))) OR ((SUBSTRING(DESPES.CATEC_ANT FROM 1 FOR 1) = '3') AND "
        "(SUBSTRING(DESPES.CATEC_ANT FROM 3 FOR 1) = '1') AND (SUBSTRING(DESPES.CATEC_ANT FROM 8 FOR 2) IN "
        "('01','03','04','05','10','11','16','92'))) OR ((SUBSTRING(DESPES.CATEC_ANT FROM 1 FOR 1) = '3') "
        "AND "
        "(SUBSTRING(DESPES.CATEC_ANT FROM 3 FOR 1) = '3') AND (SUBSTRING(DESPES.CATEC_ANT FROM 8 FOR 2) IN "
        "('18','46','48'))))) OR (A.CODTIP in ('01','02'))) ");
    // The first part takes suppliers with a non-zero commitment up to the period's end, on a
    // budget ficha or on an extra one whose BALCO starts with '3211'. The second part takes
    // suppliers with a document named in the period's CONDIA_TCE entries, matched through
    // AUDESP_NUMERO. UNION drops rows that are identical across the two parts.
    QString sql =
        columns +
        QStringLiteral("INNER JOIN DESPES E ON E.CODIF = A.CODIF INNER JOIN DESDIS D ON D.FICHA = E.FICHA "
                       "WHERE (E.DATAE <= ") +
        context.period().lastDayLiteral() +
        QStringLiteral(") AND ((D.EXTRA = 'N') OR (D.BALCO LIKE '3211%')) AND (E.VADEM <> 0) ") + payroll +
        context.entityCondition(QStringLiteral("D.EMPRESA")) + QStringLiteral(" UNION ") + columns +
        QStringLiteral(" INNER JOIN CONDIA_TCE E ON E.FORN_IDENT = A.AUDESP_NUMERO WHERE (E.DATAE >= ") +
        context.period().firstDayLiteral() + QStringLiteral(") AND (E.DATAE <= ") +
        context.period().lastDayLiteral() +
        QStringLiteral(")  AND ((NOT A.INSMF IS NULL) and (A.INSMF <> '')) ") +
        context.entityCondition(QStringLiteral("E.UG"));
    // January adds the payroll pseudo-creditor, built from the run's entity in TABEMPRESA with
    // CODIF 0. A CODIF reading '0' is what marks a candidate as the payroll below.
    if (context.period().isJanuary()) {
        sql += QStringLiteral(" UNION SELECT DISTINCT '00.000.000/0000-00' AS INSMF, 'FOLHA DE PAGAMENTO' AS "
                              "NOME, 0 AS CODIF, "
                              "COALESCE(P.ENDERECO,'SEM ENDERECO') AS ENDER, '000' AS NUMERO, "
                              "COALESCE(P.BAIRRO,'SEM BAIRRO') AS "
                              "BAIRRO, COALESCE(P.CEP,'00000000') AS CEP, COALESCE(P.FONE,'0000-0000') AS "
                              "TELEF, (SELECT FIRST "
                              "1 CADCLI.CID FROM CADCLI) AS CEPCI, (SELECT FIRST 1 CADCLI.EST FROM CADCLI) "
                              "AS UF FROM TABEMPRESA "
                              "P WHERE P.EMPRESA = ") +
               QString::number(context.entity());
    }
    const Table rows = Table::fromQuery(connection, sql);
    if (!rows.isEmpty()) {
        journal.markDataFound();
        journal.progress(Bar::Section, Change::Restart, rows.rowCount());
    }
    // The payroll's pseudo-creditor comes first: every creditor without a valid document is sent
    // under its key, fourteen zeros, and a file names a key once, as the payroll's. The others in
    // the order of their document and code, so that two runs store the same rows.
    const QString zeros(14, u'0');
    // One row of the query: its index, whether it is the payroll row, the document it is stored
    // under, and its numeric code.
    struct Candidate {
        int row;
        bool payroll;
        QString key;
        qint64 code;
    };
    QVector<Candidate> candidates;
    candidates.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString document = text(rows, row, "INSMF");
        // An INSMF that is empty after cleaning is keyed as fourteen zeros; otherwise it is keyed
        // by courtCreditorDocument.
        candidates.append({row, text(rows, row, "CODIF") == QLatin1String("0"),
                           cleanText(document).isEmpty() ? zeros : courtCreditorDocument(document),
                           text(rows, row, "CODIF").toLongLong()});
    }
    // Because !payroll is false for the payroll row, that row sorts first. Rows with equal keys
    // follow their code and then their row index. Only the first row of each key is inserted, so
    // this order decides whose name and address are stored.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::make_tuple(!a.payroll, a.key, a.code, a.row) <
               std::make_tuple(!b.payroll, b.key, b.code, b.row);
    });

    // The month's creditors of the scope (the year's, when it starts) are replaced in one
    // transaction: a failure, or a program killed halfway, keeps the old ones.
    try {
        db::Transaction transaction(connection);
        // Unit and entity bound in this order to every statement of the scope.
        const QVariantList scopeKey = {scope.unit, scope.entity};
        // At the start of the year every month of the scope is cleared; otherwise only the
        // reference's own rows.
        if (startsTheYear)
            connection.execute(
                QStringLiteral("DELETE FROM SAGRES_FORNECEDOR WHERE UNIDADE_GESTORA = ? AND EMPRESA = ?"),
                scopeKey);
        else
            connection.execute(QStringLiteral("DELETE FROM SAGRES_FORNECEDOR WHERE UNIDADE_GESTORA = ? AND "
                                              "EMPRESA = ? AND REF = ?"),
                               scopeKey + QVariantList{reference});
        // Creditors of the scope's other months, held in memory: each is sent once in the year.
        QSet<QString> sent;
        {
            // Read after the delete, so the reference's earlier creditors are no longer in `sent`;
            // running a month again stores them again.
            db::ResultSet stored = connection.query(
                QStringLiteral(
                    "SELECT CPFCNPJ FROM SAGRES_FORNECEDOR WHERE UNIDADE_GESTORA = ? AND EMPRESA = ?"),
                scopeKey);
            while (stored.next())
                sent.insert(stored.text(0));
        }
        db::Statement insert(
            connection,
            QStringLiteral("INSERT INTO SAGRES_FORNECEDOR (UNIDADE_GESTORA, EMPRESA, CPFCNPJ, REF, NOME, "
                           "ENDERECO, NUMERO, BAIRRO, CEP, FONE, TIPO, UF, CIDADE) VALUES (:UNIDADE_GESTORA, "
                           ":EMPRESA, :CPFCNPJ, :REF, :NOME, :ENDERECO, :NUMERO, :BAIRRO, :CEP, :FONE, :TIPO, "
                           ":UF, :CIDADE)"));
        for (const Candidate& candidate : std::as_const(candidates)) {
            const int row = candidate.row;
            const QString registeredDocument = text(rows, row, "INSMF");
            const QString name = text(rows, row, "NOME");
            const QString supplierCode = text(rows, row, "CODIF");
            const bool payrollCreditor = candidate.payroll;
            // Only the first failing check is listed. For example, a 12-character document with a
            // name is listed as an invalid CPF/CNPJ.
            if (registeredDocument.isEmpty())
                error(supplierCode, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), solution);
            else if (name.isEmpty())
                error(supplierCode, QStringLiteral("NOME DO FORNECEDOR INVALIDO"), solution);
            else if (registeredDocument.size() < 14)
                error(supplierCode, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), solution);

            // The payroll row's city and state come from CADCLI, so its problems point to the
            // entity's parameters instead of the supplier registry.
            const QString placeId = payrollCreditor ? QStringLiteral("FOLHA (INTERNO)") : supplierCode;
            const QString placeSolution =
                payrollCreditor
                    ? QStringLiteral(
                          "*INFORME NO MODULO CONTAS MENU PARAMETROS 5-SISTEMA >> 2-INFORMAÇÕES DA ENTIDADE")
                    : solution;
            if (text(rows, row, "CEPCI").isEmpty())
                error(placeId, QStringLiteral("CIDADE DO FORNECEDOR INVALIDO"), placeSolution);
            if (text(rows, row, "UF").isEmpty())
                error(placeId, QStringLiteral("UF DO FORNECEDOR INVALIDO"), placeSolution);

            // The type as the registry reads the document: a masked CPF has 14 characters.
            QString type = registeredDocument.size() == 14 ? QStringLiteral("1") : QStringLiteral("2");
            const bool hasDocument = !cleanText(registeredDocument).isEmpty();
            // The payroll row skips these checks. A 14-character document must be a valid CPF. An
            // 18-character one must be a valid CNPJ. A document that has content but was keyed as
            // zeros is listed as well.
            if (!payrollCreditor) {
                const QString document = registeredDocument.trimmed();
                // A document of another length is no CPF or CNPJ either, and goes out as zeros.
                if ((type == QLatin1String("1") && !isValidCpf(document)) ||
                    (type == QLatin1String("2") && registeredDocument.size() == 18 && !isValidCnpj(document)) ||
                    (hasDocument && candidate.key == zeros))
                    error(supplierCode, QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"), solution);
            }
            // A valid document's own kind decides, whatever mask it was typed with.
            if (!hasDocument)
                type = QStringLiteral("3");
            else if (candidate.key != zeros)
                type = candidate.key.size() == 11 ? QStringLiteral("1") : QStringLiteral("2");
            // The fallback applies only when the cleaned value is empty.
            auto orElse = [](const QString& value, const char* fallback) {
                return value.isEmpty() ? QString::fromLatin1(fallback) : value;
            };
            const QString address = orElse(cleanText(text(rows, row, "ENDER")), "NAO INFORMADO");
            const QString number = orElse(digitsOnly(text(rows, row, "NUMERO")), "0");
            const QString district = orElse(cleanText(text(rows, row, "BAIRRO")), "NAO INFORMADO");
            const QString zip = orElse(digitsOnly(text(rows, row, "CEP")), "00000000");
            const QString phone = orElse(cleanText(text(rows, row, "TELEF")), "NAO INFORMADO");
            // The length counts the name as read, spaces included; "JOSE SILVA" has 10 characters
            // and passes.
            if (!name.trimmed().isEmpty() && name.size() < 10)
                error(supplierCode,
                      QStringLiteral("NOME DO FORNECEDOR INVALIDO, DEVE TER NO MINIMO 10 CARACTERES"),
                      solution);

            // Adding the key after the insert makes every later row with the same key skip the
            // insert, while the progress step below still counts it.
            if (!sent.contains(candidate.key)) {
                insert.bind(QStringLiteral("UNIDADE_GESTORA"), scope.unit);
                insert.bind(QStringLiteral("EMPRESA"), scope.entity);
                // The row is stored under the candidate's key, not under the document as it was
                // typed.
                insert.bind(QStringLiteral("CPFCNPJ"), candidate.key);
                insert.bind(QStringLiteral("REF"), reference);
                insert.bind(QStringLiteral("NOME"), cut(cleanText(name), 80));
                insert.bind(QStringLiteral("ENDERECO"), cut(address, 120));
                insert.bind(QStringLiteral("NUMERO"), cut(number, 10));
                insert.bind(QStringLiteral("BAIRRO"), cut(district, 80));
                insert.bind(QStringLiteral("CEP"), cut(zip, 10));
                insert.bind(QStringLiteral("FONE"), cut(phone, 30));
                insert.bind(QStringLiteral("TIPO"), type);
                insert.bind(QStringLiteral("UF"), cut(cleanText(text(rows, row, "UF")), 2));
                insert.bind(QStringLiteral("CIDADE"), cut(cleanText(text(rows, row, "CEPCI")), 80));
                insert.execute();
                sent.insert(candidate.key);
            }
            journal.progress(Bar::Section, Change::Step);
        }
        transaction.commit();
    } catch (const db::DbError& failure) {
        // The reference is used as the error's key, because the failure concerns the whole month.
        error(reference,
              QStringLiteral("NÃO FOI POSSÍVEL GRAVAR OS FORNECEDORES DE ") + reference +
                  QStringLiteral(": ") + failure.message(),
              QStringLiteral("VERIFIQUE A BASE DE DADOS E GERE NOVAMENTE OS ARQUIVOS"));
    }
}

} // namespace tcepi::exportrun
