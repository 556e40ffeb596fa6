/*
 * Carries the bookkeeping that the file generators share. Progress calls go to the observer, if
 * one is set, and then let the window process pending input, so its handlers can run between
 * steps. checkCancel turns a true _Parar into ExportCancelled. A status call with condition "2"
 * must open a row before the result call that fills it, since only the last row is updated. Errors
 * collect in cdsXML_Erros and reach LOG_ERROS.XML through saveErrorList, and that file is what
 * ImprimirErros reads back.
 */
#include "TudmGeral.h"

#include "Documents.h"
#include "db/ResultSet.h"
#include "pcasp/IPCASP.h"
#include "reports/CommonParts.h"
#include "reports/RelErro.h"
#include "shell/Tdm.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>

namespace tcepi::exportrun {

using dataset::Field;
using dataset::Table;

QString programVersion() {
    QString version = QStringLiteral(TCEPI_VERSION);
    while (version.count(QLatin1Char('.')) < 3)
        version += QStringLiteral(".0");
    return version;
}

// Each module starts with empty error and developer tables and shares the PCASP object held by
// tdm.
TudmGeral::TudmGeral(shell::Tdm& tdm, bool developerMode)
    : PCASP_OBJ(tdm.PCASP_OBJ()), cdsXML_Erros(newErrorList()), cdsTEMP(newDeveloperLog()), m_tdm(tdm),
      m_developerMode(developerMode) {}

QString TudmGeral::filtroEmpresa(const QString& column) const {
    // Every occurrence is renamed, so a filter that names the column twice is rewritten in both
    // places.
    return QString(FILTRO_EMPRESA).replace(QLatin1String("TABEMPRESA.EMPRESA"), column);
}

void TudmGeral::progress(ProgressObserver::Bar bar, bool pAddTotal, bool pInc, int pTotal) {
    if (m_progress)
        m_progress->progress(bar, pAddTotal, pInc, pTotal, _lblStatusCaption);
    // Pending input is processed even when no observer is set.
    m_tdm.ui().processPendingInput();
}

void TudmGeral::OnProgresso1(bool pAddTotal, bool pInc, int pTotal) {
    progress(ProgressObserver::Bar::Section, pAddTotal, pInc, pTotal);
}

void TudmGeral::OnProgresso2(bool pAddTotal, bool pInc, int pTotal) {
    progress(ProgressObserver::Bar::Overall, pAddTotal, pInc, pTotal);
}

void TudmGeral::checkCancel() const {
    if (_Parar)
        throw ExportCancelled();
}

void TudmGeral::ESCREVE_ESTATUS_XML(const QString& ELEMENTO, const QString& ARQUIVO, const QString& CONDICAO,
                                    int REGISTROS) {
    // Condition "2" is the start of a section; the file and record count passed with it are
    // ignored.
    if (CONDICAO == QLatin1String("2")) {
        m_status.addRow(ELEMENTO);
        // The window scrolls to the new row and repaints before the section's work begins.
        m_tdm.ui().processPendingInput();
        return;
    }
    if (CONDICAO == QLatin1String("3")) {
        m_status.setCurrentState(StatusList::State::NothingFound);
        return;
    }
    // A section with no records reads NothingFound whatever its condition, and its records and
    // file stay empty.
    if (REGISTROS <= 0) {
        m_status.setCurrentState(StatusList::State::NothingFound);
        return;
    }
    // Only "0" marks errors. ("Fornecedores", "CadastrosAuxiliares", "1", 12) sets records "12",
    // file "CadastrosAuxiliares.xml" and Written.
    const auto state =
        CONDICAO == QLatin1String("0") ? StatusList::State::WrittenWithErrors : StatusList::State::Written;
    m_status.setCurrentResult(QString::number(REGISTROS), ARQUIVO + QStringLiteral(".xml"), state);
}

Table TudmGeral::newErrorList() {
    return Table({Field::integer(QStringLiteral("SEQ")), Field::string(QStringLiteral("STATUS"), 1),
                  Field::string(QStringLiteral("TIPO"), 60), Field::string(QStringLiteral("ID"), 60),
                  Field::string(QStringLiteral("ERRO"), 256), Field::memo(QStringLiteral("SOLUCAO"))});
}

void TudmGeral::ESCREVE_ERRO(int SEQ, const QString& TIPO, const QString& ID, const QString& Erro,
                             const QString& Solucao) {
    // One line per section and key: a record with several faults lists the first.
    if (cdsXML_Erros.locate({QStringLiteral("SEQ"), QStringLiteral("ID")}, {SEQ, ID}) >= 0)
        return;
    cdsXML_Erros.appendRow({SEQ, QStringLiteral("E"), TIPO, ID, Erro, Solucao});
    // Set only when a row is actually added, so a duplicate leaves the flag as it was.
    errosRegistrados = true;
}

QString TudmGeral::RESUMO_SOULUCAO(const QString& SOLUCAO) {
    return SOLUCAO.left(250);
}

QString TudmGeral::logErrosPath() const {
    // Beside the program, as the suite keeps it; TCEPI_LOG_FOLDER names another folder where the
    // program's own is not writable (an installation shared by several users).
    QString folder = qEnvironmentVariable("TCEPI_LOG_FOLDER");
    if (folder.isEmpty())
        folder = m_tdm.config().location().programFolder;
    return QDir(folder).filePath(QStringLiteral("LOG_ERROS.XML"));
}

void TudmGeral::resetErrorList() {
    // Removing the file and then saving the empty list means ImprimirErros, which reads the file,
    // shows nothing from an earlier run.
    QFile::remove(logErrosPath());
    cdsXML_Erros = newErrorList();
    saveErrorList();
    errosRegistrados = false;
}

void TudmGeral::saveErrorList() const {
    store::savePacketFile(cdsXML_Erros, logErrosPath());
}

void TudmGeral::ImprimirErros() {
    // Reads the saved file, not cdsXML_Erros, so errors added since the last saveErrorList are not
    // printed.
    Table errors = store::loadPacketFile(logErrosPath());
    errors.sort({QStringLiteral("SEQ"), QStringLiteral("ID")});
    const db::Record header = m_tdm.cdsCabRel();
    // The header's MEXER year when it is filled, else the working year.
    QString year = header.text(QStringLiteral("MEXER")).trimmed();
    if (year.isEmpty())
        year = m_tdm.workingYear();
    reports::Report report = reports::RelErro(errors, header, year, reports::clientLogo(m_tdm.Conexao()));
    m_tdm.ui().printReport(report);
}

Table TudmGeral::newDeveloperLog() {
    return Table({Field::string(QStringLiteral("sequencia"), 10), Field::string(QStringLiteral("balco"), 17),
                  Field::string(QStringLiteral("tiponaturezalancamento"), 1),
                  Field::fixed(QStringLiteral("valor"), 19, 4), Field::string(QStringLiteral("tipo"), 6),
                  Field::string(QStringLiteral("obs"), 80)});
}

void TudmGeral::SALVA_LOG(const QString& SEQUENCIA, const QString& TIPONATUREZA, const QString& BALCO,
                          const QString& TIPO, const QString& OBS, const db::Decimal& VALOR) {
    if (!m_developerMode)
        return;
    // Values follow the table's field order, which puts BALCO before TIPONATUREZA, unlike the
    // parameters.
    cdsTEMP.appendRow({SEQUENCIA, BALCO, TIPONATUREZA, QVariant::fromValue(VALOR), TIPO, OBS});
}

QString TudmGeral::VALIDA_CPF_CNPJ(const QString& DOCUMENTO) const {
    return exportrun::VALIDA_CPF_CNPJ(DOCUMENTO);
}

QString TudmGeral::DEVOLVE_RECEITA(const QString& RECEITA) {
    QString code = RECEITA;
    // Short codes are padded with zeros to ten characters: "41" becomes "4100000000".
    if (code.size() < 10)
        code = (code + QStringLiteral("000000000")).left(10);
    if (!m_cdsREC) {
        // The revenue accounts of the fichas, and the deduction accounts ("9" and the revenue's
        // code) of the FUNDEB deductions; read once and kept for the rest of the program.
        m_cdsREC = Table::fromQuery(
            m_tdm.Conexao(),
            QStringLiteral(
                "SELECT DISTINCT REPLACE(RECDIS.CODRE, '.', '') AS CODRE, SUBSTRING(REPLACE(RECDIS.CODRE, "
                "'.', '') "
                "FROM 1 FOR 8) AS CODRE_CURTO, RECDIS.COD_TCE, RECDIS.EXP_TCE FROM RECDIS UNION SELECT "
                "DISTINCT "
                "'9' || SUBSTRING(REPLACE(RECDIS.CODRE, '.', '') FROM 2 FOR 11) AS CODRE, SUBSTRING('9' || "
                "SUBSTRING(REPLACE(RECDIS.CODRE, '.', '') FROM 2 FOR 11) FROM 1 FOR 8) AS CODRE_CURTO, "
                "RECORC_DEDUCOES.COD_TCE, RECDIS.EXP_TCE FROM RECORC_DEDUCOES INNER JOIN RECDIS ON "
                "RECDIS.FICHA = "
                "RECORC_DEDUCOES.FICHA INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE (RECDIS.EXTRA "
                "= 'N') "
                "AND (SUBSTRING(RECORC_DEDUCOES.CODRE_REF FROM 1 FOR 4) = '9510') AND (RECTAB.VALIDO = 'S') "
                "ORDER BY 1"));
    }
    // Codes starting with "9" skip the lookup and return their first nine characters: "9112345678"
    // gives "911234567".
    if (code.startsWith(QLatin1Char('9')))
        return code.left(9);
    // Only digits are kept for the match against CODRE, whose points the query removed.
    QString digits;
    for (const QChar c : code) {
        if (c.isDigit())
            digits.append(c);
    }
    int row = m_cdsREC->locate(QStringLiteral("CODRE"), digits);
    if (row >= 0)
        return m_cdsREC->text(row, QStringLiteral("COD_TCE"));
    // Falls back on the first eight characters of the padded code. When that also misses, those
    // characters are returned as they are.
    const QString shortCode = code.left(8);
    row = m_cdsREC->locate(QStringLiteral("CODRE_CURTO"), shortCode);
    if (row >= 0)
        return m_cdsREC->text(row, QStringLiteral("COD_TCE"));
    return shortCode;
}

QString TudmGeral::DEVOLVE_NEMPG(const QString& EMPENHO, const QString& TIPO) {
    // Format "D": a seven-character number drops its fourth character and gets a leading zero
    // ("123.456" gives "0123456"). Any other length keeps characters 1–4 and 6–8 ("2024.001" gives
    // "2024001").
    if (TIPO == QLatin1String("D")) {
        if (EMPENHO.size() == 7)
            return QStringLiteral("0") + EMPENHO.mid(0, 3) + EMPENHO.mid(4, 3);
        return EMPENHO.mid(0, 4) + EMPENHO.mid(5, 3);
    }
    // Format "M": a six-character number gets a leading zero ("123456" gives "0123456"). Any other
    // format returns the number unchanged.
    if (TIPO == QLatin1String("M"))
        return EMPENHO.size() == 6 ? QStringLiteral("0") + EMPENHO : EMPENHO;
    return EMPENHO;
}

bool TudmGeral::SAVE_XML_DB_VAZIO(Table& CDS, const QString& ARQUIVO) {
    return m_tdm.SAVE_XML_DB_VAZIO(CDS, ARQUIVO);
}

QString TudmGeral::CaptionForm() {
    return QStringLiteral("Vururuzi ze Zozeze - ZIRUR (") + programVersion() + QLatin1Char(')');
}

} // namespace tcepi::exportrun
