/*
 * Writes the EmpenhoseRP XML file: the month's commitments, their withholdings and the remainders,
 * each as its own journal section over one shared record stream. write() opens the envelope and
 * the stream. Outside the consolidation month it also loads the court catalogues and the
 * authorizing officers. Before the closing month it reads the withholdings on a second connection
 * while the commitments are read, freed of duplicates and written. derive() turns a selected row
 * into the values both record kinds share, reporting unknown sub-elements, sources and
 * applications to the section, and writeRecord() lays those values out as one record's elements.
 * The stream is saved only after every section has run, and it is released on every exit.
 */
#include "CommitmentsFile.h"

#include "Envelope.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"

#include <algorithm>
#include <future>
#include <tuple>

namespace tcepi::exportrun {

using namespace court;

const QString CommitmentsFile::BaseName = QStringLiteral("EmpenhoseRP");

namespace {

const QString CommitmentsKind = QStringLiteral("EMPENHOS");
const QString RemaindersKind = QStringLiteral("RESTOS INSCRITOS");

QString errorSolution() {
    return QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");
}

// The column positions of a query's rows, found once.
class Columns {
public:
    // Columns holds a reference to the result set, so it must not outlive that set.
    explicit Columns(const db::ResultSet& rows) : m_rows(rows) {}
    int operator()(const char* name) const {
        // An absent column throws logic_error naming the column, instead of reading some other
        // position.
        const int index = m_rows.indexOf(QString::fromLatin1(name));
        if (index < 0)
            throw std::logic_error(std::string("column missing from the commitments query: ") + name);
        return index;
    }

private:
    const db::ResultSet& m_rows;
};

QString textOf(const QVector<QVariant>& row, int column) {
    return db::variantToText(row[column]);
}

// Whether two selected commitments make the same record: alike in every column read but the key.
bool sameRecord(const CommitmentsFile::Selected& a, const CommitmentsFile::Selected& b) {
    // std::tie compares the listed fields one by one. The key is left out, so two rows with
    // different PKEMP and otherwise identical columns count as one record.
    const auto columns = [](const CommitmentsFile::Selected& s) {
        return std::tie(s.entity, s.unit, s.function, s.subFunction, s.programme, s.action, s.source,
                        s.category, s.group, s.modality, s.element, s.ownSubElement, s.courtExpenseCode,
                        s.licitation, s.process, s.number, s.type, s.product, s.application, s.document,
                        s.supplierType, s.supplier, s.date, s.amount);
    };
    return columns(a) == columns(b);
}

} // namespace

CommitmentsFile::CommitmentsFile(const ExportContext& context, ExportJournal& journal,
                                 shell::SuiteSession& session)
    : m_context(context), m_journal(journal), m_session(session) {}

CommitmentsFile::~CommitmentsFile() = default;

void CommitmentsFile::write() {
    m_journal.setCaption(QStringLiteral("CADASTROS DE EMPENHOS E RESTOS"));
    XmlTree opening;
    writeEnvelope(opening, m_context, QStringLiteral("emp:EmpenhoseRP"), QStringLiteral("empenhoseRP"),
                  QStringLiteral("aux:"));
    // The stream exists before any catalogue or database read, which is why a failure in either
    // must pass through the catch below that releases it.
    m_stream = std::make_unique<XmlRecordStream>(m_context.filesFolder() + BaseName + QStringLiteral(".xml"),
                                                 opening);
    try {
        const int month = m_context.period().month();
        // In the consolidation month the catalogues and officers are not loaded, and both members
        // keep their default state.
        if (month != court::ConsolidationMonth) {
            m_catalogues = CommitmentCatalogues::load(m_session.config().suiteFolder(QStringLiteral("TD")));
            m_officers = AuthorizingOfficers(m_session.yearDatabase());
        }
        // Commitments and withholdings are sent only for months before the closing month.
        if (month < court::ClosingMonth) {
            // The withholdings are read on a connection of their own while the commitments are
            // read and written.
            std::future<QVector<Withholding>> withholdings =
                std::async(std::launch::async, [this, params = m_session.yearDatabase().params()] {
                    db::Connection connection(params);
                    return readMonthWithholdings(connection, m_context);
                });
            // If writeCommitments throws, leaving the block destroys the std::async future, and
            // that waits for the worker to finish before the catch runs.
            writeCommitments();
            // get() waits for the worker and rethrows any exception it raised. It is called only
            // after the commitments are written, so the two reads overlap.
            writeWithholdings(withholdings.get());
        }
        if (month != court::ConsolidationMonth)
            writeRemainders();
        // Saving comes only after every section has written its records.
        m_stream->save();
    } catch (...) {
        // On any failure the stream is destroyed without being saved, and the exception continues
        // to the caller.
        m_stream.reset();
        throw;
    }
    m_stream.reset();
}

CommitmentsFile::Derived CommitmentsFile::derive(const Selected& row, CommitmentRecord record,
                                                 Section& section) {
    const bool commitment = record == CommitmentRecord::Commitment;
    // The section number passed with each error: 15 for commitments and 17 for remainders.
    const int seq = commitment ? 15 : 17;
    const QString& kind = commitment ? CommitmentsKind : RemaindersKind;
    // A commitment names its entity in the message; a remainder does not.
    const QString entity = QStringLiteral(" NA ENTIDADE  ") + row.entity + QLatin1Char(' ');
    const QString notValid = QStringLiteral("NÃO É VÁLIDO");

    Derived derived;
    derived.modality = licitationModality(row.licitation, record);
    derived.process = licitationProcessSent(row.process, derived.modality, m_context.workingYear(), record);
    derived.commitmentType = commitmentType(row.type, record);
    derived.history = commitmentHistory(row.product);

    const SubElement subElement =
        subElementOf(row.courtExpenseCode, row.ownSubElement, row.element, m_catalogues.subElements());
    derived.subElement = subElement.code;
    if (!subElement.known) {
        const QString classification =
            QStringList{row.category, row.group, row.modality, row.element}.join(QLatin1Char('.'));
        section.error(seq, kind, row.number,
                      QStringLiteral("SUBELEMENTO INFORMADO NO EMPENHO - [") + classification +
                          QStringLiteral(" (") + subElement.code + QStringLiteral(") ]") +
                          (commitment ? entity : QStringLiteral(" ")) + notValid,
                      errorSolution());
    }
    // Without a resources catalogue no source is looked up, derived.source stays unset and nothing
    // is reported; the record then sends empty ioc and year.
    if (const ResourceCatalogue* sources = m_catalogues.resources()) {
        derived.source = sources->find(row.source);
        if (!derived.source)
            section.error(seq, kind, row.number,
                          QStringLiteral("FONTE DE RECURSO INFORMADA NO EMPENHO - [") + row.source +
                              (commitment ? QStringLiteral(" ]") + entity : QStringLiteral("] ")) + notValid,
                          errorSolution());
    }
    // Applications are checked only when the catalogues hold a list of them.
    if (m_catalogues.hasApplications() && !m_catalogues.knowsApplication(row.application))
        section.error(seq, kind, row.number,
                      QStringLiteral("CÓDIGO DE APLICAÇÃO INFORMADO NO EMPENHO - [") + row.application +
                          (commitment ? QStringLiteral(" ]") + entity : QStringLiteral("] ")) + notValid,
                      errorSolution());
    return derived;
}

void CommitmentsFile::writeRecord(const Selected& row, CommitmentRecord record, const Derived& derived,
                                  const QString& officerCpf, const QString& creditorDocument) {
    const bool commitment = record == CommitmentRecord::Commitment;
    XmlElement element = m_stream->beginRecord(commitment ? QStringLiteral("emp:Empenho")
                                                          : QStringLiteral("emp:RestosApagar"));
    // The code is sent without leading zeros: "005" gives "5", and text that is not a number gives
    // "0".
    const auto integer = [](const QString& code) { return QString::number(code.trimmed().toInt()); };
    // The element's code followed by the sub-element's, each through formatCode at width 2.
    const QString subElement = formatCode(row.element, 2) + formatCode(derived.subElement, 2);
    element.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(row.unit, 6));
    element.text(QStringLiteral("codigoFuncao"), integer(row.function));
    element.text(QStringLiteral("codigoSubFuncao"), integer(row.subFunction));
    element.text(QStringLiteral("codigoPrograma"), formatCode(row.programme, 4));
    element.text(QStringLiteral("codigoAcao"), formatCode(row.action, 4));
    element.text(QStringLiteral("codigoCateEconomica"), formatCode(row.category, 1));
    element.text(QStringLiteral("codigoNatuDespesa"), formatCode(row.group, 1));
    element.text(QStringLiteral("codigoModaAplicacao"), formatCode(row.modality, 2));
    element.text(QStringLiteral("codigoElemDespesa"), formatCode(row.element, 2));
    // A remainder writes the sub-element before the source and a commitment writes it after the
    // source, so the two records' element orders differ.
    if (!commitment)
        element.text(QStringLiteral("codigoSubeDespesa"), subElement);
    // A source the catalogue lacks (or no catalogue) sends its mark and year empty.
    XmlElement source = element.child(QStringLiteral("fonteRecurso"));
    source.text(QStringLiteral("gen:ioc"), derived.source ? formatCode(derived.source->ioc, 1) : QString());
    source.text(QStringLiteral("gen:tipoFontRecurso"), formatCode(row.source, 3));
    source.text(QStringLiteral("gen:anoIngrFontRecurso"),
                derived.source ? formatCode(derived.source->year, 4) : QString());
    if (commitment)
        element.text(QStringLiteral("codigoSubeDespesa"), subElement);
    // The year is taken from the issue date, not from the working year.
    element.text(QStringLiteral("anoEmisEmpenho"), row.date.toString(QStringLiteral("yyyy")));
    element.text(QStringLiteral("numeroEmpenho"),
                 formatCode(courtCommitmentNumber(row.number, m_context.commitmentNumberFormat()), 7));
    element.text(QStringLiteral("dataEmisEmpenho"), formatDate(row.date));
    element.text(QStringLiteral("tipoModaLicitacao"), QString::number(derived.modality));
    XmlElement process = element.child(QStringLiteral("naProcLicitatorio"));
    process.text(QStringLiteral("gen:numero"), derived.process.number);
    process.text(QStringLiteral("gen:ano"), derived.process.year);
    element.text(QStringLiteral("historicoEmpenho"), derived.history);
    element.text(QStringLiteral("cpfOrdeDespesa"), formatCode(officerCpf, 11));
    element.text(QStringLiteral("cpfCnpjCredor"), creditorDocument);
    element.text(QStringLiteral("codigoAplicacao"), formatCode(row.application, 3));
    element.text(QStringLiteral("tipoEmpenho"), derived.commitmentType);
    element.text(QStringLiteral("valorEmpenho"), formatAmount(row.amount, 16));
    // Only a remainder carries the kind of remainder, taken from the row.
    if (!commitment)
        element.text(QStringLiteral("tipoRestPagar"), row.remainderKind);
    m_stream->endRecord();
}

void CommitmentsFile::writeCommitments() {
    Section section(m_journal, QStringLiteral("Empenho"), BaseName, QStringLiteral("15. EMPENHOS"));
    // A row that cancels part of a commitment (PKEMPA set) is no commitment of its own: the court
    // learns of it from the ledger, and sent here it would repeat the commitment's number with
    // the cancelled amount as if committed again.
    // The rows are put in order (unit, number) and told apart here: sorted by the engine, the wide
    // rows (the history runs to a thousand characters) cost as much again as reading them.
    db::ResultSet result = m_session.yearDatabase().query(
        QStringLiteral(
            "SELECT A.PKEMP, B.EMPRESA, B.CODLO AS UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
            "B.FONGRUPO, A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, A.LICIT, A.PROCLIC AS "
            "NUMLIC, A.NEMPG, A.TPEM, A.DATAE, A.VADEM, A.PRODU, A.VINGRUPO, T.COD_TCE AS DESDOBRO_TCE, "
            "C.INSMF, C.CODTIP, C.CODIF FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN "
            "DESFOR C ON C.CODIF = A.CODIF INNER JOIN VINCODIGO V ON V.VINGRUPO = A.VINGRUPO AND "
            "V.VINCODIGO = A.VINCODIGO LEFT JOIN TABCATEC T ON T.CATEC = A.CATEC WHERE (A.VADEM <> 0) AND "
            "(A.PKEMPA IS NULL) AND (B.EXTRA = 'N') AND (A.DATAE >= ? AND A.DATAE <= ?) ") +
            m_context.entityCondition(QStringLiteral("B.EMPRESA")),
        {m_context.period().firstDay(), m_context.period().lastDay()});
    // Column positions are looked up once by name, so the rows below are read by index and a
    // missing column fails before any row is read.
    const Columns column(result);
    const int key = column("PKEMP"), entity = column("EMPRESA"), unit = column("UNIDADE"),
              function = column("FUNCAO"), subFunction = column("SUBFUNCAO"), programme = column("PROGRAMA"),
              action = column("PROJATIV"), source = column("FONGRUPO"), category = column("CATEGORIA"),
              group = column("GRUPO"), modality = column("MODALIDADE"), element = column("ELEMENTO"),
              ownSub = column("DESDOBRO"), licitation = column("LICIT"), process = column("NUMLIC"),
              number = column("NEMPG"), type = column("TPEM"), date = column("DATAE"),
              amount = column("VADEM"), product = column("PRODU"), application = column("VINGRUPO"),
              courtCode = column("DESDOBRO_TCE"), document = column("INSMF"), supplierType = column("CODTIP"),
              supplier = column("CODIF");
    QVector<Selected> rows;
    while (result.next()) {
        const QVector<QVariant>& values = result.currentRow();
        Selected row;
        row.key = values[key].toLongLong();
        row.entity = textOf(values, entity);
        row.unit = textOf(values, unit);
        row.function = textOf(values, function);
        row.subFunction = textOf(values, subFunction);
        row.programme = textOf(values, programme);
        row.action = textOf(values, action);
        row.source = textOf(values, source);
        row.category = textOf(values, category);
        row.group = textOf(values, group);
        row.modality = textOf(values, modality);
        row.element = textOf(values, element);
        row.ownSubElement = textOf(values, ownSub);
        row.licitation = textOf(values, licitation);
        row.process = textOf(values, process);
        row.number = textOf(values, number);
        row.type = textOf(values, type);
        row.date = values[date].toDate();
        row.amount = db::variantToDecimal(values[amount]);
        row.product = textOf(values, product);
        row.application = textOf(values, application);
        row.courtExpenseCode = textOf(values, courtCode);
        row.document = textOf(values, document);
        row.supplierType = textOf(values, supplierType);
        row.supplier = textOf(values, supplier);
        rows.append(std::move(row));
    }
    // Rows are ordered by unit, then number, both compared as text, with the key breaking ties.
    // Among duplicates, the one with the lowest key therefore comes first and is the one kept.
    std::sort(rows.begin(), rows.end(), [](const Selected& a, const Selected& b) {
        if (const int byUnit = a.unit.compare(b.unit))
            return byUnit < 0;
        if (const int byNumber = a.number.compare(b.number))
            return byNumber < 0;
        return a.key < b.key;
    });
    // Two commitments alike in everything the record is made of are one record; they share a unit
    // and a number, and so stand together now.
    qsizetype kept = 0;
    qsizetype sameNumberFrom = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Selected& row = rows[i];
        // The run restarts when the unit or the number differs from the last kept row.
        if (kept > 0 && (rows[kept - 1].unit != row.unit || rows[kept - 1].number != row.number))
            sameNumberFrom = kept;
        bool repeated = false;
        for (qsizetype j = sameNumberFrom; j < kept && !repeated; ++j)
            repeated = sameRecord(rows[j], row);
        if (!repeated) {
            // A row is moved only when an earlier row has been dropped, so a list without
            // duplicates is left untouched.
            if (kept != i)
                rows[kept] = std::move(row);
            ++kept;
        }
    }
    rows.resize(kept);
    // When beginRows returns false, no records are written and finish() is not called.
    if (!section.beginRows(static_cast<int>(rows.size())))
        return;
    for (const Selected& row : std::as_const(rows)) {
        // The creditor is reported under the supplier's code, not the commitment's number, but the
        // record is still written with the zeros it was given.
        const CreditorDocument creditor = creditorDocument(
            isPersonnelExpense(row.category, row.group, row.element, CommitmentRecord::Commitment),
            row.supplierType, row.document);
        if (creditor.invalid)
            section.error(
                15, CommitmentsKind, row.supplier, QStringLiteral("CPF/CNPJ DO CREDOR INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
        const Derived derived = derive(row, CommitmentRecord::Commitment, section);
        // Per its declaration, officerOn throws ExportStopped when two CPFs hold the unit on that
        // date; that ends the whole file through write()'s catch.
        const QString officer = m_officers.officerOn(row.unit, row.date);
        // A unit without an officer is reported, and the record is still written with the empty
        // CPF.
        if (cleanText(officer).isEmpty())
            section.error(
                15, CommitmentsKind, row.unit, QStringLiteral("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                QStringLiteral("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE "
                               "ORDENADORES DE DESPESA\""));
        writeRecord(row, CommitmentRecord::Commitment, derived, officer, creditor.document);
        section.recordWritten();
    }
    section.finish();
}

void CommitmentsFile::writeWithholdings(const QVector<Withholding>& withholdings) {
    Section section(m_journal, QStringLiteral("Retencao"), BaseName,
                    QStringLiteral("16. RETENCAO DE EMPENHOS"));
    if (!section.beginRows(static_cast<int>(withholdings.size())))
        return;
    for (const Withholding& w : std::as_const(withholdings)) {
        XmlElement element = m_stream->beginRecord(QStringLiteral("emp:Retencao"));
        element.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(w.unit, 6));
        // The year is padded to four places by formatCode.
        element.text(QStringLiteral("anoEmisEmpenho"), formatCode(QString::number(w.year), 4));
        element.text(QStringLiteral("numeroEmpenho"),
                     formatCode(courtCommitmentNumber(w.number, m_context.commitmentNumberFormat()), 7));
        // A withholding without a liquidation number sends formatCode of empty text.
        element.text(QStringLiteral("numeroDocuLiquidacao"),
                     formatCode(w.liquidation ? QString::number(*w.liquidation) : QString(), 7));
        element.text(QStringLiteral("tipoRetencao"), w.type.trimmed());
        // Every withholding here is sent with origin "2".
        element.text(QStringLiteral("tipoOrigRetencao"), QStringLiteral("2"));
        element.text(QStringLiteral("cpfCnpjCredor"), w.document);
        element.text(QStringLiteral("valorRetencao"), formatAmount(w.amount, 16));
        m_stream->endRecord();
        section.recordWritten();
    }
    section.finish();
}

} // namespace tcepi::exportrun
