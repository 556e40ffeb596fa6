// The remainders to pay of the commitments file (RestosApagar): in January the commitments of
// earlier years carried over, at the closing those the year leaves to pay.
#include "CommitmentsFile.h"
#include "court/Formatting.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "shell/SuiteSession.h"

namespace tcepi::exportrun {

using namespace court;

namespace {

// The kind label that every error of this section carries beside its code and message.
const QString RemaindersKind = QStringLiteral("RESTOS INSCRITOS");

// The columns every remainder query gives, named as the record reads them: the former (or the
// ficha's) unit as CODLO_ANT, the functional code whole as CFPRO and the economic category whole
// as CATEC.
const QString RemainderColumns = QStringLiteral(
    "A.PKEMP, B.EMPRESA, A.LICIT, A.PROCLIC AS NUMLIC, A.NEMPG, A.TPEM, A.DATAE, C.INSMF, C.CODTIP, C.CODIF, "
    "A.VINGRUPO, A.PRODU, T.COD_TCE AS DESDOBRO_TCE, ");

// A remainder's row with the parts of its functional code and economic category split out as
// the record sends them: "ff.sss.pppp.aaaa" and "c.g.mm.ee.dd".
CommitmentsFile::Selected remainderRow(const db::ResultSet& rows) {
    // Splits the codes by fixed positions, so each part must sit in its place. For example, CFPRO
    // "04.122.0001.2001" gives function "04", sub-function "122", programme "0001" and action
    // "2001". CATEC "3.3.90.39.01" gives "3", "3", "90", "39" and "01". A code too short for a
    // position leaves that part empty, which writeRemainders reports as an invalid function code.
    CommitmentsFile::Selected row;
    row.entity = rows.text(QStringLiteral("EMPRESA"));
    row.unit = rows.text(QStringLiteral("CODLO_ANT"));
    const QString program = rows.text(QStringLiteral("CFPRO"));
    row.function = program.mid(0, 2);
    row.subFunction = program.mid(3, 3);
    row.programme = program.mid(7, 4);
    row.action = program.mid(12, 4);
    const QString category = rows.text(QStringLiteral("CATEC"));
    row.category = category.mid(0, 1);
    row.group = category.mid(2, 1);
    row.modality = category.mid(4, 2);
    row.element = category.mid(7, 2);
    row.ownSubElement = category.mid(10, 2);
    row.courtExpenseCode = rows.text(QStringLiteral("DESDOBRO_TCE"));
    // FONGRUPO is not among the shared columns: each query supplies it. January reads A.FRG; the
    // closing reads the ficha's FONGRUPO, or '001' when that is null.
    row.source = rows.text(QStringLiteral("FONGRUPO"));
    row.licitation = rows.text(QStringLiteral("LICIT"));
    row.process = rows.text(QStringLiteral("NUMLIC"));
    row.number = rows.text(QStringLiteral("NEMPG"));
    row.type = rows.text(QStringLiteral("TPEM"));
    row.date = rows.date(QStringLiteral("DATAE"));
    row.product = rows.text(QStringLiteral("PRODU"));
    row.application = rows.text(QStringLiteral("VINGRUPO"));
    row.document = rows.text(QStringLiteral("INSMF"));
    row.supplierType = rows.text(QStringLiteral("CODTIP"));
    row.supplier = rows.text(QStringLiteral("CODIF"));
    return row;
}

} // namespace

// January's remainders are commitments dated before the reference year on fichas whose BALCO
// starts with 3211, restricted by the context's entity condition.
QVector<CommitmentsFile::Selected> CommitmentsFile::carriedOverRemainders() {
    // Bound to both placeholders in order: the first limits the summed liquidations to earlier
    // years, the second selects commitments dated before the year. For example, VADEM 1000.00 with
    // 300.00 liquidated before the year gives NAOLIQUIDADO 700.00. COALESCE keeps the whole amount
    // when nothing was liquidated.
    const QDate yearStart(m_context.period().year(), 1, 1);
    // What is left to liquidate: the amount less the liquidations of the earlier years.
    db::ResultSet rows = m_session.yearDatabase().query(
        QStringLiteral("SELECT ") + RemainderColumns +
            QStringLiteral(
                "A.CODLO_ANT, A.CFPRO_ANT AS CFPRO, A.CATEC_ANT AS CATEC, A.FRG AS FONGRUPO, B.RPROC, "
                "A.BALCO_CREDITO, A.VADEM, CAST(A.VADEM AS NUMERIC(14,2)) - COALESCE((SELECT SUM(L.VADEM) "
                "FROM "
                "VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.DATAE < ?), 0) AS NAOLIQUIDADO FROM DESPES A INNER "
                "JOIN "
                "DESDIS B ON B.FICHA = A.FICHA INNER JOIN DESFOR C ON C.CODIF = A.CODIF INNER JOIN "
                "TABEMPRESA D "
                "ON D.EMPRESA = B.EMPRESA LEFT JOIN TABCATEC T ON T.CATEC = A.CATEC_ANT WHERE (B.BALCO LIKE "
                "'3211%') AND (A.DATAE < ?)") +
            m_context.entityCondition(QStringLiteral("B.EMPRESA")) +
            QStringLiteral(" ORDER BY A.CODLO_ANT, B.EMPRESA, A.CFPRO_ANT, A.CATEC_ANT, A.NEMPG, A.PKEMP"),
        {yearStart, yearStart});
    QVector<Selected> remainders;
    while (rows.next()) {
        // The kind comes from RPROC, the commitment's year, whether it counts as a carried-over
        // obligation by its former category and credit account, and what is left unliquidated. An
        // empty kind drops the row.
        const QString kind = carriedOverRemainderKind(
            rows.text(QStringLiteral("RPROC")), rows.date(QStringLiteral("DATAE")).year(),
            isCarriedOverObligation(rows.text(QStringLiteral("CATEC")),
                                    rows.text(QStringLiteral("BALCO_CREDITO"))),
            rows.decimal(QStringLiteral("NAOLIQUIDADO")));
        if (kind.isEmpty())
            continue;
        Selected row = remainderRow(rows);
        row.remainderKind = kind;
        // A processed remainder goes with the commitment's amount, the others with what is left.
        row.amount = rows.decimal(kind == remainder::Processed ? QStringLiteral("VADEM")
                                                               : QStringLiteral("NAOLIQUIDADO"));
        remainders.append(std::move(row));
    }
    return remainders;
}

// At the closing, the balances to pay come from CALCULA_APAGAR as of 31 December. Only rows with a
// processed balance, or an unprocessed balance on a ficha whose EXTRA is 'N', reach the loop.
QVector<CommitmentsFile::Selected> CommitmentsFile::closingRemainders() {
    const int year = m_context.period().year();
    const QDate closing(year, 12, 31);
    // Parameters follow the placeholders: year start and closing bound the in-year liquidation
    // check, and the closing feeds CALCULA_APAGAR. ORDER BY uses positions: the shared columns
    // fill 1 to 13, so 14, 15 and 16 are the unit, functional code and category. The order is
    // therefore unit, entity, functional code, category, number, PKEMP, the same as January's.
    // Adding a shared column shifts these positions.
    db::ResultSet rows = m_session.yearDatabase().query(
        QStringLiteral("SELECT ") + RemainderColumns +
            QStringLiteral(
                "COALESCE(A.CODLO_ANT, B.CODLO) AS CODLO_ANT, COALESCE(A.CFPRO_ANT, B.CFPRO) AS CFPRO, "
                "COALESCE(A.CATEC, B.CATEC, A.CATEC_ANT) AS CATEC, COALESCE(B.FONGRUPO, '001') AS FONGRUPO, "
                "Z.PROCESSADO, Z.NPROCESSADO, B.EXTRA, B.BALCO, A.BALCO_DEBITO, CASE WHEN EXISTS (SELECT 1 "
                "FROM "
                "VIEWLIQ W WHERE W.PKEMP = A.PKEMP AND W.DATAE >= ? AND W.DATAE <= ?) THEN 1 ELSE 0 END AS "
                "LIQUIDADO_NO_ANO FROM CALCULA_APAGAR(?) Z INNER JOIN DESPES A ON A.PKEMP = Z.PKEMP INNER "
                "JOIN "
                "DESDIS B ON B.FICHA = Z.FICHA INNER JOIN DESFOR C ON C.CODIF = Z.CODIF INNER JOIN "
                "TABEMPRESA D "
                "ON D.EMPRESA = B.EMPRESA LEFT JOIN TABCATEC T ON T.CATEC = COALESCE(A.CATEC_ANT, A.CATEC, "
                "B.CATEC) WHERE ((Z.PROCESSADO > 0) OR (Z.NPROCESSADO > 0 AND B.EXTRA = 'N'))") +
            m_context.entityCondition(QStringLiteral("B.EMPRESA")) +
            QStringLiteral(" ORDER BY 14, 2, 15, 16, 5, 1"),
        {QDate(year, 1, 1), closing, closing});
    // The processed remainders first, then the others, each commitment once per kind.
    QVector<Selected> processed;
    QVector<Selected> others;
    while (rows.next()) {
        ClosingBalance balance;
        balance.processed = rows.decimal(QStringLiteral("PROCESSADO"));
        balance.notProcessed = rows.decimal(QStringLiteral("NPROCESSADO"));
        balance.extraBudget = rows.text(QStringLiteral("EXTRA"));
        balance.fichaAccount = rows.text(QStringLiteral("BALCO"));
        balance.type = rows.text(QStringLiteral("TPEM"));
        // Keeps a null TPEM apart from the text read on the line above, so the balance rules can
        // tell whether a type was set.
        balance.typeSet = !rows.isNull(QStringLiteral("TPEM"));
        balance.debitedAccount = rows.text(QStringLiteral("BALCO_DEBITO"));
        // 1 when any liquidation of this commitment falls between 1 January and 31 December of the
        // year.
        balance.liquidatedInYear = rows.integer(QStringLiteral("LIQUIDADO_NO_ANO")) != 0;
        // One commitment can yield several kinds. Each becomes its own record: a copy of the same
        // row with that kind's amount.
        const QList<InscribedRemainder> inscribed = inscribedRemainders(balance);
        if (inscribed.isEmpty())
            continue;
        const Selected row = remainderRow(rows);
        for (const InscribedRemainder& remainder : inscribed) {
            Selected sent = row;
            sent.remainderKind = remainder.kind;
            sent.amount = remainder.amount;
            (remainder.kind == remainder::Processed ? processed : others).append(std::move(sent));
        }
    }
    // Each list keeps the query's order, so processed records come first, each group in unit and
    // entity order.
    processed.append(others);
    return processed;
}

// Only January and the closing month select rows. The other months finish the section with no
// records.
void CommitmentsFile::writeRemainders() {
    Section section(m_journal, QStringLiteral("RestosApagar"), BaseName,
                    QStringLiteral("17. RESTOS INSCRITOS "));
    const court::ReferencePeriod& period = m_context.period();
    if (!period.isJanuary() && period.month() != court::ClosingMonth) {
        // Nothing to select in these months: the section ends written, with no record.
        section.finish();
        return;
    }
    // January takes the carried-over remainders; the closing month takes the year's own.
    const QVector<Selected> rows = period.isJanuary() ? carriedOverRemainders() : closingRemainders();
    // When beginRows declines, the method returns at once, without writing records and without
    // finish.
    if (!section.beginRows(static_cast<int>(rows.size())))
        return;
    const QString wrongUnitSolution = QStringLiteral(
        "INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A UNIDADE ORÇAMENTÁRIA");
    for (const Selected& row : rows) {
        // The officer in charge of the unit on the period's first day. An empty result raises
        // error 18 below, but the record is still written.
        const QString officer = cleanText(m_officers.firstOfficerOn(row.unit, period.firstDay()));
        QString document;
        // A unit starting with "99" is reported as invalid. The creditor, officer and function
        // checks are then skipped and the document stays empty, yet the record is still written
        // below.
        if (row.unit.startsWith(QLatin1String("99"))) {
            section.error(17, RemaindersKind, row.number + QLatin1Char('/') + row.entity,
                          QStringLiteral("EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA"),
                          wrongUnitSolution);
        } else {
            // The document sent depends on whether the expense counts as personnel, on the
            // supplier type and on the registered document. invalid flags one that fails the
            // check.
            const CreditorDocument creditor = creditorDocument(
                isPersonnelExpense(row.category, row.group, row.element, CommitmentRecord::Remainder),
                row.supplierType, row.document);
            document = creditor.document;
            if (creditor.invalid)
                section.error(
                    17, RemaindersKind, row.supplier, QStringLiteral("CPF/CNPJ CREDOR INVALIDO"),
                    QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
            if (officer.isEmpty())
                section.error(
                    // The unit as the suite writes it, the same form the commitments' message shows.
                    18, RemaindersKind, row.unit, QStringLiteral("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                    QStringLiteral("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE "
                                   "ORDENADORES DE DESPESA"));
            if (row.function.isEmpty() || row.subFunction.isEmpty() || row.programme.isEmpty() ||
                row.action.isEmpty())
                section.error(
                    17, RemaindersKind, row.number,
                    QStringLiteral("EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO"),
                    QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > 7 > 9 (CLIQUE EM MANUTENCAO "
                                   "TIPO)"));
        }
        // Errors never stop a record: every selected row is derived and written. derive receives
        // the section so it can report its own errors.
        const Derived derived = derive(row, CommitmentRecord::Remainder, section);
        writeRecord(row, CommitmentRecord::Remainder, derived, officer, document);
        section.recordWritten();
    }
    // Reached only after every row is written; the early returns above end the section without
    // this.
    section.finish();
}

} // namespace tcepi::exportrun
