#include "AccountingEntriesFile.h"

#include "CurrentAccountSections.h"
#include "EntryLookups.h"
#include "LedgerQueries.h"
#include "MonthLedgerLines.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "export/files/Envelope.h"
#include "export/format/Formatting.h"
#include "export/xml/StreamingXmlWriter.h"
#include "shell/ProgramVersion.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"

namespace tcepi::exportrun {

using namespace format;
using exportxml::StreamingXmlWriter;
using exportxml::XmlWriter;

const QString AccountingEntriesFile::BaseName = QStringLiteral("LancamentosContabeis");

namespace {

const QString NoHistory = QStringLiteral("HISTÓRICO NÃO INFORMADO");

// The histories of the month's entries, handed out in entry order as the file walks them. An
// entry whose lines carry different histories takes the first one that says something.
class EntryHistories {
public:
    EntryHistories(db::Connection& connection, const ExportContext& context) {
        db::Statement statement(
            connection,
            QStringLiteral(
                "SELECT D.SEQ_SAGRES, MIN(CASE WHEN TRIM(D.DISCRI) = '' THEN NULL ELSE D.DISCRI END) "
                "FROM CONDIA_TCE D WHERE (D.SEQ_SAGRES IS NOT NULL) AND (D.DATAE >= ? AND D.DATAE <= ?)") +
                context.entityCondition(QStringLiteral("D.UG")) +
                QStringLiteral(" GROUP BY D.SEQ_SAGRES ORDER BY D.SEQ_SAGRES"));
        statement.bindAll({context.period().firstDay(), context.period().lastDay()});
        m_rows = statement.open();
        advance();
    }

    // The history the court receives for an entry.
    QString of(qint64 entry) {
        while (m_hasRow && m_entry < entry)
            advance();
        if (!m_hasRow || m_entry != entry)
            return NoHistory;
        const QString history = m_rows.text(1);
        if (history.trimmed().isEmpty())
            return NoHistory;
        return cleanText(withoutLineBreaks(history.left(150)));
    }

private:
    void advance() {
        m_hasRow = m_rows.next();
        if (m_hasRow)
            m_entry = m_rows.value(0).toLongLong();
    }

    db::ResultSet m_rows;
    bool m_hasRow = false;
    qint64 m_entry = 0;
};

void element(XmlWriter& writer, QStringView name, const QString& value) {
    writer.beginTag(name);
    writer.value(value);
    writer.endTag();
}

void writeOpening(XmlWriter& writer, const ExportContext& context) {
    writer.declaration(exportxml::XmlEncoding::Utf8);
    writer.indent();
    writer.comment(supplierComment());
    writer.comment(QStringLiteral("ENVIADO POR: ") + context.userName());
    writer.comment(QStringLiteral("VERSAO TCE-PI: ") + shell::programVersion());
    writer.comment(QStringLiteral("VERSAO DIARIO RAZAO: ") + context.diaryVersion());
    writer.comment(QStringLiteral("VERSAO EVENTOS: ") + context.eventsVersion());
    writer.beginTag(u"lan:LancamentosContabeis");
    writer.attribute(u"xmlns:lan", context.sagresNamespace(QStringLiteral("LancamentosContabeis")));
    writer.attribute(u"xmlns:cc", context.sagresNamespace(QStringLiteral("contasCorrentes")));
    writer.attribute(u"xmlns:gen", context.sagresNamespace(QStringLiteral("genericos")));
    writer.attribute(u"xmlns:tab", context.sagresNamespace(QStringLiteral("tabelasInternas")));
    writer.attribute(u"xmlns:aux", context.sagresNamespace(QStringLiteral("cadastrosAuxiliares")));
    const ReferencePeriod& period = context.period();
    writer.beginTag(u"lan:PrestacaoContas");
    element(writer, u"aux:codigoUnidGestora", context.unit());
    element(writer, u"aux:nomeUnidGestora", context.entityName());
    element(writer, u"aux:cpfContador", digitsOnly(context.accountantCpf()));
    element(writer, u"aux:cpfGestor", digitsOnly(context.managerCpf()));
    element(writer, u"aux:anoReferencia", context.workingYear());
    element(writer, u"aux:mesReferencia", period.monthCode());
    element(writer, u"aux:versaoXml", QStringLiteral("0"));
    element(writer, u"aux:diaInicPresContas", period.firstDay().toString(QStringLiteral("dd")));
    element(writer, u"aux:diaFinaPresContas", period.lastDay().toString(QStringLiteral("dd")));
    writer.endTag();
}

} // namespace

QVector<AccountingEntry> readAccountingEntries(db::Connection& connection, const ExportContext& context) {
    // Lines of one entry may differ in what the entry element shows (a budget line's own unit,
    // say): the entry is written once, with the first of its distinct forms.
    db::Statement statement(
        connection,
        QStringLiteral(
            "SELECT DISTINCT A.SEQ_SAGRES, CASE WHEN A.ESTORNO = 'S' THEN '2' ELSE '1' END AS TIPOLANC, "
            "A.DATAE, "
            "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE >= 4 AND A.IE < 32 THEN '2' WHEN A.IE >= 32 AND A.IE < 34 "
            "THEN '3' WHEN A.IE = 34 THEN '4' ELSE '0' END AS TIPO, CASE WHEN SUBSTRING(A.BALCO FROM 1 FOR "
            "1) IN "
            "('5', '6') THEN COALESCE(A.CODLO, E.CODLO_TCE) ELSE E.CODLO_TCE END AS CODLO_TCE FROM "
            "CONDIA_TCE A "
            "INNER JOIN CONPLA_TCE P ON P.BALCO = A.BALCO INNER JOIN TABEMPRESA E ON E.EMPRESA = A.UG "
            "WHERE (A.DATAE >= ? AND A.DATAE <= ?) AND (A.BALCO IS NOT NULL) AND (A.SEQ_SAGRES IS NOT "
            "NULL)") +
            entryKindCondition(context, QStringLiteral("A.IE")) +
            context.entityCondition(QStringLiteral("E.EMPRESA")) + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5"));
    statement.bindAll({context.period().firstDay(), context.period().lastDay()});
    db::ResultSet rows = statement.open();
    QVector<AccountingEntry> entries;
    while (rows.next()) {
        const qint64 number = rows.value(0).toLongLong();
        if (!entries.isEmpty() && entries.constLast().number == number)
            continue;
        entries.append({number, rows.text(1), rows.value(2).toDate(), rows.text(3), rows.text(4)});
    }
    return entries;
}

AccountingEntriesFile::AccountingEntriesFile(const ExportContext& context, ExportJournal& journal,
                                             shell::SuiteSession& session)
    : m_context(context), m_journal(journal), m_session(session) {}

void AccountingEntriesFile::write() {
    db::Connection& database = m_session.yearDatabase();
    m_journal.startStatusRow(QStringLiteral("LancamentoContabil"));
    m_journal.setCaption(QStringLiteral("LANCAMENTO CONTABIL"));
    const QVector<AccountingEntry> entries = readAccountingEntries(database, m_context);
    m_journal.finishStatusRow(BaseName, StatusList::State::Written, static_cast<int>(entries.size()));

    Section items(m_journal, QStringLiteral("LancamentoContabilItem"), BaseName,
                  QStringLiteral("LANCAMENTO CONTABIL ITEM"));
    if (entries.isEmpty()) {
        items.finishNothingFound();
        return;
    }
    items.begin(static_cast<int>(entries.size()));
    EntryLookups lookups(database, m_session.config().suiteFolder(QStringLiteral("TD")));
    EntryHistories histories(database, m_context);
    std::unique_ptr<EntryLineSource> lines =
        m_lineSource ? m_lineSource(m_context)
                     : std::make_unique<MonthLedgerLines>(database, *m_session.chartRules(), m_context);

    StreamingXmlWriter writer(m_context.monthFolder() + BaseName + QStringLiteral(".xml"));
    writeOpening(writer, m_context);
    CurrentAccountSections sections(m_context, m_journal, items, writer, lookups);
    QString code;
    int kind = 0;
    for (const AccountingEntry& entry : entries) {
        const QString number = QString::number(entry.number);
        writer.beginTag(u"lan:LancamentoContabil");
        element(writer, u"lan:numeroRegiOuLancamento", formatCode(number, 8));
        element(writer, u"lan:dataRegiOuLancamento", formatDate(entry.date));
        element(writer, u"lan:tipoLancContabil", digitsOnly(entry.reversal));
        element(writer, u"lan:tipoMoviContabil", digitsOnly(entry.movement));
        element(writer, u"lan:historicoRegiContabil", completeHistory(histories.of(entry.number), 50));
        element(writer, u"lan:codigoUnidOrcamentaria", formatCode(entry.budgetUnit, 6));
        lines->visitLines(entry.number, [&](const QString& lineCode, const EntryLine& line) {
            if (lineCode != code) {
                code = lineCode;
                kind = sectionKindOfCode(code);
                m_journal.setCaption(CurrentAccountSections::title(kind));
            }
            sections.writeLine(kind, number, code, line);
        });
        writer.endTag();
        items.recordWritten();
        // A Cancel between entries: the file is dropped whole, and the status row is left to
        // the run, which shows it interrupted.
        m_journal.stopIfCancelled();
    }
    writer.endTag();
    writer.save();
    m_journal.setCaption(QStringLiteral("LANCAMENTO CONTABIL ITEM"));
    items.finish();
}

} // namespace tcepi::exportrun
