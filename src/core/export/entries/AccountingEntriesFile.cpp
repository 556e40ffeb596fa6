/*
 * Writes LancamentosContabeis.xml, the month's accounting entries with their current-account
 * items. EntryHistories first reads one history per entry; its count fills the entries' status row
 * and decides whether any file is made. Its entry numbers go to the default line source. write()
 * then opens the streaming writer and writes the envelope header through writeOpening. For each
 * entry the line source yields, it writes the entry's header and hands every line to
 * CurrentAccountSections, which picks the section by the line's kind. The histories are looked up
 * with a forward-only cursor, so entries must be asked for in ascending number.
 */
#include "AccountingEntriesFile.h"

#include "CurrentAccountSections.h"
#include "EntryLookups.h"
#include "LedgerQueries.h"
#include "MonthLedgerLines.h"
#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "export/files/Envelope.h"
#include "export/xml/StreamingXmlWriter.h"
#include "shell/ProgramVersion.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"

namespace tcepi::exportrun {

using namespace court;
using exportxml::StreamingXmlWriter;
using exportxml::XmlWriter;

// Serves both as the status-row name and, with ".xml" added, as the file's name inside the
// context's files folder.
const QString AccountingEntriesFile::BaseName = QStringLiteral("LancamentosContabeis");

namespace {

// Sent for an entry the query did not return and for one whose descriptions are all blank.
const QString NoHistory = QStringLiteral("HISTÓRICO NÃO INFORMADO");

// The histories of the month's entries, in entry order; one per entry, so that their number is
// the number of entries. An entry whose lines carry different histories takes the first one
// that says something.
class EntryHistories {
public:
    EntryHistories(db::Connection& connection, const ExportContext& context) {
        // The CASE turns blank descriptions into NULL, which MIN ignores, so a blank line never
        // wins over one with text. An entry whose lines are all blank gets NULL, read back as
        // empty text and later replaced by NoHistory.
        db::ResultSet rows = connection.query(
            QStringLiteral(
                "SELECT A.SEQ_SAGRES, MIN(CASE WHEN TRIM(A.DISCRI) = '' THEN NULL ELSE A.DISCRI END) ") +
                monthLinesSource(context, QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("E")) +
                QStringLiteral(" GROUP BY A.SEQ_SAGRES ORDER BY A.SEQ_SAGRES"),
            {context.period().firstDay(), context.period().lastDay()});
        while (rows.next())
            m_histories.push_back({rows.value(0).toLongLong(), rows.text(1)});
    }

    qsizetype entryCount() const { return static_cast<qsizetype>(m_histories.size()); }
    std::vector<qint64> entryNumbers() const {
        std::vector<qint64> numbers;
        numbers.reserve(m_histories.size());
        for (const auto& [number, history] : m_histories)
            numbers.push_back(number);
        return numbers;
    }

    // The history the court receives for an entry; entries are asked for in ascending order.
    QString of(qint64 entry) {
        // Forward-only cursor: with entries 3, 5 and 9 read, of(5) moves it from 3 to 5. A later
        // of(5) still finds 5, because the cursor only passes numbers smaller than the one asked
        // for. An of(4) asked after that would get NoHistory.
        while (m_next < m_histories.size() && m_histories[m_next].first < entry)
            ++m_next;
        // The cursor ran past every entry, or stopped at a larger number: this entry has no row
        // from the query.
        if (m_next == m_histories.size() || m_histories[m_next].first != entry)
            return NoHistory;
        const QString& history = m_histories[m_next].second;
        if (history.trimmed().isEmpty())
            return NoHistory;
        // The history is cut to 150 characters before its line breaks are taken out and the text
        // is cleaned.
        return cleanText(withoutLineBreaks(history.left(150)));
    }

private:
    std::vector<std::pair<qint64, QString>> m_histories;
    std::size_t m_next = 0;
};

void element(XmlWriter& writer, QStringView name, const QString& value) {
    writer.beginTag(name);
    writer.value(value);
    writer.endTag();
}

// Leaves the root lan:LancamentosContabeis open; write() closes it after the last entry. The
// PrestacaoContas header is closed here, before the first entry.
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
    const court::ReferencePeriod& period = context.period();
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

AccountingEntriesFile::AccountingEntriesFile(const ExportContext& context, ExportJournal& journal,
                                             shell::SuiteSession& session)
    : m_context(context), m_journal(journal), m_session(session) {}

// Counts the entries first, so that the status row is finished before any line is read. Builds the
// line source, look-ups and writer only when there is at least one entry.
bool AccountingEntriesFile::write() {
    db::Connection& database = m_session.yearDatabase();
    m_journal.startStatusRow(QStringLiteral("LancamentoContabil"));
    m_journal.setCaption(QStringLiteral("LANCAMENTO CONTABIL"));
    EntryHistories histories(database, m_context);
    const int entryCount = static_cast<int>(histories.entryCount());
    m_journal.finishStatusRow(BaseName, StatusList::State::Written, entryCount);

    Section items(m_journal, QStringLiteral("LancamentoContabilItem"), BaseName,
                  QStringLiteral("LANCAMENTO CONTABIL ITEM"));
    // The writer is only constructed further on, so an empty month creates no XML file at all.
    if (entryCount == 0) {
        items.finishNothingFound();
        return false;
    }
    items.begin(entryCount);
    // The lines are read in a thread of their own from here on, beside the look-ups and the writing.
    std::unique_ptr<EntryLineSource> lines =
        m_lineSource ? m_lineSource(m_context)
                     : std::make_unique<MonthLedgerLines>(database.params(), *m_session.chartRules(),
                                                          m_context, histories.entryNumbers());
    EntryLookups lookups(database, m_session.config().suiteFolder(QStringLiteral("TD")));

    StreamingXmlWriter writer(m_context.filesFolder() + BaseName + QStringLiteral(".xml"));
    writer.setByteSink(m_byteSink);
    writeOpening(writer, m_context);
    CurrentAccountSections sections(m_context, m_journal, items, writer, lookups);
    // Zero means no kind has set the caption yet; the first line of a nonzero kind sets it.
    int captionKind = 0;
    AccountingEntry entry;
    while (lines->nextEntry(entry)) {
        const QString number = QString::number(entry.number);
        writer.beginTag(u"lan:LancamentoContabil");
        // The entry number also keys each item: the same text is passed to writeLine for every
        // line of the entry.
        element(writer, u"lan:numeroRegiOuLancamento", formatCode(number, 8));
        element(writer, u"lan:dataRegiOuLancamento", formatDate(entry.date));
        element(writer, u"lan:tipoLancContabil", digitsOnly(entry.reversal));
        element(writer, u"lan:tipoMoviContabil", digitsOnly(entry.movement));
        element(writer, u"lan:historicoRegiContabil", completeHistory(histories.of(entry.number), 50));
        element(writer, u"lan:codigoUnidOrcamentaria", formatCode(entry.budgetUnit, 6));
        lines->visitLines([&](const QString& code, int kind, const EntryLine& line) {
            // The caption changes only when the kind differs from the previous line's, so a run of
            // lines of one kind sets it once, even across entries.
            if (kind != captionKind) {
                captionKind = kind;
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
    // Closes the root tag left open by writeOpening; save() comes only after every entry has been
    // written.
    writer.endTag();
    writer.save();
    // Read only after nextEntry has answered false, so the totals cover every line the source
    // delivered.
    m_ledgerTotals = lines->ledgerTotals();
    m_journal.setCaption(QStringLiteral("LANCAMENTO CONTABIL ITEM"));
    items.finish();
    return true;
}

} // namespace tcepi::exportrun
