#include "CommitmentsFile.h"

#include "Envelope.h"
#include "db/Connection.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "export/format/Formatting.h"
#include "export/format/Normalisers.h"
#include "shell/SuiteConfig.h"
#include "shell/SuiteSession.h"

#include <QHash>

namespace tcepi::exportrun {

using namespace format;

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
    explicit Columns(const db::ResultSet& rows) : m_rows(rows) {}
    int operator()(const char* name) const {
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
    m_stream = std::make_unique<XmlRecordStream>(m_context.monthFolder() + BaseName + QStringLiteral(".xml"),
                                                 opening);
    try {
        const int month = m_context.period().month();
        if (month != ConsolidationMonth) {
            m_catalogues = CommitmentCatalogues::load(m_session.config().suiteFolder(QStringLiteral("TD")));
            m_officers = AuthorizingOfficers(m_session.yearDatabase());
        }
        if (month < ClosingMonth) {
            writeCommitments();
            writeWithholdings();
        }
        if (month != ConsolidationMonth)
            writeRemainders();
        m_stream->save();
    } catch (...) {
        m_stream.reset();
        throw;
    }
    m_stream.reset();
}

CommitmentsFile::Derived CommitmentsFile::derive(const Selected& row, CommitmentRecord record,
                                                 Section& section) {
    const bool commitment = record == CommitmentRecord::Commitment;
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
    if (const ResourceCatalogue* sources = m_catalogues.resources()) {
        derived.source = sources->find(row.source);
        if (!derived.source)
            section.error(seq, kind, row.number,
                          QStringLiteral("FONTE DE RECURSO INFORMADA NO EMPENHO - [") + row.source +
                              (commitment ? QStringLiteral(" ]") + entity : QStringLiteral("] ")) + notValid,
                          errorSolution());
    }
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
    const auto integer = [](const QString& code) { return QString::number(code.trimmed().toInt()); };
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
    if (!commitment)
        element.text(QStringLiteral("tipoRestPagar"), row.remainderKind);
    m_stream->endRecord();
}

void CommitmentsFile::writeCommitments() {
    Section section(m_journal, QStringLiteral("Empenho"), BaseName, QStringLiteral("15. EMPENHOS"));
    // A row that cancels part of a commitment (PKEMPA set) is no commitment of its own: the court
    // learns of it from the ledger, and sent here it would repeat the commitment's number with
    // the cancelled amount as if committed again.
    db::ResultSet result = m_session.yearDatabase().query(
        QStringLiteral(
            "SELECT DISTINCT B.EMPRESA, B.CODLO AS UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
            "B.FONGRUPO, A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, A.LICIT, A.PROCLIC AS "
            "NUMLIC, A.NEMPG, A.TPEM, A.DATAE, A.VADEM, A.PRODU, A.VINGRUPO, T.COD_TCE AS DESDOBRO_TCE, "
            "C.INSMF, C.CODTIP, C.CODIF FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN "
            "DESFOR C ON C.CODIF = A.CODIF INNER JOIN VINCODIGO V ON V.VINGRUPO = A.VINGRUPO AND "
            "V.VINCODIGO = A.VINCODIGO LEFT JOIN TABCATEC T ON T.CATEC = A.CATEC WHERE (A.VADEM <> 0) AND "
            "(A.PKEMPA IS NULL) AND (B.EXTRA = 'N') AND (A.DATAE >= ? AND A.DATAE <= ?) ") +
            m_context.entityCondition(QStringLiteral("B.EMPRESA")) +
            QStringLiteral(" ORDER BY B.CODLO, A.NEMPG"),
        {m_context.period().firstDay(), m_context.period().lastDay()});
    const Columns column(result);
    const int entity = column("EMPRESA"), unit = column("UNIDADE"), function = column("FUNCAO"),
              subFunction = column("SUBFUNCAO"), programme = column("PROGRAMA"), action = column("PROJATIV"),
              source = column("FONGRUPO"), category = column("CATEGORIA"), group = column("GRUPO"),
              modality = column("MODALIDADE"), element = column("ELEMENTO"), ownSub = column("DESDOBRO"),
              licitation = column("LICIT"), process = column("NUMLIC"), number = column("NEMPG"),
              type = column("TPEM"), date = column("DATAE"), amount = column("VADEM"),
              product = column("PRODU"), application = column("VINGRUPO"), courtCode = column("DESDOBRO_TCE"),
              document = column("INSMF"), supplierType = column("CODTIP"), supplier = column("CODIF");
    const QVector<QVector<QVariant>> rows = result.fetchAll();
    if (!section.beginRows(static_cast<int>(rows.size())))
        return;
    for (const QVector<QVariant>& values : rows) {
        Selected row;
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

        const CreditorDocument creditor = creditorDocument(
            isPersonnelExpense(row.category, row.group, row.element, CommitmentRecord::Commitment),
            row.supplierType, row.document);
        if (creditor.missing)
            section.error(
                15, CommitmentsKind, row.supplier, QStringLiteral("CPF/CNPJ DO CREDOR INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
        const Derived derived = derive(row, CommitmentRecord::Commitment, section);
        const QString officer = m_officers.officerOn(row.unit, row.date);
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

void CommitmentsFile::writeWithholdings() {
    Section section(m_journal, QStringLiteral("Retencao"), BaseName,
                    QStringLiteral("16. RETENCAO DE EMPENHOS"));
    // The court's type comes from the revenue's name: the rows are summed by name here and by type
    // below, where two names of one type meet.
    db::ResultSet result = m_session.yearDatabase().query(
        QStringLiteral(
            "SELECT C.CODLO AS UNIDADE, B.NEMPG, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, B.CODIF, "
            "COALESCE(F.INSMF, DES.INSMF) AS CPFCNPJ, CASE WHEN CAST(VL.VADEM AS NUMERIC(14,2)) < 0 THEN "
            "VL.NUMSUBA ELSE VL.NUMSUB END AS NUMLIQ, W.NOMRE, SUM(A.VAREC) AS VAREC FROM RECEIT A INNER "
            "JOIN "
            "DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESFOR E ON E.CODIF = B.CODIF INNER JOIN DESDIS C ON "
            "C.FICHA = B.FICHA INNER JOIN RECDIS D ON D.FICHA = A.FICHA INNER JOIN RECTAB W ON W.CODRE = "
            "D.CODRE INNER JOIN SUBORD O ON O.PKEMP = A.PKEMP AND O.NUMSUB = A.NUMSUB INNER JOIN ORDPAG P ON "
            "P.ORDPG = O.ORDPG INNER JOIN DESFOR F ON F.CODIF = B.CODIF LEFT JOIN DESSUB Q ON Q.PKEMP = "
            "O.PKEMP AND Q.NUMSUB = O.NUMSUB LEFT JOIN VIEWLIQ VL ON VL.PKEMP = Q.PKEMP AND VL.NUMSUB = "
            "Q.NUMLIQ LEFT JOIN SUBORD OA ON OA.PKEMP = Q.PKEMP AND OA.NUMSUB = Q.NUMSUBA LEFT JOIN ORDPAG "
            "PA "
            "ON PA.ORDPG = OA.ORDPG LEFT JOIN DESFOR DES ON DES.CODIF = D.CODFOR WHERE (A.DTLAN >= ? AND "
            "A.DTLAN <= ?)") +
            m_context.entityCondition(QStringLiteral("C.EMPRESA")) +
            QStringLiteral(
                " AND A.VAREC > 0 AND C.EXTRA = 'N' GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY 1, 2, 3, "
                "4, 5, 6, 7"),
        {m_context.period().firstDay(), m_context.period().lastDay()});
    struct Withholding {
        QString unit, number, year, document, type, liquidation;
        db::Decimal amount;
    };
    QVector<Withholding> withholdings;
    QHash<QString, qsizetype> byKey;
    while (result.next()) {
        Withholding w{result.text(0),
                      result.text(1),
                      result.text(2),
                      result.text(4),
                      withholdingType(result.text(6)),
                      result.text(5),
                      result.decimal(QStringLiteral("VAREC"))};
        // The key of the court's record: the supplier (CODIF) stays part of it, as it always was.
        const QString key =
            QStringList{w.unit, w.number, w.year, result.text(3), w.document, w.type, w.liquidation}.join(
                QChar(0x1f));
        const auto known = byKey.constFind(key);
        if (known != byKey.constEnd()) {
            withholdings[*known].amount = withholdings[*known].amount + w.amount;
            continue;
        }
        byKey.insert(key, withholdings.size());
        withholdings.append(std::move(w));
    }
    if (!section.beginRows(static_cast<int>(withholdings.size())))
        return;
    for (const Withholding& w : std::as_const(withholdings)) {
        XmlElement element = m_stream->beginRecord(QStringLiteral("emp:Retencao"));
        element.text(QStringLiteral("codigoUnidOrcamentaria"), formatCode(w.unit, 6));
        element.text(QStringLiteral("anoEmisEmpenho"), formatCode(w.year, 4));
        element.text(QStringLiteral("numeroEmpenho"),
                     formatCode(courtCommitmentNumber(w.number, m_context.commitmentNumberFormat()), 7));
        element.text(QStringLiteral("numeroDocuLiquidacao"), formatCode(w.liquidation, 7));
        element.text(QStringLiteral("tipoRetencao"), w.type.trimmed());
        element.text(QStringLiteral("tipoOrigRetencao"), QStringLiteral("2"));
        element.text(QStringLiteral("cpfCnpjCredor"), courtDocument(withoutDocumentPunctuation(w.document)));
        element.text(QStringLiteral("valorRetencao"), formatAmount(w.amount, 16));
        m_stream->endRecord();
        section.recordWritten();
    }
    section.finish();
}

} // namespace tcepi::exportrun
