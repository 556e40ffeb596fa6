// The two record kinds of CadastrosAuxiliares.xml that come from the bookkeeping tables the
// export keeps: the month's bank reconciliation lines and the creditors, each creditor sent once a
// year, in the first month in which it occurs.

#include "RegistriesBookkeeping.h"
#include "RegistriesFile.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "dataset/Table.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "db/DbError.h"
#include "shell/BookkeepingTables.h"
#include "shell/SuiteSession.h"

namespace tcepi::exportrun {

using namespace court;
using dataset::Table;

namespace {

// Lets the record code name columns with plain literals instead of building a QString at every
// call.
QString text(const Table& table, int row, const char* column) {
    return table.text(row, QString::fromLatin1(column));
}

} // namespace

// Saves the month's reconciliation lines to SAGRES_CONCILIA and then reads them back as
// ConciliacaoBancaria records of section 7.
void RegistriesFile::writeBankReconciliation() {
    Section section(m_journal, QStringLiteral("ConciliacaoBancaria"), BaseName,
                    QStringLiteral("7. CONCILIACAOBANCARIA"));
    auto& connection = m_session.yearDatabase();
    // The bookkeeping reference of January is "01." followed by the working year, in the same form
    // as the period's reference.
    const QString january = QStringLiteral("01.") + m_context.workingYear();
    const QString ref = m_context.period().bookkeepingReference();
    // January's lines are stored before any later month's; in January itself the month's own save
    // below is that save.
    if (ref != january && connection
                                  .scalar(QStringLiteral("SELECT COALESCE(MAX(ID),0) AS TOT FROM "
                                                         "SAGRES_CONCILIA WHERE REF = ? AND EMPRESA = ?"),
                                          {january, m_context.entity()})
                                  .toLongLong() == 0) {
        storeReconciliationLines(m_context, m_journal, connection, january, m_context.entity());
    }
    storeReconciliationLines(m_context, m_journal, connection, ref, m_context.entity());
    // The caption is set again after both saves and before the rows are read back.
    m_journal.setCaption(QStringLiteral("7. CONCILIACAOBANCARIA"));

    // Rows come back ordered by ID, so numeroSequencial follows the order in which the lines were
    // saved.
    const Table rows = Table::fromQuery(
        connection, QStringLiteral("SELECT * FROM SAGRES_CONCILIA WHERE REF = ? AND EMPRESA = ? ORDER BY ID"),
        {ref, m_context.entity()});
    // When beginRows refuses, the method returns at once and finish is never called for this
    // section.
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString account = text(rows, row, "CONTA");
        const QString bank = text(rows, row, "BANCO");
        // An account of type X is reported as an error, but its record is still written.
        if (text(rows, row, "TIPOCONTA") == QLatin1String("X"))
            section.error(7, QStringLiteral("CONCILIAÇÃO BANCARIA"), account,
                          QStringLiteral("CLASSIF. PI NÃO INFORMADA"),
                          QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO"));
        XmlElement record = addRecord(QStringLiteral("ConciliacaoBancaria"));
        record.text(QStringLiteral("codigoBanco"), bank);
        record.text(QStringLiteral("codigoAgencia"), text(rows, row, "AGENCIA"));
        record.text(QStringLiteral("numeroContBancaria"), account);
        // A bank whose three-digit code is 000 sends account type 0, whatever TIPOCONTA holds.
        record.text(QStringLiteral("tipoContBancaria"), formatCode(bank, 3) == QLatin1String("000")
                                                            ? QStringLiteral("0")
                                                            : text(rows, row, "TIPOCONTA"));
        record.text(QStringLiteral("numeroSequencial"), formatCode(text(rows, row, "ID"), 8));
        record.text(QStringLiteral("tipoConcBancaria"), text(rows, row, "TIPOCONCILIA"));
        // The description loses its line breaks, is cleaned, is completed to 50 characters and is
        // then cut to 50, so it never goes past 50.
        record.text(QStringLiteral("descricaoSobrValoConciliado"),
                    completeHistory(cleanText(withoutLineBreaks(text(rows, row, "DESCRICAO"))), 50).left(50));
        record.text(QStringLiteral("dataFatoConciliado"),
                    formatDate(rows.value(row, QStringLiteral("DATAFATO"))));
        record.text(QStringLiteral("numeroChequeDocumento"), text(rows, row, "CHEQUE"));
        record.text(QStringLiteral("numeroDocDebiAutomatico"), text(rows, row, "DOC"));
        const db::Decimal amount = db::variantToDecimal(rows.value(row, QStringLiteral("VALOR")));
        // The amount is formatted to a width of 16 and then padded on the right to 16.
        record.text(QStringLiteral("valorConciliado"), padRight(formatAmount(amount, 16), 16));
        section.recordWritten();
    }
    section.finish();
}

// Checks the whole supplier registry, makes sure creditors are kept per unit, saves January's and
// the month's creditors, and then writes them as Fornecedor records of section 10.
void RegistriesFile::writeCreditors() {
    Section section(m_journal, QStringLiteral("Fornecedor"), BaseName, QStringLiteral("10. FORNECEDORES"));
    auto& connection = m_session.yearDatabase();
    const QString january = QStringLiteral("01.") + m_context.workingYear();
    const QString ref = m_context.period().bookkeepingReference();
    checkSupplierRegistry(section);
    keepCreditorsPerUnit(connection);
    // The scope's unit and entity restrict every creditor query below, both the count and the
    // read-back.
    const CreditorScope scope = CreditorScope::of(m_context);
    // January's creditors are marked before any later month's; in January itself the month's own
    // save below is that save.
    if (ref != january && connection
                                  .scalar(QStringLiteral("SELECT count(*) AS TOT FROM SAGRES_FORNECEDOR WHERE "
                                                         "REF = ? AND UNIDADE_GESTORA = ? AND EMPRESA = ?"),
                                          {january, scope.unit, scope.entity})
                                  .toLongLong() == 0) {
        // January's catch-up save is passed false, so it never starts the year's list anew.
        storeCreditors(m_context, m_journal, section, connection, scope, january, false);
    }
    // January starts the year's list anew.
    const bool startsTheYear = m_context.period().isJanuary();
    storeCreditors(m_context, m_journal, section, connection, scope, ref, startsTheYear);
    m_journal.setCaption(QStringLiteral("10. FORNECEDORES"));

    // Creditors are read back ordered by their CPF or CNPJ.
    const Table rows = Table::fromQuery(connection,
                                        QStringLiteral("SELECT * FROM SAGRES_FORNECEDOR WHERE REF = ? AND "
                                                       "UNIDADE_GESTORA = ? AND EMPRESA = ? ORDER BY CPFCNPJ"),
                                        {ref, scope.unit, scope.entity});
    if (!section.beginRows(rows.rowCount()))
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        XmlElement record = addRecord(QStringLiteral("Fornecedor"));
        record.text(QStringLiteral("cpfCnpjCredor"), courtCreditorDocument(text(rows, row, "CPFCNPJ")));
        record.text(QStringLiteral("nomeDenoOuRazaJuridica"), text(rows, row, "NOME"));
        XmlElement address = record.child(QStringLiteral("endereco"));
        address.text(QStringLiteral("gen:logradouro"), text(rows, row, "ENDERECO"));
        address.text(QStringLiteral("gen:numero"), text(rows, row, "NUMERO"));
        // The complement is always the fixed text "SEM COMPLEMENTO", and no column is read for it.
        address.text(QStringLiteral("gen:complemento"), QStringLiteral("SEM COMPLEMENTO"));
        address.text(QStringLiteral("gen:bairro"), text(rows, row, "BAIRRO"));
        address.text(QStringLiteral("gen:numeroCep"), text(rows, row, "CEP"));
        address.text(QStringLiteral("gen:municipio"), text(rows, row, "CIDADE"));
        address.text(QStringLiteral("gen:estado"), text(rows, row, "UF"));
        // The same FONE column fills both the fixed and the mobile phone.
        address.text(QStringLiteral("gen:telefoneFixo"), text(rows, row, "FONE"));
        address.text(QStringLiteral("gen:telefoneCelular"), text(rows, row, "FONE"));
        record.text(QStringLiteral("tipoCredor"), text(rows, row, "TIPO"));
        section.recordWritten();
    }
    section.finish();
}

// Databases of versions that kept one list of creditors for every unit get the per-unit list
// first; a database that refuses the change stops the run, saying what it takes.
void RegistriesFile::keepCreditorsPerUnit(db::Connection& connection) {
    // A database that already keeps creditors per unit is left untouched.
    if (shell::creditorsKeptPerUnit(connection))
        return;
    try {
        shell::keepCreditorsPerUnit(connection);
    } catch (const db::DbError& error) {
        // Only a DbError is replaced, by one carrying the original message plus what the user must
        // do; any other exception passes through as it is.
        throw db::DbError(
            QStringLiteral("A tabela SAGRES_FORNECEDOR desta base ainda guarda uma só lista de fornecedores "
                           "enviados para todas as unidades e não pôde ser atualizada para guardar uma lista "
                           "por unidade gestora: %1\nAbra o módulo uma vez com um usuário que possa alterar "
                           "a tabela (o dono da base ou SYSDBA) e gere os arquivos novamente.")
                .arg(error.message()));
    }
}

// The supplier registry as a whole, whatever the month: every entity a supplier too, no document
// registered twice.
void RegistriesFile::checkSupplierRegistry(Section& section) {
    // The checks only report problems to the section, under number 10, and they never stop the
    // write.
    auto& connection = m_session.yearDatabase();
    m_journal.setCaption(QStringLiteral("10. GRAVANDO ... FORNECEDORES"));
    const QString kind = QStringLiteral("FORNECEDORES");
    auto error = [&](const QString& key, const QString& problem, const QString& fix) {
        section.error(10, kind, key, problem, fix);
    };

    // The two parts of the union together take every entity row, and UNION leaves one row for each
    // distinct CGC and name pair.
    const Table entities = Table::fromQuery(
        connection,
        QStringLiteral("SELECT E.CGC, E.NOME FROM TABEMPRESA E WHERE E.TIPO IN (1,2) UNION SELECT E.CGC, "
                       "E.NOME FROM TABEMPRESA E WHERE (NOT E.CGC IN(SELECT J.CGC FROM TABEMPRESA J WHERE "
                       "J.TIPO IN (1,2)))"));
    for (int row = 0; row < entities.rowCount(); ++row) {
        const QString cnpj = text(entities, row, "CGC");
        // Each entity's CNPJ is looked up as a supplier's INSMF, one query per entity, and a count
        // of zero is reported as a missing supplier.
        if (connection
                .scalar(QStringLiteral("SELECT COUNT(*) EXISTE FROM DESFOR WHERE DESFOR.INSMF = ?"), {cnpj})
                .toLongLong() == 0) {
            error(
                cnpj,
                QStringLiteral("FORNECEDOR NÃO CADASTRADO [") + text(entities, row, "NOME") +
                    QStringLiteral("]"),
                QStringLiteral("FAÇA O CADASTRO NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
        }
    }
    // Documents registered more than once are grouped by INSMF, rows with a null INSMF are
    // skipped, and the result is ordered by the count.
    const Table duplicates = Table::fromQuery(
        connection,
        QStringLiteral("SELECT     A.INSMF, COUNT(*) FROM DESFOR A WHERE NOT A.INSMF IS NULL GROUP BY "
                       "A.INSMF HAVING COUNT(*) > 1 ORDER BY 2"));
    for (int row = 0; row < duplicates.rowCount(); ++row) {
        // One error is reported for each duplicated document, whatever its count.
        error(text(duplicates, row, "INSMF"), QStringLiteral("FORNECEDOR EM DUPLICIDADE"),
              QStringLiteral("INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA CADASTRO DUPLICADOS"));
    }
}

} // namespace tcepi::exportrun
